// The reports window: the remembered report, the report list, the order in which a prepare hands
// the period and filters to a report, the closed date section, the period's bounds, copies,
// export, and the harvest declaration chosen, prepared and printed from the main board by clicks.
#include "app/BoardWindows.h"
#include "cellar/gui/DnevnikSerija.h"
#include "cellar/gui/SerijaButtonPropertyComponent.h"
#include "app/MainContentComponent.h"
#include "frame/VindorWindow.h"
#include "reports/gui/HarvestFixture.h"
#include "partners/gui/StrankaButtonPropertyComponent.h"
#include "reports/gui/Porocilo.h"
#include "reports/gui/RacuniIzdani.h"
#include "warehouse/gui/SkladisceChoicePropertyComponent.h"
#include "widgets/PorociloProgressThread.h"
#include "support/PreviewCatcher.h"
#include "widgets/PrintDialog.h"
#include "reports/gui/TrgatevPorocilo.h"
#include "reports/gui/WineRegisterReports.h"
#include "support/BoardWiring.h"
#include "support/CupsTestQueue.h"
#include "support/GhostscriptRender.h"
#include "support/ScriptedAnswerer.h"
#include "support/WidgetTestSupport.h"
#include "support/WindowTestParts.h"
#include "warehouse/gui/PorociloZalogArtiklov.h"
#include "widgets/CalendarButtonPropertyComponent.h"
#include "widgets/ReportRegistry.h"
#include "widgets/VindorChoicePropertyComponent.h"

using namespace harvesttest;

namespace
{
// Both test windows below catch this id in makeReport before the base class sees it, so it yields
// a test report whatever the registry holds for it.
constexpr int kFakeId = 7;
constexpr int kGeneralLedgerId = 14;

/** A report that writes down what the window does with it. */
class FakeReport : public PregledBaze,
                   public PorociloPogoj,
                   public StrankaListener,
                   public SkladisceListener,
                   public KletListener
{
public:
    // The query's WHERE 0 yields no rows, so tests judge this report by its journal and not by its
    // data. The journal is borrowed by reference and must stay alive for as long as the report
    // writes to it.
    explicit FakeReport (juce::StringArray& j) : PregledBaze ("SELECT 1 AS id WHERE 0", false, spec()), StrankaListener (1), journal (j) {}

    // A function-local static, built on first use and then shared: TableReport passes the same
    // object, since its query also has the single column id.
    static const TableColumnSpec& spec()
    {
        static const TableColumnSpec s ("fake_", { { "id", CellType::wholeRight, 5 } }, {}, {});
        return s;
    }
    void setStartDate (const juce::String& t) override
    {
        // The limit and the number of conditions are noted before the base call, so the entry
        // shows the state the window left behind on its way in. "limit -1 conditions 0" therefore
        // proves that the reset came before the period was handed over.
        journal.add ("start " + t + " limit " + juce::String (limit) + " conditions " + juce::String (pogoji.size()));
        PorociloPogoj::setStartDate (t);
    }
    void setEndDate (const juce::String& t) override
    {
        journal.add ("end " + t);
        PorociloPogoj::setEndDate (t);
    }
    void setStrankaIDN (StrankaRecord p, int slot) override
    {
        journal.add ("party " + juce::String (p.id));
        StrankaListener::setStrankaIDN (p, slot);
    }
    void setSkladisceIDN (SkladisceRecord w, int slot) override
    {
        journal.add ("warehouse " + juce::String (w.id));
        SkladisceListener::setSkladisceIDN (w, slot);
    }
    void setKletIDN (KletRecord k, int slot) override
    {
        journal.add ("cellar " + juce::String (k.id));
        KletListener::setKletIDN (k, slot);
    }
    // Runs no query. It notes how the load was asked for: a prepare shows as "threaded 1", while
    // the clearing after a changed filter shows as "threaded 0 limit 0".
    void reloadData() override { journal.add ("reload threaded " + juce::String ((int) isThreadedQuery()) + " limit " + juce::String (limit)); }
    // These answers decide which filter rows the window enables. The batch row is not claimed
    // here, and a test below relies on its staying disabled.
    bool usesEndDate() const override { return true; }
    bool usesStranka() const override { return true; }
    bool usesSkladisce() const override { return true; }
    bool usesKlet() const override { return true; }
    bool printsTable() override { return false; }
    // Switched by the test while the report is on show, so the answer has to be asked for at each
    // export for the change to take effect.
    bool hasGroupExport() override { return groupExportOffered; }
    void groupExport() override { journal.add ("group export"); }
    bool exportAction() override
    {
        journal.add ("export");
        return true;
    }

    // Belongs to the window or to the test, so the entries outlive a report that is replaced by
    // another choice.
    juce::StringArray& journal;
    bool groupExportOffered = false;
};

class WindowWithFake : public Porocilo
{
public:
    juce::StringArray journal;
    // Null while another kind of report is shown, so tests assert on it right after choosing
    // kFakeId.
    FakeReport* fake() const { return dynamic_cast<FakeReport*> (getReport()); }

protected:
    // A virtual call made while Porocilo's constructor runs does not reach this override. Tests
    // therefore choose kFakeId once the window exists and do not rely on a remembered id.
    std::unique_ptr<PregledBaze> makeReport (int id) override
    {
        if (id == kFakeId)
            return std::make_unique<FakeReport> (journal);
        return Porocilo::makeReport (id);
    }
};

/** A report of 200 numbered rows that prints its table. */
class TableReport : public PregledBaze,
                    public PorociloPogoj
{
public:
    // The recursive query starts at 1 and adds a row while the last id is below 200: 199 still
    // produces 200, and 200 produces nothing, which gives exactly 200 rows.
    TableReport()
        : PregledBaze ("WITH RECURSIVE c(id) AS (SELECT 1 UNION ALL SELECT id+1 FROM c WHERE id<200) SELECT id FROM c", false,
                       FakeReport::spec())
    {
        naslov = "Stevila";
    }
    // Ignoring reloads keeps the 200 rows in place, whatever limit the window sets when the report
    // is chosen. The paging test reads them without a prepare.
    void reloadData() override {}
};

class WindowWithTable : public Porocilo
{
protected:
    std::unique_ptr<PregledBaze> makeReport (int id) override
    {
        if (id == kFakeId)
            return std::make_unique<TableReport>();
        return Porocilo::makeReport (id);
    }
};

/** Three pages per copy, whatever the report. */
class ThreePageWindow : public Porocilo
{
public:
    // Follows the two-pass contract of printReport: without an output it only counts, with one it
    // also breaks pages. Three pages need two breaks, and the break between copies is left to the
    // caller.
    int printReport (juce::Rectangle<int>, myPrint&, VindorPrintSettings&, myPrint* output, int) override
    {
        if (output != nullptr)
            output->newPage (0), output->newPage (0);
        return 3;
    }
};

// Gives the tests the harvest data, the user settings where the window remembers its report, and
// scripted answers to the questions it asks.
class ReportsWindow : public HarvestDatabase
{
protected:
    juce::PropertiesFile& settings() { return database.settings().user(); }
    // juce::Value tells its listeners asynchronously, so the new report exists only after the
    // message loop has run. Reading getReport() without the pump would still give the old one.
    void choose (Porocilo& w, int id)
    {
        w.getTipValue() = id;
        wtest::pump (30);
    }
    // Lives as long as the fixture, so it is in place before a test body opens a window. Questions
    // collect in asked, which tests clear before the step whose questions they count.
    vtest::ScriptedAnswerer answers;
};
} // namespace

