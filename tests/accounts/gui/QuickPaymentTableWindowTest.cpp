// The quick payment table in the shipped Slovenian language, opened over the chosen rows of an
// invoice list as the quick invoice editor opens it: which cells edit in place, the "placaj"
// double clicks, a refused Save that changes no invoice, and the question before changes are
// dropped.
#include "accounts/QuickPaymentTable.h"
#include "accounts/gui/InvoiceListFixture.h"
#include "accounts/gui/PregledBazeRacun.h"
#include "accounts/gui/QERTable.h"
#include "frame/VindorWindow.h"
#include "invoices/DocumentSaving.h"
#include "invoices/RacunPayment.h"
#include "partners/OwnCompany.h"
#include "support/BrowserTestParts.h"
#include "support/FaultInjection.h"
#include "support/ScriptedAnswerer.h"
#include "support/TestSupport.h"
#include "support/WidgetTestSupport.h"
#include "support/WindowTestParts.h"

#include <gtest/gtest.h>

namespace qp = vindoro::QuickPaymentTable;

namespace
{
class QuickPaymentWindow : public acctest::InvoiceListFixture,
                           public juce::Component,
                           public VindorWindowSetup
{
protected:
    void SetUp() override
    {
        InvoiceListFixture::SetUp();
        ASSERT_TRUE (exec ("INSERT INTO stranka(id,ime,drzava,tipstranke) VALUES (10,'Vinoteka Doma',185,8);"
                           "INSERT INTO racun(id,tip,status,leto,zaporedna,kupecracun,oznaka,datum,metoda,placanavrednost,"
                           "datumplacila) VALUES"
                           " (1,0,30,2016,1,10,'2016-0001','2016-03-01 10:00:00',1,0,NULL),"
                           " (2,0,50,2016,2,10,'2016-0002','2016-03-05 10:00:00',1,100,'2016-03-10'),"
                           " (3,0,30,2016,3,10,'2016-0003','2016-03-06 10:00:00',1,0,NULL);"
                           "INSERT INTO postavka(racun,artikel,kolicina,cena,popust,ddv) VALUES"
                           " (1,1,1,100,0,7),(2,1,2,100,0,7),(3,1,1,40,0,3);"));
        list = std::make_unique<PregledBazeRacun> (true);
        ASSERT_EQ (list->getNumRows(), 3);
        setSize (10, 10);
    }

    void TearDown() override
    {
        wtest::closeOpenWindows();
        list.reset();
        InvoiceListFixture::TearDown();
    }

    /** The table over every invoice of the list, in its window with Close 2 and Save 1. */
    QERTable* open()
    {
        list->getTable().deselectAllRows();
        auto* table = QERTable::createQERTable (list.get());
        clearButtons();
        addButton (TRANS ("Close"), 2);
        addButton (TRANS ("Save"), 1);
        currentChild = VindorWindow::launchNormal (TRANS ("PayRacun"), table, this, this);
        wtest::pump (60);
        return table;
    }

    VindorWindow* window() { return dynamic_cast<VindorWindow*> (currentChild.get()); }

    static int rowOf (QERTable& t, int id)
    {
        for (int i = 0; auto* row = t.rowAt (i); ++i)
            if (row->getIntAttribute ("id") == id)
                return i;
        return -1;
    }

    static void doubleClickPlacaj (QERTable& t, int row, bool shiftCtrl = false)
    {
        auto mods = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
        if (shiftCtrl)
            mods = mods.withFlags (juce::ModifierKeys::shiftModifier | juce::ModifierKeys::ctrlModifier);
        t.cellClicked (row, t.getColumnIdForAttributeName ("placaj"), wtest::mouseAt (t, 5, 5, 2, mods));
    }

    static juce::String placaj (QERTable& t)
    {
        juce::StringArray out;
        for (int id : { 1, 2, 3 })
        {
            auto* row = t.rowAt (rowOf (t, id));
            out.add (row->getStringAttribute ("placaj") + (SQLtoXml::isModified (row) ? "m" : ""));
        }
        return out.joinIntoString (",");
    }

    juce::StringArray invoices() { return vtest::dumpTables (database.file(), { "racun" }); }

    std::unique_ptr<PregledBazeRacun> list;
};
} // namespace

