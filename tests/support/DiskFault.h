#pragma once
// A disk that fails under the database file: from the moment it is armed, the SQLite library meets
// the fault of its kind where the operating system would give it, and handles it as it would the
// real fault: every write to the file or its journal fails as on a full disk (SQLITE_FULL, the
// library's own answer to ENOSPC) or on a broken one (SQLITE_IOERR_WRITE, its answer to EIO); or
// the file opens only for reading, as on a disk remounted read-only (SQLITE_READONLY); or the
// journal cannot be created beside it (SQLITE_CANTOPEN); or the file's pages beyond the first read
// back damaged (SQLITE_CORRUPT) or fail as a device's read error (SQLITE_IOERR_READ). While it
// lives it is the process's default file layer, over the system's: every connection opened
// meanwhile goes through it, the program's own included (which it closes when made, when armed and
// when it ends, so that its next statement opens through the layer in force). Other files pass
// untouched. One at a time; connections of the test's own that it opened meanwhile close before it ends.
#include <juce_core/juce_core.h>

namespace vtest
{
class DiskFault
{
public:
    enum class Kind
    {
        full,       // no space left on the device
        ioError,    // the device reports a write error
        readOnly,   // the disk was remounted read-only: the file opens for reading alone
        noJournal,  // the journal cannot be created in the file's folder
        damaged,    // the pages beyond the first read back as zeros
        readError   // the device reports a read error on the pages beyond the first
    };

    DiskFault (const juce::File& database, Kind kind);
    ~DiskFault();
    DiskFault (const DiskFault&) = delete;
    DiskFault& operator= (const DiskFault&) = delete;

    /** From now on every write to the database or its journal fails: a booking meets the fault
        at its first write. For the write faults only. */
    void failEveryWrite();
    /** From now on the disk fails as its kind says: every write, every opening of the file for
        writing, every opening of a journal, or every read of a page beyond the first. The program's
        connection closes, so that its next statement opens the file and reads it anew. */
    void failFromNow();
    /** From now on only the writes to the database file itself fail, and the journal is written:
        a booking meets the fault when it commits. */
    void failAtCommit();
    /** Writes go through again. */
    void heal();

    /** The writes, openings or reads that failed since the last arming. */
    int failedWrites() const;

    /** The text the library gives for the fault ("database or disk is full", "disk I/O error",
        "attempt to write a readonly database", "unable to open database file", "database disk image is malformed"). */
    static juce::String libraryText (Kind kind);
};
} // namespace vtest
