#include "upgrade/SchemaStep.h"

#include "core/Log.h"
#include "db/DbTransaction.h"
#include "db/SQLtoXml.h"

#include <exception>

namespace vindoro
{
SchemaStep::SchemaStep (UpgradeRun& r, const juce::String& stepName, int from, int to, Kind k)
    : run (r), name (stepName), target (to), kind (k), query (std::make_unique<SQLtoXml>())
{
    log (juce::String::formatted (kind == Kind::schema ? "Updating database from v.%d to v.%d"
                                                       : "Manteinance of database from v.%d to v.%d",
                                  from, to));
    // Inside a run of several steps the steps share one connection, which the run closes at its
    // end: every reopening would parse the whole schema again.
    if (run.isInOneTransaction())
        query->keepConnectionOpen();
    if (run.isAborted())
        return;
    // "PRAGMA foreign_keys" is the one statement of the steps that SQLite ignores inside a
    // transaction, so it runs before BEGIN (a run of several steps turns them off before its own).
    // The steps' own "PRAGMA foreign_keys=..." lines are then no-ops: foreign keys stay off for the
    // whole step, as its table rebuilds need.
    query->sqlQueryNA ("PRAGMA foreign_keys=OFF");
    transaction = std::make_unique<DbTransaction> (DbTransaction::FailedStatements::callerDecides);
    if (! transaction->isActive())
    {
        log ("ERROR: the step's transaction could not begin: " + transaction->getLastError());
        run.abort ("Transaction: " + transaction->getLastError());
        return;
    }
    // Read under the step's own lock: another workstation's run may have moved the file on since
    // this one's run was planned, and a step run again over its own work doubles rows and breaks
    // the schema that the later steps expect.
    const juce::String row = kind == Kind::schema ? "dbversion" : "dbmanteinance";
    query->ok = false;
    const auto stored = query->sqlQueryInt ("SELECT val_i FROM settings WHERE ime='" + row + "'");
    if (! query->ok || stored != from)
    {
        const juce::String found = query->ok ? juce::String (stored) : juce::String ("unreadable");
        log ("ERROR: the database is at " + row + " " + found + ", not " + juce::String (from) + ": the step does not run");
        run.abort ("Version: the database is at " + found + ", not at " + juce::String (from));
    }
}

SchemaStep::~SchemaStep()
{
    if (done)
        return;
    // Left by an exception: nothing of a step that did not run to its end may stay.
    if (std::uncaught_exceptions() > 0)
        leaveEarly();
    else
        finish();
}

bool SchemaStep::runChecked (const juce::String& sql, bool counted)
{
    if (run.isAborted())
        return false;
    const bool okay = query->sqlQueryNA (sql);
    if (! okay)
    {
        if (counted)
            run.countFailure();
        if (transaction != nullptr && ! transaction->isStillOpen())
        {
            // Every later statement would commit by itself: the step must not go on half-done.
            log ("ERROR: the database ended the step's transaction: " + query->lastError);
            run.abort ("Transaction: " + query->lastError);
        }
    }
    return okay;
}

bool SchemaStep::exec (const juce::String& sql)
{
    return runChecked (sql, true);
}

bool SchemaStep::execEach (const juce::String& sql, const std::vector<std::vector<BoundValue>>& rows)
{
    if (run.isAborted())
        return false;
    return query->sqlQueryNAEach (sql, rows, [this] (size_t)
    {
        run.countFailure();
        if (transaction != nullptr && ! transaction->isStillOpen())
        {
            // Every later row would commit by itself: the step must not go on half-done.
            log ("ERROR: the database ended the step's transaction: " + query->lastError);
            run.abort ("Transaction: " + query->lastError);
            return false;
        }
        return true;
    });
}

bool SchemaStep::execTolerated (const juce::String& sql)
{
    return runChecked (sql, false);
}

SQLtoXml& SchemaStep::db()
{
    return *query;
}

void SchemaStep::log (const juce::String& message) const
{
    vlog (name, message);
}

juce::String SchemaStep::storedCreateText (const juce::String& table)
{
    // The table's own row: its indexes and triggers carry its name as theirs.
    return query->sqlQueryString ("SELECT sql FROM main.sqlite_master WHERE type='table' AND name='" + table + "'");
}

bool SchemaStep::moveAside (const juce::String& table, const juce::String& moved)
{
    // A rename makes the library parse every CREATE text of the schema three times (some 3 ms,
    // whatever the rows); a table of fewer rows than kCopiedAsideBelowRows is copied in less into
    // a temporary twin, declared as the table is (its rowid key, column types and collations), so
    // the step's copy reads it and looks it up as it would the table itself.
    auto& q = *query;
    q.ok = false;
    const int rows = q.sqlQueryString ("SELECT COUNT(*) FROM (SELECT 1 FROM main.`" + table + "` LIMIT "
                                       + juce::String (kCopiedAsideBelowRows) + ")").getIntValue();
    bool read = q.ok;
    q.ok = false;
    const juce::String create = storedCreateText (table);
    read = read && q.ok;
    const int columns = create.indexOfChar ('(');
    if (! read || rows >= kCopiedAsideBelowRows || columns < 0 || ! create.startsWithIgnoreCase ("CREATE TABLE"))
        return exec ("ALTER TABLE " + table + " RENAME TO " + moved);
    return exec ("CREATE TEMP TABLE `" + moved + "` " + create.substring (columns))
        && exec ("INSERT INTO temp.`" + moved + "` SELECT * FROM main.`" + table + "`")
        && dropWrittenRows ("main.`" + table + "`");
}

bool SchemaStep::dropWrittenRows (const juce::String& table)
{
    // The pages of a table moved aside hold rows that are copied into its rebuild, nothing a user
    // deleted. The library's secure deletion (on in Debian's build) would write each of them again
    // as zeros, as much again as the copy wrote; "fast" still clears what is freed inside a page
    // that is written anyway. The connection's own setting is put back after.
    const juce::String secureDelete = query->sqlQueryString ("PRAGMA secure_delete");
    execTolerated ("PRAGMA secure_delete=FAST");
    const bool dropped = exec ("DROP TABLE " + table);
    if (secureDelete.isNotEmpty())
        execTolerated ("PRAGMA secure_delete=" + secureDelete);
    return dropped;
}

bool SchemaStep::rebuildMovingAside (const juce::String& table, const juce::String& createSql,
                                     const juce::String& copySql, const std::function<void()>& afterCopy)
{
    if (run.isAborted())
        return false;

    const juce::String moved = table + "tmp";
    // The largest id the table ever gave: its counter goes with the table that is moved aside and
    // dropped, and the rebuilt table's own counts only the rows copied into it.
    auto& q = *query;
    q.ok = false;
    const auto given = q.sqlQueryInt ("SELECT seq FROM main.sqlite_sequence WHERE name='" + table + "'");
    const bool counted = q.ok;
    exec ("PRAGMA foreign_keys=OFF");
    // Since SQLite 3.26 a rename also rewrites the references that other tables hold to the
    // renamed table; the legacy behaviour keeps them naming the table, so they follow the rebuild.
    exec ("PRAGMA legacy_alter_table=ON");
    const bool movedAside = moveAside (table, moved);
    const bool copied = movedAside && exec (createSql) && exec (copySql);

    if (! copied)
    {
        // The step's transaction puts the old table back under its name with all its rows; the
        // run cannot go on past this step.
        const juce::String reason = query->lastError;
        log ("ERROR: rebuilding table " + table + " failed, the table is left as it was: " + reason);
        run.abort ("Table " + table + ": " + reason);
        return false;
    }

    if (afterCopy)
        afterCopy();
    if (counted)
        keepIdsGiven (table, given);
    dropWrittenRows (moved);
    execTolerated ("PRAGMA foreign_key_check");
    execTolerated ("PRAGMA foreign_keys=ON");
    execTolerated ("PRAGMA legacy_alter_table=OFF");
    return ! run.isAborted();
}

bool SchemaStep::keepIdsGiven (const juce::String& table, juce::int64 given)
{
    // Only a table declared AUTOINCREMENT has a counter; the copy has made its row, unless it
    // copied no row at all.
    const juce::String name = quoted (table);
    const juce::String seq (given);
    return exec ("UPDATE main.sqlite_sequence SET seq=" + seq + " WHERE name=" + name + " AND seq<" + seq)
        && exec ("INSERT INTO main.sqlite_sequence(name,seq) SELECT " + name + "," + seq
                 + " WHERE NOT EXISTS (SELECT 1 FROM main.sqlite_sequence WHERE name=" + name + ")"
                 + " AND EXISTS (SELECT 1 FROM main.sqlite_master WHERE type='table' AND name=" + name
                 + " AND sql LIKE '%AUTOINCREMENT%')");
}

void SchemaStep::afterCommit (std::function<void()> action)
{
    committedActions.push_back (std::move (action));
}

void SchemaStep::endTransaction (bool keep)
{
    if (transaction == nullptr)
        return;
    if (keep && ! transaction->commit())
    {
        log ("ERROR: the step could not be committed: " + transaction->getLastError());
        run.abort ("Commit: " + transaction->getLastError());
    }
    else if (! keep)
    {
        transaction->rollback();
    }
    transaction.reset();
    // Inside a run of several steps the step's work is committed with the run's.
    if (keep && ! run.isAborted())
        for (auto& action : committedActions)
        {
            if (run.isInOneTransaction())
                run.afterRunCommit (std::move (action));
            else
                action();
        }
    committedActions.clear();
}

void SchemaStep::finish()
{
    if (done)
        return;
    done = true;
    if (! run.isAborted())
    {
        // Written last, in the step's own transaction: the version moves with the step's work or not at all.
        const juce::String row = kind == Kind::schema ? "dbversion" : "dbmanteinance";
        if (! exec ("UPDATE settings SET val_i=" + juce::String (target) + " WHERE ime='" + row + "'") && ! run.isAborted())
            run.abort ("Version: " + query->lastError);
    }
    endTransaction (! run.isAborted());
    query.reset();
    if (run.isAborted())
        log ("ERROR: step stopped, the version was not written");
    log (kind == Kind::schema ? "Update finished" : "Manteinance finished");
}

void SchemaStep::leaveEarly()
{
    done = true;
    endTransaction (false);
    query.reset();
}

juce::String SchemaStep::escaped (const juce::String& text)
{
    return SqlitetoXml::sqlEscapeQuotes (text);
}

juce::String SchemaStep::quoted (const juce::String& text)
{
    return "'" + escaped (text) + "'";
}
} // namespace vindoro
