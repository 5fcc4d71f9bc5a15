// The wine stock declaration and the wine sales by market as reports over a real database: their
// conditions, rows and titles, the declaration printed as its form (two pages, through the test
// CUPS queue, rendered for a look), a print that fits no page, and both chosen, prepared and
// shown from the main board by clicks.
#include "app/MainContentComponent.h"
#include "frame/VindorWindow.h"
#include "frame/myPS.h"
#include "reports/StockDeclarationFixture.h"
#include "reports/WineSalesFixture.h"
#include "reports/gui/PorociloProdajaVinaTrgi.h"
#include "reports/gui/Porocilo.h"
#include "reports/gui/PrijavaZalogVina.h"
#include "support/BoardWiring.h"
#include "support/CupsTestQueue.h"
#include "support/GhostscriptRender.h"
#include "support/ScriptedAnswerer.h"
#include "support/WidgetTestSupport.h"
#include "support/WindowTestParts.h"
#include "widgets/CalendarButtonPropertyComponent.h"
#include "widgets/Statistika.h"
#include "widgets/VindorChoicePropertyComponent.h"

namespace
{
// Reads the cells through getTextForCell, so the tests compare the text a person sees, such as a
// decimal comma, and not the stored values. A row becomes one string with "|" between its cells,
// and the loop ends at the first index for which rowAt gives null.
juce::StringArray shownRows (PregledBaze& report, std::initializer_list<const char*> columns)
{
    juce::StringArray out;
    for (int i = 0; auto* row = report.rowAt (i); ++i)
    {
        juce::StringArray cells;
        for (const char* c : columns)
        {
            juce::Justification j (0);
            cells.add (report.getTextForCell (row, c, j));
        }
        out.add (cells.joinIntoString ("|"));
    }
    // The sort makes the result independent of the order in which the report lists its rows. It is
    // case-sensitive, so expected lists have to be written in that same order.
    out.sort (false);
    return out;
}

// Builds the day as a title shows it, in the translated date pattern. Months count from 0 in
// juce::Time, so March (3) is passed as 2, and noon keeps the time well away from either edge of
// the day.
juce::String shownDay (int year, int month, int day)
{
    return juce::Time (year, month - 1, day, 12, 0).formatted (TRANS ("%Y-%m-%d"));
}

class StockDeclarationReport : public stocktest::StockDatabase
{
protected:
    // Clears the old conditions first, so one report can be prepared again for another day. The
    // reload comes last because it has to run with the date already set.
    void prepare (PrijavaZalogVina& report, const juce::String& day)
    {
        report.clearConditions();
        report.setLimit (-1);
        report.setStartDate (day);
        report.reloadData();
    }
    vtest::ScriptedAnswerer answers;
};

class SalesReport : public salestest::SalesDatabase
{
protected:
    // The end is the day after the last one wanted: all of March is 2024-03-01 to 2024-04-01. The
    // condition compares with "<", so a sale at any hour of the 31st is still inside.
    void prepare (PorociloProdajaVinaTrgi& report, const juce::String& start, const juce::String& endExclusive)
    {
        report.clearConditions();
        report.setLimit (-1);
        report.setStartDate (start);
        report.setEndDate (endExclusive);
        report.reloadData();
    }
    vtest::ScriptedAnswerer answers;
};

/** Picks the report listed under `key` in the reports window's list, as a click on it would. */
bool chooseFromList (Porocilo& reports, const juce::String& key)
{
    auto* combo = wtest::findChild<juce::ComboBox> (*reports.getTipChoice());
    if (combo == nullptr)
        return false;
    // The list shows translated names, so the key is translated before it is compared. A key that
    // is not listed gives false, on which the callers stop their test.
    for (int i = 0; i < combo->getNumItems(); ++i)
        if (combo->getItemText (i) == TRANS (key))
        {
            // The synchronous notification runs the combo box's listeners before the call returns;
            // the pump then handles whatever they have posted.
            combo->setSelectedItemIndex (i, juce::sendNotificationSync);
            wtest::pump (60);
            return true;
        }
    return false;
}
} // namespace