TEST_F (ReportsWindow, ARememberedReportOutsideTheListOpensTheFirstBook)
{
    // A person who cancels the file chooser: the export writes nothing.
    struct Cancelled : ExportFileChooser
    {
        // The chooser is registered globally. Unregistering it in the destructor keeps a pointer
        // to this local object from outliving the test, and returning an empty File plays the
        // cancelled choice.
        Cancelled() { ExportFileChooser::set (this); }
        ~Cancelled() override { ExportFileChooser::set (nullptr); }
        juce::File chooseFileToSave (const juce::String&, const juce::File&, const juce::String&) override { return {}; }
    } cancelled;
    for (int stored : { 19, -1, 200 })
    {
        vtest::LogCapture log;
        // Must be written before the window is built, because the remembered id is read when it
        // opens. The expected result is type 0 with its RacuniIzdani report, and no complaint in
        // the log about an unknown report 0.
        settings().setValue ("Porocilo:tip", stored);
        Porocilo window;
        EXPECT_EQ (window.getReportTip(), 0) << stored;
        EXPECT_NE (dynamic_cast<RacuniIzdani*> (window.getReport()), nullptr);
        EXPECT_FALSE (log.contains (juce::String (Porocilo::kUnknownReport) + "0"));
        // The export counts as handled although the chooser returned no file.
        EXPECT_TRUE (window.buttonAction (ButtonCode::exportTable));
    }
    // Counts entries, not reports: separators between the groups are entries of this list too.
    EXPECT_EQ (Porocilo::reportList().size(), 24u);
}

