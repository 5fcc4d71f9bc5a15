// The cash-register sales report on a real database file: one invoice's VAT and total are the
// invoice's own totals under each calculation method, only issued invoices of the tab's method,
// register and premise are listed, and the WHERE tail and caption follow the period.
#include "fiscal/gui/CashReport.h"

#include "db/SQLtoXml.h"
#include "invoices/StoredDocumentTotals.h"
#include "support/FaultInjection.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace
{
// A database with two premises and two registers, and a helper that adds invoices to it. Tests
// name the invoices by the order in which they add them.
struct SalesFixture
{
    vtest::FreshDatabase database;
    SQLtoXml query;
    // Serves as id, running number and label at once, so the first invoice added is id 1 and is
    // listed as "R1".
    int nextNumber = 1;

    SalesFixture()
    {
        exec ("INSERT INTO fubprem(id,oznakapp,active) VALUES (3,'PP3',1),(5,'PP5',1)");
        // Register 2 stands in premise 3 and register 4 in premise 5. The defaults of invoice()
        // use the first pair.
        exec ("INSERT INTO blagajna(id,oznaka,prostor,active) VALUES (2,'B2',3,1),(4,'B4',5,1)");
    }

    // ASSERT_TRUE needs a function returning void, which the constructor and invoice() are not. A
    // failure here leaves only this function: the caller goes on, with the test already marked
    // failed.
    void exec (const juce::String& sql) { ASSERT_TRUE (vtest::execOn (database.file(), sql)) << sql; }

    /** An invoice with lines "quantity:price:vatId" each; returns its id. */
    int invoice (const juce::StringArray& lines, int metoda = 1, int method = 2, const char* date = "2018-02-03 10:00:00",
                 int status = 30, int tip = 0, int premise = 3, int cashRegister = 2, const char* discount = "0", const char* paid = "0")
    {
        const int number = nextNumber++;
        // Values are pasted into the statement as they come, so `discount` and `paid` must be
        // valid SQL numbers. With the defaults the invoice is one that the report for method 2,
        // premise 3 and register 2 lists.
        exec ("INSERT INTO racun(id,tip,leto,zaporedna,blagajna,fubprem,status,datum,nacinplacila,metoda,popust,placanavrednost,oznaka,kupecracun) "
              "VALUES (" + juce::String (number) + "," + juce::String (tip) + ",2018," + juce::String (number) + "," + juce::String (cashRegister)
              + "," + juce::String (premise) + "," + juce::String (status) + ",'" + date + "'," + juce::String (method) + ","
              + juce::String (metoda) + "," + discount + "," + paid + ",'R" + juce::String (number) + "',1)");
        for (auto& line : lines)
        {
            // "-2:1.10:3" becomes quantity -2, price 1.10 and VAT id 3. The third part is the id
            // of a rate, not its percentage.
            const auto parts = juce::StringArray::fromTokens (line, ":", "");
            exec ("INSERT INTO postavka(racun,tip,artikel,kolicina,cena,popust,ddv) VALUES (" + juce::String (number) + ",1,1," + parts[0] + ","
                  + parts[1] + ",0," + parts[2] + ")");
        }
        return number;
    }
};

// Ids as stored in postavka.ddv. Id 7 turns a net 10.00 into 2.20 of VAT.
constexpr const char* kRate22 = "7";
constexpr const char* kRate95 = "3";

/** The listed rows of a tab over the whole of 2018, as "oznaka DDV Znesek Skupaj". */
juce::StringArray listed (int method, int premise, int cashRegister)
{
    CashReport report (method, premise, cashRegister);
    // The period has to be set before reloadData(), which reads the rows by it. The end is not
    // part of the period, so the first moment of 2019 takes in all of 2018.
    report.setStartDate ("2018-01-01 00:00:00");
    report.setEndDate ("2019-01-01 00:00:00");
    report.reloadData();
    juce::StringArray rows;
    if (auto* data = report.getData())
        for (auto* row : data->getChildIterator())
            rows.add (row->getStringAttribute ("oznakaracuna") + " " + row->getStringAttribute ("DDV") + " "
                      + row->getStringAttribute ("Znesek") + " " + row->getStringAttribute ("Skupaj"));
    // Natural order puts R2 before R10, which lets tests pick rows by index. It also hides the
    // report's own order, so nothing here checks that.
    rows.sortNatural();
    return rows;
}
} // namespace