TEST_F (StockDeclarationReport, TheStockHeldNowUnderADateThatOnlyNamesIt)
{
    PrijavaZalogVina report;
    EXPECT_EQ (report.getName(), "PrijavaZalogVina");
    EXPECT_EQ (report.getNumRows(), 0);
    EXPECT_TRUE (report.usesStartDate() && report.printsOwnForm());
    EXPECT_FALSE (report.usesEndDate() || report.printsTable());
    EXPECT_EQ (report.getPrintLayout().layoutSettings.getPrefix(), "PrijavaZalogVina");
    // The condition holds no date, which is why two different days must give the same rows below.
    EXPECT_EQ (report.getPogoj(), "a.tip IN (2) AND h.active>0 AND h.stevilo>0");

    prepare (report, "2024-01-31 00:00:00");
    // These columns tell rows apart by place as well, since the place is part of "opis"; that
    // gives 13 rows here against nine on the form.
    const auto rows = shownRows (report, { "opis", "trg", "kakovost", "leto", "barva", "volumen" });
    EXPECT_EQ (rows.size(), 13);
    EXPECT_TRUE (rows.contains (juce::String::fromUTF8 ("Rebula v skladišču Glavno|SI|Kakovostno|2022|belo|9,00"))) << rows.joinIntoString ("\n");
    EXPECT_EQ (report.getNaslov(), TRANS ("porocilo_prijavazalogvina_naslov_porocila") + " " + shownDay (2024, 1, 31));

    // A day in another year: the rows must equal the earlier ones exactly, and only the date in
    // the title may change.
    prepare (report, "2025-06-30 00:00:00");
    EXPECT_EQ (shownRows (report, { "opis", "trg", "kakovost", "leto", "barva", "volumen" }), rows);
    EXPECT_EQ (report.getNaslov(), TRANS ("porocilo_prijavazalogvina_naslov_porocila") + " " + shownDay (2025, 6, 30));

    // Printing groups without the place: after it the window shows the form's nine rows.
    VindorPrintSettings settings;
    settings.setDefaults ("PrijavaZalogVina");
    harvesttest::PageTarget target;
    EXPECT_EQ (report.printReport (target.getPageArea (true), target, settings, nullptr, -1), 1);
    EXPECT_EQ (report.getNumRows(), 9);
}

TEST_F (StockDeclarationReport, TheFormOnTwoPagesThroughTheQueue)
{
    // Sixty more vintages of declared quality wine: the home table runs onto a second page.
    ASSERT_TRUE (exec ("WITH RECURSIVE c(n) AS (SELECT 0 UNION ALL SELECT n+1 FROM c WHERE n<59)"
                       " INSERT INTO tipizacija(id,sorta,letnik,kvaliteta) SELECT 500+n,31,1940+n,2 FROM c;"
                       "WITH RECURSIVE c(n) AS (SELECT 0 UNION ALL SELECT n+1 FROM c WHERE n<59)"
                       " INSERT INTO posoda(id,klet,oznaka,tipizacija,active) SELECT 500+n,1,'V'||n,500+n,1 FROM c;"
                       "WITH RECURSIVE c(n) AS (SELECT 0 UNION ALL SELECT n+1 FROM c WHERE n<59)"
                       " INSERT INTO zaloga(vino,posoda,volumen) SELECT 81,500+n,10.5+n FROM c;"));
    // The sixty vessels hold volumes from 10.5 to 69.5, each with a vintage of its own from 1940
    // to 1999, so they stay separate rows and fill the page.
    PrijavaZalogVina report;
    prepare (report, "2024-12-31 00:00:00");

    VindorPrintSettings settings;
    settings.setDefaults ("PrijavaZalogVina");
    settings.setValue ("preview", false);
    vtest::TempFolder folder;
    const auto file = folder.file ("prijava.ps");
    std::unique_ptr<myPS> job (myPS::initFile (file, 0, "prijava", false));
    ASSERT_NE (job, nullptr);
    job->setPrintSettings (settings);
    const auto area = job->getPageArea (true);
    // The first pass gets no job and -1 for the pages, and its result is the page count. The
    // second pass is given that count and must return the same number, so both have to break the
    // pages alike.
    const int pages = report.printReport (area, *job, settings, nullptr, -1);
    ASSERT_EQ (pages, 2);
    job->setNumberOfPages (pages);
    EXPECT_EQ (report.printReport (area, *job, settings, job.get(), pages), pages);
    EXPECT_TRUE (job->save ({}));
    // Counts the pages really present in the file, so it has to follow save().
    EXPECT_EQ (vtest::renderPages (file, juce::File ("/tmp"), "vindoro-stock-declaration", 110).size(), 2);

    const juce::File pdfFolder = vtest::cupsPdfFolderOrSkip();
    // Without a PDF folder the queue part is left out; the checks on the file have already run.
    if (pdfFolder == juce::File())
        return;
    // A fresh title for each run keeps the wait from finding the PDF of an earlier one.
    const juce::String title = "prijava-zalog-" + juce::Uuid().toString();
    settings.setValue ("title", title);
    EXPECT_TRUE (report.printAction (&settings)) << report.errorMessage;
    const juce::File pdf = vtest::waitForCupsPdf (pdfFolder, title);
    ASSERT_TRUE (pdf.existsAsFile()) << "the queue wrote no PDF of the declaration";
    EXPECT_EQ (vtest::renderPages (pdf, juce::File ("/tmp"), "vindoro-stock-declaration-cups", 60).size(), 2);
}

