// The period check and the last closing on a real database file: a period runs from its start,
// inclusive, to its end, exclusive; cheque, cash and card invoices share the cash-register
// closings; a check that cannot read the closings refuses rather than lets a document through.
#include "fiscal/PeriodClosing.h"

#include "db/SQLtoXml.h"
#include "invoices/FiscalService.h"
#include "support/FaultInjection.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace
{
// A fresh database with a query object for the checks that take one. The query is declared after
// the database, so it is constructed later and destroyed first.
struct Closings
{
    vtest::FreshDatabase database;
    SQLtoXml query;

    // A failed ASSERT leaves only this helper, not the test that called it; the test is marked as
    // failed but runs on.
    void exec (const juce::String& sql) { ASSERT_TRUE (vtest::execOn (database.file(), sql)) << sql; }
    // Writes the row straight into the table, past closing::store and its check of the order, so a
    // test can set up whatever closings it needs. Kind 1 covers the cash-register methods and kind
    // 2 the others.
    void closeAt (int kind, int premise, int cashRegister, const char* moment)
    {
        exec ("INSERT INTO zakljucek(tip,poslovni,blagajna,datum) VALUES (" + juce::String (kind) + "," + juce::String (premise) + ","
              + juce::String (cashRegister) + ",'" + moment + "')");
    }
};

// The defaults match a closing of kind 1 at premise 3, register 2: an invoice of tip 0, paid by
// method 2. Each case then changes only what it is about, so a different answer comes from that
// one change.
closing::Document cashInvoice (const char* date, int method = 2)
{
    closing::Document d;
    d.id = 7;
    d.tip = 0;
    d.datum = date;
    d.nacinplacila = method;
    d.fubprem = 3;
    d.blagajna = 2;
    return d;
}
} // namespace

TEST (PeriodCheck, AClosingCoversWhatItsKindPremiseAndRegisterHoldBeforeItsMoment)
{
    Closings c;
    // A null query is accepted: the check then finds the closings by itself. The table below
    // passes a query instead, so both ways are covered.
    EXPECT_TRUE (closing::isOpen (cashInvoice ("2018-02-01 09:00:00"), nullptr)) << "no closing at all";
    c.closeAt (1, 3, 2, "2018-02-04 10:00:00");

    struct Case
    {
        const char* name;
        closing::Document document;
        bool open;
    };
    // Takes the document by value, changes the copy and returns it, so that a case differing in
    // several fields still fits in one row of the table.
    auto with = [] (closing::Document d, auto change) { change (d); return d; };
    // One closing stands at 10:00:00 on 4 February. A date of 09:59:59 falls before it and is
    // closed, while 10:00:00 itself is open. Methods 1, 2 and 3 are held against it; 4 and 5 are
    // not. Received documents, tip 10 and 12, are judged by datumprejeto, so one dated 9 February
    // but received on the 1st is closed. The row with premise -1 is open because register 4 has no
    // closing.
    const Case cases[] = {
        { "cash, a second before the closing", cashInvoice ("2018-02-04 09:59:59"), false },
        { "cash, exactly at the closing moment: the next period's", cashInvoice ("2018-02-04 10:00:00"), true },
        { "cash, after the closing", cashInvoice ("2018-02-05 08:00:00"), true },
        { "card", cashInvoice ("2018-02-01 08:00:00", 3), false },
        { "cheque is a cash-register method", cashInvoice ("2018-02-01 08:00:00", 1), false },
        { "transfer belongs to the other closings", cashInvoice ("2018-02-01 08:00:00", 5), true },
        { "giro belongs to the other closings", cashInvoice ("2018-02-01 08:00:00", 4), true },
        { "a corrective invoice", with (cashInvoice ("2018-02-01 08:00:00"), [] (auto& d) { d.tip = 2; }), false },
        { "received: judged by the date received",
          with (cashInvoice ("2018-02-01 08:00:00"), [] (auto& d) { d.tip = 10; d.datumprejeto = "2018-02-06 08:00:00"; }), true },
        { "received in the closed period",
          with (cashInvoice ("2018-02-09 08:00:00"), [] (auto& d) { d.tip = 12; d.datumprejeto = "2018-02-01 08:00:00"; }), false },
        { "a quotation is always open", with (cashInvoice ("2018-02-01 08:00:00"), [] (auto& d) { d.tip = 1; }), true },
        { "a transfer note is always open", with (cashInvoice ("2018-02-01 08:00:00"), [] (auto& d) { d.tip = 6; }), true },
        { "another register", with (cashInvoice ("2018-02-01 08:00:00"), [] (auto& d) { d.blagajna = 4; }), true },
        { "another premise", with (cashInvoice ("2018-02-01 08:00:00"), [] (auto& d) { d.fubprem = 5; }), true },
        { "register 0 is any register", with (cashInvoice ("2018-02-01 08:00:00"), [] (auto& d) { d.blagajna = 0; }), false },
        { "premise -1 is any premise", with (cashInvoice ("2018-02-01 08:00:00"), [] (auto& d) { d.fubprem = -1; d.blagajna = 4; }), true },
        { "premise and register 0", with (cashInvoice ("2018-02-01 08:00:00"), [] (auto& d) { d.fubprem = 0; d.blagajna = 0; }), false },
    };
    for (const auto& k : cases)
    {
        SCOPED_TRACE (k.name);
        EXPECT_EQ (closing::isOpen (k.document, &c.query), k.open);
    }

    // The kind-2 closings do not touch cash invoices, and they do close giro ones.
    c.closeAt (2, 3, 2, "2018-03-01 00:00:00");
    // 20 February lies after the cash closing of 4 February and before the kind 2 closing of 1
    // March, so the same date is open for cash and closed for giro.
    EXPECT_TRUE (closing::isOpen (cashInvoice ("2018-02-20 08:00:00"), nullptr));
    EXPECT_FALSE (closing::isOpen (cashInvoice ("2018-02-20 08:00:00", 4), nullptr));
}

