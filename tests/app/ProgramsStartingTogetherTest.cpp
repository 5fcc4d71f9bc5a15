// Workstations whose settings name one database file, each running the program itself on a screen
// of its own, started together on an older schema and answered as the people at them answer: the
// announcement read, the backup offer declined on every workstation at the same moment, the
// progress waited for, the closing words read. The upgrade runs once, the file ends with the rows
// the program leaves when it runs alone on it, and every workstation opens its main window having
// been told what happened, also when one of them is killed in the middle of the run and started
// again.
#include "support/ProgramOnScreen.h"
#include "support/TestSupport.h"
#include "support/UpgradeTestSupport.h"
#include "upgrade/UpgradeChain.h"

#include <gtest/gtest.h>

#include <csignal>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <utility>
#include <vector>
#include <sys/wait.h>

namespace programs_together
{
using juce::File;
using juce::String;
using juce::StringArray;
using vindoro::UpgradeChain;

// How long a whole start of several workstations may take on a loaded machine under the sanitizers.
constexpr juce::uint32 kStartsLimitMs = 300000;
// A main window asked to close and still standing is asked again after this long.
constexpr juce::uint32 kAskAgainMs = 10000;

const char* const kSchemaClosing = "<UpdateDBProgressThread::threadComplete> ";
const char* const kMaintenanceClosing = "<UpdateDBMProgressThread::threadComplete> ";
const char* const kFirstStep = "Updating database from v.";
const char* const kMainWindow = "launching mainwindow";

/** The program's words in its shipped language, as the person at it reads them. */
String slovenian (const char* text)
{
    static const juce::LocalisedStrings words (vtest::resourcesFolder().getChildFile ("slovensko.txt"), false);
    return words.translate (text);
}

/** What a log says after `tag`, one line each, in the order said. */
StringArray saidAfter (const String& log, const char* tag)
{
    StringArray said;
    for (const auto& line : StringArray::fromLines (log))
        if (line.contains (tag))
            said.add (line.fromFirstOccurrenceOf (tag, false, false));
    return said;
}

/** The person at a workstation: what its program shows is answered at every look as they would
    answer it. The backup offer is declined only once `released`; until then it stands on the
    screen. */
class Person
{
public:
    /** One look at the windows of `pid`, the program's log read by `readLog` after them. */
    void look (ptest::XSession& x, pid_t pid, const std::function<String()>& readLog, bool released)
    {
        // The windows first, the log after them: the program logs a run's closing words before
        // their box comes, so every box listed here has its words in the log read next. The log
        // read first, a box that came between the read and the listing was taken for the run's
        // progress and waited on for ever.
        std::vector<std::pair<::Window, String>> shown;
        for (auto window : x.windowsOf (pid))
            shown.emplace_back (window, x.titleOf (window));
        const auto log = readLog();
        for (const auto& [window, title] : shown)
        {
            if (title == slovenian ("Choose a file to save..."))
            {
                offered = true;
                if (released)
                    x.pressKey (window, XK_Escape);
            }
            else if (title == slovenian ("Napaka"))
            {
                x.pressReturn (window);
            }
            else if (title == slovenian ("Database update") || title == slovenian ("Database manteinance"))
            {
                // Until the run's closing words are logged, a window of the run's title after the
                // backup offer is its progress, which a person waits on.
                const bool closed = log.contains (title == slovenian ("Database update") ? kSchemaClosing : kMaintenanceClosing);
                if (offered && (! closed || progressWindows.count (window) > 0))
                    progressWindows.insert (window);
                else
                    x.pressReturn (window); // the announcement before the offer, or the closing words
            }
            else if (title.startsWith ("Vindoro") && log.contains (kMainWindow))
            {
                // The main window is final once start-up has logged it: the person has seen it,
                // and closes the program.
                const auto now = juce::Time::getMillisecondCounter();
                if (mainWindow == 0 || now - closeAskedAt > kAskAgainMs)
                {
                    mainWindow = window;
                    closeAskedAt = now;
                    x.requestClose (window);
                }
            }
        }
    }

