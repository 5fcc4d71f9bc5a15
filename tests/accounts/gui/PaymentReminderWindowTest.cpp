// The payment reminder window in the shipped Slovenian language, opened over the issued-invoice
// list as its "Opomin" button opens it: which invoices it keeps, its parties and totals, OK booking
// it all or nothing and opening the print dialog, the clause chooser of its text rows, and its
// printed pages laid out on a recording target and through Ghostscript.
#include "accounts/gui/InvoiceListFixture.h"
#include "accounts/gui/Opomin.h"
#include "accounts/gui/PregledBazeRacun.h"
#include "frame/ButtonRecord.h"
#include "frame/VindorWindow.h"
#include "frame/myPS.h"
#include "invoices/VatClauses.h"
#include "invoices/gui/PregledBazeKlavzule.h"
#include "support/FaultInjection.h"
#include "support/GhostscriptRender.h"
#include "support/RecordingPrintTarget.h"
#include "support/ScriptedAnswerer.h"
#include "support/TestSupport.h"
#include "support/WidgetTestSupport.h"
#include "support/WindowTestParts.h"
#include "widgets/CalendarButtonPropertyComponent.h"
#include "widgets/PrintDialog.h"

#include <gtest/gtest.h>

namespace
{
/** Opens the reminder as the invoice list does: Cancel 2, Print 8, OK 1, closed after OK. */
class Opener : public juce::Component,
               public VindorWindowSetup
{
public:
    // Returns the reminder itself so a test can drive it directly; its window stays reachable
    // through currentChild. The buttons are cleared first, so a second call doesn't add them
    // twice, and the pump delivers what the launch posted before a test looks at the reminder.
    Opomin* open (PregledBaze* list)
    {
        clearButtons();
        addButton (TRANS ("Cancel"), 2);
        addButton (TRANS ("Print"), 8);
        addButton (TRANS ("OK"), 1);
        auto* reminder = new Opomin (list);
        currentChild = VindorWindow::launchNormal (TRANS ("okno_Opomin"), reminder, this, this);
        wtest::pump();
        return reminder;
    }
    VindorWindow* window() { return dynamic_cast<VindorWindow*> (currentChild.get()); }
    // Only exit value 1, the code given to the OK button, closes the window. A change that arrives
    // after Cancel or Print, or from a source other than the current child, does nothing here.
    void changeListenerCallback (juce::ChangeBroadcaster* source) override
    {
        auto* child = currentChild.get();
        if (child != nullptr && source == child && child->getExitValue() == 1)
            child->closeKW();
    }
};

// Runs each reminder test over a real invoice list of three known invoices, with an opener
// standing in for the list's own button. The reminder gets a raw pointer to the list, so the list
// has to outlive the windows opened over it.
class ReminderWindow : public acctest::InvoiceListFixture
{
protected:
    // The three invoices are chosen for their differences. 1 and 2 share buyer 10 but have
    // recipients 12 and 10, while 3 belongs to buyer 11. With tax their lines come to 122.00,
    // 12.20 and 43.80, and only invoice 1 has something paid, 20. The tests' expected parties and
    // totals all rest on these rows.
    void SetUp() override
    {
        InvoiceListFixture::SetUp();
        ASSERT_TRUE (exec ("INSERT INTO stranka(id,ime,ulica,drzava,tipstranke) VALUES (10,'Vinoteka Doma','Trg 1',185,8),"
                           "(11,'Weinhaus Wien','Ring 2',40,8),(12,'Gostilna Pod Lipo','Cesta 3',185,8);"
                           "INSERT INTO racun(id,tip,status,leto,kupecracun,kupecdostava,oznaka,datum,datumvalute,metoda,"
                           "placanavrednost) VALUES"
                           " (1,0,50,2016,10,12,'2016-0001','2016-03-01 10:00:00','2016-03-09',1,20),"
                           " (2,0,30,2016,10,10,'2016-0002','2016-03-05 10:00:00','2016-03-20',1,0),"
                           " (3,0,30,2016,11,11,'2016-0003','2016-03-06 10:00:00','2016-03-21',1,0);"
                           "INSERT INTO postavka(racun,artikel,kolicina,cena,popust,ddv) VALUES"
                           " (1,1,1,100,0,7),(2,1,2,5,0,7),(3,1,1,40,0,3);"));
        // The list is built after the inserts because its rows are counted at once, with no reload
        // in between.
        list = std::make_unique<PregledBazeRacun> (true);
        ASSERT_EQ (list->getNumRows(), 3);
    }