TEST (PeriodCheck, ACheckThatCannotReadTheClosingsRefusesAndSaysSo)
{
    Closings c;
    // With the table renamed the query itself fails, which is a different case from an empty
    // table, where the period is open.
    c.exec ("ALTER TABLE zakljucek RENAME TO zakljucek_prej");
    vtest::LogCapture log;
    // No closing in these tests comes near 2030, so the date alone would leave the period open.
    // Only the failed read can explain the refusal.
    EXPECT_FALSE (closing::isOpen (cashInvoice ("2030-01-01 08:00:00"), nullptr));
    EXPECT_TRUE (log.contains (closing::kCannotCheck));
    // The invoices' own check answers the same through the record.
    RacunRecord racun;
    racun.tip = 0;
    racun.datum = "2030-01-01 08:00:00";
    racun.nacinplacila = 2;
    EXPECT_FALSE (getFiscalService().isOpen (racun, nullptr));
    // A quotation needs no closing to be read.
    racun.tip = 1;
    // The kind of document is decided before the closings are needed, so the table that cannot be
    // read does not matter for a quotation.
    EXPECT_TRUE (getFiscalService().isOpen (racun, nullptr));
}

TEST (PeriodCheck, TheInvoicesCheckReadsTheRecordsRegisterPremiseAndMethod)
{
    Closings c;
    c.closeAt (1, 3, 2, "2018-02-04 10:00:00");
    RacunRecord racun;
    racun.tip = 0;
    racun.datum = "2018-02-01 08:00:00";
    racun.nacinplacila = 1;
    racun.fubprem = 3;
    racun.blagajnaid = 2;
    EXPECT_FALSE (cashPeriodOpen (racun, &c.query));
    // Only the register changes, from 2 to 4, and the answer turns to open. This shows that
    // blagajnaid of the record reaches the check.
    racun.blagajnaid = 4;
    EXPECT_TRUE (cashPeriodOpen (racun, &c.query));
}

