#include "db/DbFixture.h"
#include "db/DbTransaction.h"
#include "support/DiskFault.h"
#include "support/FaultInjection.h"

#include <atomic>
#include <functional>
#include <thread>

using dbtest::DbFixture;

TEST_F (DbFixture, TransactionCommitsWhenTheScopeEndsWell)
{
    vtest::LogCapture log;
    {
        DbTransaction transaction;
        ASSERT_TRUE (transaction.isActive()) << transaction.getLastError();
        EXPECT_TRUE (transaction.isOutermost());
        SQLtoXml q;
        EXPECT_TRUE (q.sqlQueryNA ("INSERT INTO test_log (id, besedilo) VALUES (1, 'a')"));
        EXPECT_TRUE (q.sqlQueryNA ("INSERT INTO test_log (id, besedilo) VALUES (2, 'b')"));
        EXPECT_EQ (peek ("SELECT COUNT(*) FROM test_log"), "0"); // not visible before the commit
    }
    EXPECT_EQ (peek ("SELECT group_concat(id) FROM test_log"), "1,2");
    EXPECT_TRUE (log.contains ("BEGIN IMMEDIATE"));
    EXPECT_TRUE (log.contains ("COMMIT"));
}

TEST_F (DbFixture, TransactionRollsBackWhenAStatementInsideFailsOrAnExceptionLeaves)
{
    {
        DbTransaction transaction;
        SQLtoXml q;
        EXPECT_TRUE (q.sqlQueryNA ("INSERT INTO test_log (id, besedilo) VALUES (1, 'journal entry')"));
        EXPECT_FALSE (q.sqlQueryNA ("INSERT INTO test_nothing VALUES (1)")); // its movement fails
        EXPECT_TRUE (transaction.hasFailed());
    }
    EXPECT_EQ (peek ("SELECT COUNT(*) FROM test_log"), "0");

    try
    {
        DbTransaction transaction;
        SQLtoXml q;
        q.sqlQueryNA ("INSERT INTO test_log (id, besedilo) VALUES (2, 'b')");
        throw std::runtime_error ("booking broke off");
    }
    catch (const std::runtime_error&) {}
    EXPECT_EQ (peek ("SELECT COUNT(*) FROM test_log"), "0");

    DbTransaction marked;
    SQLtoXml q;
    q.sqlQueryNA ("INSERT INTO test_log (id, besedilo) VALUES (3, 'c')");
    marked.markFailed();
    EXPECT_FALSE (marked.commit());
    EXPECT_FALSE (marked.isActive());
    EXPECT_EQ (peek ("SELECT COUNT(*) FROM test_log"), "0");
}

TEST_F (DbFixture, NestedScopesAreSavepoints)
{
    {
        DbTransaction outer;
        SQLtoXml q;
        q.sqlQueryNA ("INSERT INTO test_log (id, besedilo) VALUES (1, 'outer')");
        {
            DbTransaction inner;
            EXPECT_TRUE (inner.isActive());
            EXPECT_FALSE (inner.isOutermost());
            q.sqlQueryNA ("INSERT INTO test_log (id, besedilo) VALUES (2, 'kept')");
        }
        {
            DbTransaction inner;
            q.sqlQueryNA ("INSERT INTO test_log (id, besedilo) VALUES (3, 'undone')");
            inner.rollback(); // the caller's own choice: the outer work stands
        }
        EXPECT_FALSE (outer.hasFailed());
        EXPECT_TRUE (outer.commit());
    }
    EXPECT_EQ (peek ("SELECT group_concat(id) FROM test_log"), "1,2");

    {
        DbTransaction outer;
        SQLtoXml q;
        q.sqlQueryNA ("INSERT INTO test_log (id, besedilo) VALUES (4, 'outer')");
        {
            DbTransaction inner;
            q.sqlQueryNA ("INSERT INTO test_log (id, besedilo) VALUES (1, 'duplicate')"); // fails
        }
        EXPECT_TRUE (outer.hasFailed()); // a failed part fails the whole
    }
    EXPECT_EQ (peek ("SELECT group_concat(id) FROM test_log"), "1,2");
}