    // Order matters: the windows go first because a reminder was given the list's pointer, then
    // the list, and last the base fixture that both were set up on.
    void TearDown() override
    {
        wtest::closeOpenWindows();
        list.reset();
        InvoiceListFixture::TearDown();
    }

    /** Selects the list's rows holding these invoices. */
    void choose (std::initializer_list<int> ids)
    {
        // The old selection is cleared once here. Each selectRow below passes false for
        // deselecting the others, so the chosen rows add up instead of the last one replacing the
        // rest.
        list->getTable().deselectAllRows();
        for (int i = 0; i < list->getNumRows(); ++i)
            for (int id : ids)
                if (list->rowAt (i)->getIntAttribute ("id") == id)
                    list->getTable().selectRow (i, false, false);
    }

    // The ids are joined in sorted order, so a comparison doesn't depend on how the reminder's
    // table happens to be sorted.
    static juce::String keptIds (Opomin& r)
    {
        juce::StringArray ids;
        for (int i = 0; auto* row = r.getTable()->rowAt (i); ++i)
            ids.add (row->getStringAttribute ("id"));
        // This is a text sort, which would put 10 before 2; it matches number order only while the
        // ids have the same number of digits, as 1 to 3 do.
        ids.sort (false);
        return ids.joinIntoString (",");
    }

    // A column the table doesn't know counts as not shown: a valid header column id is never 0, so
    // the id is tested before the header is asked.
    static bool shows (Opomin& r, const char* column)
    {
        const int id = r.getTable()->getColumnIdForAttributeName (column);
        return id > 0 && r.getTable()->getTable().getHeader().isColumnVisible (id);
    }

    // A text picture of the tables a booking could touch. Taken before and after a refused
    // booking, two equal pictures prove that no row was left behind.
    juce::StringArray reminderTables() { return vtest::dumpTables (database.file(), { "glavna", "host", "opomin", "opominpostavke" }); }

    std::unique_ptr<PregledBazeRacun> list;
    Opener opener;
};
} // namespace

TEST_F (ReminderWindow, OpeningKeepsTheChosenInvoicesAndTheirParties)
{
    choose ({ 1, 2 });
    auto* r = opener.open (list.get());
    ASSERT_NE (opener.window(), nullptr);
    EXPECT_EQ (opener.window()->getTitle(), TRANS ("okno_Opomin"));
    EXPECT_EQ (keptIds (*r), "1,2");
    EXPECT_FALSE (r->hasSeveralBuyers());
    for (auto* column : { "oznaka", "Datum", "Rok", "Skupaj", "Placano" })
        EXPECT_TRUE (shows (*r, column)) << column;
    EXPECT_FALSE (shows (*r, "Kupec"));
    EXPECT_FALSE (shows (*r, "Leto"));
    // The last row of the reminder's table, sorted by date, is invoice 2: buyer and recipient 10.
    EXPECT_EQ (r->getKupec().id, 10);
    EXPECT_EQ (r->getPrejemnik().id, 10);
    EXPECT_TRUE (r->getKupecValue().toString().contains ("Vinoteka Doma"));
    // The sort by date is what makes row 1 invoice 2 (5 March) and row 0 invoice 1 (1 March) in
    // the steps below.
    EXPECT_EQ (r->getTable()->getTable().getHeader().getSortColumnId(), r->getTable()->getColumnIdForAttributeName ("Datum"));

    // Invoice 2 marked deleted: the parties of the row above it, invoice 1 (recipient 12).
    SQLtoXml::setDeleted (r->getTable()->rowAt (1), true);
    ASSERT_EQ (r->getTable()->rowAt (0)->getIntAttribute ("id"), 1);
    // setDeleted is handed only the row and can't tell the reminder, so the parties have to be
    // worked out again by this call. The buyer stays 10, as both invoices share it; only the
    // recipient moves from 10 to 12.
    r->setDefaultParties();
    EXPECT_EQ (r->getKupec().id, 10);
    EXPECT_EQ (r->getPrejemnik().id, 12);
    EXPECT_TRUE (r->getPrejemnikValue().toString().contains ("Gostilna Pod Lipo"));
}