TEST (CashSalesReport, EachInvoiceShowsItsOwnTotalsUnderItsMethod)
{
    // The first four invoices have the same lines and discount and differ only in method, so net
    // stays 9.33 and VAT alone moves. That net is three times 3.11, each 3.45 less 10% (3.105)
    // rounded up; rounding the sum 9.315 once would give 9.32.
    SalesFixture f;
    const juce::StringArray mixed { juce::String ("1:3.45:") + kRate22, juce::String ("1:3.45:") + kRate22, juce::String ("1:3.45:") + kRate95 };
    struct Case
    {
        const char* name;
        int id;
        const char* row;
    };
    // Rows read VAT, net, total. The initializers run from top to bottom, so the ids are 1 to 6.
    // Three lines of 0.125 carry 0.375 x 22% = 0.0825, shown as 0.08, where rounding each line's
    // 0.0275 first would give 0.09. The corrective one has -0.759 and -0.209, together -0.97.
    const Case cases[] = {
        { "once on the document", f.invoice (mixed, 1, 2, "2018-02-03 10:00:00", 30, 0, 3, 2, "10"), "1.66 9.33 10.99" },
        { "once per rate", f.invoice (mixed, 2, 2, "2018-02-03 10:00:00", 30, 0, 3, 2, "10"), "1.67 9.33 11.00" },
        { "per line", f.invoice (mixed, 0, 2, "2018-02-03 10:00:00", 30, 0, 3, 2, "10"), "1.65 9.33 10.98" },
        { "an unknown method: per line", f.invoice (mixed, 7, 2, "2018-02-03 10:00:00", 30, 0, 3, 2, "10"), "1.65 9.33 10.98" },
        { "three eighths of a cent", f.invoice ({ "1:0.125:7", "1:0.125:7", "1:0.125:7" }, 1), "0.08 0.39 0.47" },
        { "a corrective invoice", f.invoice ({ "-1:3.45:7", "-2:1.10:3" }, 1, 2, "2018-02-03 10:00:00", 30, 2), "-0.97 -5.65 -6.62" },
    };
    const auto rows = listed (2, 3, 2);
    ASSERT_EQ (rows.size(), (int) std::size (cases));
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_TRUE (rows.contains ("R" + juce::String (c.id) + " " + c.row)) << rows.joinIntoString (" | ");
        // The same invoice as its page and fiscal message total it (methods 0 to 2 as stored).
        if (c.id != 4)
        {
            // Ties the report to the totals computed for the stored invoice, so the two cannot
            // drift apart while the written figures still match one of them. Id 4 is left out
            // because its method 7 is none of 0 to 2.
            const auto totals = vindoro::storedRacunTotals (f.query, c.id);
            EXPECT_TRUE (rows.contains ("R" + juce::String (c.id) + " " + totals.ddvPopust.toSql() + " " + totals.vsotaPopust.toSql() + " "
                                        + vindoro::finalAmount (totals).toSql()));
        }
    }
}

// Every invoice after the first departs from it in what its remark says, so a filter that stops
// working lets in a particular label.
TEST (CashSalesReport, OnlyIssuedInvoicesOfTheTabsMethodRegisterAndPremiseAreListed)
{
    SalesFixture f;
    const juce::StringArray one { juce::String ("1:10:") + kRate22 };
    f.invoice (one);                                               // R1 listed
    f.invoice (one, 1, 2, "2018-02-03 10:00:00", 10);              // new
    f.invoice (one, 1, 2, "2018-02-03 10:00:00", 20);              // locked
    f.invoice (one, 1, 2, "2018-02-03 10:00:00", 26);              // cancelled
    f.invoice (one, 1, 2, "2018-02-03 10:00:00", 30, 1);           // quotation
    f.invoice (one, 1, 2, "2018-02-03 10:00:00", 30, 10);          // received
    // This one keeps premise 3 and changes the register, the next keeps register 2 and changes the
    // premise, so each of the two filters is tested apart from the other.
    f.invoice (one, 1, 2, "2018-02-03 10:00:00", 30, 0, 3, 4);     // R7 another register
    f.invoice (one, 1, 2, "2018-02-03 10:00:00", 30, 0, 5, 2);     // R8 another premise
    f.invoice (one, 1, 3, "2018-02-03 10:00:00", 60);              // R9 card, paid
    f.invoice ({}, 1, 2, "2018-02-03 10:00:00", 41);               // R10 without lines

    const auto cash = listed (2, 3, 2);
    ASSERT_EQ (cash.size(), 2);
    EXPECT_EQ (cash[0], "R1 2.20 10.00 12.20");
    EXPECT_TRUE (cash[1].startsWith ("R10 ")) << "an invoice without lines is listed as well";
    EXPECT_EQ (listed (3, 3, 2), juce::StringArray ({ "R9 2.20 10.00 12.20" }));
    // R1, R8 and R10. The next line gets R7 in place of R8, as there the register is the one left
    // open.
    EXPECT_EQ (listed (2, 0, 2).size(), 3) << "premise 0: every premise";
    EXPECT_EQ (listed (2, 3, -1).size(), 3) << "register -1: every register";
    // Premise -1 and register 0 also leave both filters out: R1, R7, R8 and R10.
    EXPECT_EQ (listed (2, -1, 0).size(), 4);
    // R1, R9 and R10: the card invoice joins the cash ones, while status, type, register and
    // premise still apply.
    EXPECT_EQ (listed (0, 3, 2).size(), 3) << "no method: every method";
}

