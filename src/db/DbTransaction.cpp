#include "db/DbTransaction.h"
#include "db/DbConnection.h"
#include "db/SqlitetoXml.h"
#include "core/Log.h"

#include <juce_events/juce_events.h>

#include <sqlite3.h>

#include <atomic>
#include <exception>

namespace
{
// Whether the last booking was refused by another connection's lock and nobody was told yet.
std::atomic<bool> refusedByLock { false };
// The disk's fault (the extended result code; its primary part one diskReasonFor knows) behind the
// last failed statement that nobody was told of yet; 0 for none.
std::atomic<int> diskFault { 0 };

// A reason met on the message thread belongs to the event it was handling: whoever tells of the
// write that met it does so before that event's handling returns. Such a reason carries a stamp,
// and a message posted when it was noted forgets it once the event has returned, unless a later
// note has taken its place meanwhile. A reason met on another thread is a worker's outcome, which
// the message thread tells once the worker is done: it carries no stamp (0) and stays until it is
// told or the next booking begins.
std::atomic<juce::uint64> lastStamp { 0 };
std::atomic<juce::uint64> lockStamp { 0 }, diskStamp { 0 };

void forgetWhenTheEventReturns (std::atomic<juce::uint64>& stamp, void (*forget)())
{
    auto* messages = juce::MessageManager::getInstanceWithoutCreating();
    if (messages == nullptr || ! messages->isThisTheMessageThread())
    {
        stamp = 0;
        return;
    }
    const auto noted = ++lastStamp;
    stamp = noted;
    juce::MessageManager::callAsync ([&stamp, noted, forget] {
        auto expected = noted;
        if (stamp.compare_exchange_strong (expected, 0))
            forget();
    });
}

void keepLockRefusal()
{
    refusedByLock = true;
    forgetWhenTheEventReturns (lockStamp, [] { refusedByLock = false; });
}

void keepDiskFault (int resultCode)
{
    diskFault = resultCode;
    forgetWhenTheEventReturns (diskStamp, [] { diskFault = 0; });
}

/** The translation key naming a fault of the disk or the file under the database, or null for a
    result code that is no such fault. */
const char* diskReasonFor (int primaryCode)
{
    switch (primaryCode)
    {
        case SQLITE_FULL: return DbTransaction::kDiskFull;
        case SQLITE_IOERR: return DbTransaction::kDiskError;
        case SQLITE_READONLY: return DbTransaction::kDiskReadOnly;
        case SQLITE_CANTOPEN: return DbTransaction::kDiskCantOpen;
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB: return DbTransaction::kDiskDamaged;
        default: return nullptr;
    }
}

bool execute (const juce::String& sql, juce::String& error, bool* locked = nullptr)
{
    vindoro::vlog ("DbTransaction", sql);
    char* message = nullptr;
    const int rc = sqlite3_exec (DbConnection::handle(), sql.toRawUTF8(), nullptr, nullptr, &message);
    if (rc == SQLITE_OK)
        return true;
    DbTransaction::noteFailedStatement (sqlite3_extended_errcode (DbConnection::handle()));
    error = TRANS ("SQL error 2:") + juce::String::fromUTF8 (message != nullptr ? message : "");
    sqlite3_free (message);
    vindoro::vlog ("DbTransaction", "SQL error:" + error);
    // "database is locked" tells a person nothing: another workstation holds the write lock.
    if ((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED)
    {
        error = TRANS (DbTransaction::kBusy);
        if (locked != nullptr)
            *locked = true;
    }
    return false;
}

/** Whether the fault was the file failing to read back: damaged pages or a read error of the device. */
bool failedToRead (int extendedCode)
{
    const int primary = extendedCode & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || extendedCode == SQLITE_IOERR_READ
           || extendedCode == SQLITE_IOERR_SHORT_READ;
}

/** The failure text with its reason before it, once. */
juce::String withReason (const juce::String& reason, const juce::String& failureText)
{
    if (failureText.trim().isEmpty())
        return reason;
    return failureText.contains (reason) ? failureText : reason + "\n" + failureText;
}

/** The failure text told with the disk's fault (0 for none) and another connection's lock as why. */
juce::String withReasons (int fault, bool refusedByLock, const juce::String& failureText)
{
    auto text = failureText;
    // Whatever the booking calls its failure, a disk that refused its statement is why.
    if (const auto* reasonKey = diskReasonFor (fault & 0xff); reasonKey != nullptr)
    {
        const auto reason = TRANS (reasonKey);
        // A file that could not be read leaves every rule the booking checked unanswered: its own
        // text, a refusal by what it read or failed to read, would send the person the wrong way.
        text = failedToRead (fault) ? reason : withReason (reason, text);
    }
    if (refusedByLock)
        text = withReason (TRANS (DbTransaction::kBusy), text);
    return text;
}
} // namespace

DbTransaction::DbTransaction (FailedStatements onFailure) : lock (DbConnection::mutex()), onFailedStatement (onFailure)
{
    exceptionsAtStart = std::uncaught_exceptions();
    depth = DbConnection::enterTransaction();
    failuresAtStart = DbConnection::failureCount();

    if (DbConnection::handle() == nullptr)
    {
        // The opener's own end asks to close; that waits until this scope is over.
        SqlitetoXml opener;
        if (! opener.ensureConnected())
        {
            lastError = opener.lastError;
            DbConnection::noteFailure();
        }
    }

    if (DbConnection::handle() != nullptr)
    {
        if (depth == 1)
        {
            diskFault = 0;
            active = execute ("BEGIN IMMEDIATE", lastError, &locked);
            if (! active && locked)
                keepLockRefusal();
            else
                refusedByLock = false;
        }
        else
        {
            savepointName = "vindoro_sp_" + juce::String (depth);
            active = execute ("SAVEPOINT " + savepointName, lastError);
        }
        if (! active)
            DbConnection::noteFailure();
    }

    if (! active)
    {
        // Until this scope ends, a statement that writes fails without running: in autocommit it
        // would stay on its own, whatever the caller then makes of the failed booking.
        unbegun = true;
        DbConnection::enterUnbegunScope();
        if (DbConnection::leaveTransaction())
            SqlitetoXml::disconnect();
    }
}

DbTransaction::~DbTransaction()
{
    if (active)
        finish (std::uncaught_exceptions() <= exceptionsAtStart);
    if (unbegun)
        DbConnection::leaveUnbegunScope();
}

bool DbTransaction::hasFailed() const
{
    return failedByCaller
           || (onFailedStatement == FailedStatements::rollBack && DbConnection::failureCount() != failuresAtStart);
}

bool DbTransaction::isStillOpen() const
{
    return active && DbConnection::handle() != nullptr && sqlite3_get_autocommit (DbConnection::handle()) == 0;
}

bool DbTransaction::commit() { return finish (true); }

void DbTransaction::rollback() { finish (false); }

void DbTransaction::abandon()
{
    abandoning = true;
    finish (false);
}

bool DbTransaction::finish (bool keep)
{
    if (! active)
        return false;
    active = false;

    bool kept = keep && ! hasFailed();
    juce::String error;
    if (depth == 1)
    {
        if (kept && ! execute ("COMMIT", error, &locked))
        {
            lastError = error;
            kept = false;
            if (locked)
                keepLockRefusal();
        }
        else if (kept)
        {
            // A booking that went through failed for no reason of the disk's: a fault met by a
            // part of it that it did without would otherwise lead the next unrelated box.
            diskFault = 0;
            refusedByLock = false;
        }
        if (! kept && sqlite3_get_autocommit (DbConnection::handle()) == 0 && ! execute ("ROLLBACK", error))
            lastError = error;
    }
    else
    {
        bool undone = true;
        if (! kept && ! execute ("ROLLBACK TO " + savepointName, error))
        {
            lastError = error;
            undone = false;
        }
        if (! execute ("RELEASE " + savepointName, error))
        {
            lastError = error;
            kept = false;
            undone = false;
        }
        // A part that failed makes the whole enclosing work fail as well, unless the caller
        // abandoned it and its work is really gone.
        if (abandoning && undone)
            DbConnection::forgetFailuresSince (failuresAtStart);
        else if (! kept && (keep || failedByCaller))
            DbConnection::noteFailure();
    }

    if (DbConnection::leaveTransaction())
        SqlitetoXml::disconnect();
    return kept;
}

juce::String DbTransaction::explain (const juce::String& failureText)
{
    const int fault = diskFault.exchange (0);
    return withReasons (fault, refusedByLock.exchange (false), failureText);
}

juce::StringArray DbTransaction::takeReasons()
{
    juce::StringArray reasons;
    if (refusedByLock.exchange (false))
        reasons.add (kBusy);
    if (const auto* reasonKey = diskReasonFor (diskFault.exchange (0) & 0xff); reasonKey != nullptr)
        reasons.add (reasonKey);
    return reasons;
}

juce::String DbTransaction::explainWriteOnItsOwn (int resultCode, const juce::String& failureText)
{
    const int primary = resultCode & 0xff;
    const bool refusedByTheLock = primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
    // Met on the message thread, the reason is also kept for a box its caller shows with a text of
    // its own before the event returns, and goes then. A worker's write keeps it nowhere else: the
    // next box the message thread shows comes after other events, and is not about this write.
    if (auto* messages = juce::MessageManager::getInstanceWithoutCreating(); messages != nullptr && messages->isThisTheMessageThread())
    {
        noteFailedStatement (resultCode);
        if (refusedByTheLock)
            keepLockRefusal();
    }
    return withReasons (resultCode, refusedByTheLock, failureText);
}

void DbTransaction::noteFailedStatement (int resultCode)
{
    // The first fault is the cause; what fails after it in the same booking (its rollback, a
    // pager that gave up) only follows from it. Only a later code that says more of the same fault
    // (a read error where compiling a statement said no more than "disk I/O error") is kept instead.
    if (diskReasonFor (resultCode & 0xff) == nullptr)
        return;
    const int kept = diskFault.load();
    if (kept == 0 || (kept == (resultCode & 0xff) && resultCode != kept))
        keepDiskFault (resultCode);
}

void DbTransaction::beginWriteOnItsOwn()
{
    diskFault = 0;
    refusedByLock = false;
}

DbTransaction::UntoldWrites::UntoldWrites() : diskFaultBefore (diskFault.load()), refusedByLockBefore (refusedByLock.load()) {}

DbTransaction::UntoldWrites::~UntoldWrites()
{
    diskFault = diskFaultBefore;
    refusedByLock = refusedByLockBefore;
}
