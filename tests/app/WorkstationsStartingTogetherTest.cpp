// Workstations whose settings name one database file, started together on an older schema, each
// a process of its own running start-up's checks: the upgrade runs once, on the version the run
// finds under the write lock, the file ends with the rows of an upgrade that ran alone, and every
// workstation opens it at the current version having been told what happened, also when one of
// them is killed in the middle of its run and started again.
#include "app/DatabaseStartupChecks.h"
#include "support/ChosenFile.h"
#include "support/ScriptedAnswerer.h"
#include "support/TestChild.h"
#include "support/UpgradeTestSupport.h"
#include "upgrade/UpgradeChain.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <random>

using vindoro::UpgradeChain;

namespace
{
constexpr const char* kWorkstationChild = "WorkstationsStartingTogetherChild.DISABLED_StartsOnTheNamedFile";
constexpr const char* kDbVariable = "VINDORO_SHARED_DB";
constexpr const char* kResourcesVariable = "VINDORO_SHARED_RESOURCES";
constexpr const char* kToldVariable = "VINDORO_SHARED_TOLD";   // the folder each workstation writes what it was told into

const juce::String kUpdated = "Database update: Database update successful";
const juce::String kMaintained = "Database manteinance: Database manteinance successful";
const juce::String kUpdatedElsewhere = "Database update: Another workstation has brought the database up to date.";
const juce::String kMaintainedElsewhere = "Database manteinance: Another workstation has brought the database up to date.";

/** In the child: a workstation's start-up on the named file, nobody at the keyboard (every box
    answered, the backup declined), begun the moment the parent says go on the standard input.
    What it was told, and whether it opened, goes to a file named after its process. */
void startAsAWorkstation()
{
    const char* database = std::getenv (kDbVariable);
    const char* resources = std::getenv (kResourcesVariable);
    const char* toldFolder = std::getenv (kToldVariable);
    ASSERT_TRUE (database != nullptr && resources != nullptr && toldFolder != nullptr);
    vtest::TestSettings settings;
    settings.user().setValue ("dbfilename", juce::String::fromUTF8 (database));
    settings.user().setValue ("resourcespath", juce::String::fromUTF8 (resources));
    vtest::ScriptedAnswerer answers;
    dbtest::ChosenFile noBackup { juce::File() };

    // Ready: the parent says go once every workstation is, so none is still loading while another
    // has finished.
    juce::File (juce::String::fromUTF8 (toldFolder)).getChildFile (juce::String (getpid()) + ".ready").create();
    char go = 0;
    ASSERT_EQ (::read (0, &go, 1), 1);
    vtest::LogMarks marks;
    const auto outcome = DatabaseStartupChecks::run();

    juce::StringArray told;
    for (auto& question : answers.asked)
        told.add (question.title + ": " + question.message);
    told.add (outcome == DatabaseStartupChecks::Outcome::goOn ? "opened" : "closed");
    juce::File (juce::String::fromUTF8 (toldFolder)).getChildFile (juce::String (getpid())).replaceWithText (told.joinIntoString ("\n"));
}

/** One workstation: its process, held at the start until `go`. A program of its own, as the
    workstation's is: a copy forked from the test program would share that one's connection to
    the window system, which the progress windows use. */
class Workstation
{
public:
    explicit Workstation (bool quiet)
    {
        int ends[2];
        if (pipe2 (ends, O_CLOEXEC) != 0)
            return;
        child = std::make_unique<vtest::TestChild> (kWorkstationChild, quiet, ends[0]);
        close (ends[0]);
        start = ends[1];
    }
    ~Workstation()
    {
        if (start >= 0)
            close (start);
    }

    void go()
    {
        [[maybe_unused]] const auto written = ::write (start, "g", 1);
        close (start);
        start = -1;
    }

    std::unique_ptr<vtest::TestChild> child;
    pid_t pid = -1;
    bool killed = false;
    bool endedWell = false;

private:
    int start = -1;
};

/** The files of one test: the file the workstations share, and where they say what they were told. */
class SharedFile
{
public:
    explicit SharedFile (const juce::File& startingFile) : db (startingFile)
    {
        setenv (kDbVariable, db.file().getFullPathName().toRawUTF8(), 1);
        setenv (kResourcesVariable, vtest::resourcesFolder().getFullPathName().toRawUTF8(), 1);
        setenv (kToldVariable, told.get().getFullPathName().toRawUTF8(), 1);
    }

    /** Waits until the workstation of process `pid` is ready to start. */
    bool awaitReady (pid_t pid) const
    {
        const auto ready = told.get().getChildFile (juce::String (pid) + ".ready");
        const auto until = juce::Time::getMillisecondCounter() + 120000;
        while (! ready.existsAsFile() && juce::Time::getMillisecondCounter() < until)
            juce::Thread::sleep (10);
        return ready.existsAsFile();
    }

    /** What the workstation of process `pid` was told, one box a line, then "opened" or "closed". */
    juce::StringArray toldTo (pid_t pid) const
    {
        return juce::StringArray::fromLines (told.get().getChildFile (juce::String (pid)).loadFileAsString());
    }

