// The lists of issued and received documents as windows, in the shipped Slovenian language: the
// first query of a list without stored filters, the command buttons, the year field's refusals,
// the stored kinds' clamps, a missing premise, the filters written under the window's own name,
// the totals and the layout, the printed pages, and both lists opened, filtered, closed, reopened
// and printed from the main board by clicks.
#include "accounts/InvoiceList.h"
#include "accounts/gui/InvoiceListFixture.h"
#include "accounts/gui/PregledBazeRacun.h"
#include "accounts/gui/RStatusColorsRacun.h"
#include "app/MainContentComponent.h"
#include "frame/LookAndFeel_Vindor.h"
#include "frame/VindorWindow.h"
#include "partners/gui/StrankaButtonPropertyComponent.h"
#include "support/BoardWiring.h"
#include "support/CupsTestQueue.h"
#include "support/DrawnText.h"
#include "support/FaultInjection.h"
#include "support/GhostscriptRender.h"
#include "support/KeysOnAScreen.h"
#include "support/OwnScreen.h"
#include "support/RecordingPrintTarget.h"
#include "support/ScriptedAnswerer.h"
#include "support/TestSupport.h"
#include "support/WidgetTestSupport.h"
#include "support/WindowTestParts.h"
#include "widgets/CalendarButtonPropertyComponent.h"
#include "widgets/PrintDialog.h"
#include "widgets/VindorChoicePropertyComponent.h"

#include <gtest/gtest.h>

namespace il = vindoro::InvoiceList;

namespace
{
class InvoiceListWindow : public acctest::InvoiceListFixture
{
protected:
    void SetUp() override
    {
        InvoiceListFixture::SetUp();
        ASSERT_TRUE (exec ("INSERT INTO stranka(id,ime,drzava,tipstranke) VALUES (10,'Vinoteka Doma',185,8),"
                           "(11,'Weinhaus Wien',40,8),(12,'Dobavitelj d.o.o.',185,4);"
                           // Paid in full, partly paid and overdue, issued and not yet due, cancelled.
                           "INSERT INTO racun(id,tip,status,leto,kupecracun,oznaka,datum,datumopravila,datumvalute,metoda,"
                           "placanavrednost) VALUES"
                           " (1,0,60,2016,10,'2016-0001','2016-03-01 10:00:00','2016-03-01 00:00:00','2016-03-09',1,122),"
                           " (2,0,50,2016,11,'2016-0002','2016-03-05 10:00:00','2016-03-05 00:00:00','2016-03-20',1,10),"
                           " (3,0,30,2016,10,'2016-0003','2016-03-06 10:00:00','2016-03-06 00:00:00','2099-01-01',1,0),"
                           " (4,0,26,2016,10,'2016-0004','2016-03-07 10:00:00','2016-03-07 00:00:00','2016-03-20',1,0),"
                           " (5,10,30,2016,12,'P-0005','2016-03-08 10:00:00',NULL,'2016-04-01',1,0);"
                           "UPDATE racun SET datumprejeto='2016-03-08 00:00:00' WHERE id=5;"
                           "INSERT INTO postavka(racun,artikel,kolicina,cena,popust,ddv) VALUES"
                           " (1,1,1,100,0,7),(2,1,1,100,0,7),(3,1,2,5,0,7),(4,1,1,100,0,7),(5,1,1,40,0,3);"));
    }

    /** The legend stands inside the list, clear of every other part of it. */
    static void expectTheLegendClear (PregledBazeRacun& list, juce::Component& legend)
    {
        const auto place = legend.getBounds();
        EXPECT_TRUE (list.getLocalBounds().contains (place)) << place.toString();
        for (auto* part : list.getChildren())
            if (part != &legend && part->isVisible() && ! part->getBounds().isEmpty())
                EXPECT_FALSE (part->getBounds().intersects (place))
                    << typeid (*part).name() << " \"" << part->getName() << "\" " << part->getBounds().toString() << " over the legend " << place.toString();
    }

