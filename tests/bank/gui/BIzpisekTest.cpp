// The bank statements of a period in a window of their own, as the bank-statements window will
// host them: the period's conditions and title, newest first, every statement without conditions,
// and a double click that opens one statement's transactions, once at a time. Pictures of both
// lists are rendered to look at.
#include "bank/gui/BIzpisek.h"
#include "bank/gui/PregledBazeTransakcija.h"
#include "frame/ButtonRecord.h"
#include "support/FaultInjection.h"
#include "support/TestSupport.h"
#include "support/WidgetTestSupport.h"
#include "support/WindowTestParts.h"

#include <gtest/gtest.h>

using juce::String;
using juce::StringArray;

namespace
{
class BIzpisekWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        juce::LocalisedStrings::setCurrentMappings (
            new juce::LocalisedStrings (vtest::resourcesFolder().getChildFile ("slovensko.txt"), true));
        const auto f = database.file();
        // The own account, held by the company's party at its bank; three statements around the
        // January period, and the transactions of the one at its last second.
        ASSERT_TRUE (vtest::execOn (f, "INSERT INTO stranka(id,ime,drzava,active) VALUES (50,'Vinarstvo Test',185,1),(51,'NLB d.d.',185,1),"
                                       "(52,'Vinoteka Novak d.o.o.',185,1)"));
        ASSERT_TRUE (vtest::execOn (f, "INSERT INTO banka(id,stranka,swift,active) VALUES (10,51,'LJBASI2X',1)"));
        ASSERT_TRUE (vtest::execOn (f, "INSERT INTO iban(id,stranka,banka,iban,active) VALUES (20,50,10,'SI56191000000123438',1),"
                                       "(21,52,10,'SI56020100012344574',1)"));
        ASSERT_TRUE (vtest::execOn (f, "INSERT INTO bizpisek(id,oznaka,datum,datumuvoza,iban) VALUES "
                                       "(30,'IZP-12','2017-12-31 00:00:00','2018-01-02 09:00:00',20),"
                                       "(31,'IZP-01A','2018-01-15 00:00:00','2018-01-16 09:00:00',20),"
                                       "(32,'IZP-01B','2018-01-31 23:59:59','2018-02-01 09:00:00',20),"
                                       "(33,'IZP-02','2018-02-01 00:00:00','2018-02-02 09:00:00',20)"));
        ASSERT_TRUE (vtest::execOn (f, "INSERT INTO racun(id,oznaka) VALUES (40,'R-2018-0007')"));
        ASSERT_TRUE (vtest::execOn (f, "INSERT INTO transakcija(id,bizpisek,racun,oznaka,datum,sklic,dobro,breme,iban,active) VALUES "
                                       "(60,32,40,'Racun 2018-0007','2018-01-31','SI00 2018-0007',122.5,0,21,1),"
                                       "(61,32,NULL,'Akontacija','2018-01-31','',50,0,21,1),"
                                       "(62,32,NULL,'Storno','2018-01-31','',0,50,21,0),"
                                       "(63,32,NULL,'Provizija banke','2018-01-31','',0,1.2,1,1)"));

        host = std::make_unique<juce::Component>();
        host->setSize (900, 400);
        list = std::make_unique<BIzpisek> (host.get());
        host->addAndMakeVisible (*list);
        list->setBounds (host->getLocalBounds());
    }

    void TearDown() override
    {
        wtest::closeOpenWindows();
        list.reset();
        host.reset();
        juce::LocalisedStrings::setCurrentMappings (nullptr);
    }

    /** The period the bank-statements window sets: January 2018. */
    void showJanuary()
    {
        list->clearConditions();
        list->setStartDate ("2018-01-01 00:00:00");
        list->setEndDate ("2018-02-01 00:00:00");
        list->reloadData();
    }

    StringArray labels()
    {
        StringArray shown;
        for (int i = 0; i < list->getNumRows(); ++i)
            shown.add (list->rowAt (i)->getStringAttribute ("oznaka"));
        return shown;
    }

    /** A double click as the table reports it: a click, then the second click of the pair. */
    void doubleClick (int row)
    {
        auto& table = list->getTable();
        list->cellClicked (row, 2, wtest::mouseAt (table, 5, 5, 1));
        list->cellClicked (row, 2, wtest::mouseAt (table, 5, 5, 2));
        wtest::pump();
    }

    vtest::FreshDatabase database;
    std::unique_ptr<juce::Component> host;
    std::unique_ptr<BIzpisek> list;
};

VindorWindow* windowOf (BIzpisek& list) { return dynamic_cast<VindorWindow*> (list.currentChild.get()); }
} // namespace

