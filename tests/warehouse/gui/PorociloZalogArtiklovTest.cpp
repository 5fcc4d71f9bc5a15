// The article stock report as the reports window drives it: the day's end whatever time is
// handed in, totals per warehouse, a failed computation showing no rows; then the table looked at
// on screen, laid out on pages through Ghostscript, and printed on the test's PDF queue.
#include "frame/myPS.h"
#include "support/CupsTestQueue.h"
#include "support/GhostscriptRender.h"
#include "support/WidgetTestSupport.h"
#include "warehouse/StockFixture.h"
#include "warehouse/gui/PorociloZalogArtiklov.h"
#include "widgets/PorociloProgressThread.h"

namespace
{
/** What the reports window does before it reloads a report that uses a start date and a warehouse. */
void prepare (PorociloZalogArtiklov& report, const juce::String& day, int warehouse)
{
    // Old conditions are cleared first and the reload comes last, since it computes the rows from
    // what was set before it. Changing the date afterwards does not touch the rows shown.
    report.clearConditions();
    report.setLimit (-1);
    report.setStartDate (day + " 00:00:00");
    SkladisceRecord w = SkladisceListener::emptySkladisce();
    // Only the id is filled in; -1 stands for all warehouses, as the expected rows below show.
    w.id = warehouse;
    report.setSkladisceIDN (w, 1);
    report.reloadData();
}

/** A progress window whose user pressed Cancel before the first step. */
class CancelledAtOnce : public PorociloPogoj::Progress
{
public:
    void setProgress (double) override {}
    void setStatusMessage (const juce::String&) override {}
    // True from the first time it is asked, so the computation meets the cancel before it has
    // finished anything.
    bool threadShouldExit() const override { return true; }
    bool wait (int) override { return true; }
};

// Writes each row as warehouse, article, litres and count, with "= " before a total. It reads the
// raw attributes, so the decimal point stays whatever the language, and it stops at the first
// missing row, which gives an empty list for an empty report.
juce::StringArray shownRows (PorociloZalogArtiklov& report)
{
    juce::StringArray out;
    for (int i = 0; auto* row = report.rowAt (i); ++i)
        out.add ((row->getBoolAttribute ("ign_stats") ? "= " : "") + row->getStringAttribute ("skladisceime") + "|"
                 + row->getStringAttribute ("artikelime") + "|" + juce::String (row->getDoubleAttribute ("volumen"), 2) + "|"
                 + juce::String (row->getDoubleAttribute ("stevilo"), 0));
    return out;
}
} // namespace

// The bookings lie on both sides of 10 March. Frankinja in warehouse 1 has 24 in and 4 out by that
// evening, so 20 bottles of 0.75 l, or 15 l. The 20 taken out and the 6 of the other wine brought
// in on 11 March must not show.
class StockReport : public stocktest::StockFixture
{
protected:
    void SetUp() override
    {
        // The mappings take ownership of this object; passing nullptr in TearDown deletes it and
        // ends the translation for later tests.
        juce::LocalisedStrings::setCurrentMappings (
            new juce::LocalisedStrings (vtest::resourcesFolder().getChildFile ("slovensko.txt"), true));
        PorociloProgressThread::install();   // as the program does at start-up
        stocktest::StockFixture::SetUp();
        ASSERT_TRUE (book ("2024-03-01 10:00:00", 1, 1, 24, stocktest::kWine));
        ASSERT_TRUE (book ("2024-03-01 10:00:00", 1, 1, 10, stocktest::kBox));
        ASSERT_TRUE (book ("2024-03-02 10:00:00", 1, 2, 12, stocktest::kOtherWine));
        ASSERT_TRUE (book ("2024-03-02 10:00:00", 1, 3, 3, stocktest::kBox));
        ASSERT_TRUE (book ("2024-03-10 18:00:00", 2, 1, 4, stocktest::kWine));    // on the day: counted
        ASSERT_TRUE (book ("2024-03-11 08:00:00", 2, 1, 20, stocktest::kWine));   // after: undone
        ASSERT_TRUE (book ("2024-03-11 09:00:00", 1, 2, 6, stocktest::kOtherWine));
    }