    static juce::String tail (const PregledBazeRacun& list)
    {
        return list.getLastQuery().fromFirstOccurrenceOf (il::selectText(), false, false);
    }
};

/** A list derived through the base constructor that names itself, as the transfer-note list does. */
class RenamedList : public PregledBazeRacun
{
public:
    RenamedList()
    {
        setName ("PregledPrenosnic");
        setTipPrenosnica();
        reload();
    }
};
} // namespace

// A new installation has no stored year: the lists open on the current one, where what was just
// issued is.
TEST_F (InvoiceListWindow, WithoutStoredFiltersEachListAsksForItsKindPairOfTheCurrentYearAndShowsItsButtons)
{
    settings().removeValue ("PregledBazeRacun:leto");
    const juce::String year (juce::Time::getCurrentTime().getYear());
    ASSERT_TRUE (exec ("INSERT INTO racun(id,tip,status,leto,kupecracun,oznaka,datum,metoda) VALUES"
                       " (6,0,30," + year + ",10,'" + year + "-0001','" + year + "-01-02 10:00:00',1)"));
    PregledBazeRacun issued (true);
    EXPECT_EQ (issued.getLastQuery(), il::selectText() + " WHERE (r.tip=0 OR r.tip=2) AND r.leto=" + year + " ORDER BY r.id DESC");
    EXPECT_EQ (issued.getNumRows(), 1);
    EXPECT_EQ (issued.getCommandCodes(), juce::Array<int> ({ 1, 2, 3, 4, 7, 5, 6 }));
    juce::StringArray labels;
    for (auto* b : issued.getCommandButtons())
        labels.add (b->getButtonText());
    EXPECT_EQ (labels, juce::StringArray (juce::Array<juce::String> { TRANS ("IsciRacun"), TRANS ("SignRacun"), TRANS ("PayRacun"), TRANS ("BankTransfer"),
                                            TRANS ("Opomin"), TRANS ("CashReport"), TRANS ("AllReport") }));
    EXPECT_EQ (issued.getFilterPanel().getSectionNames(),
               juce::StringArray (juce::Array<juce::String> { TRANS ("racunpregled_iskalnik"), TRANS ("usecalendar"), TRANS ("racunpregled_drzava"),
                                    TRANS ("racunpregled_stranka"), TRANS ("racunpregled_rokplacila") }));
    for (int section = 1; section <= 4; ++section)
        EXPECT_FALSE (issued.getFilterPanel().isSectionOpen (section)) << section;
    // A new list shows the year, label, due date, buyer, total and paid columns only.
    juce::StringArray visible;
    auto& header = issued.getTable().getHeader();
    for (int i = 0; i < header.getNumColumns (true); ++i)
        visible.add (issued.getAttributeNameForColumnId (header.getColumnIdOfIndex (i, true)));
    EXPECT_EQ (visible, juce::StringArray ({ "Leto", "oznaka", "Rok", "Kupec", "Skupaj", "Placano" }));
    EXPECT_EQ (header.getColumnName (23), TRANS ("izdaniracuni_Kupec"));
    ASSERT_NE (dynamic_cast<RStatusColorsRacun*> (issued.getLegend()), nullptr);
    EXPECT_EQ (dynamic_cast<RStatusColorsRacun*> (issued.getLegend())->getEntries().size(), 11u);

    // The year stays as the list stored it.
    issued.prepareToClose();
    EXPECT_EQ (settings().getValue ("PregledBazeRacun:leto"), year);
    settings().setValue ("PregledBazeRacun:leto", "2016");
    PregledBazeRacun received (false);
    EXPECT_EQ (tail (received), " WHERE (r.tip=10 OR r.tip=12) AND r.leto=2016 ORDER BY r.id DESC");
    EXPECT_EQ (received.getNumRows(), 1);
    EXPECT_EQ (received.getCommandCodes(), juce::Array<int> ({ 1, 3, 4 }));
    EXPECT_EQ (received.getTable().getHeader().getColumnName (23), TRANS ("prejetiracuni_Kupec"));
    EXPECT_EQ (received.getStrankaButton()->getMask(), 4);
    EXPECT_EQ (issued.getStrankaButton()->getMask(), 8);
}