TEST_F (QuickPaymentWindow, OpensOverTheChosenInvoicesWithTheirColumns)
{
    auto* t = open();
    ASSERT_NE (window(), nullptr);
    EXPECT_EQ (window()->getTitle(), TRANS ("PayRacun"));
    EXPECT_EQ (t->getNumRows(), 3);
    EXPECT_TRUE (t->getQuery().startsWith (qp::queryText() + " WHERE r.id IN (")) << t->getQuery();
    auto& header = t->getTable().getHeader();
    juce::StringArray shown;
    for (int i = 0; i < header.getNumColumns (true); ++i)
        shown.add (t->getAttributeNameForColumnId (header.getColumnIdOfIndex (i, true)));
    EXPECT_EQ (shown, juce::StringArray ({ "oznaka", "Datum", "Kupec", "Skupaj", "Placano", "DatumPlacila", "placaj" }));
    EXPECT_EQ (header.getSortColumnId(), 9);
    EXPECT_FALSE (header.isSortedForwards());
    EXPECT_GE (t->getWidth(), header.getTotalWidth()) << "every shown column is in sight";
    EXPECT_TRUE (wtest::writePng (wtest::snapshot (*window()), "/tmp/vindoro-shots/quick-payment-table.png"));

    // Only the paid amount and the payment date edit in place, and a row marked deleted not at all.
    for (int row = 0; row < 3; ++row)
        for (int id = 1; id <= 23; ++id)
        {
            const auto name = t->getAttributeNameForColumnId (id);
            std::unique_ptr<juce::Component> cell (t->refreshComponentForCell (row, id, false, nullptr));
            EXPECT_EQ (cell != nullptr, name == "Placano" || name == "DatumPlacila") << name;
        }
    SQLtoXml::setDeleted (t->rowAt (0), true);
    EXPECT_EQ (t->refreshComponentForCell (0, t->getColumnIdForAttributeName ("Placano"), false, nullptr), nullptr);
    auto* existing = new juce::Label();
    EXPECT_EQ (t->refreshComponentForCell (0, t->getColumnIdForAttributeName ("DatumPlacila"), false, existing), nullptr);
}

TEST_F (QuickPaymentWindow, DoubleClicksOnPlacajMarkWholeInvoicesPaid)
{
    auto* t = open();
    EXPECT_EQ (placaj (*t), "0,0,0");
    doubleClickPlacaj (*t, rowOf (*t, 2));
    EXPECT_EQ (placaj (*t), "0,1m,0");
    doubleClickPlacaj (*t, rowOf (*t, 2));
    EXPECT_EQ (placaj (*t), "0,0m,0");
    // A single click and a double click on another column change nothing.
    t->cellClicked (rowOf (*t, 1), t->getColumnIdForAttributeName ("placaj"), wtest::mouseAt (*t, 5, 5, 1));
    t->cellClicked (rowOf (*t, 1), t->getColumnIdForAttributeName ("Skupaj"), wtest::mouseAt (*t, 5, 5, 2));
    EXPECT_EQ (placaj (*t), "0,0m,0");

    // Shift+Ctrl inverts every row not marked deleted, each from its own value.
    doubleClickPlacaj (*t, rowOf (*t, 1));
    SQLtoXml::setDeleted (t->rowAt (rowOf (*t, 3)), true);
    doubleClickPlacaj (*t, rowOf (*t, 2), true);
    EXPECT_EQ (placaj (*t), "0m,1m,0");
}

