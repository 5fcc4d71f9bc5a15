// The wine stock, FADN wine and FADN money reports as the reports window drives them: the day's
// end, the negative-stock notice, a walk stopped and one run to its end, the stock footer and the
// money difference in print; then all three chosen and prepared from the main board by clicks,
// looked at on screen, and the FADN wine report printed on the test's PDF queue.
#include "app/BoardWindows.h"
#include "cellar/gui/KletChoicePropertyComponent.h"
#include "frame/VindorWindow.h"
#include "reports/WineJournalFixture.h"
#include "reports/gui/Porocilo.h"
#include "reports/gui/PorociloFADNDenar.h"
#include "reports/gui/PorociloFADNVino.h"
#include "reports/gui/PorociloZalogVina.h"
#include "support/BoardWiring.h"
#include "support/CupsTestQueue.h"
#include "support/GhostscriptRender.h"
#include "support/RecordingPrintTarget.h"
#include "support/ScriptedAnswerer.h"
#include "support/WidgetTestSupport.h"
#include "support/WindowTestParts.h"
#include "widgets/CalendarButtonPropertyComponent.h"
#include "widgets/PorociloProgressThread.h"
#include "widgets/PrintDialog.h"
#include "widgets/StatCore.h"

namespace
{
/** What the reports window does before it reloads a report, with its period and cellar. */
void prepare (PregledBaze& report, const juce::String& firstDay, const juce::String& dayAfterLast, int cellar = -1)
{
    auto& p = dynamic_cast<PorociloPogoj&> (report);
    p.clearConditions();
    p.setLimit (-1);
    p.setStartDate (firstDay + " 00:00:00");
    if (p.usesEndDate())
        p.setEndDate (dayAfterLast + " 00:00:00");
    if (auto* k = dynamic_cast<KletListener*> (&report))
    {
        KletRecord r;
        r.id = cellar;
        r.ime = cellar == 1 ? "Klet" : "";
        k->setKletIDN (r, 1);
    }
    report.reloadData();
}

juce::StringArray shown (PregledBaze& report, const juce::StringArray& columns)
{
    juce::StringArray out;
    for (int i = 0; auto* row = report.rowAt (i); ++i)
    {
        if (row->getBoolAttribute ("ign_stats"))
            continue;   // a summary row of the browser
        juce::StringArray cells;
        for (const auto& c : columns)
            cells.add (row->getStringAttribute (c));
        out.add (cells.joinIntoString ("|"));
    }
    return out;
}

/** Runs the report's walk at once, asking it to stop at its first check, as a Cancel pressed
    before the rows would. */
class StopAtOnce : public PorociloPogoj::Progress
{
public:
    void setProgress (double) override {}
    void setStatusMessage (const juce::String&) override {}
    bool threadShouldExit() const override { return true; }
    bool wait (int) override { return true; }
};

/** The report's item in the list's combo box, whose separators are no items. */
int indexOf (int reportId)
{
    int item = 0;
    for (const auto& entry : Porocilo::reportList())
    {
        if (entry.id == reportId)
            return item;
        if (entry.key != nullptr)
            ++item;
    }
    return -1;
}
} // namespace

class WineRegisterReports : public winetest::WineJournalFixture
{
protected:
    void SetUp() override
    {
        winetest::WineJournalFixture::SetUp();
        // Before the period: 1000 l harvested into A, 120 bottles received.
        const int harvest = entry (1, "2024-02-01 10:00:00");
        ASSERT_TRUE (exec ("INSERT INTO trgatev(glavna,vino,volumen,active) VALUES (" + juce::String (harvest) + ",41,1300,1)"));
        pour (harvest, 5, 41, 1, "1000");
        carry (entry (27, "2024-02-01 11:00:00"), 70, 1, 120);
        // In March: 500 l moved from A to B with 5 l lost, 100 bottles sold, 200 l of Merlot bought into D.
        const int transfer = entry (6, "2024-03-05 10:00:00");
        pour (transfer, 5, 41, 2, "500");
        pour (transfer, 6, 41, 1, "495");
        ASSERT_TRUE (exec ("INSERT INTO kalo(glavna,vino,volumen) VALUES (" + juce::String (transfer) + ",41,5)"));
        const int sale = entry (14, "2024-03-10 18:00:00");
        document (sale, 0);
        carry (sale, 70, 2, 100);
        const int bought = entry (21, "2024-03-20 09:00:00");
        document (bought, 10);
        pour (bought, 8, 42, 1, "200");
        holds (5, 41, "500");
        holds (6, 41, "495");
        holds (8, 42, "200");
        stores (70, 20);
        ASSERT_TRUE (exec ("UPDATE racun SET datumopravila='2024-03-10 18:00:00',datumprejeto='2024-03-20 09:00:00';"
                           "INSERT INTO postavka(racun,tip,artikel,opis,kolicina,enota,cena,popust,ddv) "
                           "SELECT id,1,20,'Rebula',CASE WHEN tip=0 THEN 100 ELSE 1 END,'kos',CASE WHEN tip=0 THEN 8.5 ELSE 300 END,0,7 FROM racun;"));
    }