TEST_F (InvoiceListWindow, StoredKindsOutsideTheListAreClampedAndTheBaseListTakesThemAsStored)
{
    settings().setValue ("PregledBazeRacun:tip", 12);
    settings().setValue ("PregledBazeRacun:tip2", 3);
    PregledBazeRacun issued (true);
    PregledBazeRacun received (false);
    EXPECT_EQ (issued.getFilter().tip, 3);
    EXPECT_EQ (received.getFilter().tip, 13);
    PregledBazeRacun base;
    EXPECT_EQ (base.getFilter().tip, 12);
    EXPECT_TRUE (base.getLastQuery().isEmpty()) << "the base list waits for its subclass";
    EXPECT_TRUE (base.getCommandButtons().isEmpty());
}

TEST_F (InvoiceListWindow, TheYearFieldRefusesWhatIsNoYearAndKeepsTheList)
{
    PregledBazeRacun list (true);
    wtest::pump();
    const auto before = list.getLastQuery();
    for (const char* refused : { "0", "2500", "abc" })
    {
        answers.asked.clear();
        list.getLetoValue() = juce::String (refused);
        wtest::pump();
        ASSERT_EQ (answers.asked.size(), 1u) << refused;
        EXPECT_EQ (answers.asked.front().title, TRANS ("Opozorilo"));
        EXPECT_EQ (answers.asked.front().message, TRANS ("Vrednost za letnik naj bo med 0 in 2500"));
        EXPECT_EQ (list.getFilter().leto, 2016) << refused;
        EXPECT_EQ (list.getLastQuery(), before) << refused;
    }
    for (int year : { 1, 2499 })
    {
        answers.asked.clear();
        list.getLetoValue() = juce::String (year);
        wtest::pump();
        EXPECT_TRUE (answers.asked.empty());
        EXPECT_EQ (tail (list), " WHERE (r.tip=0 OR r.tip=2) AND r.leto=" + juce::String (year) + " ORDER BY r.id DESC");
    }
    // Emptied, only the kind is left: the newest document of the kind.
    list.getLetoValue() = juce::String();
    wtest::pump();
    EXPECT_EQ (tail (list), " WHERE (r.tip=0 OR r.tip=2) ORDER BY r.id DESC LIMIT 1");
    EXPECT_EQ (list.getNumRows(), 1);
}

TEST_F (InvoiceListWindow, AMissingPremiseSaysSoAndKeepsTheRows)
{
    PregledBazeRacun list (true);
    wtest::pump();
    ASSERT_EQ (list.getNumRows(), 4);
    const auto before = list.getLastQuery();
    settings().setValue ("oznakapp.id", 9);
    answers.asked.clear();
    vtest::LogCapture log;
    list.getOznakaValue() = "0003";
    wtest::pump();
    ASSERT_EQ (answers.asked.size(), 1u);
    EXPECT_EQ (answers.asked.front().message, TRANS ("ERROR.MAIN.002"));
    EXPECT_TRUE (log.contains ("WARNING: ni dolocenega poslovnega prostora ali blagajne"));
    EXPECT_EQ (list.getNumRows(), 4);
    EXPECT_EQ (list.getLastQuery(), before);
}

