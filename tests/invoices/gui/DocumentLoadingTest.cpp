// A document window filling itself: a stored invoice turned into a new one with copies of its
// lines, stored documents opening editable or read-only by their status, a stored id without a
// row, and the reactions to the year, the kind, the buyer, the discount mode and the payment term.
#include "invoices/gui/DocumentFixture.h"
#include "invoices/gui/QRacun.h"
#include "invoices/VatClauses.h"
#include "partners/gui/StrankaValButton.h"
#include "widgets/CalendarButtonPropertyComponent.h"

using namespace invtest;

namespace
{
// Adds two helpers to the base fixture. The cases build the Racun window directly and drive it
// through its Value members and setStrankaIDN, then read back both the record and the components.
class DocumentLoading : public DocumentFixture
{
protected:
    // Only the date part, in the form the record's dates are stored in, so that callers can
    // compare with startsWith and leave the time of day out.
    static juce::String today() { return juce::Time::getCurrentTime().formatted ("%Y-%m-%d"); }

    /** Whether the tool-bar button of the action code is offered (shown and enabled). */
    static bool shown (Racun& w, int code)
    {
        // buttonCodes and itemButtons run in parallel: the position of a code in the first is the
        // position of its button in the second.
        auto* button = w.itemButtons[w.buttonCodes.indexOf (code)];
        return button != nullptr && button->isVisible() && button->isEnabled();
    }
};
} // namespace

TEST_F (DocumentLoading, AStoredInvoiceOpenedAsNewKeepsItsPartiesAndTermsWithCopiesOfItsLines)
{
    // The extra columns and their values are two strings in the same order, each starting with a
    // comma because they continue a list. Status 40 makes the source an issued document, so the
    // status 10 expected below cannot have been copied from it.
    storeDocument (5, 0, 40, ",kupecracun,kupecdostava,nacinplacila,nacindostave,popust,besedilo,datumprejeto",
                   ",40,44,2,3,5,'Hvala za nakup','2023-02-27 08:00:00'");
    storeLine (5, "S1", kGeneralRate);
    storeLine (5, "S2", kReducedRate);

    // A stored id with 0 as the second argument makes a new document out of invoice 5; the cases
    // below pass 14 to open the stored document itself.
    Racun w (5, 0);
    wtest::pump();
    const auto& r = w.racun;
    // The source is remembered in izvorniId while the record's own id is 0, which keeps the copy
    // apart from invoice 5.
    EXPECT_EQ (w.izvorniId, 5);
    EXPECT_EQ (r.id, 0);
    EXPECT_EQ (r.tip, 0);
    EXPECT_EQ (r.status, 10);
    EXPECT_EQ (r.leto, juce::Time::getCurrentTime().getYear());
    EXPECT_EQ (r.zaporedna, 1);   // the first of this year
    EXPECT_EQ (r.oznaka, "P1-B2-1");
    EXPECT_EQ (r.glavna, 0);
    // The document date and the supply date start again at today, while datumprejeto below is
    // carried over from the source.
    for (auto* date : { &r.datum, &r.datumopravila })
        EXPECT_TRUE (date->startsWith (today())) << *date;
    EXPECT_EQ (r.datumprejeto, "2023-02-27 08:00:00");
    EXPECT_EQ (r.kupecracun, kHomeBuyer);
    EXPECT_EQ (r.kupecdostava, kRecipient);
    EXPECT_EQ (w.kupec.id, kHomeBuyer);
    EXPECT_EQ (w.prejemnik.ime, "Skladisce kupca");
    EXPECT_EQ (r.nacinplacila, 2);
    EXPECT_EQ (r.nacindostave, 3);
    EXPECT_EQ ((int) w.nacinplacilaValue.getValue(), 2);
    EXPECT_EQ (w.discountValue.toString(), formatDecimal2 (5.0));
    EXPECT_EQ (notes (w), "Hvala za nakup");
    EXPECT_TRUE (w.editable);
    EXPECT_EQ (db.settings().user().getIntValue ("Racun:id"), 5);

    auto& list = *w.postavke;
    ASSERT_EQ (list.getNumRows(), 2);
    for (int i = 0; i < 2; ++i)
    {
        auto* row = list.rowAt (i);
        // A copied line has no id and no document yet and is marked as inserted, so it is a new
        // row and not a second handle on the stored lines of invoice 5.
        EXPECT_EQ (row->getStringAttribute ("id"), "0");
        EXPECT_EQ (row->getStringAttribute ("racun"), "0");
        EXPECT_TRUE (SQLtoXml::isInserted (row));
    }
    // The numbers are the ids of the rates the lines were stored with, not percentages: the
    // general rate is 22 %, yet S1 shows 7.
    EXPECT_EQ (lineRates (list), "S1:7,S2:3");
}