// Walks one window through three reports with different needs and checks that the filter rows
// follow the report on show, then that closing stores the last choice.
TEST_F (ReportsWindow, TheListChoosesTheReportAndItsFilterRows)
{
    settings().setValue ("Porocilo:tip", 2);
    Porocilo window;
    auto* harvest = dynamic_cast<TrgatevPorocilo*> (window.getReport());
    ASSERT_NE (harvest, nullptr);
    EXPECT_TRUE (window.getStrankaButton()->isEnabled());
    EXPECT_EQ (window.getStrankaButton()->getName(), TRANS ("porocilo_trgatevporocilo_naziv"));
    EXPECT_EQ (window.getStrankaButton()->getMask(), 2);
    EXPECT_TRUE (window.getEndCalendar()->isEnabled());
    EXPECT_FALSE (window.getSkladisceChoice()->isEnabled());

    // Compares pointers, so a rebuilt report of the same type would fail here. The harvest pointer
    // is good only until the next choice, which replaces the report.
    choose (window, 2);
    EXPECT_EQ (window.getReport(), harvest);   // the shown entry keeps its report

    choose (window, 5);
    ASSERT_NE (dynamic_cast<PorociloZalogArtiklov*> (window.getReport()), nullptr);
    EXPECT_FALSE (window.getStrankaButton()->isEnabled());
    EXPECT_FALSE (window.getEndCalendar()->isEnabled());
    EXPECT_TRUE (window.getSkladisceChoice()->isEnabled());

    // The batch history takes only the batch row, and a picked batch reaches it at once.
    choose (window, 11);
    auto* history = dynamic_cast<DnevnikSerija*> (window.getReport());
    ASSERT_NE (history, nullptr);
    EXPECT_TRUE (window.getSerijaButton()->isEnabled());
    EXPECT_FALSE (window.getStrankaButton()->isEnabled());
    EXPECT_FALSE (window.getSkladisceChoice()->isEnabled());
    SerijaRecord batch;
    batch.id = 7;
    window.setSerijaIDN (batch, 1);
    EXPECT_EQ (history->getSerija().id, 7);

    // Stores the id of the report on show, so the 2 written at the start has become 11.
    window.prepareToClose();
    EXPECT_EQ (settings().getIntValue ("Porocilo:tip"), 11);
}

// Compares whole journals, so a missing, additional or misplaced call fails the test, not just a
// wrong value.
TEST_F (ReportsWindow, PrepareHandsThePeriodAndFiltersOverInOrder)
{
    WindowWithFake window;
    choose (window, kFakeId);
    ASSERT_NE (window.fake(), nullptr);
    // Choosing the report already made the window talk to it, so those entries are dropped before
    // the part under test.
    window.journal.clear();
    // The stale condition and the limit of 5 are planted so that the reset can be seen: without it
    // the first entry would read "limit 5 conditions 1".
    window.fake()->addCondition ("stale");
    window.fake()->setLimit (5);

    window.getStartCalendar()->setDateText ("2024-12-01");
    window.getEndCalendar()->setDateText ("2024-12-31");
    window.getPrepareButton()->triggerClick();
    wtest::pump (30);
    // The period comes first, then the filters, and the load last, since it has to see all of
    // them. The end is midnight after the chosen day, so 2024-12-31 becomes 2025-01-01 00:00:00.
    // An id of -1 means nothing was picked.
    EXPECT_EQ (window.journal, (juce::StringArray { "start 2024-12-01 00:00:00 limit -1 conditions 0", "end 2025-01-01 00:00:00",
                                                    "party -1", "warehouse -1", "cellar -1", "reload threaded 1 limit -1" }));

    // A pick clears the report; with the date section closed a prepare keeps what the report had.
    window.journal.clear();
    StrankaRecord grower;
    grower.id = kGrower;
    window.setStrankaIDN (grower, 1);
    // The pick reaches the report at once, followed by an unthreaded load with limit 0 that
    // empties the table, so old rows never stand under a new filter.
    EXPECT_EQ (window.journal, (juce::StringArray { "party 61", "reload threaded 0 limit 0" }));
    window.getPanel().setSectionOpen (0, false);
    window.journal.clear();
    window.getPrepareButton()->triggerClick();
    wtest::pump (30);
    // With the section closed neither the period nor the filters are handed over again, and the
    // limit is not reset either: it is still the 0 left by the pick.
    EXPECT_EQ (window.journal, (juce::StringArray { "reload threaded 1 limit 0" }));
    EXPECT_EQ (window.fake()->getStartDate(), "2024-12-01 00:00:00");
}