TEST (LastClosing, TheNextPeriodStartsWhereTheLastClosingEnded)
{
    Closings c;
    EXPECT_EQ (closing::zadnjiDatumZakljucka (1, 3, 2), closing::kBeforeFirstClosing);
    c.closeAt (1, 3, 2, "2018-02-04 10:00:00");
    EXPECT_EQ (closing::zadnjiDatumZakljucka (1, 3, 2), "2018-02-04 10:00:00");
    c.closeAt (1, 3, 2, "2018-03-01 12:00:00");
    c.closeAt (1, 3, 4, "2018-04-01 12:00:00");
    c.closeAt (2, 3, 2, "2018-05-01 12:00:00");
    // The closings of April and May are later, but one belongs to register 4 and the other to kind
    // 2. The answer is the latest among those that match on kind, premise and register, not the
    // latest in the table.
    EXPECT_EQ (closing::zadnjiDatumZakljucka (1, 3, 2, &c.query), "2018-03-01 12:00:00");
    EXPECT_EQ (closing::zadnjiDatumZakljucka (1, 3, -1), "2018-04-01 12:00:00") << "-1: any register";
    EXPECT_EQ (closing::zadnjiDatumZakljucka (1, -1, 2), "2018-03-01 12:00:00") << "-1: any premise";
    // Here 0 is compared as an ordinary premise number and finds nothing. This differs from
    // isOpen, where a document with premise and register 0 is held against the closings of any.
    EXPECT_EQ (closing::zadnjiDatumZakljucka (1, 0, 2), closing::kBeforeFirstClosing) << "only -1 means any";
    EXPECT_EQ (closing::zadnjiDatumZakljucka (2, -1, -1), "2018-05-01 12:00:00");

    c.exec ("ALTER TABLE zakljucek RENAME TO zakljucek_prej");
    // A failed read gives the same value as a table without closings, so a caller cannot tell the
    // two apart from this answer. isOpen refuses in that situation instead.
    EXPECT_EQ (closing::zadnjiDatumZakljucka (1, 3, 2), closing::kBeforeFirstClosing) << "unreadable";
}

TEST (ClosingStore, AnEndThatDoesNotLieAfterTheLastClosingIsRefused)
{
    Closings c;
    // Builds a closing of kind 1 at premise 3; only the end and the register vary between the
    // cases.
    auto closingAt = [] (const char* end, int cashRegister = 2) {
        closing::Closing k;
        k.kind = 1;
        k.premise = 3;
        k.cashRegister = cashRegister;
        k.end = end;
        return k;
    };
    struct Case
    {
        closing::Closing closing;
        bool stored;
    };
    // The order of the rows matters, since each closing that is stored becomes the last one for
    // the rows after it. The first sets 12:00:00 on 1 March for register 2; the same moment and
    // the one in February are then refused. Register 4 has no closing yet, so February is accepted
    // there. One second past the last end is enough for register 2 again.
    const Case cases[] = {
        { closingAt ("2018-03-01 12:00:00"), true },
        { closingAt ("2018-03-01 12:00:00"), false },      // the same moment again
        { closingAt ("2018-02-01 12:00:00"), false },      // back over a closed period
        { closingAt ("2018-02-01 12:00:00", 4), true },    // another register has its own periods
        { closingAt ("2018-03-01 12:00:01"), true },
    };
    for (const auto& k : cases)
    {
        SCOPED_TRACE (k.closing.end + " register " + juce::String (k.closing.cashRegister));
        // The rows are read before the attempt and compared after a refusal, so a store that
        // reports failure but still writes or changes a row is caught. Sorting by id keeps the two
        // lists comparable.
        const auto before = vtest::rowsOf (c.database.file(), "SELECT tip,poslovni,blagajna,datum FROM zakljucek ORDER BY id");
        juce::String error;
        EXPECT_EQ (closing::store (k.closing, error), k.stored) << error;
        if (! k.stored)
        {
            // The reason comes back already translated, so the expected text goes through TRANS as
            // well.
            EXPECT_EQ (error, TRANS (closing::kEndNotAfterLast));
            EXPECT_EQ (vtest::rowsOf (c.database.file(), "SELECT tip,poslovni,blagajna,datum FROM zakljucek ORDER BY id"), before);
        }
    }
    // The last accepted end is now the start of the next period for register 2, and the refused
    // attempts left no trace in it.
    EXPECT_EQ (closing::zadnjiDatumZakljucka (1, 3, 2), "2018-03-01 12:00:01");
}