    vtest::ScriptedAnswerer answers;
};

TEST_F (WineRegisterReports, WineStockStandsAtTheEndOfTheChosenDay)
{
    PorociloProgressThread::install();
    PorociloZalogVina report;
    EXPECT_EQ (report.getName(), "PorociloZalogVina");
    EXPECT_TRUE (report.usesKlet() && report.usesStartDate());
    EXPECT_FALSE (report.usesEndDate());
    const auto& header = report.getTable().getHeader();
    EXPECT_FALSE (header.isColumnVisible (4));
    EXPECT_FALSE (header.isColumnVisible (9));
    EXPECT_EQ ((int) report.getPrintLayout().layoutSettings.getVar ("fontsizetable"), 12);

    const juce::StringArray columns { "posodaoznaka", "kletime", "tipizacija", "letnik", "volumen" };
    // The sale at 18:00 moved no wine; the transfer of the 5th stays, the purchase of the 20th is undone.
    prepare (report, "2024-03-05", {});
    EXPECT_EQ (report.getStartDate(), "2024-03-05 23:59:59");
    EXPECT_EQ (report.getNaslov(), "Zaloga vina na dan 05.03.2024");
    EXPECT_EQ (shown (report, columns), juce::StringArray ({ "A|Klet|Rebula|2015|500.00", "B|Klet|Rebula|2015|495.00" }));
    EXPECT_TRUE (answers.asked.empty());
    EXPECT_EQ (answers.progressTitles, juce::StringArray (TRANS ("Loading")));   // computed behind the progress window

    // On the 4th, before the transfer: vessel B was empty; in cellar 1 only its vessels.
    prepare (report, "2024-03-04", {}, 1);
    EXPECT_EQ (shown (report, columns), juce::StringArray ({ "A|Klet|Rebula|2015|1000.00" }));
    EXPECT_EQ (report.getNaslov(), "Zaloga vina v kleti \"Klet\" na dan 04.03.2024");

    // A stock the journal cannot explain: shown after the notice.
    ASSERT_TRUE (exec ("DELETE FROM zaloga WHERE posoda=8"));
    prepare (report, "2024-03-15", {});
    ASSERT_EQ (answers.asked.size(), 1u);
    EXPECT_EQ (answers.asked.front().message, TRANS ("opozorilo negativne vrednosti zalog"));
    EXPECT_EQ (answers.asked.front().title, TRANS ("porocilozalogvina_naslov_porocila"));
    EXPECT_TRUE (shown (report, columns).contains ("D|Vinoteka|Merlot|2016|-200.00"));

    // A query that fails: the notice, and no rows.
    ASSERT_TRUE (exec ("ALTER TABLE pretok RENAME TO stara"));
    prepare (report, "2024-03-15", {});
    EXPECT_EQ (answers.asked.size(), 2u);
    EXPECT_EQ (report.getNumRows(), 0);
    ASSERT_TRUE (exec ("ALTER TABLE stara RENAME TO pretok"));

    // Cancelled behind the progress window: no rows, and no notice of a stock never finished.
    prepare (report, "2024-03-05", {});
    ASSERT_GT (report.getNumRows(), 0);
    const auto notices = answers.asked.size();
    PorociloPogoj::setProgressRunner ([] (juce::Component*, PorociloPogoj& r) {
        StopAtOnce stop;
        r.runThread (stop);
        return false;
    });
    prepare (report, "2024-03-15", {});
    EXPECT_EQ (report.getNumRows(), 0);
    EXPECT_EQ (answers.asked.size(), notices);
    PorociloPogoj::setProgressRunner (nullptr);
}