// Query objects that end inside the scope must not close the connection under it.
TEST_F (DbFixture, QueryObjectsEndingInsideTheScopeLeaveItOpenUntilItEnds)
{
    vtest::LogCapture log;
    {
        DbTransaction transaction;
        for (int i = 1; i <= 3; ++i)
        {
            SQLtoXml q;
            EXPECT_TRUE (q.sqlQueryNA ("INSERT INTO test_log (id, besedilo) VALUES (" + juce::String (i) + ", 'x')"));
            EXPECT_TRUE (q.connect()); // a reconnect would roll the work back: it keeps the connection
        }
        EXPECT_TRUE (SqlitetoXml::isConnected());
        EXPECT_FALSE (log.contains ("DISCONNECTED FROM DB"));
    }
    EXPECT_EQ (peek ("SELECT COUNT(*) FROM test_log"), "3");
    EXPECT_FALSE (SqlitetoXml::isConnected()); // the close they asked for came after the commit
    EXPECT_TRUE (log.contains ("DISCONNECTED FROM DB"));
}

// Another thread's statement waits for the scope to end instead of falling into it.
TEST_F (DbFixture, AnotherThreadsStatementNeverFallsIntoTheTransaction)
{
    std::atomic<bool> workerDone { false };
    std::thread worker;
    {
        DbTransaction transaction;
        SQLtoXml q;
        q.sqlQueryNA ("INSERT INTO test_log (id, besedilo) VALUES (1, 'rolled back')");
        worker = std::thread ([&] {
            SQLtoXml other;
            other.sqlQueryNA ("INSERT INTO test_log (id, besedilo) VALUES (2, 'worker')");
            workerDone = true;
        });
        std::this_thread::sleep_for (std::chrono::milliseconds (100));
        EXPECT_FALSE (workerDone.load());
        transaction.rollback();
    }
    worker.join();
    EXPECT_EQ (peek ("SELECT group_concat(besedilo) FROM test_log"), "worker");
}