TEST_F (BIzpisekWindow, APeriodListsItsStatementsNewestFirst)
{
    EXPECT_EQ (list->getNumRows(), 0) << "nothing before the first reload";
    EXPECT_TRUE (list->usesStartDate());
    EXPECT_TRUE (list->usesEndDate());

    showJanuary();
    EXPECT_EQ (list->getQuery(), BIzpisek::statementQuery() + " AND datum>='2018-01-01 00:00:00' AND datum<'2018-02-01 00:00:00'");
    // The last second of the month is in, the first of the next one is not.
    EXPECT_EQ (labels(), StringArray ({ "IZP-01B", "IZP-01A" }));
    EXPECT_EQ (list->getNaslov(), TRANS ("bizpisek_porocilo") + TRANS ("Porocilo_od") + "01.01.2018" + TRANS ("Porocilo_do") + "31.01.2018");
    const auto* first = list->rowAt (0);
    EXPECT_EQ (first->getStringAttribute ("stranka"), "Vinarstvo Test");
    EXPECT_EQ (first->getStringAttribute ("banka"), "NLB d.d.");
    EXPECT_EQ (first->getStringAttribute ("swift"), "LJBASI2X");

    // The account and the BIC are there to export, not shown.
    auto& header = list->getTable().getHeader();
    EXPECT_FALSE (header.isColumnVisible (BIzpisek::kIbanColumn));
    EXPECT_FALSE (header.isColumnVisible (BIzpisek::kSwiftColumn));
    EXPECT_TRUE (header.isColumnVisible (BIzpisek::kDatumColumn));
    EXPECT_EQ (header.getColumnName (BIzpisek::kDatumColumn), TRANS ("bizpisek_datum"));

    // A period ending the day after the spring clock change names that day as its last.
    list->clearConditions();
    list->setStartDate ("2026-03-01 00:00:00");
    list->setEndDate ("2026-03-30 00:00:00");
    list->reloadData();
    EXPECT_TRUE (list->getNaslov().endsWith (TRANS ("Porocilo_do") + "29.03.2026")) << list->getNaslov();

    // Sorted newest first again after a reload that found another statement.
    ASSERT_TRUE (vtest::execOn (database.file(), "INSERT INTO bizpisek(oznaka,datum,datumuvoza,iban) VALUES ('IZP-01C','2018-01-20 00:00:00','2018-01-21 09:00:00',20)"));
    showJanuary();
    EXPECT_EQ (labels(), StringArray ({ "IZP-01B", "IZP-01C", "IZP-01A" }));

    list->setSize (900, 200);
    wtest::pump();
    const auto png = juce::File::getCurrentWorkingDirectory().getChildFile ("screenshots/bank-statements.png");
    EXPECT_TRUE (wtest::writePng (wtest::snapshot (*list), png.getFullPathName()));
}

// Statements of one day as banks label them differ only at the end of a long label: the label
// column is as wide as the longest label, so no two statements read alike.
TEST_F (BIzpisekWindow, TheLabelColumnShowsEveryLabelWhole)
{
    ASSERT_TRUE (vtest::execOn (database.file(), "INSERT INTO bizpisek(oznaka,datum,datumuvoza,iban) VALUES "
                                                 "('STMT-2018-01-20-0000123-A','2018-01-20 00:00:00','2018-01-21 09:00:00',20),"
                                                 "('STMT-2018-01-20-0000123-B','2018-01-20 00:00:00','2018-01-21 09:00:00',20)"));
    showJanuary();
    ASSERT_EQ (list->getNumRows(), 4);
    const int column = 2;   // oznaka
    const int width = list->getTable().getHeader().getColumnWidth (column);
    // As the list paints a cell: in its 14-point font, two points in from each side.
    const juce::Font font (14.0f);
    for (const auto& label : labels())
        EXPECT_LE (font.getStringWidthFloat (label) + 4.0f, (float) width) << label;

    list->setSize (900, 200);
    wtest::pump();
    EXPECT_TRUE (wtest::writePng (wtest::snapshot (*list), juce::File::getCurrentWorkingDirectory()
                                                               .getChildFile ("screenshots/bank-statements-labels.png")
                                                               .getFullPathName()));
}

TEST_F (BIzpisekWindow, WithoutConditionsEveryStatementIsListed)
{
    list->clearConditions();
    list->reloadData();
    EXPECT_EQ (list->getQuery(), BIzpisek::statementQuery());
    EXPECT_EQ (labels(), StringArray ({ "IZP-02", "IZP-01B", "IZP-01A", "IZP-12" }));
    EXPECT_EQ (list->getNaslov(), TRANS ("bizpisek_porocilo"));
}

// The statement a new database ships with holds no transaction and is nobody's: a new user's list
// starts empty. A stored database whose transactions point to it still lists it.
TEST_F (BIzpisekWindow, TheShippedPlaceholderStatementIsListedOnlyWhenATransactionPointsToIt)
{
    list->clearConditions();
    list->reloadData();
    EXPECT_FALSE (labels().contains ("")) << labels().joinIntoString ("|");
    EXPECT_EQ (vtest::valueOf (database.file(), "SELECT count(*) FROM bizpisek WHERE id=1"), "1");

    ASSERT_TRUE (vtest::execOn (database.file(), "INSERT INTO transakcija(bizpisek,oznaka,datum,dobro,breme,iban,active) "
                                                 "VALUES (1,'Gotovina','2018-01-05',10,0,1,1)"));
    list->reloadData();
    EXPECT_EQ (labels(), StringArray ({ "IZP-02", "IZP-01B", "IZP-01A", "IZP-12", "" }));
}