TEST_F (WineRegisterReports, FadnWineStoppedKeepsTheTablePreparedFillsItAndPrintsTheFooter)
{
    PorociloProgressThread::install();
    juce::Component parent;
    PorociloFADNVino report;
    parent.addAndMakeVisible (report);
    EXPECT_TRUE (report.usesStartDate() && report.usesEndDate());
    EXPECT_FALSE (report.usesKlet() || report.usesSkladisce() || report.usesStranka());
    EXPECT_EQ ((int) report.getPrintLayout().layoutSettings.getVar ("papersize"), 1);

    // A stop before the rows: nothing loaded, the table as it was, no totals.
    PorociloPogoj::setProgressRunner ([] (juce::Component*, PorociloPogoj& r) {
        StopAtOnce stop;
        r.runThread (stop);
        return false;
    });
    prepare (report, "2024-03-01", "2024-04-01");
    EXPECT_EQ (report.getThreadResult(), 0);
    EXPECT_EQ (report.getNumRows(), 0);
    EXPECT_EQ (report.getTotals().after(), vindoro::Litres());
    EXPECT_EQ (report.getNaslov(), "FADN poročilo o vinu od 01.03.2024 do 31.03.2024");

    PorociloProgressThread::install();
    prepare (report, "2024-03-01", "2024-04-01");
    EXPECT_EQ (report.getThreadResult(), 1);
    EXPECT_FALSE (answers.progressTitles.isEmpty());   // the walk ran behind the progress window
    EXPECT_EQ (shown (report, { "_rownumber_", "oznaka", "zacetno", "pridelano", "prodano", "kalo", "koncno" }),
               juce::StringArray ({ "1|Rebula 2015|1000.00|0.00|0|5.00|995.00", "2|Rebula, 0.75l, 2021|90.00|0|75.00|0|15.00",
                                    "3|Merlot 2016|0.00|200.00|0|0|200.00" }));
    EXPECT_EQ (report.getTotals().before().toSql(), "1090.00");
    EXPECT_EQ (report.getTotals().after().toSql(), "1210.00");

    // The footer: drawn when the rest of the page holds it, else nothing drawn and asked again.
    vtest::RecordingPrintTarget page;
    int used = 0;
    EXPECT_EQ (report.printTableStats (&page, { 40, 100, 500, 300 }, -1, used), 0);
    EXPECT_GT (page.paths, 0);
    EXPECT_GT (used, 100);
    vtest::RecordingPrintTarget full;
    used = 0;
    EXPECT_EQ (report.printTableStats (&full, { 40, 100, 500, 12 }, -1, used), 1);
    EXPECT_EQ (full.paths, 0);
    EXPECT_EQ (used, 100);
    PorociloPogoj::setProgressRunner (nullptr);
}

TEST_F (WineRegisterReports, FadnMoneyPrintsTheDifferenceTheTableHides)
{
    PorociloFADNDenar report;
    EXPECT_TRUE (report.usesStartDate() && report.usesEndDate());
    prepare (report, "2024-03-01", "2024-04-01");
    EXPECT_EQ (report.getNaslov(), "FADN poročilo o denarju od 01.03.2024 do 31.03.2024");
    juce::StringArray amounts;
    for (int i = 0; auto* row = report.rowAt (i); ++i)
        if (! row->getBoolAttribute ("ign_stats"))
            amounts.add (row->getStringAttribute ("rtip") + "|" + row->getStringAttribute ("datum").substring (0, 10) + "|"
                         + vindoro::Amount::fromColumn (*row, "prejemek").toSql() + "|" + vindoro::Amount::fromColumn (*row, "izdatek").toSql());
    EXPECT_EQ (amounts, juce::StringArray ({ "0|2024-03-10|1037.00|0.00", "10|2024-03-20|0.00|366.00" }));
    auto& header = report.getTable().getHeader();
    EXPECT_FALSE (header.isColumnVisible (PorociloFADNDenar::kDifferenceColumn));

    vtest::RecordingPrintTarget page;
    int used = 0;
    EXPECT_EQ (report.printTableStats (&page, { 40, 100, 700, 400 }, -1, used), 0);
    const int withDifference = page.paths;
    EXPECT_FALSE (header.isColumnVisible (PorociloFADNDenar::kDifferenceColumn));
    header.setColumnVisible (PorociloFADNDenar::kDifferenceColumn, false);
    vtest::RecordingPrintTarget plain;
    EXPECT_EQ (report.PregledBaze::printTableStats (&plain, { 40, 100, 700, 400 }, -1, used), 0);
    EXPECT_GT (withDifference, plain.paths);   // one measure more: its label and value
}