    bool offered = false;
    ::Window mainWindow = 0;

private:
    juce::uint32 closeAskedAt = 0;
    std::set<::Window> progressWindows;
};

/** One workstation: a home of its own whose settings name the shared file (a log asked for, where
    the program writes what it closed its runs with), a screen of its own, and the program on it,
    answered by the person at it. */
class Workstation
{
public:
    explicit Workstation (const File& database) : screen (ptest::programScreen())
    {
        if (! common.createDirectory())
            return;
        juce::PropertiesFile::Options options;
        options.storageFormat = juce::PropertiesFile::storeAsXML;
        juce::PropertiesFile settings (common.getChildFile ("Vindoro.settings"), options);
        settings.setValue ("logger_mode", 2);
        settings.setValue ("dbfilename", database.getFullPathName());
        settings.setValue ("resourcespath", vtest::resourcesFolder().getFullPathName());
        ready = settings.saveIfNeeded();
    }

    ~Workstation()
    {
        if (pid > 0)
            ptest::waitForExit (pid, 0);
    }

    /** Why it cannot be started; empty when it can. */
    String whyNot() const
    {
        if (! screen.program.existsAsFile())
            return "the program is not built";
        if (screen.session == nullptr)
            return "cannot start and reach a private X server";
        return ready ? String() : "the settings were not written";
    }

    bool start()
    {
        person = {};
        ended = false;
        pid = ptest::startProgram (screen, home, config);
        return pid > 0;
    }

    /** One look at its screen by the person at it. */
    void look (bool released)
    {
        if (pid <= 0)
            return;
        if (waitpid (pid, &status, WNOHANG) == pid)
        {
            pid = -1;
            ended = true;
            return;
        }
        person.look (*screen.session, pid, [this] { return logText(); }, released);
    }

    /** Killed now, wherever it is, its log put aside: a start after it writes a log of its own. */
    void kill()
    {
        if (pid > 0)
            ptest::waitForExit (pid, 0);
        pid = -1;
        killedLog << logText();
        logFile().deleteFile();
    }

    bool running() const { return pid > 0; }
    bool offered() const { return person.offered; }
    bool endedWell() const { return ended && WIFEXITED (status) && WEXITSTATUS (status) == 0; }
    bool reachedMainWindow() const { return person.mainWindow != 0; }
    File logFile() const { return common.getChildFile ("Vindoro.log"); }
    String logText() const { return logFile().loadFileAsString(); }

    /** Where it stands, for a failure's message. */
    String state()
    {
        String text;
        text << "workstation " << home.getFullPathName() << (pid > 0 ? " running, its windows: " + screen.session->titlesOf (pid) : " ended, status " + String (status))
             << "\n-- its log ends:\n" << logText().getLastCharacters (2000) << "\n-- its output ends:\n"
             << home.getChildFile ("output.txt").loadFileAsString().getLastCharacters (2000) << "\n";
        return text;
    }