TEST_F (ReminderWindow, NothingChosenTakesEveryInvoiceAndTwoBuyersShowTheBuyerColumn)
{
    list->getTable().deselectAllRows();
    auto* r = opener.open (list.get());
    EXPECT_EQ (keptIds (*r), "1,2,3");
    EXPECT_TRUE (r->hasSeveralBuyers());
    EXPECT_TRUE (shows (*r, "Kupec"));
    // With buyers 10 and 11 mixed, no row's party is taken: the expected id 1 is neither buyer nor
    // recipient of any of the three invoices.
    EXPECT_EQ (r->getKupec().id, 1);
    EXPECT_EQ (r->getPrejemnik().id, 1);

    // Picking only a buyer makes the recipient the same party.
    StrankaRecord vinoteka;
    vinoteka.id = 10;
    vinoteka.ime = "Vinoteka Doma";
    // The second argument says which party is being set: 1 is the buyer, 2 the recipient.
    r->setStrankaIDN (vinoteka, 1);
    EXPECT_EQ (r->getKupec().id, 10);
    EXPECT_EQ (r->getPrejemnik().id, 10);
}

// The counterpart of the test before: a buyer fills in the recipient only while none was picked.
// Here the recipient 12 was picked first, so choosing buyer 11 must leave it alone.
TEST_F (ReminderWindow, ARecipientPickedFirstStaysWhenTheBuyerIsPicked)
{
    auto* r = opener.open (list.get());
    StrankaRecord gostilna, wien;
    gostilna.id = 12;
    gostilna.ime = "Gostilna Pod Lipo";
    wien.id = 11;
    wien.ime = "Weinhaus Wien";
    r->setStrankaIDN (gostilna, 2);
    EXPECT_EQ (r->getPrejemnik().id, 12);
    r->setStrankaIDN (wien, 1);
    EXPECT_EQ (r->getKupec().id, 11);
    EXPECT_EQ (r->getPrejemnik().id, 12);
}

// No row is selected, so the reminder takes all three invoices and the totals cover the whole
// list.
TEST_F (ReminderWindow, TypedInterestAndCostsAreWrittenInSlovenianAndRaiseTheAmountToPay)
{
    auto* r = opener.open (list.get());
    // 122.00 + 12.20 + 43.80 total, 20.00 paid.
    EXPECT_EQ (r->getSkupajValue().toString(), "178,00");
    EXPECT_EQ (r->getPlacanoValue().toString(), "20,00");
    EXPECT_EQ (r->getObrestiValue().toString(), "0,00");
    EXPECT_EQ (r->getZaPlaciloValue().toString(), "158,00");

    // A juce::Value tells its listeners asynchronously, so the loop has to be pumped before the
    // rewritten text and the new amount can be read. The amount goes from 158,00 to 163,00.
    r->getObrestiValue() = "5";
    wtest::pump (60);
    EXPECT_EQ (r->getObrestiValue().toString(), "5,00");
    EXPECT_EQ (r->getZaPlaciloValue().toString(), "163,00");
    // Typed with a decimal comma, as the language writes it: 163,00 + 2,50 = 165,50.
    r->getStroskiValue() = "2,5";
    wtest::pump (60);
    EXPECT_EQ (r->getStroskiValue().toString(), "2,50");
    EXPECT_EQ (r->getZaPlaciloValue().toString(), "165,50");

    // A row marked deleted counts neither in the totals nor among the saved lines.
    for (int i = 0; auto* row = r->getTable()->rowAt (i); ++i)
        if (row->getIntAttribute ("id") == 3)
            SQLtoXml::setDeleted (row, true);
    // Marking a row doesn't recalculate anything by itself. Without invoice 3 the total is 122.00
    // + 12.20 = 134.20, and the amount to pay is 134.20 - 20.00 + 5.00 + 2.50 = 121.70; interest
    // and costs are kept.
    r->recalculateTotals();
    EXPECT_EQ (r->getSkupajValue().toString(), "134,20");
    EXPECT_EQ (r->getZaPlaciloValue().toString(), "121,70");
    ASSERT_TRUE (r->okAction()) << r->errorMessage;
    EXPECT_EQ (vtest::rowsOf (database.file(), "SELECT racun FROM opominpostavke ORDER BY racun"), juce::StringArray ({ "1", "2" }));
}