TEST_F (BIzpisekWindow, ADoubleClickOpensTheStatementsTransactionsOnce)
{
    showJanuary();
    ASSERT_EQ (list->rowAt (0)->getIntAttribute ("id"), 32);
    doubleClick (0);
    auto* window = windowOf (*list);
    ASSERT_NE (window, nullptr);
    EXPECT_EQ (window->getName(), TRANS ("Preglej Transakcijo"));
    for (const char* caption : { "Close", "Edit", "Search" })
        EXPECT_NE (wtest::windowButton (*window, TRANS (caption)), nullptr) << caption;
    const auto& buttons = list->buttonList;
    ASSERT_EQ (buttons.size(), 3);
    EXPECT_EQ (buttons[0].code, ButtonCode::cancel);
    EXPECT_EQ (buttons[1].code, ButtonCode::edit);
    EXPECT_EQ (buttons[2].code, ButtonCode::ok);

    auto* transactions = dynamic_cast<PregledBazeTransakcija*> (window->getAction());
    ASSERT_NE (transactions, nullptr);
    EXPECT_EQ (transactions->getIzpisekId(), 32);
    EXPECT_TRUE (transactions->isEditable());
    // Active ones only, in the order they were booked; the unmatched ones name no invoice.
    ASSERT_EQ (transactions->getNumRows(), 3);
    StringArray rows;
    for (int i = 0; i < transactions->getNumRows(); ++i)
    {
        const auto* r = transactions->rowAt (i);
        rows.add (r->getStringAttribute ("id") + "|" + r->getStringAttribute ("nosilec") + "|" + r->getStringAttribute ("racun") + "|"
                  + r->getStringAttribute ("bizpisek"));
    }
    EXPECT_EQ (rows, StringArray ({ "60|Vinoteka Novak d.o.o.|R-2018-0007|IZP-01B", "61|Vinoteka Novak d.o.o.||IZP-01B", "63|neznan||IZP-01B" }));
    auto& header = transactions->getTable().getHeader();
    for (int hidden : { PregledBazeTransakcija::kBizpisekColumn, PregledBazeTransakcija::kIbanColumn, PregledBazeTransakcija::kSwiftColumn })
        EXPECT_FALSE (header.isColumnVisible (hidden)) << hidden;
    EXPECT_EQ (header.getSortColumnId(), PregledBazeTransakcija::kIdColumn);

    auto& content = *dynamic_cast<juce::Component*> (transactions);
    content.setSize (1250, 160);
    wtest::pump();
    EXPECT_TRUE (wtest::writePng (wtest::snapshot (content),
                                  juce::File::getCurrentWorkingDirectory().getChildFile ("screenshots/statement-transactions.png").getFullPathName()));

    // A second double click, on this statement or another, opens nothing while the window is open.
    const int windows = wtest::openWindowCount();
    doubleClick (1);
    doubleClick (0);
    EXPECT_EQ (windowOf (*list), window);
    EXPECT_EQ (wtest::openWindowCount(), windows);
}

TEST_F (BIzpisekWindow, CloseLeavesTheListAnyOtherExitReloadsIt)
{
    showJanuary();
    doubleClick (1);
    auto* window = windowOf (*list);
    ASSERT_NE (window, nullptr);
    EXPECT_EQ (dynamic_cast<PregledBazeTransakcija*> (window->getAction())->getIzpisekId(), 31);

    // Meanwhile another statement of the period was booked.
    ASSERT_TRUE (vtest::execOn (database.file(), "INSERT INTO bizpisek(oznaka,datum,datumuvoza,iban) VALUES ('IZP-01C','2018-01-20 00:00:00','2018-01-21 09:00:00',20)"));
    auto* close = wtest::windowButton (*window, TRANS ("Close"));
    ASSERT_NE (close, nullptr);
    close->triggerClick();
    wtest::pump (60);
    EXPECT_EQ (list->currentChild.get(), nullptr);
    EXPECT_EQ (labels(), StringArray ({ "IZP-01B", "IZP-01A" })) << "Close leaves the list as it was";

    doubleClick (0);
    window = windowOf (*list);
    ASSERT_NE (window, nullptr);
    window->setExitValue (ButtonCode::ok);
    window->notifyListener();
    window->closeKW();
    wtest::pump (60);
    EXPECT_EQ (list->currentChild.get(), nullptr);
    EXPECT_EQ (labels(), StringArray ({ "IZP-01B", "IZP-01C", "IZP-01A" }));

    // A statement without transactions opens an empty list.
    doubleClick (1);
    window = windowOf (*list);
    ASSERT_NE (window, nullptr);
    EXPECT_EQ (dynamic_cast<PregledBazeTransakcija*> (window->getAction())->getNumRows(), 0);
}