TEST_F (DocumentLoading, StoredDocumentsOpenEditableOnlyBeforeIssuing)
{
    struct Case { int status; int tip; bool editable; bool cancelShown; };
    // Only status 10 may be edited. Cancelling needs more than a read-only document: at status 40
    // it is offered for kind 0 but not for kind 1.
    const Case cases[] = { { 10, 0, true, false }, { 20, 0, false, true }, { 40, 0, false, true }, { 40, 1, false, false } };
    // Incremented before each use, so the four cases store documents 11 to 14 and never meet each
    // other's rows in the shared database.
    int id = 10;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.status) + " kind " + juce::String (c.tip));
        storeDocument (++id, c.tip, c.status);
        storeLine (id, "S1", kGeneralRate);
        Racun w (id, 14);
        EXPECT_EQ (w.racun.id, id);
        EXPECT_EQ (w.izvorniId, id);
        EXPECT_EQ (w.editable, c.editable);
        EXPECT_EQ (w.postavke->isEditable(), c.editable);
        EXPECT_FALSE (w.tipComp->isEnabled());   // a stored document keeps its kind
        EXPECT_EQ (w.kupecComp->isEnabled(), c.editable);
        EXPECT_EQ (w.besediloComp->isEnabled(), c.editable);
        // Button 2 is offered only while the document can be edited and button 122 only when it
        // cannot, so exactly one of the two shows in each case.
        EXPECT_EQ (shown (w, 2), c.editable);
        EXPECT_EQ (shown (w, 122), ! c.editable);
        EXPECT_EQ (shown (w, 123), c.cancelShown);
        ASSERT_EQ (w.postavke->getNumRows(), 1);
        // A real line id, unlike the "0" of a copied line: the window holds the stored row itself.
        EXPECT_GT (w.postavke->rowAt (0)->getIntAttribute ("id"), 0);
        // The stored date must survive opening; only a document opened as new gets today's.
        EXPECT_EQ (w.racun.datum, "2023-03-01 10:00:00");
    }
}

TEST_F (DocumentLoading, AStoredIdWithoutARowGivesAnEmptyReadOnlyWindowThatWritesNothing)
{
    // This document is never opened. It is there so that a stray write or delete would show up in
    // the table comparison.
    storeDocument (5, 0, 10);
    storeLine (5, "S1", kGeneralRate);
    const auto before = vtest::dumpTables (db.file(), { "racun", "postavka" });
    // 99 is an id that no row has, and 0 is no id at all; both must end in the same empty window.
    for (int id : { 99, 0 })
    {
        SCOPED_TRACE (id);
        answers.asked.clear();
        Racun w (id, 14);
        ASSERT_EQ (answers.asked.size(), 1u);
        EXPECT_EQ (answers.asked[0].title, TRANS ("Racun"));
        EXPECT_EQ (answers.asked[0].message, TRANS ("Cannot retrieve invnum from database!"));
        EXPECT_FALSE (w.editable);
        EXPECT_EQ (w.racun.id, 0);
        EXPECT_EQ (w.racun.zaporedna, 0);
        EXPECT_EQ (w.postavke->getNumRows(), 0);
        EXPECT_FALSE (w.kupecComp->isEnabled());

        // The action reports true although nothing is saved, so the result alone proves nothing;
        // the id still at 0 and the unchanged tables do.
        EXPECT_TRUE (w.buttonAction (4));   // Save: refused as read-only
        EXPECT_EQ (w.racun.id, 0);
        EXPECT_EQ (vtest::dumpTables (db.file(), { "racun", "postavka" }), before);
    }
}