    String killedLog; // what it logged before it was killed

private:
    ptest::ProgramScreen screen;
    vtest::TempFolder temp;
    const File home = temp.file ("home"), config = home.getChildFile (".config"), common = config.getChildFile ("Vindoro");
    bool ready = false;
    pid_t pid = -1;
    int status = 0;
    bool ended = false;
    Person person;
};

/** The number of the first line of `log` that holds `text`, or -1. */
int firstLineWith (const String& log, const char* text)
{
    const auto lines = StringArray::fromLines (log);
    for (int i = 0; i < lines.size(); ++i)
        if (lines[i].contains (text))
            return i;
    return -1;
}

/** Lines of a log from the first step of its upgrade to the run's closing words: how far into
    the run a kill may come. */
int runLines (const String& log)
{
    const int first = firstLineWith (log, kFirstStep), last = firstLineWith (log, kSchemaClosing);
    return first >= 0 && last > first ? last - first : 0;
}

/** Drives the workstations until every one has ended: each is released from its backup offer once
    all of them show theirs. With `killAfter` above 0, the first whose upgrade has begun a step is
    killed once its log has grown by so many lines past that step, and started again at once.
    Empty when all ended within the limit, else where each stood. */
String drive (std::vector<std::unique_ptr<Workstation>>& stations, int killAfter, bool& killed)
{
    killed = false;
    Workstation* victim = nullptr;
    int victimFrom = 0;
    bool released = false;
    const auto start = juce::Time::getMillisecondCounter();
    for (;;)
    {
        bool anyRunning = false, allOffered = true;
        for (auto& station : stations)
        {
            station->look (released);
            anyRunning = anyRunning || station->running();
            allOffered = allOffered && (station->offered() || ! station->running());
        }
        if (! anyRunning)
            return {};
        // Together: no workstation's answer goes before every one has read the version and shows its offer.
        released = released || allOffered;

        if (killAfter > 0 && ! killed)
        {
            if (victim == nullptr)
                for (auto& station : stations)
                    if (const auto from = firstLineWith (station->logText(), kFirstStep); station->running() && from >= 0)
                    {
                        victim = station.get();
                        victimFrom = from;
                        break;
                    }
            if (victim != nullptr && victim->running()
                && StringArray::fromLines (victim->logText()).size() >= victimFrom + killAfter)
            {
                victim->kill();
                killed = true;
                if (! victim->start())
                    return "the killed workstation did not start again";
            }
        }

        if (juce::Time::getMillisecondCounter() - start > kStartsLimitMs)
        {
            String where;
            for (auto& station : stations)
                where << station->state();
            return where;
        }
        juce::Thread::sleep (20);
    }
}

/** What the program run alone on a file of a version leaves in it and says. */
struct Alone
{
    StringArray rows;
    String log;
};

/** Per starting version, once for the suite: a start of the program takes several seconds. */
const Alone& aloneFrom (int version)
{
    static vtest::TempFolder files;
    static std::map<int, Alone> known;
    if (auto found = known.find (version); found != known.end())
        return found->second;

    vtest::UpgradeDb db (vtest::upgradeFileAt (version, files));
    std::vector<std::unique_ptr<Workstation>> one;
    one.push_back (std::make_unique<Workstation> (db.file()));
    Alone alone;
    bool killed = false;
    EXPECT_EQ (one[0]->whyNot(), String());
    if (one[0]->whyNot().isEmpty() && one[0]->start())
    {
        const auto where = drive (one, 0, killed);
        EXPECT_TRUE (where.isEmpty()) << where;
        EXPECT_TRUE (one[0]->endedWell() && one[0]->reachedMainWindow()) << one[0]->state();
    }
    alone.rows = vtest::everything (db);
    alone.log = one[0]->logText();
    EXPECT_EQ (db.version(), UpgradeChain::kSchemaVersion);
    EXPECT_EQ (db.level(), UpgradeChain::kMaintenanceLevel);
    return known[version] = alone;
}

using Start = vtest::TogetherStart;

void startTogether (const Start& s)
{
    SCOPED_TRACE (s.describe());
    const Alone& alone = aloneFrom (s.version);
    ASSERT_EQ (saidAfter (alone.log, kSchemaClosing), StringArray (slovenian ("Database update successful"))) << alone.log.getLastCharacters (3000);
    const int linesOfTheRun = runLines (alone.log);
    ASSERT_GT (linesOfTheRun, 0);

    vtest::TempFolder files;
    vtest::UpgradeDb db (vtest::upgradeFileAt (s.version, files));
    std::vector<std::unique_ptr<Workstation>> stations;
    for (int i = 0; i < s.workstations; ++i)
    {
        stations.push_back (std::make_unique<Workstation> (db.file()));
        if (const auto why = stations.back()->whyNot(); why.isNotEmpty())
            GTEST_SKIP() << why;
    }
    for (auto& station : stations)
        ASSERT_TRUE (station->start());

    std::mt19937 random (s.seed);
    const int killAfter = s.killOne ? 1 + (int) (random() % (unsigned) linesOfTheRun) : 0;
    bool killed = false;
    const auto where = drive (stations, killAfter, killed);
    ASSERT_TRUE (where.isEmpty()) << where;
    SCOPED_TRACE (s.killOne ? "killed after " + String (killAfter) + " lines of its run: " + (killed ? "yes" : "it had ended") : String());

    const auto updated = slovenian ("Database update successful"), updatedElsewhere = slovenian ("Another workstation has brought the database up to date.");
    const auto maintained = slovenian ("Database manteinance successful");
    int updates = 0, maintenances = 0;
    for (auto& station : stations)
    {
        SCOPED_TRACE (station->state());
        EXPECT_TRUE (station->reachedMainWindow());
        EXPECT_TRUE (station->endedWell());
        // One true word on the update: it ran it, or another workstation did. One started again
        // after the others had finished finds the file current and is told nothing.
        const auto log = station->logText();
        // A run the killed workstation finished before its kill counts as a run.
        for (const auto& said : saidAfter (station->killedLog, kSchemaClosing))
            updates += said == updated ? 1 : 0;
        for (const auto& said : saidAfter (station->killedLog, kMaintenanceClosing))
            maintenances += said == maintained ? 1 : 0;
        const auto onUpdate = saidAfter (log, kSchemaClosing), onMaintenance = saidAfter (log, kMaintenanceClosing);
        if (killed)
            EXPECT_LE (onUpdate.size(), 1);
        else
            EXPECT_EQ (onUpdate.size(), 1);
        for (const auto& said : onUpdate)
        {
            EXPECT_TRUE (said == updated || said == updatedElsewhere) << said;
            updates += said == updated ? 1 : 0;
        }
        EXPECT_LE (onMaintenance.size(), 1);
        for (const auto& said : onMaintenance)
        {
            EXPECT_TRUE (said == maintained || said == updatedElsewhere) << said;
            maintenances += said == maintained ? 1 : 0;
        }
    }
    // One run of each chain. A workstation killed after its run committed and before it said so
    // leaves the others nothing to run and itself no words.
    if (killed)
    {
        EXPECT_LE (updates, 1);
        EXPECT_LE (maintenances, 1);
    }
    else
    {
        EXPECT_EQ (updates, 1);
        EXPECT_EQ (maintenances, 1);
    }
    EXPECT_EQ (db.value ("PRAGMA integrity_check"), "ok");
    EXPECT_EQ (db.version(), UpgradeChain::kSchemaVersion);
    EXPECT_EQ (db.level(), UpgradeChain::kMaintenanceLevel);
    EXPECT_EQ (vtest::everything (db), alone.rows);
}

/** CI's fixed cases, or with VINDORO_PROGRAMS_TOGETHER_SEEDS=n every count of workstations from
    each version and the kill drawn by n seeds from VINDORO_PROGRAMS_TOGETHER_FIRST_SEED (default 1). */
std::vector<Start> cases (std::vector<Start> fixed, bool killOne)
{
    const auto* asked = std::getenv ("VINDORO_PROGRAMS_TOGETHER_SEEDS");
    if (asked == nullptr)
        return fixed;
    const auto* from = std::getenv ("VINDORO_PROGRAMS_TOGETHER_FIRST_SEED");
    const unsigned first = from != nullptr ? (unsigned) std::atoi (from) : 1u;
    std::vector<Start> all;
    for (unsigned seed = first; seed < first + (unsigned) std::max (1, std::atoi (asked)); ++seed)
        for (int version : { 20, 47 })
            for (int workstations : { 2, 3 })
                if (killOne || seed == first)
                    all.push_back ({ version, workstations, killOne, seed });
    return all;
}

/** The program's side of a screen, played by the test: top-level windows of one process shown
    and put away at once, each taking note of the keys sent to it. */
class PlayedProgram
{
public:
    explicit PlayedProgram (const String& displayName) : display (XOpenDisplay (displayName.toRawUTF8())) {}
    ~PlayedProgram()
    {
        if (display != nullptr)
            XCloseDisplay (display);
    }
    bool isOpen() const { return display != nullptr; }