TEST_F (InvoiceListWindow, ClosingWritesTheFiltersUnderTheWindowsCurrentName)
{
    {
        PregledBazeRacun received (false);
        received.getFilterPanel().setSectionOpen (2, true);
        received.getTrgValue() = 2;
        wtest::pump();
        received.prepareToClose();
    }
    EXPECT_EQ (settings().getIntValue ("PregledBazeRacun:tip2"), 13);
    EXPECT_EQ (settings().getIntValue ("PregledBazeRacun:trg"), 2);
    EXPECT_EQ (settings().getIntValue ("PregledBazeRacun:usedrzava"), 1);
    EXPECT_FALSE (settings().containsKey ("PregledBazeRacun:tip"));

    {
        // It reads what the received list stored under the base name (the market section open on
        // other EU countries), and writes under its own.
        RenamedList renamed;
        EXPECT_EQ (tail (renamed), " WHERE r.tip=6 AND r.leto=2016 AND drzavaid!=185 AND drzavaeu=1 ORDER BY r.id DESC");
        EXPECT_FALSE (renamed.getTipChoice()->isEnabled());
        renamed.prepareToClose();
    }
    juce::StringArray written;
    for (const auto& key : settings().getAllProperties().getAllKeys())
        if (key.startsWith ("PregledPrenosnic:"))
            written.add (key.fromFirstOccurrenceOf (":", false, false));
    written.sort (false);
    EXPECT_EQ (written, juce::StringArray ({ "drzava", "enddate", "leto", "oznaka", "rokplacila", "startdate", "strankaid", "tip",
                                             "trg", "usecalendar", "usedrzava", "userok", "usestranka" }));
    EXPECT_EQ (settings().getIntValue ("PregledPrenosnic:tip"), 6);
    EXPECT_EQ (settings().getValue ("PregledPrenosnic:leto"), "2016");
}

TEST_F (InvoiceListWindow, TotalsAgreeToTheCentWithTheDocumentsAndAnEmptyListShowsZeros)
{
    PregledBazeRacun list (true);
    wtest::pump();
    // 1: 100 + 22 paid in full; 2: 10 of 122 paid, overdue; 3: 10 + 2.20 not yet due; 4 cancelled.
    EXPECT_EQ (list.getTotalValue (2, false).toString(), "108,20");
    EXPECT_EQ (list.getTotalValue (2, true).toString(), "23,80");
    EXPECT_EQ (list.getTotalValue (0, false).toString(), "91,80");
    EXPECT_EQ (list.getTotalValue (0, true).toString(), "20,20");
    EXPECT_EQ (list.getTotalValue (1, false).toString(), "10,00");
    EXPECT_EQ (list.getTotalValue (1, true).toString(), "2,20");

    list.getLetoValue() = "2017";
    wtest::pump();
    ASSERT_EQ (list.getNumRows(), 0);
    for (int group = 0; group < 3; ++group)
        for (bool vat : { false, true })
            EXPECT_EQ (list.getTotalValue (group, vat).toString(), "0,00");
}

TEST_F (InvoiceListWindow, LayoutAt800AndAtSixteenPixels)
{
    PregledBazeRacun list (true);
    list.setSize (800, 800);
    // 784 inside the margins: the table column 588 wide less 8, the side column a quarter, 196.
    EXPECT_EQ (list.getTable().getX(), 8 + 196 + 8);
    EXPECT_EQ (list.getTable().getWidth(), 588 - 8);
    EXPECT_EQ (list.getFilterPanel().getBounds().getX(), 8);
    EXPECT_EQ (list.getFilterPanel().getWidth(), 196);
    const int r = defaultRowHeight();
    auto* second = list.getCommandButtons()[1];
    EXPECT_EQ (second->getBounds(), juce::Rectangle<int> (10, list.getFilterPanel().getBottom() + 2 + r + 2, 192, r - 2));
    // From left to right under the table: overdue, not yet due, paid.
    EXPECT_LT (list.getTotalsPanel (0).getX(), list.getTotalsPanel (1).getX());
    EXPECT_LT (list.getTotalsPanel (1).getX(), list.getTotalsPanel (2).getX());
    EXPECT_EQ (list.getTotalsPanel (2).getRight(), list.getTable().getRight());
    EXPECT_GT (list.getLegend()->getY(), list.getCommandButtons().getLast()->getBottom());

    list.setSize (16, 800);
    for (auto* child : list.getChildren())
        EXPECT_EQ (child->getWidth(), 0) << child->getName();
}