TEST_F (DocumentLoading, AYearOutsideOneTo2499IsRefusedAndTheOthersRenumber)
{
    // Seeds the sequences of the two boundary years: number 3 in 2499 makes the next one 4, and
    // number 8 in year 1 makes it 9. The second row is of kind 2 and still counts for the window's
    // kind 0.
    exec ("INSERT INTO racun(tip,leto,zaporedna,blagajna,fubprem,status) VALUES (0,2499,3,1,1,40),(2,1,8,1,1,40)");
    Racun w (0, 0);
    wtest::pump();
    const int year = w.racun.leto;
    struct Case { const char* typed; bool taken; int zaporedna; };
    // The refused years come first, while the window still has its starting year and number 1, so
    // an unchanged number shows that the refusal did not renumber.
    for (const Case& c : { Case { "0", false, 1 }, Case { "2500", false, 1 }, Case { "2499", true, 4 }, Case { "1", true, 9 } })
    {
        SCOPED_TRACE (c.typed);
        answers.asked.clear();
        const int yearBefore = w.racun.leto;
        // A juce::Value tells its listeners asynchronously, so the window reacts only once the
        // message loop is pumped; without that the checks would read the old state.
        w.letoValue = juce::String (c.typed);
        wtest::pump();
        if (c.taken)
        {
            EXPECT_TRUE (answers.asked.empty());
            EXPECT_EQ (w.racun.leto, juce::String (c.typed).getIntValue());
        }
        else
        {
            ASSERT_EQ (answers.asked.size(), 1u);
            EXPECT_EQ (answers.asked[0].title, TRANS ("Opozorilo"));
            EXPECT_EQ (answers.asked[0].message, TRANS ("Vrednost za letnik naj bo med 0 in 2500"));
            EXPECT_EQ (w.racun.leto, yearBefore);
            // The refused text is also replaced in the field, so the field and the record agree on
            // the year again.
            EXPECT_EQ (w.letoValue.toString(), juce::String (yearBefore));
        }
        EXPECT_EQ (w.racun.zaporedna, c.zaporedna);
        EXPECT_EQ ((int) w.zaporednaValue.getValue(), c.zaporedna);
        EXPECT_EQ (w.oznakaValue.toString(), "P1-B2-" + juce::String (c.zaporedna));
    }
    EXPECT_NE (year, 1);
}

TEST_F (DocumentLoading, SwitchingTheKindToACorrectiveDocumentAddsTheClauseAndRekindsTheLines)
{
    // Number 4 of kind 2 in the current year, so that a new invoice of kind 0 has to start at 5.
    exec ("INSERT INTO racun(tip,leto,zaporedna,blagajna,fubprem,status) VALUES (2,"
          + juce::String (juce::Time::getCurrentTime().getYear()) + ",4,1,1,40)");
    Racun w (0, 0);
    wtest::pump();
    auto& list = *w.postavke;
    ASSERT_TRUE (list.insertAction (5, "S1", "Storitev"));
    ASSERT_TRUE (list.insertAction (6, "P1", "Prosto"));
    // A positive quantity, so that the change of sign to -3 can be seen after the switch.
    list.rowAt (0)->setAttribute ("Kolicina", 3);
    w.besediloValue = "Dobava v petek";
    wtest::pump();
    EXPECT_EQ (w.racun.zaporedna, 5);   // kinds 0 and 2 count in one sequence
    // Cleared after the set-up, so that finding it true later can only come from the change of
    // kind.
    w.refreshTitle = false;

    w.tipValue = 2;
    wtest::pump();
    const auto clause = vindoro::clauseText (vindoro::kClauseVatCorrected);
    // The clause goes on a line of its own after the text already typed, which must not be lost.
    EXPECT_EQ (notes (w), "Dobava v petek\n" + clause);
    EXPECT_EQ (w.racun.besedilo, notes (w));
    EXPECT_EQ (w.racun.tip, 2);
    EXPECT_EQ (w.racun.zaporedna, 5);
    EXPECT_EQ (w.oznakaValue.toString(), "P1-B2-5");
    EXPECT_TRUE (w.refreshTitle);
    for (int i = 0; i < list.getNumRows(); ++i)
        EXPECT_EQ (list.rowAt (i)->getIntAttribute ("rtip"), 2) << i;
    EXPECT_EQ (list.rowAt (0)->getDoubleAttribute ("Kolicina"), -3.0);   // a corrective document takes back

    // To an offer and back: a quotation counts alone, and the clause comes a second time.
    w.tipValue = 1;
    wtest::pump();
    EXPECT_EQ (w.racun.zaporedna, 1);
    EXPECT_EQ (list.rowAt (1)->getIntAttribute ("rtip"), 1);
    w.tipValue = 2;
    wtest::pump();
    EXPECT_EQ (notes (w), "Dobava v petek\n" + clause + "\n" + clause);
}

