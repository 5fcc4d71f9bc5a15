#pragma once
// The transaction a run of several upgrade steps writes in. A commit in the file's own journal
// flushes the disk several times, and a write-ahead log (which runs kept before) writes every page
// into the log, reads it back and writes it into the file again: the run's steps instead write in
// one transaction of the file's own journal, each step's own transaction a savepoint in it, and
// the run commits once. A step that stops undoes its own work, and the run then commits the steps
// before it, as after a stop request. A process killed or a power cut anywhere in the run leaves
// the file as the run found it (the library rolls the journal back at the next open), and the
// next start runs the whole run again.
// A run of an earlier build switched the file to write-ahead mode for its length, marked in
// user_version: a file such a run left when it was cut off gets its rollback journal back at
// start-up (restoreAfterCutOffRun).
#include "db/DbConnection.h"
#include "upgrade/UpgradeRun.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <optional>

class DbTransaction;
class SqlitetoXml;

namespace vindoro
{
class UpgradeJournal
{
public:
    /** user_version while a run of an earlier build had put the database into write-ahead mode. */
    static constexpr int kRunMark = 0x56574C31;

    /** Opens the connection the run's steps share, turns foreign keys off (the steps' rebuilds
        need them off, and the library ignores the switch inside a transaction) and begins the
        run's transaction; tells the run so. While another workstation holds the write lock it
        waits, saying so, until the lock is free or the run is asked to stop (then nothing has
        begun: wasStopped). When it cannot begin for another reason, each step begins its own. */
    explicit UpgradeJournal (UpgradeRun& run);
    /** Commits what the steps kept, unless commit() did, and closes the steps' connection. */
    ~UpgradeJournal();

    UpgradeJournal (const UpgradeJournal&) = delete;
    UpgradeJournal& operator= (const UpgradeJournal&) = delete;

    /** Commits the steps' work and then does what they left for after it. False, with the run
        stopped and the reason given, when the commit failed: nothing of the run is kept. */
    bool commit();

    /** True when the run was asked to stop while it waited for another workstation's lock. */
    bool wasStopped() const { return stoppedWaiting; }

    /** The value of the settings row `name` (the schema version, the maintenance level) as the
        file holds it now: read under the run's write lock, so no other workstation moves it until
        the run ends. Nothing when it cannot be read. */
    std::optional<int> storedValue (const juce::String& name);

    /** For start-up, before anything else reads or copies the file: a database left in the
        write-ahead mode of a run that was cut off gets its rollback journal back. True when
        nothing was left to set right or it was set right. */
    static bool restoreAfterCutOffRun();

private:
    UpgradeRun& run;
    // The steps write whole tables over: with the library's small page cache a rebuild or a
    // column set anew would spill its pages into the file before the run's commit and read them
    // back while it runs.
    DbConnection::LargePageCache manyRows;
    std::unique_ptr<SqlitetoXml> connection;
    std::unique_ptr<DbTransaction> transaction;
    bool stoppedWaiting = false;
};
} // namespace vindoro