TEST_F (InvoiceListWindow, PrintedPagesKeepTheirOrderWhereverThePageEnds)
{
    PregledBazeRacun list (true);
    wtest::pump();
    VindorPrintSettings s;
    s.setDefaults ("printdialog");
    s.update (list.getPrintLayout().layoutSettings);

    {
        vtest::RecordingPrintTarget target;
        vtest::LogCapture log;
        const auto area = target.getPageArea (true);
        EXPECT_EQ (list.printReport (area, target, s, nullptr, -1), 1);
        EXPECT_EQ (list.printReport (area, target, s, &target, 1), 1);
        EXPECT_EQ (target.newPages, 0);
        juce::StringArray blocks;
        for (const auto& line : log.lines())
            if (line.contains ("PregledBazeRacun::printReport> block"))
                blocks.add (line.fromFirstOccurrenceOf ("block ", false, false));
        EXPECT_EQ (blocks.size(), 26);
        EXPECT_EQ (blocks[0], "0 page 1");
        EXPECT_EQ (blocks[12], "12 page 1");
    }

    // Every page height from the one where everything fits down to a few lines per page: each
    // block once, in order, and at least once the totals are cut between their rows.
    bool cutInsideTheTotals = false;
    for (int height = 330; height <= 700; height += 6)
    {
        vtest::RecordingPrintTarget target (595, height);
        vtest::LogCapture log;
        const int pages = list.printReport (target.getPageArea (true), target, s, nullptr, -1);
        ASSERT_GE (pages, 1) << height;
        juce::Array<int> order, onPage;
        for (const auto& line : log.lines())
            if (line.contains ("PregledBazeRacun::printReport> block"))
            {
                const auto text = line.fromFirstOccurrenceOf ("block ", false, false);
                order.add (text.getIntValue());
                onPage.add (text.fromFirstOccurrenceOf ("page ", false, false).getIntValue());
            }
        juce::Array<int> expected;
        for (int b = 0; b <= 12; ++b)
            expected.add (b);
        if (! order.isEmpty() && order[1] != 1)
            expected.remove (1);   // a title that does not fit the first page is left out
        EXPECT_EQ (order, expected) << height;
        EXPECT_EQ (onPage.getLast(), pages) << height;
        const int heading = order.indexOf (4), lastRow = order.indexOf (10);
        if (heading >= 0 && lastRow >= 0 && onPage[heading] < onPage[lastRow])
            cutInsideTheTotals = true;
    }
    EXPECT_TRUE (cutInsideTheTotals);

    // A page lower than the header: the print error, not pages without end.
    vtest::RecordingPrintTarget tiny (595, 100);
    EXPECT_EQ (list.printReport (tiny.getPageArea (true), tiny, s, nullptr, -1), 0);
    EXPECT_EQ (list.errorMessage, TRANS ("Print_Error_01"));
}