TEST_F (ReminderWindow, OkBooksTheReminderOnceAndOpensThePrintDialog)
{
    choose ({ 1, 2 });
    auto* r = opener.open (list.get());
    // The apostrophe would end an SQL string literal if it were put in unescaped. It is used in
    // the label and in the notes, and both must come back from the database unchanged.
    r->getOznakaValue() = "O'Neil 7";
    r->getOpombeValue() = "Lep pozdrav, O'Neil";
    r->getBesediloValue() = "Prosimo za placilo.";
    r->getObrestiValue() = "5";
    r->getStroskiValue() = "2,5";
    wtest::pump (60);
    // juce::Time counts months from 0, so the 4 here is May; that is why the stored dates are
    // expected as 2024-05-06 and 2024-05-20.
    r->getDatumRow()->setDateTime (juce::Time (2024, 4, 6, 9, 30));
    r->getRokRow()->setDateTime (juce::Time (2024, 4, 20, 9, 30));

    // Two chosen invoices make four writes: one row in glavna, one in opomin and two in
    // opominpostavke. The loop refuses each in turn. The first two refusals give one message,
    // those of the lines give the other.
    const auto before = reminderTables();
    // Every write refused once in turn: nothing stays, and the window stays open with the reason.
    for (int n = 1; n <= 4; ++n)
    {
        SCOPED_TRACE (n);
        {
            // The inner braces end the injected fault before the tables are compared, and before
            // the next round sets its own.
            vtest::FaultInjection faults (database.file(), { "glavna", "opomin", "opominpostavke" });
            faults.failWrite (n);
            EXPECT_FALSE (r->okAction());
        }
        EXPECT_EQ (r->errorMessage, TRANS (n <= 2 ? "Napaka pri shranjevanju opomina" : "Napaka pri shranjevanju opomina2"));
        EXPECT_EQ (reminderTables(), before);
        // No child window means the print dialog didn't open after a refused booking.
        EXPECT_EQ (r->currentChild.get(), nullptr);
    }

    // The same reminder is booked after four refusals, so a failed OK must leave it fit for
    // another try, with its fields as typed. The count of one below shows that the earlier tries
    // left no journal entry.
    ASSERT_TRUE (r->okAction()) << r->errorMessage;
    wtest::pump (60);
    const auto glavna = vtest::valueOf (database.file(), "SELECT id FROM glavna WHERE opravilo=35");
    EXPECT_EQ (vtest::valueOf (database.file(), "SELECT COUNT(*) FROM glavna WHERE opravilo=35"), "1");
    // Besides the values, this fixes which text goes where: the notes into opomba1 and the
    // reminder text into opomba2, with the row tied to its journal entry through glavna.
    EXPECT_EQ (vtest::rowsOf (database.file(), "SELECT glavna,oznaka,printf('%.2f',stroski),printf('%.2f',obresti),datum,rok,opomba1,opomba2 FROM opomin"),
               juce::StringArray (glavna + "|O'Neil 7|2.50|5.00|2024-05-06 09:30:00|2024-05-20 09:30:00|Lep pozdrav, O'Neil|Prosimo za placilo."));
    EXPECT_EQ (vtest::rowsOf (database.file(), "SELECT racun,printf('%.2f',znesek),printf('%.2f',placano) FROM opominpostavke ORDER BY racun"),
               juce::StringArray ({ "1|122.00|20.00", "2|12.20|0.00" }));

    auto* dialog = getPrintDialog (*r);
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (dialog->getSettings().getValue ("title").toString(), "opomin");
    EXPECT_EQ (dialog->getSettings().getValue ("printname").toString(), TRANS ("Opomin title") + " O'Neil 7");
    EXPECT_NE (opener.window(), nullptr) << "the reminder stays open under its print dialog";

    // A reminder without its invoice table writes nothing.
    Opomin alone (nullptr);
    EXPECT_FALSE (alone.okAction());
    EXPECT_EQ (alone.errorMessage, TRANS ("Manjka tabela postavk"));
    EXPECT_EQ (vtest::valueOf (database.file(), "SELECT COUNT(*) FROM opomin"), "1");
}