    vtest::UpgradeDb db;
    vtest::TempFolder told;
};

/** What one workstation alone on the file leaves and is told, and how many marks its start makes. */
struct Alone
{
    juce::StringArray rows;
    juce::StringArray told;
    int marks = 0;
};

/** Per starting version, once for the suite: a start alone takes several seconds. */
const Alone& aloneFrom (int version)
{
    static vtest::TempFolder files;
    static std::map<int, Alone> known;
    if (auto found = known.find (version); found != known.end())
        return found->second;

    SharedFile shared (vtest::upgradeFileAt (version, files));
    Alone alone;
    Workstation one (false);
    EXPECT_TRUE (one.child->started());
    one.pid = one.child->processId();
    one.go();
    EXPECT_FALSE (one.child->awaitMarks (1 << 30, &alone.marks));
    EXPECT_TRUE (one.child->wait()) << one.child->lastWords();
    alone.rows = vtest::everything (shared.db);
    alone.told = shared.toldTo (one.pid);
    EXPECT_EQ (shared.db.version(), UpgradeChain::kSchemaVersion);
    EXPECT_EQ (shared.db.level(), UpgradeChain::kMaintenanceLevel);
    return known[version] = alone;
}

using Start = vtest::TogetherStart;

void startTogether (const Start& s)
{
    SCOPED_TRACE (s.describe());
    const Alone& alone = aloneFrom (s.version);
    ASSERT_TRUE (alone.told.contains (kUpdated)) << alone.told.joinIntoString ("\n");
    ASSERT_GT (alone.marks, 20);

    vtest::TempFolder files;
    SharedFile shared (vtest::upgradeFileAt (s.version, files));
    std::vector<std::unique_ptr<Workstation>> stations;
    for (int i = 0; i < s.workstations; ++i)
    {
        // Only the one to be killed is read: it is killed after so many marks of its own.
        stations.push_back (std::make_unique<Workstation> (! (s.killOne && i == 0)));
        ASSERT_TRUE (stations.back()->child->started());
        stations.back()->pid = stations.back()->child->processId();
    }
    for (auto& station : stations)
        ASSERT_TRUE (shared.awaitReady (station->pid)) << station->child->lastWords();
    for (auto& station : stations)
        station->go();

    if (s.killOne)
    {
        std::mt19937 random (s.seed);
        const int at = 1 + (int) (random() % (unsigned) alone.marks);
        auto& victim = *stations.front();
        // False when it ended well before so many marks: it has been waited for then.
        victim.killed = victim.child->killAfter (at);
        victim.endedWell = ! victim.killed;
        SCOPED_TRACE ("killed after " + juce::String (at) + " marks: " + juce::String (victim.killed ? "yes" : "it had ended"));
        // The workstation is started again at once, while the others still run.
        stations.push_back (std::make_unique<Workstation> (true));
        ASSERT_TRUE (stations.back()->child->started());
        stations.back()->pid = stations.back()->child->processId();
        stations.back()->go();
    }

    int updated = 0, maintained = 0;
    for (auto& station : stations)
    {
        if (station->killed)
            continue;
        if (! station->endedWell)
            EXPECT_TRUE (station->child->wait()) << station->child->lastWords();
        const auto told = shared.toldTo (station->pid);
        SCOPED_TRACE ("workstation " + juce::String (station->pid) + " was told:\n" + told.joinIntoString ("\n"));
        EXPECT_EQ (told[told.size() - 1], "opened");
        // The announcement, then one true word on the update: it ran it, or another workstation did.
        juce::StringArray onUpdate, onMaintenance;
        for (auto& line : told)
        {
            if (line.startsWith ("Database update: ") && line != "Database update: ERROR.MAIN.005")
                onUpdate.add (line);
            if (line.startsWith ("Database manteinance: ") && line != "Database manteinance: ERROR.MAIN.005")
                onMaintenance.add (line);
        }
        // One started again after the others had finished finds the file current and is told nothing.
        if (s.killOne)
            ASSERT_LE (onUpdate.size(), 1);
        else
            ASSERT_EQ (onUpdate.size(), 1);
        if (! onUpdate.isEmpty())
        {
            EXPECT_TRUE (onUpdate[0] == kUpdated || onUpdate[0] == kUpdatedElsewhere);
            updated += onUpdate[0] == kUpdated ? 1 : 0;
        }
        // Maintenance that another workstation finished before this one read its level is not offered at all.
        EXPECT_LE (onMaintenance.size(), 1);
        if (! onMaintenance.isEmpty())
        {
            EXPECT_TRUE (onMaintenance[0] == kMaintained || onMaintenance[0] == kMaintainedElsewhere);
            maintained += onMaintenance[0] == kMaintained ? 1 : 0;
        }
    }
    // One run of each chain, unless the killed workstation finished one before it was killed.
    if (s.killOne)
    {
        EXPECT_LE (updated, 1);
        EXPECT_LE (maintained, 1);
    }
    else
    {
        EXPECT_EQ (updated, 1);
        EXPECT_EQ (maintained, 1);
    }
    EXPECT_EQ (shared.db.value ("PRAGMA integrity_check"), "ok");
    EXPECT_EQ (shared.db.version(), UpgradeChain::kSchemaVersion);
    EXPECT_EQ (shared.db.level(), UpgradeChain::kMaintenanceLevel);
    EXPECT_EQ (vtest::everything (shared.db), alone.rows);
}
} // namespace

// Run only as a child of the tests below, which name the file in the environment.
TEST (WorkstationsStartingTogetherChild, DISABLED_StartsOnTheNamedFile)
{
    startAsAWorkstation();
}

// Each start is a few seconds of waits the progress windows make: a handful of starts per test.
TEST (WorkstationsStartingTogether, FromAnOldSchemaTheUpgradeRunsOnce)
{
    for (const auto& s : { Start { 20, 2, false, 0 }, Start { 20, 3, false, 0 } })
        startTogether (s);
}

TEST (WorkstationsStartingTogether, FromTheVersionBeforeTheLastTheStepRunsOnce)
{
    for (const auto& s : { Start { 47, 2, false, 0 }, Start { 47, 3, false, 0 } })
        startTogether (s);
}

TEST (WorkstationsStartingTogether, OneKilledAndStartedAgainLeavesTheRowsOfOneRun)
{
    for (const auto& s : { Start { 20, 3, true, 19u }, Start { 47, 2, true, 31u } })
        startTogether (s);
}