// The issued invoices' list on a laptop's screen, at the desktop's scale 1 and 2: the colour legend
// stands clear of every other part of the list, inside it, and each of its rows is as tall as its
// text at least, so no caption runs into the next. Pictures for a look.
TEST_F (InvoiceListWindow, TheLegendStandsClearOfTheListOnALaptopsScreen)
{
    auto board = wtest::openWiredBoard();
    auto* window = wtest::openFromBoard (*board, TRANS ("PregledIzdRacunov"));
    ASSERT_NE (window, nullptr);
    auto* issued = dynamic_cast<PregledBazeRacun*> (window->getAction());
    ASSERT_NE (issued, nullptr);
    for (const auto& [width, height] : { std::pair { 1366, 768 }, std::pair { 683, 384 } })
    {
        SCOPED_TRACE (juce::String (width) + "x" + juce::String (height));
        window->setBounds (0, 0, width, height);
        wtest::pump (100);
        ASSERT_TRUE (wtest::writePng (wtest::snapshot (*window), "/tmp/vindoro-shots/invoice-list-legend-" + juce::String (width) + ".png"));
        auto* legend = wtest::findChild<RStatusColors> (*issued);
        ASSERT_NE (legend, nullptr);
        if (! legend->isVisible())
        {
            EXPECT_LT (width, 1366) << "no legend on a laptop's screen";
            continue;
        }
        const auto place = legend->getBounds();
        expectTheLegendClear (*issued, *legend);
        // Its rows as it lays them out under the title, in as many columns as its width holds: no
        // caption crosses the line between two.
        const int columns = legend->columnsFor (place.getWidth());
        const int rows = ((int) legend->getEntries().size() + columns - 1) / columns;
        ASSERT_GT (rows, 0);
        const int title = (int) (juce::Font().getHeight() * 1.5f), rowHeight = (place.getHeight() - title) / rows;
        ASSERT_GE (rowHeight, 8) << "a legend without room for its rows is shown: " << place.toString();
        const auto picture = legend->createComponentSnapshot (legend->getLocalBounds(), true, 1.0f);
        for (int k = 1; k < rows; ++k)
        {
            const int y = title + k * rowHeight;
            int inked = 0;
            for (int x = rowHeight; x < picture.getWidth(); ++x)
                inked += picture.getPixelAt (x, y).getBrightness() < 0.3f ? 1 : 0;
            EXPECT_EQ (inked, 0) << "captions cross the line between rows " << k << " and " << k + 1 << " at y " << y;
        }
    }
}

// The issued invoices' list on a laptop's screen: its colour legend shows each state's colour in a
// swatch one can see, and each caption drawn whole at its font's full height, not squeezed into a
// row too short for it (rows of 8 pixels showed no colour and captions some 6 pixels tall).
TEST_F (InvoiceListWindow, TheLegendShowsItsColoursAndReadableCaptionsOnALaptopsScreen)
{
    auto board = wtest::openWiredBoard();
    auto* window = wtest::openFromBoard (*board, TRANS ("PregledIzdRacunov"));
    ASSERT_NE (window, nullptr);
    auto* issued = dynamic_cast<PregledBazeRacun*> (window->getAction());
    ASSERT_NE (issued, nullptr);
    window->setBounds (0, 0, 1366, 768);
    wtest::pump (100);
    auto* legend = wtest::findChild<RStatusColors> (*issued);
    ASSERT_NE (legend, nullptr);
    ASSERT_TRUE (legend->isVisible()) << "no legend on a laptop's screen";
    const auto drawn = wtest::DrawnText::of (*legend);
    ASSERT_TRUE (wtest::writePng (drawn.picture(), "/tmp/vindoro-shots/invoice-list-legend-colours.png"));
    const auto ground = legend->getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId);
    // The caption's letters as a component's own font draws them, the font the legend paints in.
    struct Caption : juce::Component
    {
        juce::String text;
        void paint (juce::Graphics& g) override { g.drawText (text, getLocalBounds(), juce::Justification::centredLeft, false); }
    };
    const auto inkHeight = [] (const juce::String& text)
    {
        Caption caption;
        caption.text = text;
        caption.setSize (600, 60);
        return wtest::DrawnText::of (caption).whereWhole (text).getHeight();
    };
    for (const auto& entry : legend->getEntries())
    {
        if (entry.text.isEmpty())
            continue;
        SCOPED_TRACE (entry.text);
        const auto fill = ground.overlaidWith (entry.colour);
        int swatch = 0;
        for (int y = 0; y < drawn.picture().getHeight(); ++y)
            for (int x = 0; x < drawn.picture().getWidth(); ++x)
            {
                const auto p = drawn.picture().getPixelAt (x, y);
                swatch += std::abs (p.getRed() - fill.getRed()) <= 2 && std::abs (p.getGreen() - fill.getGreen()) <= 2
                                  && std::abs (p.getBlue() - fill.getBlue()) <= 2
                              ? 1
                              : 0;
            }
        // Inside its outline a swatch one sees: some twenty pixels of its colour at least.
        EXPECT_GE (swatch, 20) << "pixels of the swatch's colour " << fill.toDisplayString (false);
        const auto caption = drawn.whereWhole (entry.text);
        ASSERT_FALSE (caption.isEmpty()) << "caption not drawn whole";
        EXPECT_GE (caption.getHeight(), 0.85f * inkHeight (entry.text)) << caption.toString();
    }
}