// With the date section closed the window keeps the report's period; the report must still build
// this load's own conditions afresh, or a second grower is joined to the first and finds nothing.
TEST_F (ReportsWindow, ASecondGrowerPreparedWithTheDateSectionClosedShowsItsOwnHarvests)
{
    settings().setValue ("Porocilo:tip", 2);
    Porocilo window;
    ASSERT_NE (dynamic_cast<TrgatevPorocilo*> (window.getReport()), nullptr);
    window.getStartCalendar()->setDateText ("2024-09-01");
    window.getEndCalendar()->setDateText ("2024-10-31");
    // Picks a party, prepares, and collects the harvest ids in row order. The loop needs no row
    // count: it stops at the first index for which rowAt returns null.
    const auto harvestsOf = [&window] (int grower)
    {
        StrankaRecord party;
        party.id = grower;
        window.setStrankaIDN (party, 1);
        window.getPrepareButton()->triggerClick();
        wtest::pump (60);
        juce::StringArray ids;
        for (int i = 0; auto* row = window.getReport()->rowAt (i); ++i)
            ids.add (row->getStringAttribute ("tid"));
        return ids;
    };

    // This first prepare runs with the section open, which is what gives the report the period
    // that the later ones keep.
    EXPECT_EQ (harvestsOf (kOwnCompany), juce::StringArray { "1" });
    window.getPanel().setSectionOpen (0, false);
    EXPECT_EQ (harvestsOf (kGrower), (juce::StringArray { "2", "3" }));
    // Going back to the first party shows that conditions do not pile up in either direction: a
    // leftover condition for the grower would leave no rows.
    EXPECT_EQ (harvestsOf (kOwnCompany), juce::StringArray { "1" });
    // The period set while the section was open still holds.
    EXPECT_EQ (window.getPogoj()->getStartDate(), "2024-09-01 00:00:00");
}

// A report a subsystem registers is what the list's entry makes and prepares: the window itself
// knows no report. One listed entry's maker is swapped for a recording one, and the subsystem's own
// is registered again afterwards.
TEST_F (ReportsWindow, AReportRegisteredByASubsystemIsChosenFromTheListAndPrepares)
{
    const auto& list = Porocilo::reportList();
    const auto entry = std::find_if (list.begin(), list.end(), [] (const auto& e) { return e.id == kGeneralLedgerId; });
    ASSERT_NE (entry, list.end());
    ASSERT_TRUE (ReportRegistry::has (kGeneralLedgerId));
    // A destructor does the restoring because a failed ASSERT returns from the test early.
    // Otherwise the maker below, which holds a reference to a local journal, would stay registered
    // for later tests.
    struct Restore
    {
        ~Restore() { registerWineRegisterReports(); }
    } restore;
    juce::StringArray journal;
    // Adding under an id that is already registered replaces its maker, so the list entry itself
    // stays as it is.
    ReportRegistry::add (kGeneralLedgerId, [&journal] { return std::make_unique<FakeReport> (journal); });
    {
        // The inner block destroys the window, and with it the report that refers to the journal,
        // while the journal still exists.
        Porocilo window;
        auto* combo = wtest::findChild<juce::ComboBox> (*window.getTipChoice());
        ASSERT_NE (combo, nullptr);
        // The combo box counts items only, not the separators between the groups.
        const auto itemIndex = (int) std::count_if (list.begin(), entry, [] (const auto& e) { return e.id != Porocilo::kSeparator; });
        // Selecting through the combo box, and not through the value as choose() does, also covers
        // the way from a list position to a report id. For example, an entry at position 5 with
        // one separator before it is item 4.
        combo->setSelectedItemIndex (itemIndex, juce::sendNotificationSync);
        wtest::pump (30);
        ASSERT_NE (dynamic_cast<FakeReport*> (window.getReport()), nullptr);
        EXPECT_TRUE (window.getStrankaButton()->isEnabled());   // the report's own answers enable its rows
        EXPECT_TRUE (window.getSkladisceChoice()->isEnabled());
        EXPECT_FALSE (window.getSerijaButton()->isEnabled());

        journal.clear();
        window.getStartCalendar()->setDateText ("2024-12-01");
        window.getEndCalendar()->setDateText ("2024-12-31");
        window.getPrepareButton()->triggerClick();
        wtest::pump (30);
        // Looks for single entries because the order of the whole hand-over is checked in another
        // test. Here it matters that a registered report gets the reset period and is loaded last.
        EXPECT_TRUE (journal.contains ("start 2024-12-01 00:00:00 limit -1 conditions 0")) << journal.joinIntoString (" / ");
        EXPECT_EQ (journal[journal.size() - 1], "reload threaded 1 limit -1");
    }
}