TEST_F (WineRegisterReports, AllThreeFromTheBoardByClicksAndPrinted)
{
    PorociloProgressThread::install();   // as the program does at start-up
    auto board = wtest::openWiredBoard();
    auto* window = wtest::openFromBoard (*board, TRANS ("Porocila"));
    ASSERT_NE (window, nullptr);
    auto* reports = dynamic_cast<Porocilo*> (window->getAction());
    ASSERT_NE (reports, nullptr);
    window->setSize (1200, 650);
    auto* combo = wtest::findChild<juce::ComboBox> (*reports->getTipChoice());
    ASSERT_NE (combo, nullptr);
    const auto pick = [&] (int id) {
        combo->setSelectedItemIndex (indexOf (id), juce::sendNotificationSync);
        wtest::pump (60);
    };

    // The wine stock of cellar "Klet" at the end of the 4th of March.
    pick (4);
    ASSERT_NE (dynamic_cast<PorociloZalogVina*> (reports->getReport()), nullptr);
    EXPECT_TRUE (reports->getKletChoice()->isEnabled());
    auto* cellars = wtest::findChild<juce::ComboBox> (*reports->getKletChoice());
    ASSERT_NE (cellars, nullptr);
    for (int i = 0; i < cellars->getNumItems(); ++i)
        if (cellars->getItemText (i) == "Klet")
            cellars->setSelectedItemIndex (i, juce::sendNotificationSync);
    reports->getStartCalendar()->setDateText ("2024-03-04");
    reports->getPrepareButton()->triggerClick();
    wtest::pump (150);
    EXPECT_EQ (reports->getReport()->getNumRows(), 2);   // vessel A and the cellar's total
    EXPECT_TRUE (wtest::writePng (wtest::snapshot (*window), "/tmp/vindoro-wine-stock.png"));

    // FADN wine for March: the first walk cancelled, the second prepared.
    pick (18);
    auto* fadn = dynamic_cast<PorociloFADNVino*> (reports->getReport());
    ASSERT_NE (fadn, nullptr);
    reports->getStartCalendar()->setDateText ("2024-03-01");
    reports->getEndCalendar()->setDateText ("2024-03-31");
    PorociloPogoj::setProgressRunner ([] (juce::Component*, PorociloPogoj& r) {
        StopAtOnce stop;
        r.runThread (stop);
        return false;
    });
    reports->getPrepareButton()->triggerClick();
    wtest::pump (100);
    EXPECT_EQ (fadn->getThreadResult(), 0);
    EXPECT_EQ (fadn->getNumRows(), 0);
    PorociloProgressThread::install();
    reports->getPrepareButton()->triggerClick();
    wtest::pump (200);
    EXPECT_EQ (fadn->getThreadResult(), 1);
    EXPECT_EQ (fadn->getNumRows(), 3);
    EXPECT_TRUE (wtest::writePng (wtest::snapshot (*window), "/tmp/vindoro-fadn-wine.png"));

    const juce::File pdfFolder = vtest::cupsPdfFolderOrSkip();
    if (pdfFolder != juce::File())
    {
        wtest::windowButton (*window, TRANS ("Print"))->triggerClick();
        wtest::pump (150);
        auto* dialog = getPrintDialog (*reports);
        ASSERT_NE (dialog, nullptr);
        const juce::String title = "fadn-vino-" + juce::Uuid().toString();
        dialog->getSettings().getValue ("printer") = vtest::cupsTestQueue();
        dialog->getSettings().getValue ("title") = title;
        auto* dialogWindow = dynamic_cast<VindorWindow*> (reports->currentChild.get());
        ASSERT_NE (dialogWindow, nullptr);
        wtest::windowButton (*dialogWindow, TRANS ("Print"))->triggerClick();
        wtest::pump (300);
        const juce::File pdf = vtest::waitForCupsPdf (pdfFolder, title);
        ASSERT_TRUE (pdf.existsAsFile()) << "the queue wrote no PDF of the FADN wine report";
        const auto pages = vtest::renderPages (pdf, juce::File ("/tmp"), "vindoro-fadn-wine-cups", 80);
        ASSERT_FALSE (pages.isEmpty());
        // One landscape page (the queue turns it onto a portrait sheet): the table, then the footer.
        EXPECT_EQ (pages.size(), 1);
        juce::Image last = juce::ImageFileFormat::loadFrom (pages.getLast());
        ASSERT_TRUE (last.isValid());
        int inked = 0;
        for (int y = 0; y < last.getHeight(); y += 2)
            for (int x = 0; x < last.getWidth(); x += 2)
                inked += last.getPixelAt (x, y).getBrightness() < 0.5f ? 1 : 0;
        EXPECT_GT (inked, 500);
    }

    // FADN money for March.
    pick (17);
    ASSERT_NE (dynamic_cast<PorociloFADNDenar*> (reports->getReport()), nullptr);
    reports->getStartCalendar()->setDateText ("2024-03-01");
    reports->getEndCalendar()->setDateText ("2024-03-31");
    reports->getPrepareButton()->triggerClick();
    wtest::pump (150);
    EXPECT_EQ (reports->getReport()->getNumRows(), 2);
    EXPECT_TRUE (wtest::writePng (wtest::snapshot (*window), "/tmp/vindoro-fadn-money.png"));

    wtest::closeWiredBoard (board);
}