    void TearDown() override
    {
        // The runner is shared by all reports and outlives a test, so one set here must not stay
        // for the next.
        PorociloPogoj::setProgressRunner (nullptr);
        stocktest::StockFixture::TearDown();
        juce::LocalisedStrings::setCurrentMappings (nullptr);
    }
};

TEST_F (StockReport, StandsAtTheEndOfTheChosenDayWithTotalsPerWarehouse)
{
    PorociloZalogArtiklov report;
    EXPECT_EQ (report.getName(), "PorociloZalogArtiklov");
    EXPECT_EQ (report.getNumRows(), 0);   // nothing before the first reload
    EXPECT_TRUE (report.usesStartDate() && report.usesSkladisce());
    EXPECT_FALSE (report.usesEndDate() || report.usesArtikel() || report.printsOwnForm());
    EXPECT_FALSE (report.getTable().getHeader().isColumnVisible (11));
    const auto& print = report.getPrintLayout().layoutSettings;
    EXPECT_EQ (print.getPrefix(), "PorociloZalogArtiklov");
    EXPECT_EQ ((int) print.getVar ("fontsizetable"), 10);
    EXPECT_EQ ((int) print.getVar ("headerlines"), 1);
    EXPECT_EQ ((int) print.getVar ("papersize"), 0);

    prepare (report, "2024-03-10", -1);
    EXPECT_EQ (report.getStartDate(), "2024-03-10 23:59:59");
    // Only the date part counts: midnight and half past two both become 23:59:59, which is why the
    // booking at 18:00 is included.
    report.setStartDate ("2024-03-10 14:30:00");
    EXPECT_EQ (report.getStartDate(), "2024-03-10 23:59:59");
    report.setStartDate ("ni datum");   // not a date: the end of today
    EXPECT_EQ (report.getStartDate(), juce::Time::getCurrentTime().formatted ("%Y-%m-%d") + " 23:59:59");
    report.setStartDate ("2024-03-10 00:00:00");
    // A total row has no warehouse name, only the translated label in the article's place.
    const juce::String total = "= |" + TRANS ("porocilozalogartiklov_stats_artikelime") + "|";
    juce::StringArray all { "Glavno|Frankinja|15.00|20", "Glavno|Karton|0.00|10" };
    // 20 bottles and 10 boxes make 30 pieces, while the boxes add no litres. Each warehouse's rows
    // are followed directly by its own total.
    all.add (total + "15.00|30");
    all.add ("Trgovina|Belo|9.00|12");
    all.add (total + "9.00|12");
    all.add ("Tuje blago|Karton|0.00|3");
    all.add (total + "0.00|3");
    EXPECT_EQ (shownRows (report), all);
    EXPECT_TRUE (report.hasZbirnik());

    prepare (report, "2024-03-10", 2);
    juce::StringArray one { "Trgovina|Belo|9.00|12" };
    one.add (total + "9.00|12");
    EXPECT_EQ (shownRows (report), one);

    // Computed on the progress window's worker thread: a cancel there leaves no rows.
    PorociloPogoj::setProgressRunner ([] (juce::Component*, PorociloPogoj& r) {
        CancelledAtOnce cancelled;
        // Runs the computation directly on the calling thread with the cancelled progress, and the
        // false below tells the report that it did not finish.
        r.runThread (cancelled);
        return false;
    });
    prepare (report, "2024-03-10", -1);
    // The report showed rows before this reload, so an empty list proves that the old ones are not
    // left standing.
    EXPECT_EQ (shownRows (report), juce::StringArray());
    PorociloProgressThread::install();
    prepare (report, "2024-03-10", 2);
    // The same report works again with the usual runner, so a cancel leaves nothing behind that
    // blocks the next reload.
    EXPECT_EQ (shownRows (report), one);

    // Without this table the computation fails, and the rows of the reload before must go as they
    // do after a cancel.
    ASSERT_TRUE (exec ("ALTER TABLE prenos RENAME TO prenos_stari"));
    prepare (report, "2024-03-10", -1);
    EXPECT_EQ (report.getNumRows(), 0);
    EXPECT_EQ (shownRows (report), juce::StringArray());
}

