#pragma once
// A scoped transaction on the process-wide connection: BEGIN IMMEDIATE when made, COMMIT when the
// scope ends well, ROLLBACK when a statement inside it failed, it was marked failed, or an exception
// leaves the scope. Nested scopes become savepoints. It holds the connection's lock for its whole
// life, so no other thread's statement falls into it; make and end it on the same thread, and
// never wait inside it for a worker thread that needs the database (it would wait for ever).
// While a scope that could not begin lives, and while the database has ended an open scope's
// transaction by itself, every statement that writes fails without running.
#include "platform/FileReplace.h"

#include <juce_core/juce_core.h>

#include <mutex>

class DbTransaction
{
public:
    /** Whether a statement that fails inside the scope decides the end by itself. */
    enum class FailedStatements
    {
        rollBack,        // a booking: any failed statement undoes the whole scope
        callerDecides    // a schema step: failures are counted and judged by the caller
    };

    /** The text (a translation key) of a booking that could not begin because another connection,
        another workstation's as a rule, holds the write lock beyond the busy wait. */
    static constexpr const char* kBusy = "another workstation is saving; try again";
    /** The texts (translation keys) of a statement the disk under the file refused: no space
        left, or a read or write error of the device. The checked writer owns them, so a full disk
        reads the same under a booking and under a file that leaves the program. */
    static constexpr const char* kDiskFull = FileReplace::kDiskFull;
    static constexpr const char* kDiskError = FileReplace::kDiskError;
    /** The texts of a disk that no longer takes writes (remounted read-only, or the file made
        read-only), of a journal that could not be created beside the file, and of a file whose
        pages read back damaged. */
    static constexpr const char* kDiskReadOnly = "the disk or the database file is read-only: the data could not be written; make them writable and try again";
    static constexpr const char* kDiskCantOpen = "the journal beside the database file could not be created: the data could not be written; check the database's folder and try again";
    static constexpr const char* kDiskDamaged = "the database file reads back damaged: nothing was written; check the disk and the file before you go on";

    explicit DbTransaction (FailedStatements onFailure = FailedStatements::rollBack);
    ~DbTransaction();

    DbTransaction (const DbTransaction&) = delete;
    DbTransaction& operator= (const DbTransaction&) = delete;

    /** True when BEGIN (or the savepoint) succeeded and the scope has not ended yet. */
    bool isActive() const { return active; }
    /** True for the outermost scope, false for a savepoint inside another scope. */
    bool isOutermost() const { return depth == 1; }

    /** Ends the scope now: COMMIT (or RELEASE) when nothing failed inside it, else ROLLBACK.
        True only when the work was committed. */
    bool commit();
    /** Ends the scope now and undoes its work. */
    void rollback();
    /** Ends a savepoint scope and undoes its work as if it had never been tried: a failed
        statement inside it no longer fails the enclosing scopes (an optional part whose failure
        the caller handles itself). On the outermost scope it is rollback(). */
    void abandon();
    /** Marks the scope failed (a check of the caller's own), so its end rolls back. */
    void markFailed() { failedByCaller = true; }
    /** True when a statement inside the scope failed (unless the caller decides) or the scope was marked failed. */
    bool hasFailed() const;
    /** False once the database has ended the transaction on its own (a full disk, a RAISE(ROLLBACK),
        an ON CONFLICT ROLLBACK): statements after that would each commit by themselves. */
    bool isStillOpen() const;

    /** Text of the last failure of BEGIN, COMMIT or ROLLBACK; the translation of kBusy when the
        database was locked by another connection. */
    const juce::String& getLastError() const { return lastError; }
    /** True when BEGIN (or COMMIT) failed because another connection held the lock. */
    bool wasLocked() const { return locked; }

    /** The text a person is shown for a failed action. When the last booking was refused because
        another connection held the write lock, or a statement met a full, read-only or failing
        disk, a journal that could not be created or a file that reads back damaged, that reason
        comes first: each booking has a failure text of its own, and none of them would say that
        waiting, or the disk, is why. A file that failed to read back gives that reason alone: a
        booking's own text then rests on what it could not read. Said once, then forgotten. The
        reason belongs to the booking that met it: a booking that begins, a booking that commits
        and a write on its own that begins forget it too, and one met on the message thread is
        forgotten once the event that met it has returned to the message loop. (A worker's
        booking's reason stays for the box the message thread shows once the worker is done.) A
        write on its own has the reason in its own failure text (see explainWriteOnItsOwn), and a
        worker's keeps it nowhere else. A failure without a text of its own gets that reason alone. */
    static juce::String explain (const juce::String& failureText);
    /** The reasons explain would put first, as translation keys (another connection's lock, then
        the disk's fault), taken as explain takes them: for a failure that carries its reasons in
        a text of its own, which a worker's failure must, since the writes that follow it (a note
        of the failure journaled on its own) forget whatever they do not meet themselves. Empty
        when there are none. */
    static juce::StringArray takeReasons();
    /** Notes the result code of a statement that failed: a fault of the disk or of the file under
        the database is kept for the next explanation. */
    static void noteFailedStatement (int resultCode);
    /** A write outside any scope is about to run: it is a booking of its own, so a reason an
        earlier one left untold is no reason for it. */
    static void beginWriteOnItsOwn();
    /** The failure text of a write outside any scope, which is its own scope: the reason its
        result code names (a fault of the disk or of the file, or another connection's lock) comes
        first, as explain puts it. On the message thread it is kept as well for a box shown before
        the event returns (a caller telling a text of its own); a worker's is kept nowhere else, so
        a write whose caller told nobody leaves every later box its own text, on any thread. */
    static juce::String explainWriteOnItsOwn (int resultCode, const juce::String& failureText);

    /** Held by a caller around bookings or writes on the message thread whose failure it tells
        nobody (positions, a mark or a setting written on the side of a window's work): a reason they meet, of the disk or of another workstation's lock,
        goes when the scope ends, so the next box the caller shows in the same breath says only its
        own text. A reason met before the scope is left as it was. Made and ended on one thread. */
    class UntoldWrites
    {
    public:
        UntoldWrites();
        ~UntoldWrites();
        UntoldWrites (const UntoldWrites&) = delete;
        UntoldWrites& operator= (const UntoldWrites&) = delete;

    private:
        int diskFaultBefore;
        bool refusedByLockBefore;
    };

private:
    std::unique_lock<std::recursive_mutex> lock;
    FailedStatements onFailedStatement;
    int depth = 0;
    bool active = false;
    bool unbegun = false;
    bool failedByCaller = false;
    bool abandoning = false;
    bool locked = false;
    juce::uint64 failuresAtStart = 0;
    int exceptionsAtStart = 0;
    juce::String savepointName;
    juce::String lastError;

    bool finish (bool keep);
};