TEST_F (SalesReport, AMonthAndOneDayByMarket)
{
    PorociloProdajaVinaTrgi report;
    EXPECT_EQ (report.getName(), "PorociloProdajaVinaTrgi");
    EXPECT_TRUE (report.usesStartDate() && report.usesEndDate() && report.printsTable());
    EXPECT_FALSE (report.printsOwnForm());
    EXPECT_EQ (report.getPrintLayout().layoutSettings.getPrefix(), "PorociloProdajaVinaTrgi");

    prepare (report, "2024-03-01 00:00:00", "2024-04-01 00:00:00");
    EXPECT_EQ (report.getPogoj(), "g.datum>='2024-03-01 00:00:00' AND g.datum<'2024-04-01 00:00:00' AND r.tip IN (0,2) AND r.status>=30");
    // Named once because both periods read the same columns; the listed names live as long as this
    // variable.
    const std::initializer_list<const char*> columns { "kakovost", "barva", "trg", "drzava", "volumen", "znesek", "pcena" };
    // In sort order "|" comes after the letters, so the row with an empty market stands last among
    // "Kakovostno|belo". The last column is amount by volume: 88,00 / 8,25 = 10,6667.
    EXPECT_EQ (shownRows (report, columns),
               (juce::StringArray { juce::String::fromUTF8 ("Deželno|rdeče|SLOVENIJA|SI|1,50|22,50|15,0000"), "Kakovostno|belo|EU|AT,DE|9,00|126,00|14,0000",
                                    "Kakovostno|belo|Izvoz (GB)|GB|9,00|144,00|16,0000", "Kakovostno|belo|SLOVENIJA|SI|8,25|88,00|10,6667",
                                    "Kakovostno|belo|||1,50|20,00|13,3333", "Namizno|belo|SLOVENIJA|SI|0,00|15,00|0,0000" }));
    // Zero litres have no price per litre (the four-decimal cell shows a missing value as 0).
    for (int i = 0; auto* row = report.rowAt (i); ++i)
        EXPECT_EQ (row->hasAttribute ("pcena"), row->getStringAttribute ("kakovost") != "Namizno") << i;
    // The title names the last day included, 31 March, although the report was given 1 April.
    EXPECT_EQ (report.getNaslov(), TRANS ("porocilo_prodajavina_potrgih_naslov_porocila") + TRANS ("Porocilo_od") + shownDay (2024, 3, 1)
                                       + TRANS ("Porocilo_do") + shownDay (2024, 3, 31));
    ASSERT_NE (report.getStatistika(), nullptr);
    // The totals are worked out here, before the row is read: 1.50 + 9.00 + 9.00 + 8.25 + 1.50 +
    // 0.00 = 29.25.
    report.getStatistika()->updateStats();
    auto* total = report.getStatistika()->getStatsRow();
    EXPECT_EQ (juce::String (total->getDoubleAttribute ("volumen"), 2), "29.25");
    EXPECT_EQ (juce::String (total->getDoubleAttribute ("znesek"), 2), "415.50");

    // A period of one day: start and end on the same day, the last of March (the clock goes on an hour).
    prepare (report, "2024-03-31 00:00:00", "2024-04-01 00:00:00");
    // A negative volume with a negative amount still gives a positive price: -40,00 / -3,00 =
    // 13,3333. The countries follow the period too: DE alone here, AT,DE for the month.
    EXPECT_EQ (shownRows (report, columns), (juce::StringArray { "Kakovostno|belo|EU|DE|4,50|66,00|14,6667",
                                                                 "Kakovostno|belo|SLOVENIJA|SI|-3,00|-40,00|13,3333" }));
    // This day has only 23 hours where the clock changes. Taking 24 hours off midnight of 1 April
    // would land on 30 March at 23:00 and put the wrong day in the title.
    EXPECT_EQ (report.getNaslov(), TRANS ("porocilo_prodajavina_potrgih_naslov_porocila") + TRANS ("Porocilo_od")
                                       + shownDay (2024, 3, 31) + TRANS ("Porocilo_do") + shownDay (2024, 3, 31));
}