TEST (CashSalesReport, APeriodHoldsItsStartButNotItsEnd)
{
    SalesFixture f;
    f.invoice ({ "1:10:7" }, 1, 2, "2018-02-04 10:00:00");   // exactly at the start
    f.invoice ({ "1:10:7" }, 1, 2, "2018-02-05 00:00:00");   // exactly at the end
    f.invoice ({ "1:10:7" }, 1, 2, "2018-02-04 09:59:59");   // before
    CashReport report (2, 3, 2);
    report.setStartDate ("2018-02-04 10:00:00");
    report.setEndDate ("2018-02-05 00:00:00");
    report.reloadData();
    EXPECT_EQ (report.getNumRows(), 1);
    EXPECT_EQ (report.getData()->getFirstChildElement()->getStringAttribute ("oznakaracuna"), "R1");
    // With R1 alone in the period the sum is its 10.00 plus 2.20. Either neighbour slipping in
    // would double it.
    EXPECT_EQ (report.sumOf ("Skupaj").toSql(), "12.20");
}

TEST (CashSalesConditions, TheWhereTailAndCaptionFollowThePeriod)
{
    vtest::TestSettings settings;
    // The arguments are method, premise and register, whereas the tail below names the register
    // before the premise.
    cashreport::Conditions c (2, 3, 2);
    c.setStartDate ("2018-02-01 10:00:00");
    c.setEndDate ("2018-02-05 00:00:00");
    // Premise 3 stands for every version of its label.
    const juce::String premise = "r.fubprem IN (SELECT v.id FROM fubprem AS v WHERE v.oznakapp<>'' AND v.oznakapp=(SELECT p.oznakapp "
                                 "FROM fubprem AS p WHERE p.id=3) UNION SELECT 3)";
    // The closing "UNION SELECT 3" keeps the premise itself in the set even if its label is blank;
    // the test for a non-blank label stops all unlabelled premises from counting as one.
    const auto tail = "r.datum>='2018-02-01 10:00:00' AND r.datum<'2018-02-05 00:00:00' AND r.status>=30 AND r.nacinplacila IN (2) "
                      "AND r.blagajna=2 AND " + premise + " AND r.tip IN (0,2) ORDER BY r.leto,r.zaporedna";
    EXPECT_EQ (c.getPogoj(), tail);
    EXPECT_EQ (c.getPogoj(), tail) << "asking twice adds nothing";
    // Clearing drops the two dates only. Method, register and premise were given to the
    // constructor and stay.
    c.clearConditions();
    EXPECT_EQ (c.getPogoj(), "r.status>=30 AND r.nacinplacila IN (2) AND r.blagajna=2 AND " + premise + " AND r.tip IN (0,2) ORDER BY r.leto,r.zaporedna");
    // Method 9 adds no payment clause, just as premise 0 and register -1 add none. Status and type
    // are limited all the same.
    EXPECT_EQ (cashreport::Conditions (9, 0, -1).getPogoj(), "r.status>=30 AND r.tip IN (0,2) ORDER BY r.leto,r.zaporedna");

    struct Case
    {
        int method;
        const char* start;
        const char* end;
        const char* shownStart;
        const char* shownEnd;
    };
    // The end is exclusive, so one at midnight is shown as the day before, while 14:10 still shows
    // its own day. In the last row the 29th has only 23 hours where clocks change that day, so
    // taking off 24 hours would land on the 28th. Colons within a date are accepted and shown as
    // dashes.
    const Case cases[] = {
        { 2, "2018-02-01 10:00:00", "2018-02-05 00:00:00", "2018-02-01", "2018-02-04" },
        { 5, "2018-02-01 10:00:00", "2018-02-05 14:10:00", "2018-02-01", "2018-02-05" },
        { 1, "1970:01:01 12:00:00", "2018-02-05 14:10:00", "1970-01-01", "2018-02-05" },
        // A period ending the day after the spring clock change: its last day is that day.
        { 2, "2026-03-01 00:00:00", "2026-03-30 00:00:00", "2026-03-01", "2026-03-29" },
    };
    for (const auto& k : cases)
    {
        cashreport::Conditions t (k.method, 3, 2);
        t.setStartDate (k.start);
        t.setEndDate (k.end);
        const auto caption = t.caption();
        SCOPED_TRACE (caption);
        // Methods up to 3 get the register title and 5 gets the invoice title, each followed by
        // the method's name in brackets.
        EXPECT_TRUE (caption.startsWith (TRANS (k.method <= 3 ? "PregledCashReport_Blagajna" : "PregledCashReport_Fakture") + " ("
                                         + cashreport::paymentMethodText (k.method) + ")"));
        EXPECT_TRUE (caption.endsWith (TRANS ("Porocilo_od") + k.shownStart + TRANS ("Porocilo_do") + k.shownEnd));
    }
    cashreport::Conditions none (0, 3, 2);
    none.setStartDate ("2018-02-01 10:00:00");
    none.setEndDate ("2018-02-05 14:10:00");
    // Method 0 breaks that pattern: it takes the invoice title although it is below 3, and the
    // period follows at once with no method in brackets.
    EXPECT_TRUE (none.caption().startsWith (TRANS ("PregledCashReport_Fakture") + TRANS ("Porocilo_od")));
}