// The end of a period has to be found by calendar date and not by adding 24 hours, which goes
// wrong on days when the clock changes.
TEST_F (ReportsWindow, ThePeriodEndsAtTheNextCalendarDay)
{
    // juce::Time counts months from 0, so 11 is December, 9 is October and 2 is March.
    EXPECT_EQ (Porocilo::nextDayStart (juce::Time (2024, 11, 31, 12, 0)), "2025-01-01 00:00:00");
    // 27 October 2024 has 25 hours here: 24 hours after 00:30 is still the 27th.
    EXPECT_EQ (Porocilo::nextDayStart (juce::Time (2024, 9, 27, 0, 30)), "2024-10-28 00:00:00");
    // The other clock change: this day is an hour short, and the month has to roll over as well.
    EXPECT_EQ (Porocilo::nextDayStart (juce::Time (2024, 2, 31, 0, 30)), "2024-04-01 00:00:00");
}

TEST_F (ReportsWindow, TwoCopiesOfAThreePageReportAnnounceSix)
{
    settings().setValue ("Porocilo:tip", 2);
    ThreePageWindow window;
    PageTarget target;
    VindorPrintSettings s;
    s.setDefaults ("printdialog");
    // Three pages in each of two copies make six, and that total is announced to the target. The
    // first page needs no break, so six pages come with five breaks.
    EXPECT_EQ (window.printCopies (target, s, 2), 6);
    EXPECT_EQ (target.announced, 6);
    EXPECT_EQ (target.newPages, 2 + 1 + 2);   // within each copy, and one between them
}

// Prints the same report twice, first to count and then to draw. Both passes must break pages at
// the same places, or a total taken from the first would not fit the second.
TEST_F (ReportsWindow, PagesAroundTheReportsTable)
{
    WindowWithTable window;
    choose (window, kFakeId);
    ASSERT_NE (window.getReport(), nullptr);
    ASSERT_EQ (window.getReport()->getNumRows(), 200);
    VindorPrintSettings s;
    s.setDefaults ("printdialog");
    PageTarget target;
    const auto area = target.getPageArea (true);
    // No output and a total of -1: this pass only counts and leaves the target's page breaks at
    // zero, so the check below sees the breaks of the drawing pass alone.
    const int counted = window.printReport (area, target, s, nullptr, -1);
    EXPECT_GT (counted, 2);
    EXPECT_EQ (window.printReport (area, target, s, &target, counted), counted);
    // The target already stands on its first page, so there is one break fewer than there are
    // pages.
    EXPECT_EQ (target.newPages, counted - 1);

    // A report that prints neither table nor statistics: footer, header, title and closing on one page.
    WindowWithFake formOnly;
    choose (formOnly, kFakeId);
    ASSERT_NE (formOnly.fake(), nullptr);
    EXPECT_EQ (formOnly.printReport (area, target, s, nullptr, -1), 1);
}

TEST_F (ReportsWindow, ExportGoesToTheTextOrAsksAboutTheGroup)
{
    WindowWithFake window;
    choose (window, kFakeId);
    ASSERT_NE (window.fake(), nullptr);
    // Prepared first, because an export from a report that is not prepared is refused with a
    // message and would never reach the journal.
    window.getPrepareButton()->triggerClick();
    wtest::pump (30);
    window.journal.clear();
    EXPECT_TRUE (window.buttonAction (ButtonCode::exportTable));
    // A report without a group export is exported directly, with no question.
    EXPECT_TRUE (answers.asked.empty());
    EXPECT_EQ (window.journal, juce::StringArray { "export" });

    window.fake()->groupExportOffered = true;
    // Pairs the scripted answer with the journal entry it must lead to: 2 exports the table, 1 the
    // group, and 0 exports nothing. The call still counts as handled for 0.
    const std::pair<int, const char*> cases[] = { { 0, nullptr }, { 2, "export" }, { 1, "group export" } };
    for (const auto& [answer, expected] : cases)
    {
        window.journal.clear();
        answers.then (answer);
        EXPECT_TRUE (window.buttonAction (ButtonCode::exportTable));
        EXPECT_EQ (window.journal, expected != nullptr ? juce::StringArray { expected } : juce::StringArray()) << answer;
    }
    EXPECT_EQ (answers.asked.size(), 3u);
    // A button code the window does not handle gives false, in contrast to a handled one that
    // ended without a result.
    EXPECT_FALSE (window.buttonAction (ButtonCode::history));
}