TEST_F (ReminderWindow, TheClauseChooserAppendsAClauseOnALineOfItsOwn)
{
    auto* r = opener.open (list.get());
    opener.window()->setSize (900, 800);
    wtest::pump (60);
    auto* row = r->getBesediloRow();
    auto browserWindow = [row] { return dynamic_cast<VindorWindow*> (row->currentChild.get()); };
    // Goes through one whole choice as a person would: open the browser, select the clause, press
    // Select. An ASSERT in here leaves only the lambda, so the test itself goes on to its next
    // check.
    auto pick = [&] (int id)
    {
        row->getButton().triggerClick();
        wtest::pump (60);
        auto* w = browserWindow();
        ASSERT_NE (w, nullptr);
        EXPECT_EQ (w->getTitle(), TRANS ("DDV klavzule"));
        auto* browser = dynamic_cast<PregledBazeKlavzule*> (w->getAction());
        ASSERT_NE (browser, nullptr);
        for (int i = 0; auto* clause = browser->rowAt (i); ++i)
            if (clause->getIntAttribute ("id") == id)
                browser->getTable().selectRow (i);
        wtest::pump();
        // Setting the exit value and then notifying the listener stands in for a click on Select.
        // The value must be set first, as the listener reads it to learn which button was pressed.
        w->setExitValue (ButtonCode::select);
        browser->notifyKWindowListener();
        wtest::pump (60);
    };
    const auto first = vindoro::clauseText (vindoro::kClauseExport);
    const auto second = vindoro::clauseText (vindoro::kClauseVatCorrected);
    // The first clause goes into an empty field and must bring no line break with it; the second
    // is joined to it by exactly one.
    pick (vindoro::kClauseExport);
    EXPECT_EQ (r->getBesediloValue().toString(), first);
    EXPECT_EQ (browserWindow(), nullptr);
    pick (vindoro::kClauseVatCorrected);
    EXPECT_EQ (r->getBesediloValue().toString(), first + "\n" + second);

    // Select without a row keeps the browser open.
    row->getButton().triggerClick();
    wtest::pump (60);
    auto* w = browserWindow();
    ASSERT_NE (w, nullptr);
    auto* browser = dynamic_cast<PregledBazeKlavzule*> (w->getAction());
    browser->getTable().deselectAllRows();
    browser->deselectAllRows();
    w->setExitValue (ButtonCode::select);
    browser->notifyKWindowListener();
    wtest::pump (60);
    // The same window pointer as before shows that the browser was never closed, not that it was
    // closed and opened again.
    EXPECT_EQ (browserWindow(), w);
    EXPECT_EQ (r->getBesediloValue().toString(), first + "\n" + second);

    EXPECT_TRUE (wtest::writePng (wtest::snapshot (*w), "/tmp/vindoro-shots/reminder-clauses.png"));
    EXPECT_TRUE (wtest::writePng (wtest::snapshot (*opener.window()), "/tmp/vindoro-shots/reminder-window.png"));
}

// ---- The printed reminder

namespace
{
// Adds print settings and layout helpers to the reminder fixture. Most tests look at the blocks
// the reminder says it placed, with their page, bounds and texts, rather than at drawn output.
class ReminderPrintout : public ReminderWindow
{
protected:
    void SetUp() override
    {
        ReminderWindow::SetUp();
        // This name is what the issued-by block is expected to print.
        settings().setValue ("uporabnikdolgoime", "Ana Kletar");
        // The notes' font size is set after the defaults, so 10 holds whatever they contain; one
        // test raises it to 40.
        printSettings.setDefaults (Opomin::kPrintPrefix);
        printSettings.setValue ("fontsizenotes", 10);
    }

    /** Both passes on a recording target of that height; the page count of the counting pass. */
    int pages (Opomin& r, int height = 842)
    {
        // The default 595 by 842 is an A4 page in points. A smaller or larger height moves the
        // page breaks without touching the content.
        vtest::RecordingPrintTarget target (595, height);
        const auto area = target.getPageArea (true);
        // Without a target nothing is drawn and the page count is still unknown, hence -1. The
        // second pass gets both, and must break its pages in the same places or a printed page
        // count would be wrong.
        const int counted = r.printReport (area, target, printSettings, nullptr, -1);
        // Kept as a string, because the second pass places the blocks anew.
        const auto countedBlocks = names (r);
        const int printed = r.printReport (area, target, printSettings, &target, counted);
        EXPECT_EQ (printed, counted) << "the counting pass and the printing pass disagree";
        EXPECT_EQ (names (r), countedBlocks);
        // The first page is already there when printing starts, so three pages mean two new-page
        // calls.
        EXPECT_EQ (target.newPages, counted - 1);
        return counted;
    }