TEST_F (QuickPaymentWindow, ARefusedSaveChangesNoInvoiceAndKeepsTheWindowOpen)
{
    auto* t = open();
    const auto before = invoices();
    struct Case
    {
        const char* placano;
        const char* datum;
        const char* key;
    };
    for (auto c : { Case { "50", "2016-02-31", qp::kBadDate }, Case { "-50", "2016-03-20", qp::kWrongSign } })
    {
        // The first two rows in the walk are good; the third (invoice 1 or 3, whichever is last up) is not.
        for (int id : { 1, 2, 3 })
        {
            auto* row = t->rowAt (rowOf (*t, id));
            row->setAttribute ("Placano", "0");
            row->setAttribute ("DatumPlacila", "");
            SQLtoXml::setModified (row);
        }
        auto* last = t->rowAt (0);
        last->setAttribute ("Placano", c.placano);
        last->setAttribute ("DatumPlacila", c.datum);
        EXPECT_FALSE (t->okAction());
        EXPECT_EQ (t->errorMessage, TRANS (c.key) + ": " + last->getStringAttribute ("oznaka"));
        EXPECT_EQ (invoices(), before);
        EXPECT_NE (window(), nullptr);
        EXPECT_FALSE (t->doneFlag);
    }
}

TEST_F (QuickPaymentWindow, ClosingAsksOnlyWhenRowsChanged)
{
    auto* t = open();
    EXPECT_TRUE (t->cancelActionAsk());
    EXPECT_TRUE (answers.asked.empty());
    EXPECT_TRUE (t->doneFlag);

    t->doneFlag = false;
    doubleClickPlacaj (*t, 0);
    answers.then (2);   // No
    EXPECT_TRUE (t->cancelActionAsk());
    ASSERT_EQ (answers.asked.size(), 1u);
    EXPECT_EQ (answers.asked.front().message, TRANS ("cancel edit question"));
    EXPECT_EQ (answers.asked.front().title, TRANS ("cancel edit title"));
    EXPECT_FALSE (t->doneFlag);
    EXPECT_EQ (t->rowAt (0)->getStringAttribute ("placaj"), "1");

    answers.then (1);   // Yes
    EXPECT_TRUE (t->cancelActionAsk());
    EXPECT_TRUE (t->doneFlag);
}

// A received invoice of a VAT payer in another EU state, 1 x 100.00 at 22 %, booked by a company
// that is a VAT payer: the reverse charge leaves the net to be paid. The table shows it where the
// total stands, and a whole invoice marked paid pays it.
TEST_F (QuickPaymentWindow, AnEuPurchaseShowsAndIsPaidTheNetItOwes)
{
    struct VatPayer
    {
        VatPayer() { company.id = 1; company.tipdavka = true; setPodjetjeRecord (&company); }
        ~VatPayer() { setPodjetjeRecord (nullptr); }
        StrankaRecord company;
    } ownCompany;
    ASSERT_TRUE (exec ("INSERT INTO stranka(id,ime,drzava,tipdavka,tipstranke) VALUES (11,'Weingut GmbH',40,1,8);"
                       "INSERT INTO racun(id,tip,status,leto,zaporedna,kupecracun,oznaka,datum,datumprejeto,metoda,placanavrednost)"
                       " VALUES (4,10,30,2016,4,11,'P-4','2016-03-07 10:00:00','2016-03-07 10:00:00',1,0);"
                       "INSERT INTO postavka(racun,artikel,kolicina,cena,popust,ddv) VALUES (4,1,1,100,0,7);"));
    auto* t = new QERTable (qp::queryText() + qp::whereSuffix ({ 4 }));
    clearButtons();
    addButton (TRANS ("Close"), 2);
    addButton (TRANS ("Save"), 1);
    currentChild = VindorWindow::launchNormal (TRANS ("PayRacun"), t, this, this);
    wtest::pump (60);
    ASSERT_EQ (t->getNumRows(), 1);
    EXPECT_EQ (vindoro::Amount::fromColumn (*t->rowAt (0), "Skupaj").toSql(), "100.00");

    doubleClickPlacaj (*t, 0);
    ASSERT_TRUE (t->okAction()) << t->errorMessage;
    EXPECT_EQ (vtest::rowsOf (database.file(), "SELECT printf('%.2f',placanavrednost),status FROM racun WHERE id=4"),
               juce::StringArray ({ "100.00|60" }));
}