TEST_F (SalesReport, BothReportsFromTheBoardByClicks)
{
    auto board = wtest::openWiredBoard();
    auto* window = wtest::openFromBoard (*board, TRANS ("Porocila"));
    ASSERT_NE (window, nullptr);
    auto* reports = dynamic_cast<Porocilo*> (window->getAction());
    ASSERT_NE (reports, nullptr);
    window->setSize (1100, 600);

    ASSERT_TRUE (chooseFromList (*reports, "porocilo_prijavazalogvina_menu_porocila"));
    // The report is fetched from the window again after each choice, and its type shows that the
    // choice took effect.
    ASSERT_NE (dynamic_cast<PrijavaZalogVina*> (reports->getReport()), nullptr);
    EXPECT_FALSE (reports->getEndCalendar()->isEnabled());
    reports->getStartCalendar()->setDateText ("2024-12-31");
    reports->getPrepareButton()->triggerClick();
    // triggerClick only posts the click, so nothing is prepared until the message loop has run.
    wtest::pump (150);
    // The warehouse of the sales: single bottles, two gift packs' bottles and bottles of no volume.
    EXPECT_EQ (reports->getReport()->getNumRows(), 4);
    EXPECT_TRUE (reports->getPogoj()->getNaslov().endsWith (shownDay (2024, 12, 31)));
    wtest::pump (60);
    // The picture is for looking at; the test checks only that it could be written.
    EXPECT_TRUE (wtest::writePng (wtest::snapshot (*window), "/tmp/vindoro-stock-declaration-window.png"));

    ASSERT_TRUE (chooseFromList (*reports, "porocilo_prodajavina_potrgih"));
    ASSERT_NE (dynamic_cast<PorociloProdajaVinaTrgi*> (reports->getReport()), nullptr);
    EXPECT_TRUE (reports->getEndCalendar()->isEnabled());
    reports->getStartCalendar()->setDateText ("2024-03-01");
    // In the window the person enters the last day itself, not the day after it as in prepare()
    // above. The six rows match those of the whole month in the test before.
    reports->getEndCalendar()->setDateText ("2024-03-31");
    reports->getPrepareButton()->triggerClick();
    wtest::pump (150);
    EXPECT_EQ (reports->getReport()->getNumRows(), 6);
    wtest::pump (60);
    EXPECT_TRUE (wtest::writePng (wtest::snapshot (*window), "/tmp/vindoro-wine-sales-window.png"));

    // Comes last because window and reports point to parts of what is closed here.
    wtest::closeWiredBoard (board);
}