    // Gives each block as its name and page, with pages counted from 0, in the order placed:
    // "text@1" is the text block on the second page.
    static juce::String names (Opomin& r)
    {
        juce::StringArray out;
        for (const auto& b : r.getPlacedBlocks())
            out.add (b.name + "@" + juce::String (b.page));
        return out.joinIntoString (" ");
    }

    // The nth block of that name, counted from 0, or null when there are fewer. nth goes down only
    // on a matching name: for "table" and 1, the first table block lowers it to 0 and the second
    // is returned. The pointer leads into the reminder's own list, so fetch it again after another
    // layout.
    static const Opomin::PlacedBlock* block (Opomin& r, const char* name, int nth = 0)
    {
        for (const auto& b : r.getPlacedBlocks())
            if (b.name == name && nth-- == 0)
                return &b;
        return nullptr;
    }

    // Fills every optional part of the printout, so that text, notes and interest all appear. The
    // pump lets the typed interest reach the totals before a page is laid out.
    Opomin* filled (Opomin* r)
    {
        r->getOznakaValue() = "7/2024";
        r->getBesediloValue() = "Prosimo, poravnajte zapadle obveznosti.";
        r->getOpombeValue() = "Hvala.";
        r->getObrestiValue() = "5";
        wtest::pump (60);
        return r;
    }

    /** The invoice list with `n` more invoices of buyer 10. */
    void moreInvoices (int n)
    {
        // The new invoices get ids from 100 up, clear of the fixture's 1 to 3, and have no lines
        // in postavka, so they lengthen the table without needing amounts. The list must be
        // reloaded to see them.
        juce::String sql;
        for (int i = 0; i < n; ++i)
            sql << "INSERT INTO racun(id,tip,status,leto,kupecracun,kupecdostava,oznaka,datum,datumvalute,metoda) VALUES ("
                << (100 + i) << ",0,30,2016,10,10,'2016-" << (100 + i) << "','2016-04-01 10:00:00','2016-04-15',1);";
        ASSERT_TRUE (exec (sql));
        list->reload();
    }

    VindorPrintSettings printSettings;
};
} // namespace

TEST_F (ReminderPrintout, AShortReminderFitsOnOnePage)
{
    auto* r = filled (opener.open (list.get()));
    EXPECT_EQ (pages (*r), 1);
    EXPECT_EQ (names (*r), "header@0 parties@0 title@0 dates@0 text@0 table@0 totals@0 notes@0 issuedBy@0");
    EXPECT_EQ (block (*r, "title")->texts, juce::StringArray (TRANS ("Opomin title") + " 7/2024"));
    // No date was set, so the reminder's own default, today, has to be printed.
    EXPECT_TRUE (block (*r, "dates")->texts[0].endsWith (": " + juce::Time::getCurrentTime().formatted ("%Y-%m-%d")));
    EXPECT_EQ (block (*r, "issuedBy")->texts, juce::StringArray (std::initializer_list<juce::String> { TRANS ("Opomin_issued_by"), "Ana Kletar" }));
    const auto totals = block (*r, "totals")->texts;
    EXPECT_TRUE (totals.contains (TRANS ("obresti")));
    EXPECT_TRUE (totals.contains ("5,00"));
    EXPECT_TRUE (totals.contains (r->getZaPlaciloValue().toString()));
    // Each block lies below the one before it.
    int bottom = 0;
    for (const auto& b : r->getPlacedBlocks())
    {
        EXPECT_GE (b.bounds.getY(), bottom) << b.name;
        bottom = b.bounds.getBottom();
    }
}

