#pragma once
// A disk that fails under the database file: from the moment it is armed, every write the SQLite
// library makes to the file or its journal fails as the operating system's write fails on a full
// disk (SQLITE_FULL, the library's own answer to ENOSPC) or on a broken one (SQLITE_IOERR_WRITE,
// its answer to EIO), and the library handles it as it would the real fault. While it lives it is
// the process's default file layer, over the system's: every connection opened meanwhile goes
// through it, the program's own included (which it closes when made and when it ends, so that its
// next statement opens through the layer in force). Other files, and every read, pass untouched.
// One at a time; connections of the test's own that it opened meanwhile close before it ends.
#include <juce_core/juce_core.h>

namespace vtest
{
class DiskFault
{
public:
    enum class Kind
    {
        full,       // no space left on the device
        ioError     // the device reports a write error
    };

    DiskFault (const juce::File& database, Kind kind);
    ~DiskFault();
    DiskFault (const DiskFault&) = delete;
    DiskFault& operator= (const DiskFault&) = delete;

    /** From now on every write to the database or its journal fails: a booking meets the fault
        at its first write. */
    void failEveryWrite();
    /** From now on only the writes to the database file itself fail, and the journal is written:
        a booking meets the fault when it commits. */
    void failAtCommit();
    /** Writes go through again. */
    void heal();

    /** The writes that failed since the last arming. */
    int failedWrites() const;

    /** The text the library gives for the fault ("database or disk is full", "disk I/O error"). */
    static juce::String libraryText (Kind kind);
};
} // namespace vtest