TEST_F (DbFixture, TransactionThatCannotBeginSaysSo)
{
    vtest::ShortLockWait giveUpSoon;
    sqlite3* rival = nullptr;
    sqlite3_open_v2 (db.file().getFullPathName().toRawUTF8(), &rival, SQLITE_OPEN_READWRITE, nullptr);
    ASSERT_EQ (sqlite3_exec (rival, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    {
        DbTransaction transaction;
        EXPECT_FALSE (transaction.isActive());
        // Said in words a person acts on, not "database is locked".
        EXPECT_EQ (transaction.getLastError(), TRANS (DbTransaction::kBusy));
        EXPECT_TRUE (transaction.wasLocked());
        EXPECT_FALSE (transaction.commit());
    }
    sqlite3_exec (rival, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close (rival);

    vtest::TestSettings noDatabase;
    DbTransaction transaction;
    EXPECT_FALSE (transaction.isActive());
    EXPECT_EQ (transaction.getLastError(), "No database filename set");
}

TEST_F (DbFixture, AScopeWhoseCallerJudgesFailuresCommitsAroundAFailedStatementUntilTheDatabaseEndsIt)
{
    {
        DbTransaction transaction (DbTransaction::FailedStatements::callerDecides);
        SQLtoXml q;
        EXPECT_TRUE (q.sqlQueryNA ("INSERT INTO test_log (id, besedilo) VALUES (1, 'a')"));
        EXPECT_FALSE (q.sqlQueryNA ("INSERT INTO test_nothing VALUES (1)"));   // counted by the caller, not fatal
        EXPECT_FALSE (transaction.hasFailed());
        EXPECT_TRUE (transaction.isStillOpen());
        EXPECT_TRUE (q.sqlQueryNA ("INSERT INTO test_log (id, besedilo) VALUES (2, 'b')"));
        EXPECT_TRUE (transaction.commit());
    }
    EXPECT_EQ (peek ("SELECT group_concat(id) FROM test_log"), "1,2");

    // A RAISE(ROLLBACK) ends SQLite's transaction by itself: the scope must tell, or the statements
    // after it would each commit on their own.
    run ("CREATE TRIGGER stop_all BEFORE INSERT ON test_log WHEN NEW.id=4 BEGIN SELECT RAISE(ROLLBACK,'stopped'); END");
    DbTransaction transaction (DbTransaction::FailedStatements::callerDecides);
    SQLtoXml q;
    EXPECT_TRUE (q.sqlQueryNA ("INSERT INTO test_log (id, besedilo) VALUES (3, 'c')"));
    EXPECT_FALSE (q.sqlQueryNA ("INSERT INTO test_log (id, besedilo) VALUES (4, 'd')"));
    EXPECT_FALSE (transaction.isStillOpen());
    // What the step writes next would commit on its own: it fails without running.
    EXPECT_FALSE (q.sqlQueryNA ("INSERT INTO test_log (id, besedilo) VALUES (5, 'e')"));
    EXPECT_EQ (q.sqlQueryInt ("SELECT COUNT(*) FROM test_log"), 2);   // reading goes on
    transaction.rollback();
    EXPECT_EQ (peek ("SELECT group_concat(id) FROM test_log"), "1,2");
}

// Another program (or a second window of this one on the same file) writing for a moment is no
// reason to refuse a booking: the connection waits for the lock.
TEST_F (DbFixture, ABookingWaitsForAnotherWritersLock)
{
    vtest::RivalWriter rival (db.file());
    ASSERT_TRUE (rival.holdsLock());
    std::thread other ([&rival]
    {
        std::this_thread::sleep_for (std::chrono::milliseconds (150));
        rival.letGo();
    });
    {
        DbTransaction transaction;
        EXPECT_TRUE (transaction.isActive()) << transaction.getLastError();
        SQLtoXml q;
        EXPECT_TRUE (q.sqlQueryNA ("INSERT INTO test_log (id, besedilo) VALUES (1, 'after the wait')"));
    }
    other.join();
    EXPECT_EQ (peek ("SELECT group_concat(besedilo) FROM test_log"), "after the wait");
}

// BEGIN gave up just as the other writer finished: the writes after it would each commit by
// themselves, and a caller that then reports failure would leave them behind (a second try
// stores the same again). Inside a scope that did not begin nothing is written; reads go on.
TEST_F (DbFixture, AWriteInsideATransactionThatDidNotBeginFailsWithoutRunning)
{
    SQLtoXml q;
    vtest::RivalWriter rival (db.file());
    rival.letGoWhenTheProgramGivesUp (q);
    {
        DbTransaction transaction;
        EXPECT_FALSE (transaction.isActive());
        EXPECT_TRUE (rival.programGaveUp());
        EXPECT_FALSE (rival.holdsLock());
        EXPECT_FALSE (q.sqlQueryNA ("INSERT INTO test_log (id, besedilo) VALUES (1, 'alone')"));
        EXPECT_EQ (q.sqlInsert ("INSERT INTO test_partner (ime) VALUES ('alone')"), 0);
        EXPECT_EQ (q.sqlQueryInt ("SELECT COUNT(*) FROM test_log"), 0);
        EXPECT_TRUE (q.ok);
        {
            // A scope opened inside it lets nothing through either.
            DbTransaction part;
            EXPECT_FALSE (q.sqlQueryNA ("INSERT INTO test_log (id, besedilo) VALUES (3, 'inner')"));
        }
        EXPECT_FALSE (q.sqlQueryNA ("UPDATE test_partner SET ime='x'"));
    }
    EXPECT_EQ (peek ("SELECT COUNT(*) FROM test_log") + "/" + peek ("SELECT COUNT(*) FROM test_partner"), "0/0");

    // With the scope gone the connection writes as before.
    EXPECT_TRUE (q.sqlQueryNA ("INSERT INTO test_log (id, besedilo) VALUES (2, 'later')"));
    EXPECT_EQ (peek ("SELECT group_concat(id) FROM test_log"), "2");
}

// A disk that refuses the booking (no space left, or a write error of the device), at its first
// write or as it commits: nothing of the booking stays, and the text shown next for a failure says
// first that the disk is why, once. A write on its own outside any booking names the disk first in
// its own failure and nowhere else; a booking's fault nobody was told of is forgotten when the next
// booking begins.
TEST_F (DbFixture, AWriteTheDiskRefusesIsNamedAsTheDiskOnce)
{
    using Kind = vtest::DiskFault::Kind;
    struct Case
    {
        const char* name;
        Kind kind;
        bool atCommit;
    };
    const Case cases[] = {
        { "full at the first write", Kind::full, false },
        { "full at the commit", Kind::full, true },
        { "write error at the first write", Kind::ioError, false },
        { "write error at the commit", Kind::ioError, true },
    };
    const juce::String own = "Napaka pri shranjevanju";
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto reason = TRANS (c.kind == Kind::full ? DbTransaction::kDiskFull : DbTransaction::kDiskError);
        {
            vtest::DiskFault disk (db.file(), c.kind);
            c.atCommit ? disk.failAtCommit() : disk.failEveryWrite();
            bool committed = true;
            {
                DbTransaction booking;
                ASSERT_TRUE (booking.isActive()) << booking.getLastError();
                SQLtoXml q;
                q.sqlQueryNA ("INSERT INTO test_log (id, besedilo) VALUES (1, 'a')");
                q.sqlQueryNA ("INSERT INTO test_log (id, besedilo) VALUES (2, 'b')");
                committed = booking.commit();
            }
            EXPECT_FALSE (committed);
            EXPECT_GT (disk.failedWrites(), 0);
        }
        // A commit cut off on the disk leaves its journal, which the next connection plays back.
        SQLtoXml next;
        EXPECT_EQ (next.sqlQueryInt ("SELECT COUNT(*) FROM test_log"), 0);
        EXPECT_EQ (peek ("SELECT COUNT(*) FROM test_log"), "0");
        EXPECT_EQ (DbTransaction::explain (own), reason + "\n" + own);
        EXPECT_EQ (DbTransaction::explain (own), own) << "said once";

        juce::String failedAlone;
        {
            vtest::DiskFault disk (db.file(), c.kind);
            disk.failEveryWrite();
            SQLtoXml single;
            EXPECT_FALSE (single.sqlQueryNA ("INSERT INTO test_log (id, besedilo) VALUES (3, 'alone')"));
            failedAlone = single.lastError;
        }
        EXPECT_TRUE (failedAlone.startsWith (reason + "\n")) << "a write on its own names the disk in its own failure: " << failedAlone;
        EXPECT_EQ (DbTransaction::explain ({}), reason) << "a box shown in the same breath, without a text of its own";
        EXPECT_EQ (DbTransaction::explain (own), own) << "said once";
    }

    {
        vtest::DiskFault disk (db.file(), Kind::full);
        disk.failEveryWrite();
        SQLtoXml single;
        EXPECT_FALSE (single.sqlQueryNA ("INSERT INTO test_log (id, besedilo) VALUES (4, 'untold')"));
    }
    {
        DbTransaction next;
        SQLtoXml q;
        EXPECT_TRUE (q.sqlQueryNA ("INSERT INTO test_log (id, besedilo) VALUES (5, 'next')"));
        EXPECT_TRUE (next.commit());
    }
    EXPECT_EQ (DbTransaction::explain (own), own);
    EXPECT_EQ (peek ("SELECT group_concat(id) FROM test_log"), "5");
}

// A disk that no longer takes writes, a folder where the journal cannot be made and a file whose
// pages fail to read are each named as what they are, once: before the booking's own text, or in
// its place where the file failed to read back, since the booking's text then rests on what it
// could not read. A read on its own that meets them is told the same way. Nothing of the booking
// reaches the file.
TEST_F (DbFixture, ADiskThatOnlyReadsOrFailsToReadIsNamedAsWhatItIs)
{
    using Kind = vtest::DiskFault::Kind;
    struct Case
    {
        const char* name;
        Kind kind;
        const char* reason;
        bool reasonAlone;
    };
    const Case cases[] = {
        { "remounted read-only", Kind::readOnly, DbTransaction::kDiskReadOnly, false },
        { "no journal can be made", Kind::noJournal, DbTransaction::kDiskCantOpen, false },
        { "pages read back damaged", Kind::damaged, DbTransaction::kDiskDamaged, true },
        { "pages fail to read", Kind::readError, DbTransaction::kDiskError, true },
    };
    run ("INSERT INTO test_log (id, besedilo) VALUES (1, 'kept')");
    const juce::String own = "Napaka pri shranjevanju";
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto reason = TRANS (c.reason);
        {
            vtest::DiskFault disk (db.file(), c.kind);
            disk.failFromNow();
            bool committed = true;
            {
                DbTransaction booking;
                SQLtoXml q;
                q.sqlQueryNA ("INSERT INTO test_log (id, besedilo) VALUES (2, 'b')");
                q.sqlQueryNA ("UPDATE test_log SET besedilo='changed'");
                committed = booking.commit();
            }
            EXPECT_FALSE (committed);
            EXPECT_GT (disk.failedWrites(), 0);
            EXPECT_EQ (DbTransaction::explain (own), c.reasonAlone ? reason : reason + "\n" + own);
            EXPECT_EQ (DbTransaction::explain (own), own) << "said once";

            SQLtoXml alone;
            const bool read = alone.sqlQuery ("SELECT id, besedilo FROM test_log") != nullptr;
            const bool wrote = alone.sqlQueryNA ("DELETE FROM test_log");
            EXPECT_FALSE (read && wrote);
            const auto told = DbTransaction::explain (alone.lastError);
            EXPECT_TRUE (told.startsWith (reason)) << "a failure on its own: " << told;
        }
        EXPECT_EQ (peek ("SELECT group_concat(id || besedilo) FROM test_log"), "1kept");
    }
}

// A reason belongs to the booking that met it: a fault a write on its own met and nobody was told
// of never leads the text of a later booking, whether that one is a write on its own or a whole
// booking, nor of a box after a booking that went through.
TEST_F (DbFixture, ADiskFaultNobodyWasToldOfDiesWithItsBooking)
{
    struct Case
    {
        const char* name;
        std::function<bool()> next;   // the next booking, which goes through
    };
    const Case cases[] = {
        { "a write on its own", [] { return SQLtoXml().sqlQueryNA ("INSERT INTO test_log (besedilo) VALUES ('alone')"); } },
        { "a booking", [] {
              DbTransaction booking;
              SQLtoXml q;
              return q.sqlQueryNA ("INSERT INTO test_log (besedilo) VALUES ('booked')") && booking.commit();
          } },
    };
    run ("INSERT INTO test_log (id, besedilo) VALUES (1, 'a')");
    const juce::String own = "Shranjeno";
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        {
            vtest::DiskFault disk (db.file(), vtest::DiskFault::Kind::full);
            disk.failEveryWrite();
            EXPECT_FALSE (SQLtoXml().sqlQueryNA ("UPDATE test_log SET besedilo='untold'"));
        }
        EXPECT_TRUE (c.next());
        EXPECT_EQ (DbTransaction::explain (own), own);
    }
}