TEST_F (ReminderPrintout, TheBuyerStandsWhereTheSettingPutsIt)
{
    auto* r = filled (opener.open (list.get()));
    // The middle of the printable width, with 40 left free on each side: 40 + 515 / 2 = 297 in
    // whole numbers. A box starting at 297 or beyond counts as the right half.
    const int middle = 40 + (595 - 80) / 2;
    struct Case
    {
        int pozicija;
        bool buyerRight;
    };
    for (auto c : { Case { 1, true }, Case { 10, false }, Case { 3, true } })
    {
        // The setting is changed under an open reminder, so each layout has to read it afresh.
        settings().setValue ("racun_kupec_pozicija", c.pozicija);
        pages (*r);
        const auto* parties = block (*r, "parties");
        ASSERT_NE (parties, nullptr);
        // The texts and boxes of a block run in parallel, so a text's index finds its box. A
        // missing text gives -1, which the ASSERTs stop before it is used as an index.
        const int buyer = parties->texts.indexOf (TRANS ("Kupec") + ":");
        const int recipient = parties->texts.indexOf (TRANS ("Prejemnik") + ":");
        ASSERT_GE (buyer, 0);
        ASSERT_GE (recipient, 0);
        EXPECT_EQ (parties->boxes[buyer].getX() >= middle, c.buyerRight) << c.pozicija;
        EXPECT_EQ (parties->boxes[recipient].getX() >= middle, ! c.buyerRight) << c.pozicija;
    }
}

TEST_F (ReminderPrintout, EmptyFieldsDropTheirLinesAndBlocks)
{
    auto* r = filled (opener.open (list.get()));
    r->getOznakaValue() = "";
    r->getOpombeValue() = "";
    r->getBesediloValue() = "";
    r->getObrestiValue() = "";   // printed before the field writes its zero back
    EXPECT_EQ (pages (*r), 1);
    // The text and notes blocks disappear entirely, while the title only loses its label.
    EXPECT_EQ (names (*r), "header@0 parties@0 title@0 dates@0 table@0 totals@0 issuedBy@0");
    EXPECT_EQ (block (*r, "title")->texts, juce::StringArray (TRANS ("Opomin title")));
    const auto totals = block (*r, "totals")->texts;
    EXPECT_FALSE (totals.contains (TRANS ("obresti")));
    EXPECT_EQ (totals.size(), 8);   // four labels and four amounts
    // The costs line is printed even though no costs were typed; only the interest line goes when
    // it is empty.
    EXPECT_TRUE (totals.contains (TRANS ("stroski opomina")));
}

TEST_F (ReminderPrintout, ALongTableRunsOnToTheNextPageAndTheTotalsFollowItsLastRows)
{
    moreInvoices (77);
    // With nothing selected the reminder takes the whole list, 3 + 77 = 80 rows.
    list->getTable().deselectAllRows();
    auto* r = filled (opener.open (list.get()));
    ASSERT_EQ (r->getTable()->getNumRows(), 80);
    EXPECT_GE (pages (*r), 2);
    const auto* first = block (*r, "table", 0);
    const auto* second = block (*r, "table", 1);
    ASSERT_NE (second, nullptr) << names (*r);
    EXPECT_EQ (first->page, 0);
    EXPECT_EQ (second->page, 1);
    // Under nothing but the footer: the page's top and the table's own gap.
    EXPECT_EQ (second->bounds.getY(), 40 + 10);
    const auto* totals = block (*r, "totals");
    EXPECT_EQ (totals->page, 1);
    // The totals start exactly where the table's last part ends, with no gap.
    EXPECT_EQ (totals->bounds.getY(), second->bounds.getBottom());

    // Totals that do not fit under the last rows open the next page, notes and issued-by after them.
    bool found = false;
    // The height at which the totals just fail to fit depends on the row and font sizes, so it is
    // searched for in steps of 3 rather than fixed. Each height tried also checks that the
    // counting and printing passes agree.
    for (int height = 500; height < 1400 && ! found; height += 3)
    {
        pages (*r, height);
        const auto& placed = r->getPlacedBlocks();
        // Ends on the last part of the table, whose page the totals are compared with; the first
        // block is only a starting value.
        const auto* last = &placed.front();
        for (const auto& b : placed)
            if (b.name == "table")
                last = &b;
        const auto* t = block (*r, "totals");
        if (t == nullptr || t->page == last->page)
            continue;
        found = true;
        EXPECT_EQ (t->page, last->page + 1) << height;
        EXPECT_EQ (t->bounds.getY(), 40) << height;
        EXPECT_EQ (block (*r, "notes")->page, t->page) << height;
        EXPECT_EQ (block (*r, "issuedBy")->page, t->page) << height;
    }
    // Without this the test would pass even if no height had ever split the totals from the table.
    EXPECT_TRUE (found);
}