TEST_F (DocumentLoading, ABuyerAloneIsAlsoTheRecipientExceptOnATransferNote)
{
    // Kind 6 is the transfer note: there the buyer is not taken over as recipient, and
    // kupecdostava stays 0.
    for (int kind : { 0, 6 })
    {
        SCOPED_TRACE (kind);
        Racun w (0, kind);
        wtest::pump();
        // The second argument says which party is set: 1 the buyer, 2 the recipient.
        w.setStrankaIDN (party (kHomeBuyer), 1);
        EXPECT_EQ (w.racun.kupecracun, kHomeBuyer);
        auto* recipient = dynamic_cast<StrankaValButton*> (w.prejemnikComp);
        ASSERT_NE (recipient, nullptr);
        if (kind == 0)
        {
            EXPECT_EQ (w.racun.kupecdostava, kHomeBuyer);
            EXPECT_EQ (recipient->getStranka().id, kHomeBuyer);
        }
        else
        {
            EXPECT_EQ (w.racun.kupecdostava, 0);
            EXPECT_NE (recipient->getStranka().id, kHomeBuyer);
        }
        // A recipient picked of its own stays the recipient when the buyer changes.
        w.setStrankaIDN (party (kRecipient), 2);
        w.setStrankaIDN (party (kEuPayer), 1);
        EXPECT_EQ (w.racun.kupecracun, kEuPayer);
        EXPECT_EQ (w.racun.kupecdostava, kRecipient);
    }
}

TEST_F (DocumentLoading, TheBuyersDiscountGoesToTheDocumentOrToEveryLineByTheSetting)
{
    for (int mode : { 1, 2 })
    {
        SCOPED_TRACE (mode);
        // Set before the window is built, so that the whole case runs under one mode: 1 puts the
        // discount on the document, 2 on the lines.
        db.settings().user().setValue ("racun_popust_mode", mode);
        Racun w (0, 0);
        wtest::pump();
        auto& list = *w.postavke;
        ASSERT_TRUE (list.insertAction (5, "S1", "Storitev"));
        ASSERT_TRUE (list.insertAction (5, "S2", "Storitev"));
        // A deleted line stays in the list with this mark, so the discount has to pass over it.
        list.rowAt (1)->setAttribute ("deleted", 1);
        w.setStrankaIDN (party (kHomeBuyer), 1);   // 5 %
        wtest::pump();
        if (mode == 1)
        {
            EXPECT_EQ (w.discountValue.toString(), formatDecimal2 (5.0));
            EXPECT_EQ (w.racun.popust, *vindoro::Percent::fromStoredDouble (5));
            // The line stays at 0 so that the 5 % is not given twice, once on the line and once on
            // the document; mode 2 checks the reverse.
            EXPECT_EQ (list.rowAt (0)->getDoubleAttribute ("R"), 0.0);
        }
        else
        {
            EXPECT_EQ (w.discountValue.toString(), formatDecimal2 (0.0));
            EXPECT_EQ (list.rowAt (0)->getDoubleAttribute ("R"), 5.0);
            EXPECT_EQ (list.rowAt (1)->getDoubleAttribute ("R"), 0.0);   // a deleted line stays as it was
        }
    }
}