// Takes the path a person takes, from the main board through the list, the period and the prepare
// to the print dialog, so it also covers the wiring between these windows.
TEST_F (ReportsWindow, HarvestDeclarationFromTheBoardByClicks)
{
    auto board = wtest::openWiredBoard();
    auto* window = wtest::openFromBoard (*board, TRANS ("Porocila"));
    ASSERT_NE (window, nullptr);
    auto* reports = dynamic_cast<Porocilo*> (window->getAction());
    ASSERT_NE (reports, nullptr);
    ASSERT_NE (wtest::windowButton (*window, TRANS ("Print")), nullptr);
    ASSERT_NE (wtest::windowButton (*window, TRANS ("Export")), nullptr);

    // The harvest declaration is the list's first entry.
    auto* combo = wtest::findChild<juce::ComboBox> (*reports->getTipChoice());
    ASSERT_NE (combo, nullptr);
    // Index 0 is a position in the combo box and not a report id: the same report is remembered as
    // id 2 in other tests.
    combo->setSelectedItemIndex (0, juce::sendNotificationSync);
    wtest::pump (60);
    ASSERT_NE (dynamic_cast<TrgatevPorocilo*> (reports->getReport()), nullptr);
    reports->getStartCalendar()->setDateText ("2024-09-01");
    reports->getEndCalendar()->setDateText ("2024-10-31");
    reports->getPrepareButton()->triggerClick();
    wtest::pump (150);
    // The three harvests are those the grower test finds one party at a time for this period: 1
    // for the own company, 2 and 3 for the grower.
    EXPECT_EQ (reports->getReport()->getNumRows(), 3);
    EXPECT_FALSE (answers.progressTitles.isEmpty());   // the query ran behind the progress window

    window->setSize (1100, 600);
    wtest::pump (100);
    EXPECT_TRUE (wtest::writePng (wtest::snapshot (*window), "/tmp/vindoro-reports-window.png"));

    const juce::File pdfFolder = vtest::cupsPdfFolderOrSkip();
    // Without a print folder this part is left out, yet the board is still closed at the end of
    // the test.
    if (pdfFolder != juce::File())
    {
        wtest::windowButton (*window, TRANS ("Print"))->triggerClick();
        wtest::pump (150);
        auto* dialog = getPrintDialog (*reports);
        ASSERT_NE (dialog, nullptr);
        // A new Uuid makes the job title unique, so the wait below finds the PDF of this run and
        // not one left by an earlier run.
        const juce::String title = "trgatev-" + juce::Uuid().toString();
        dialog->getSettings().getValue ("printer") = vtest::cupsTestQueue();
        dialog->getSettings().getValue ("title") = title;
        // The dialog sits in a window of its own, held by currentChild. Its Print button sends the
        // job, while the button of the same name on the reports window only opened the dialog.
        auto* dialogWindow = dynamic_cast<VindorWindow*> (reports->currentChild.get());
        ASSERT_NE (dialogWindow, nullptr);
        wtest::windowButton (*dialogWindow, TRANS ("Print"))->triggerClick();
        wtest::pump (300);
        const juce::File pdf = vtest::waitForCupsPdf (pdfFolder, title);
        ASSERT_TRUE (pdf.existsAsFile()) << "the queue wrote no PDF of the declaration";
        const auto pages = vtest::renderPages (pdf, juce::File ("/tmp"), "vindoro-harvest-cups", 60);
        EXPECT_EQ (pages.size(), 5);
    }

    wtest::closeWiredBoard (board);
}

// Needs no database or window, only a report and a parent component, and so runs outside the
// fixture.
TEST (ReportProgressRun, ACancelAtOnceEndsTheRunUnsuccessfully)
{
    vtest::ScriptedAnswerer answers;
    answers.cancelProgressAfter (0);
    vtest::LogCapture log;
    // The runner is shared by all reports through a static setter, so the test sets it back to
    // null at the end to leave nothing installed for later tests.
    PorociloProgressThread::install();
    juce::Component parent;
    parent.setSize (300, 200);
    PorociloPogoj report;
    EXPECT_FALSE (report.launchProgressThread (&parent));
    // A cancelled run is reported twice, as false from the launch and as a thread result of 0.
    EXPECT_EQ (report.getThreadResult(), 0);
    EXPECT_TRUE (log.contains ("Exit called"));
    EXPECT_TRUE (log.contains ("exited here"));
    PorociloPogoj::setProgressRunner (nullptr);
}