// An optional part that failed and was abandoned leaves the rest of the work to commit; one that
// failed and was merely ended still fails the whole.
TEST_F (DbFixture, AbandonedPartUndoesItsWorkAndNoLongerFailsTheWhole)
{
    {
        DbTransaction outer;
        SQLtoXml q;
        q.sqlQueryNA ("INSERT INTO test_log (id, besedilo) VALUES (1, 'entry')");
        {
            DbTransaction optional;
            EXPECT_TRUE (q.sqlQueryNA ("INSERT INTO test_log (id, besedilo) VALUES (2, 'undone')"));
            EXPECT_FALSE (q.sqlQueryNA ("INSERT INTO test_log (id, besedilo) VALUES (1, 'duplicate')"));
            optional.abandon();
            EXPECT_FALSE (optional.isActive());
        }
        EXPECT_FALSE (outer.hasFailed());
        q.sqlQueryNA ("INSERT INTO test_log (id, besedilo) VALUES (3, 'after')");
        EXPECT_TRUE (outer.commit());
    }
    EXPECT_EQ (peek ("SELECT group_concat(id) FROM test_log"), "1,3");

    {
        // A failure before the part stays a failure of the whole.
        DbTransaction outer;
        SQLtoXml q;
        EXPECT_FALSE (q.sqlQueryNA ("INSERT INTO test_nothing VALUES (1)"));
        {
            DbTransaction optional;
            q.sqlQueryNA ("INSERT INTO test_log (id, besedilo) VALUES (1, 'duplicate')");
            optional.abandon();
        }
        EXPECT_TRUE (outer.hasFailed());
    }

    {
        // Abandoning the outermost scope is a rollback.
        DbTransaction only;
        SQLtoXml q;
        q.sqlQueryNA ("INSERT INTO test_log (id, besedilo) VALUES (4, 'gone')");
        only.abandon();
        EXPECT_FALSE (only.isActive());
    }
    EXPECT_EQ (peek ("SELECT group_concat(id) FROM test_log"), "1,3");
}