    ::Window show (const String& title)
    {
        const auto window = XCreateSimpleWindow (display, DefaultRootWindow (display), 0, 0, 300, 120, 0, 0, 0);
        const unsigned long processId = (unsigned long) pid;
        XChangeProperty (display, window, XInternAtom (display, "_NET_WM_PID", kFalse), XA_CARDINAL, 32, PropModeReplace,
                         reinterpret_cast<const unsigned char*> (&processId), 1);
        XChangeProperty (display, window, XA_WM_NAME, XInternAtom (display, "UTF8_STRING", kFalse), 8, PropModeReplace,
                         reinterpret_cast<const unsigned char*> (title.toRawUTF8()), (int) title.getNumBytesAsUTF8());
        XSelectInput (display, window, KeyPressMask);
        XMapWindow (display, window);
        XSync (display, kFalse);
        return window;
    }

    void putAway (::Window window)
    {
        XUnmapWindow (display, window);
        XSync (display, kFalse);
    }

    /** The keys pressed in `window` since the last call. */
    std::vector<KeySym> keysTo (::Window window)
    {
        std::vector<KeySym> keys;
        XSync (display, kFalse);
        XEvent event {};
        while (window != 0 && XCheckWindowEvent (display, window, KeyPressMask, &event) != 0)
            keys.push_back (XLookupKeysym (&event.xkey, 0));
        return keys;
    }