TEST_F (ReportsWindow, AFailedPrintSaysWhyAndKeepsThePreparedReport)
{
    auto board = wtest::openWiredBoard();
    auto* window = wtest::openFromBoard (*board, TRANS ("Porocila"));
    ASSERT_NE (window, nullptr);
    auto* reports = dynamic_cast<Porocilo*> (window->getAction());
    ASSERT_NE (reports, nullptr);
    auto* combo = wtest::findChild<juce::ComboBox> (*reports->getTipChoice());
    ASSERT_NE (combo, nullptr);
    combo->setSelectedItemIndex (0, juce::sendNotificationSync);
    wtest::pump (60);
    reports->getStartCalendar()->setDateText ("2024-09-01");
    reports->getEndCalendar()->setDateText ("2024-10-31");
    reports->getPrepareButton()->triggerClick();
    wtest::pump (150);
    ASSERT_EQ (reports->getReport()->getNumRows(), 3);

    vtest::LogCapture log;
    wtest::windowButton (*window, TRANS ("Print"))->triggerClick();
    wtest::pump (150);
    auto* dialog = getPrintDialog (*reports);
    ASSERT_NE (dialog, nullptr);
    // A paper the print stream does not know: the job cannot even start, whatever queues exist.
    dialog->getSettings().getValue ("papersize") = 2;
    auto* dialogWindow = dynamic_cast<VindorWindow*> (reports->currentChild.get());
    ASSERT_NE (dialogWindow, nullptr);
    // Drops earlier questions so that the count below is that of the failed print alone.
    answers.asked.clear();
    wtest::windowButton (*dialogWindow, TRANS ("Print"))->triggerClick();   // Escape: back to the dialog
    wtest::pump (150);

    ASSERT_EQ (answers.asked.size(), 1u);
    const auto& said = answers.asked.front().message;
    EXPECT_TRUE (said.contains (TRANS ("Printer not OK!")) || said.contains (TRANS ("Print_Error_01"))) << said;
    // This fragment would show up if the message were put together with an empty reason.
    EXPECT_FALSE (said.contains (": .")) << said;
    EXPECT_EQ (reports->getReport()->getNumRows(), 3) << "the failed print keeps what was prepared";
    // The same pointer as before means that the dialog was kept, with its settings, and not closed
    // and opened again.
    EXPECT_EQ (getPrintDialog (*reports), dialog) << "the dialog stays open to fix the destination";

    wtest::windowButton (*dialogWindow, TRANS ("Cancel"))->triggerClick();
    wtest::pump (150);
    EXPECT_EQ (reports->getReport()->getNumRows(), 3);
    EXPECT_FALSE (log.contains ("kwindows index -1"));

    wtest::closeWiredBoard (board);
}

// A report that was printed or previewed stays on screen: the person may print it again, export
// it or read on, and would otherwise have to prepare it anew.
TEST_F (ReportsWindow, APrintedReportStaysOnScreen)
{
    vtest::PreviewCatcher previews;
    auto board = wtest::openWiredBoard();
    auto* window = wtest::openFromBoard (*board, TRANS ("Porocila"));
    ASSERT_NE (window, nullptr);
    auto* reports = dynamic_cast<Porocilo*> (window->getAction());
    ASSERT_NE (reports, nullptr);
    auto* combo = wtest::findChild<juce::ComboBox> (*reports->getTipChoice());
    ASSERT_NE (combo, nullptr);
    combo->setSelectedItemIndex (0, juce::sendNotificationSync);
    wtest::pump (60);
    reports->getStartCalendar()->setDateText ("2024-09-01");
    reports->getEndCalendar()->setDateText ("2024-10-31");
    reports->getPrepareButton()->triggerClick();
    wtest::pump (150);
    ASSERT_EQ (reports->getReport()->getNumRows(), 3);

    // A preview leaves the dialog open; the print closes it, and the report stays.
    wtest::windowButton (*window, TRANS ("Print"))->triggerClick();
    wtest::pump (150);
    // The pointer is used again for the print after the preview, which works only because a
    // preview leaves the dialog open. Once the print has closed the dialog it must not be used.
    auto* dialogWindow = dynamic_cast<VindorWindow*> (reports->currentChild.get());
    ASSERT_NE (dialogWindow, nullptr);
    wtest::windowButton (*dialogWindow, TRANS ("Preview"))->triggerClick();
    wtest::pump (300);
    ASSERT_EQ (previews.opened.size(), 1);
    EXPECT_EQ (reports->getReport()->getNumRows(), 3);

    const juce::File pdfFolder = vtest::cupsPdfFolderOrSkip();
    if (pdfFolder != juce::File())
    {
        auto* dialog = getPrintDialog (*reports);
        ASSERT_NE (dialog, nullptr);
        const juce::String title = "kept-" + juce::Uuid().toString();
        dialog->getSettings().getValue ("printer") = vtest::cupsTestQueue();
        dialog->getSettings().getValue ("title") = title;
        wtest::windowButton (*dialogWindow, TRANS ("Print"))->triggerClick();
        wtest::pump (300);
        EXPECT_TRUE (vtest::waitForCupsPdf (pdfFolder, title).existsAsFile());
        EXPECT_EQ (reports->currentChild.get(), nullptr) << "the dialog closed after the print";
        EXPECT_EQ (reports->getReport()->getNumRows(), 3) << "the printed report stays on screen";
    }

    wtest::closeWiredBoard (board);
}