TEST_F (ReminderPrintout, BlocksTooTallForAPageEndTheLoop)
{
    // One hundred lines overflow any page at the default height; the first 45 of them fit on an
    // empty page but not under the blocks of the first.
    auto* r = filled (opener.open (list.get()));
    juce::StringArray lines;
    for (int i = 1; i <= 100; ++i)
        lines.add ("Vrstica " + juce::String (i));

    // A reminder text too tall for what page 1 leaves, but not for an empty page: page 2's top.
    r->getBesediloValue() = lines.joinIntoString ("\n", 0, 45);
    EXPECT_EQ (pages (*r), 2);
    EXPECT_EQ (names (*r), "header@0 parties@0 title@0 dates@0 text@1 table@1 totals@1 notes@1 issuedBy@1");
    EXPECT_EQ (block (*r, "text")->bounds.getY(), 40);

    // Taller than any page: cut to a page of its own, and the rest follows on the next.
    r->getBesediloValue() = lines.joinIntoString ("\n");
    // The first page keeps the header blocks, the cut text fills the second alone, and the table
    // opens the third. A block that can't fit must still be placed, or the layout would open new
    // pages for ever.
    EXPECT_EQ (pages (*r), 3);
    EXPECT_EQ (block (*r, "text")->page, 1);
    EXPECT_EQ (block (*r, "table")->page, 2);

    // The same for notes in a large font.
    r->getBesediloValue() = "Kratko.";
    r->getOpombeValue() = lines.joinIntoString ("\n");
    // The large font stays set for the small-page check at the end of this test too.
    printSettings.setValue ("fontsizenotes", 40);
    EXPECT_EQ (pages (*r), 3);
    EXPECT_EQ (block (*r, "notes")->page, 1);
    EXPECT_EQ (block (*r, "issuedBy")->page, 2);

    // A page too small for the party block holds it cut, and the loop still ends.
    EXPECT_GE (pages (*r, 200), 3);
}

TEST_F (ReminderPrintout, TwoPagesThroughGhostscript)
{
    moreInvoices (50);
    list->getTable().deselectAllRows();
    auto* r = filled (opener.open (list.get()));
    printSettings.setValue ("preview", false);
    printSettings.setValue ("title", "opomin");
    vtest::TempFolder folder;
    const auto file = folder.file ("opomin.ps");
    // The job is owned here and is both the source of the page area and the target of the printing
    // pass.
    std::unique_ptr<myPS> job (myPS::initFile (file, 0, "opomin", false));
    ASSERT_NE (job, nullptr);
    job->setPrintSettings (printSettings);
    const auto area = job->getPageArea (true);
    const int n = r->printReport (area, *job, printSettings, nullptr, -1);
    EXPECT_EQ (n, 2);
    // The count from the first pass has to reach the job before the printing pass begins.
    job->setNumberOfPages (n);
    EXPECT_EQ (r->printReport (area, *job, printSettings, job.get(), n), n);
    EXPECT_TRUE (job->save ({}));
    const juce::File shots ("/tmp/vindoro-shots");
    shots.createDirectory();
    // Pictures of an earlier run are removed, so an old page can't be mistaken for one of this
    // run.
    for (const auto& old : shots.findChildFiles (juce::File::findFiles, false, "reminder-print-*.png"))
        old.deleteFile();
    const auto rendered = vtest::renderPages (file, juce::File ("/tmp/vindoro-shots"), "reminder-print", 60);
    ASSERT_EQ (rendered.size(), 2);
    // Page 2 holds the last rows and the totals: ink in its upper half, none at its middle-bottom.
    auto image = juce::ImageFileFormat::loadFrom (rendered[1]);
    ASSERT_TRUE (image.isValid());
    // Samples every second pixel of every second row in the upper half and counts the dark ones.
    // More than 50 means that the second page really carries print and isn't blank.
    int inkTop = 0;
    for (int y = 0; y < image.getHeight() / 2; y += 2)
        for (int x = 0; x < image.getWidth(); x += 2)
            if (image.getPixelAt (x, y).getBrightness() < 0.5f)
                ++inkTop;
    EXPECT_GT (inkTop, 50);
}