    const pid_t pid = getpid();

private:
    static constexpr int kFalse = 0;
    ::Display* display;
};

/** How a run of the upgrade ends as the person looks at it. */
struct RunEnd
{
    const char* name;
    const char* title;
    const char* closing;
    bool progressShown;   // else the run ended within the moment before its window comes
    bool duringLogRead;   // the run ends while the person reads the log, else between two looks
};
} // namespace programs_together

// Each start is several seconds of the program's own waits: CI runs a handful of starts per test.
TEST (ProgramsStartingTogether, FromAnOldSchemaTheUpgradeRunsOnce)
{
    for (const auto& s : programs_together::cases ({ { 20, 3, false, 0 } }, false))
        if (s.version == 20)
            programs_together::startTogether (s);
}

TEST (ProgramsStartingTogether, FromTheVersionBeforeTheLastTheStepRunsOnce)
{
    for (const auto& s : programs_together::cases ({ { 47, 2, false, 0 } }, false))
        if (s.version == 47)
            programs_together::startTogether (s);
}

TEST (ProgramsStartingTogether, OneKilledInItsRunAndStartedAgainLeavesTheRowsOfOneRun)
{
    for (const auto& s : programs_together::cases ({ { 20, 2, true, 1u }, { 47, 3, true, 2u } }, true))
        programs_together::startTogether (s);
}

// The person answers a run's closing box however its coming falls among their looks: a box taken
// for the run's progress is waited on for ever, and the start stands still with the box up.
TEST (PersonAtAnUpgrade, AnswersTheClosingBoxAndNeverTheProgress)
{
    using namespace programs_together;
    const RunEnd ends[] = {
        { "schema run ends while the log is read", "Database update", kSchemaClosing, true, true },
        { "schema run without its window ends while the log is read", "Database update", kSchemaClosing, false, true },
        { "maintenance run ends while the log is read", "Database manteinance", kMaintenanceClosing, true, true },
        { "schema run ends between two looks", "Database update", kSchemaClosing, true, false },
    };
    for (const auto& end : ends)
    {
        SCOPED_TRACE (end.name);
        ptest::PrivateXServer server;
        if (server.name.isEmpty())
            GTEST_SKIP() << "cannot start a private X server";
        ptest::XSession x (server.name);
        PlayedProgram program (server.name);
        ASSERT_TRUE (x.isOpen() && program.isOpen());

        String log = String (kFirstStep) + "20\n";
        std::function<void()> atTheRead;
        const auto readLog = [&]
        {
            const auto read = log;
            if (auto step = std::exchange (atTheRead, {}))
                step();
            return read;
        };

        const auto offer = program.show (slovenian ("Choose a file to save..."));
        Person person;
        person.look (x, program.pid, readLog, true);
        ASSERT_TRUE (person.offered);
        EXPECT_EQ (program.keysTo (offer), std::vector<KeySym> { XK_Escape });
        program.putAway (offer);

        ::Window progress = 0, box = 0;
        if (end.progressShown)
        {
            progress = program.show (slovenian (end.title));
            person.look (x, program.pid, readLog, true);
        }
        // As the program ends a run: its progress put away, the closing words logged, their box shown.
        const auto endTheRun = [&]
        {
            if (progress != 0)
                program.putAway (progress);
            log << String (end.closing) << slovenian ("Database update successful") << "\n";
            box = program.show (slovenian (end.title));
        };
        if (end.duringLogRead)
            atTheRead = endTheRun;
        else
            endTheRun();
        for (int look = 0; look < 3; ++look)
            person.look (x, program.pid, readLog, true);

        EXPECT_TRUE (program.keysTo (progress).empty());
        const auto keys = program.keysTo (box);
        EXPECT_FALSE (keys.empty());
        EXPECT_TRUE (std::all_of (keys.begin(), keys.end(), [] (KeySym k) { return k == XK_Return; }));
    }
}