// A report chosen in the list shows nothing (no title, no period) and is neither printed nor
// exported until it is prepared, and a period that ends before it starts is not prepared: the
// window says so, as it says what is missing when print or export is asked for too early.
TEST_F (ReportsWindow, AChosenReportIsShownOnlyOncePreparedForAValidPeriod)
{
    // Starts on another report, so that choosing kFakeId is a real change that builds the fake
    // one.
    settings().setValue ("Porocilo:tip", 2);
    WindowWithFake window;
    // The title strip is read from a snapshot, which needs a window with a real size.
    window.setSize (1200, 700);
    choose (window, kFakeId);
    ASSERT_NE (window.fake(), nullptr);
    // Gives the report a title before it is prepared, so an empty strip shows that the window
    // holds the title back and not that there is none.
    window.fake()->setNaslov ("Porocilo od 13.12.2026 do 12.12.2026");
    // The strip above the report where the window writes the report's title.
    const auto titleStrip = [&window]
    {
        const auto area = window.getReportBounds();
        const auto picture = window.createComponentSnapshot ({ area.getX(), area.getY() - 24, area.getWidth(), 24 });
        juce::StringArray colours;
        for (int y = 0; y < picture.getHeight(); ++y)
            for (int x = 0; x < picture.getWidth(); ++x)
                colours.addIfNotAlreadyThere (picture.getPixelAt (x, y).toDisplayString (true));
        return colours.size();
    };
    // Tries print and export in turn. Both must count as handled, open no dialog, export nothing
    // and ask exactly once with the given text. A failed ASSERT leaves only this lambda, so the
    // test itself goes on.
    const auto refused = [&] (const char* why)
    {
        for (int code : { ButtonCode::print, ButtonCode::exportTable })
        {
            SCOPED_TRACE (code);
            answers.asked.clear();
            window.journal.clear();
            EXPECT_TRUE (window.buttonAction (code));
            EXPECT_EQ (window.currentChild.get(), nullptr) << "a print dialog opened";
            EXPECT_FALSE (window.journal.contains ("export"));
            ASSERT_EQ (answers.asked.size(), 1u);
            EXPECT_EQ (answers.asked[0].message, TRANS (why));
        }
    };
    EXPECT_EQ (titleStrip(), 1) << "a title over a report not prepared";
    refused ("porocilo_ni_pripravljeno");

    window.getStartCalendar()->setDateText ("2026-12-13");
    window.getEndCalendar()->setDateText ("2026-12-12");
    answers.asked.clear();
    window.journal.clear();
    window.getPrepareButton()->triggerClick();
    wtest::pump (30);
    ASSERT_EQ (answers.asked.size(), 1u);
    EXPECT_EQ (answers.asked[0].message, TRANS ("porocilo_obdobje_napacno"));
    // The report must not be loaded for the reversed period, and the refusals that follow show
    // that the window still treats it as not prepared.
    EXPECT_FALSE (window.journal.contains ("reload threaded 1 limit -1")) << window.journal.joinIntoString (" | ");
    EXPECT_EQ (titleStrip(), 1);
    refused ("porocilo_ni_pripravljeno");

    // A day long period is a period.
    window.getEndCalendar()->setDateText ("2026-12-13");
    answers.asked.clear();
    window.journal.clear();
    window.getPrepareButton()->triggerClick();
    wtest::pump (30);
    EXPECT_TRUE (answers.asked.empty());
    EXPECT_TRUE (window.journal.contains ("reload threaded 1 limit -1")) << window.journal.joinIntoString (" | ");
    EXPECT_GT (titleStrip(), 1) << "no title over the prepared report";
    window.journal.clear();
    EXPECT_TRUE (window.buttonAction (ButtonCode::exportTable));
    EXPECT_EQ (window.journal, juce::StringArray { "export" });

    // Another report chosen is not prepared again until asked.
    choose (window, 2);
    choose (window, kFakeId);
    refused ("porocilo_ni_pripravljeno");
}