// The issued invoices' list as it opens from the board on a laptop's screen, at the size it asks
// for within the screen (with a window manager's frame taking room, and at the desktop's scale 2):
// its colour legend shows, tall enough for every caption, clear of every other part. A picture for
// a look.
TEST_F (InvoiceListWindow, DISABLED_TheLegendShowsAsTheListOpensOnALaptopsScreen)
{
    ASSERT_NE (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay(), nullptr) << wtest::OwnScreen::kNoScreen;
    wtest::OwnScreen::takeTheDesktopsScale();
    auto board = wtest::openWiredBoard();
    auto* window = wtest::openFromBoard (*board, TRANS ("PregledIzdRacunov"));
    ASSERT_NE (window, nullptr);
    ASSERT_TRUE (wtest::settled (*window));
    auto* issued = dynamic_cast<PregledBazeRacun*> (window->getAction());
    ASSERT_NE (issued, nullptr);
    const auto picture = "/tmp/vindoro-shots/invoice-list-as-it-opens-" + juce::String (window->getWidth()) + "x" + juce::String (window->getHeight()) + ".png";
    EXPECT_TRUE (wtest::writePng (wtest::snapshot (*window), picture));
    auto* legend = dynamic_cast<RStatusColors*> (issued->getLegend());
    ASSERT_NE (legend, nullptr);
    ASSERT_TRUE (legend->isShowing()) << "no legend in the list as it opens at " << window->getBounds().toString() << "; see " << picture;
    EXPECT_GE (legend->getHeight(), legend->readableHeight (legend->getWidth())) << legend->getBounds().toString();
    expectTheLegendClear (*issued, *legend);
    // The filters keep their rows in view or scroll them; none of the list's other parts is cut.
    for (const auto& cut : wtest::clippedParts (*window))
        EXPECT_FALSE (cut.startsWith ("button")) << cut;
}

TEST (InvoiceListOnALaptopsScreen, TheLegendShowsAsTheListOpens)
{
    juce::String failed;
    EXPECT_TRUE (wtest::OwnScreen::runAtEveryScale ("InvoiceListWindow.DISABLED_TheLegendShowsAsTheListOpensOnALaptopsScreen", failed)) << failed;
}