TEST_F (DocumentLoading, ThePaymentTermMovesTheDueDateKeepingTheTimeOfDay)
{
    Racun w (0, 0);
    wtest::pump();
    auto* receive = dynamic_cast<CalendarButtonPropertyComponent*> (w.datumopravilaComp);
    auto* due = dynamic_cast<CalendarButtonPropertyComponent*> (w.datumvaluteComp);
    ASSERT_NE (receive, nullptr);
    ASSERT_NE (due, nullptr);
    // Across the change to summer time on 29 March.
    receive->setDateTime (juce::Time (2026, 2, 20, 10, 15, 0, 0, true));
    w.setStrankaIDN (party (kHomeBuyer), 1);   // 30 days
    // juce::Time counts months from 0, so the receive date is 20 March, and 30 days later is 19
    // April. The clocks go forward in between: adding 30 times 24 hours would give 11:15, so the
    // term has to be counted in calendar days.
    EXPECT_EQ (due->getDateTime().toString(), "2026-04-19 10:15:00");
    w.setStrankaIDN (party (kForeign), 1);     // no term: the receive date itself
    // The due date is counted from the receive date each time, not from the due date the previous
    // buyer left behind.
    EXPECT_EQ (due->getDateTime().toString(), "2026-03-20 10:15:00");
}

// A new document that starts with a buyer falls due by that buyer's payment term from its date
// of supply, as a buyer picked by hand makes it: a copy of a chosen invoice (whose own due date
// is long past) and the cash desk's remembered buyer. A buyer without a term: the day itself.
TEST_F (DocumentLoading, ANewDocumentThatStartsWithABuyerFallsDueByTheBuyersTerm)
{
    storeDocument (5, 0, 40, ",kupecracun", ",40");
    storeDocument (6, 0, 40, ",kupecracun", ",43");
    storeLine (5, "S1", kGeneralRate);
    // Each window is built by a function, so it is created inside the loop, after the rows and
    // settings it starts from. The caller owns the returned window.
    struct Road { const char* name; std::function<Racun*()> open; int days; };
    const Road roads[] = {
        { "a copy of an invoice to a buyer with 30 days", [] { return new Racun (5, 0); }, 30 },
        { "a copy of an invoice to a buyer without a term", [] { return new Racun (6, 0); }, 0 },
        { "the cash desk's remembered buyer with 30 days", [this]
          {
              // Must be stored before the window is built, because no buyer is picked afterwards.
              db.settings().user().setValue ("QRacun:kupec", kHomeBuyer);
              return new QRacun();
          }, 30 },
    };
    for (const auto& road : roads)
    {
        SCOPED_TRACE (road.name);
        std::unique_ptr<Racun> w (road.open());
        wtest::pump();
        EXPECT_EQ (w->racun.id, 0);
        auto* receive = dynamic_cast<CalendarButtonPropertyComponent*> (w->datumopravilaComp);
        auto* due = dynamic_cast<CalendarButtonPropertyComponent*> (w->datumvaluteComp);
        ASSERT_TRUE (receive != nullptr && due != nullptr);
        EXPECT_TRUE (receive->getDateTime().toString().startsWith (today()));
        // Taken from the window's own supply date, so the expected due date rests on the same
        // moment the window started from.
        const auto supplied = receive->getDateTime().time;
        // Only the day is compared. RelativeTime::days adds spans of 24 hours, so across a clock
        // change its time of day is an hour away from that of a term counted in calendar days.
        EXPECT_EQ (due->getDateTime().time.formatted ("%Y-%m-%d"), (supplied + juce::RelativeTime::days (road.days)).formatted ("%Y-%m-%d"));
    }
}