// In Slovenian the report writes litres with two decimals after a comma and bottles and pieces
// whole, in its rows and in its totals.
TEST_F (StockReport, LitresReadWithTheCommaAndCountsWhole)
{
    PorociloZalogArtiklov report;
    prepare (report, "2024-03-10", 1);
    juce::StringArray shown;
    for (int i = 0; auto* row = report.rowAt (i); ++i)
    {
        // getTextForCell() needs a justification to fill in; the test compares only the text.
        juce::Justification justification (0);
        shown.add (report.getTextForCell (row, "artikelime", justification) + "|" + report.getTextForCell (row, "volumen", justification)
                   + "|" + report.getTextForCell (row, "stevilo", justification));
    }
    const auto total = TRANS ("porocilozalogartiklov_stats_artikelime");
    juce::StringArray expected { "Frankinja|15,00|20", "Karton|0,00|10" };
    expected.add (total + "|15,00|30");
    EXPECT_EQ (shown, expected);
}

TEST_F (StockReport, ShownPrintedAndRenderedForALook)
{
    PorociloZalogArtiklov report;
    prepare (report, "2024-03-10", -1);
    report.setSize (1000, 320);
    report.updateTableContent();
    // The table has to be laid out and filled before the snapshot is taken.
    wtest::pump (60);
    const auto picture = wtest::snapshot (report);
    EXPECT_TRUE (wtest::writePng (picture, "/tmp/vindoro-stock-report.png"));
    EXPECT_NE (picture.getPixelAt (500, 5), picture.getPixelAt (500, 60));   // a header above the rows

    VindorPrintSettings settings;
    settings.setDefaults ("printdialog");
    settings.setValue ("preview", false);
    settings.setValue ("title", report.getNaslov());
    vtest::TempFolder folder;
    const auto file = folder.file ("zaloga.ps");
    std::unique_ptr<myPS> job (myPS::initFile (file, 0, "zaloga", false));
    ASSERT_NE (job, nullptr);
    job->setPrintSettings (settings);
    const auto area = job->getPageArea (true);
    // A first pass without a job and with -1 pages only counts. The second draws into the job with
    // that count, and must arrive at the same number.
    const int pages = report.printReport (area, *job, settings, nullptr, -1);
    ASSERT_GE (pages, 1);
    job->setNumberOfPages (pages);
    EXPECT_EQ (report.printReport (area, *job, settings, job.get(), pages), pages);
    EXPECT_TRUE (job->save ({}));
    // Ghostscript has to find as many pages in the written file as the report counted.
    EXPECT_EQ (vtest::renderPages (file, juce::File ("/tmp"), "vindoro-stock-report-page", 110).size(), pages);

    const juce::File pdfFolder = vtest::cupsPdfFolderOrSkip();
    // An empty folder means there is no PDF queue to print on, so the test ends with the file part
    // done.
    if (pdfFolder == juce::File())
        return;
    // The unique title is how this run's PDF is told from others in the queue's folder.
    const juce::String title = "zaloga-artiklov-" + juce::Uuid().toString();
    settings.setValue ("title", title);
    std::unique_ptr<myPS> queued (myPS::initPS (settings));
    ASSERT_NE (queued, nullptr);
    // The count from the file job is used again here, so both jobs must break the report into the
    // same pages; the expectation below checks it.
    queued->setNumberOfPages (pages);
    EXPECT_EQ (report.printReport (queued->getPageArea (true), *queued, settings, queued.get(), pages), pages);
    ASSERT_TRUE (queued->save ({}));
    queued.reset();
    const juce::File pdf = vtest::waitForCupsPdf (pdfFolder, title);
    ASSERT_TRUE (pdf.existsAsFile()) << "the queue wrote no PDF of the report";
    vtest::TempFolder rendered;
    EXPECT_EQ (vtest::renderPages (pdf, rendered.get(), "page", 50).size(), pages);
}