TEST_F (InvoiceListWindow, BothListsFromTheBoardFilterCloseReopenAndPrint)
{
    auto board = wtest::openWiredBoard();
    auto* window = wtest::openFromBoard (*board, TRANS ("PregledIzdRacunov"));
    ASSERT_NE (window, nullptr);
    auto* issued = dynamic_cast<PregledBazeRacun*> (window->getAction());
    ASSERT_NE (issued, nullptr);
    for (int code : { 0, 8, 3, 5, 6 })
        EXPECT_TRUE (window->hasButton (code)) << code;
    window->setSize (1100, 980);
    wtest::pump (60);

    // Open the period and the market sections by their titles, pick a period and the EU market.
    auto& panel = issued->getFilterPanel();
    for (int section : { 1, 2 })
    {
        auto* title = panel.getTitledSection (section);
        ASSERT_NE (title, nullptr);
        title->mouseUp (wtest::mouseAt (*title, 20, 5));
    }
    wtest::pump();
    EXPECT_TRUE (panel.isSectionOpen (1));
    EXPECT_TRUE (panel.isSectionOpen (2));
    issued->getStartCalendar()->setDateText ("2016-03-01");
    issued->getEndCalendar()->setDateText ("2016-03-05");
    wtest::pump (60);
    auto* market = wtest::findChild<juce::PropertyComponent> (
        panel, [] (juce::PropertyComponent& p) { return p.getName() == TRANS ("racunpregled_trg"); });
    ASSERT_NE (market, nullptr);
    auto* combo = wtest::findChild<juce::ComboBox> (*market);
    ASSERT_NE (combo, nullptr);
    combo->setSelectedItemIndex (2, juce::sendNotificationSync);
    wtest::pump (60);
    EXPECT_EQ (issued->getLetoValue().toString(), "");
    EXPECT_EQ (issued->getNumRows(), 1) << "the one document of the period to a buyer in another EU country";
    EXPECT_TRUE (wtest::writePng (wtest::snapshot (*window), "/tmp/vindoro-shots/invoice-list-issued.png"));

    wtest::windowButton (*window, TRANS ("Close"))->triggerClick();
    wtest::pump (100);
    EXPECT_EQ (board->getOpenWindow (wtest::boardButtonIndex (*board, TRANS ("PregledIzdRacunov"))), nullptr);

    window = wtest::openFromBoard (*board, TRANS ("PregledIzdRacunov"));
    ASSERT_NE (window, nullptr);
    issued = dynamic_cast<PregledBazeRacun*> (window->getAction());
    ASSERT_NE (issued, nullptr);
    EXPECT_TRUE (issued->getFilterPanel().isSectionOpen (1));
    EXPECT_TRUE (issued->getFilterPanel().isSectionOpen (2));
    EXPECT_EQ (issued->getStartCalendar()->getDateTime().time.formatted ("%Y-%m-%d"), "2016-03-01");
    EXPECT_EQ ((int) issued->getTrgValue().getValue(), 2);
    EXPECT_EQ (issued->getNumRows(), 1);

    const juce::File pdfFolder = vtest::cupsPdfFolderOrSkip();
    if (pdfFolder != juce::File())
    {
        wtest::windowButton (*window, TRANS ("Print"))->triggerClick();
        wtest::pump (150);
        auto* dialog = getPrintDialog (*issued);
        ASSERT_NE (dialog, nullptr);
        EXPECT_EQ (dialog->getSettings().getValue ("headerstyle").toString(), "2");
        const juce::String title = "pregled-" + juce::Uuid().toString();
        dialog->getSettings().getValue ("printer") = vtest::cupsTestQueue();
        dialog->getSettings().getValue ("title") = title;
        auto* dialogWindow = dynamic_cast<VindorWindow*> (issued->currentChild.get());
        ASSERT_NE (dialogWindow, nullptr);
        wtest::windowButton (*dialogWindow, TRANS ("Print"))->triggerClick();
        wtest::pump (300);
        const juce::File pdf = vtest::waitForCupsPdf (pdfFolder, title);
        ASSERT_TRUE (pdf.existsAsFile()) << "the queue wrote no PDF of the list";
        const auto pages = vtest::renderPages (pdf, juce::File ("/tmp/vindoro-shots"), "invoice-list-print", 60);
        EXPECT_EQ (pages.size(), 1);
    }
    wtest::windowButton (*window, TRANS ("Close"))->triggerClick();
    wtest::pump (100);

    auto* receivedWindow = wtest::openFromBoard (*board, TRANS ("PregledRacunov"));
    ASSERT_NE (receivedWindow, nullptr);
    auto* received = dynamic_cast<PregledBazeRacun*> (receivedWindow->getAction());
    ASSERT_NE (received, nullptr);
    EXPECT_FALSE (received->isIzdani());
    EXPECT_EQ (received->getCommandButtons().size(), 3);
    receivedWindow->setSize (1100, 700);
    wtest::pump (60);
    EXPECT_TRUE (wtest::writePng (wtest::snapshot (*receivedWindow), "/tmp/vindoro-shots/invoice-list-received.png"));
    wtest::closeWiredBoard (board);
}