// Save is the window's button, not a call: what was clicked and typed is stored and the window
// closes.
TEST_F (QuickPaymentWindow, ItsSaveButtonStoresWhatWasTypedAndCloses)
{
    auto* t = open();
    doubleClickPlacaj (*t, rowOf (*t, 1));
    btest::typeIntoCell (*t, rowOf (*t, 3), "Placano", "20");
    btest::typeIntoCell (*t, rowOf (*t, 3), "DatumPlacila", "20.03.2016");
    auto* save = wtest::windowButton (*window(), TRANS ("Save"));
    ASSERT_NE (save, nullptr);
    save->triggerClick();
    wtest::pump (60);

    EXPECT_EQ (vtest::rowsOf (database.file(), "SELECT id,status,printf('%.2f',placanavrednost) FROM racun ORDER BY id"),
               juce::StringArray ({ "1|60|122.00", "2|50|100.00", "3|50|20.00" }));
    EXPECT_EQ (vtest::valueOf (database.file(), "SELECT datumplacila FROM racun WHERE id=3"), juce::String ("2016-03-20 00:00:00"));
    EXPECT_EQ (wtest::openWindowCount(), 0);
}

// The table opens on invoice 1 unpaid; another window records 50.00 on it. Marked paid here in
// whole, it would be paid 172.00 of 122.00. Save refuses that row with a message naming it, books
// the part typed for invoice 3, and the table shows every invoice as stored, open for the next try.
TEST_F (QuickPaymentWindow, ARowPaidElsewhereSinceTheTableOpenedIsRefusedAndTheTableReloads)
{
    auto* t = open();
    RacunRecord elsewhere;
    elsewhere.id = 1;
    elsewhere.datumplacila = "2016-03-15 09:00:00";
    ASSERT_TRUE (RacunPlacaj::placajRacun (elsewhere, 50).ok);

    doubleClickPlacaj (*t, rowOf (*t, 1));
    btest::typeIntoCell (*t, rowOf (*t, 3), "Placano", "20");
    btest::typeIntoCell (*t, rowOf (*t, 3), "DatumPlacila", "20.03.2016");
    auto* save = wtest::windowButton (*window(), TRANS ("Save"));
    ASSERT_NE (save, nullptr);
    save->triggerClick();
    wtest::pump (60);

    ASSERT_EQ (answers.asked.size(), 1u);
    EXPECT_EQ (answers.asked[0].message, TRANS (changedMeanwhile::kPaid) + ": 2016-0001");
    EXPECT_EQ (vtest::rowsOf (database.file(), "SELECT id,status,printf('%.2f',placanavrednost),IFNULL(datumplacila,'') FROM racun ORDER BY id"),
               juce::StringArray ({ "1|50|50.00|2016-03-15 09:00:00", "2|50|100.00|2016-03-10", "3|50|20.00|2016-03-20 00:00:00" }));
    ASSERT_NE (window(), nullptr) << "the table stays open";
    for (auto [id, placano] : { std::pair { 1, "50.00" }, std::pair { 3, "20.00" } })
    {
        auto* row = t->rowAt (rowOf (*t, id));
        ASSERT_NE (row, nullptr);
        EXPECT_EQ (vindoro::Amount::fromColumn (*row, "Placano").toSql(), placano) << id;
        EXPECT_EQ (row->getStringAttribute ("placaj"), "0") << id;
        EXPECT_FALSE (SQLtoXml::isModified (row)) << id;
    }
}
