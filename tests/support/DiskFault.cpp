/*
 * Puts a file layer between SQLite and the system's own and makes chosen calls on one database
 * fail. The DiskFault constructor registers the layer as the default and drops the program's
 * connection, so that the next open comes through layerOpen, which marks each file as watched or
 * not. The arming methods set a mode in the shared state, and the open, read and write functions
 * look it up on each call. The destructor disarms, disconnects, unregisters the layer and makes
 * the system's the default again, in that order.
 */
#include "support/DiskFault.h"
#include "db/SqlitetoXml.h"

#include <sqlite3.h>

#include <atomic>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

namespace vtest
{
namespace disklayer
{
// The mode in force. Writes answer to everyWrite and databaseOnly, reads to everyRead, and opens
// to readOnly and noJournal, so the last two have no effect on a file that is already open.
enum class Armed
{
    no,
    everyWrite,
    databaseOnly,
    readOnly,
    noJournal,
    everyRead
};

// The layer's state: the file layer of the library is process-wide, so is this.
sqlite3_vfs* osLayer = nullptr;
sqlite3_vfs layer {};
// Empty while no fault exists, and then layerOpen watches nothing.
std::string watchedPath;
std::atomic<Armed> armed { Armed::no };
std::atomic<int> failureCode { SQLITE_FULL };   // of a write or a read
std::atomic<int> failed { 0 };

// The library allocates szOsFile bytes for each open file and hands them over as a sqlite3_file
// pointer, so base has to stay the first member for the casts to hold.
struct LayerFile
{
    sqlite3_file base;       // what the library sees: our methods
    sqlite3_file* real;      // the system's file, kept right after this struct
    bool watched;            // the database or one of its journals
    bool isDatabase;
};

sqlite3_file* realOf (sqlite3_file* f) { return reinterpret_cast<LayerFile*> (f)->real; }

// The mode is read on every call, so arming takes effect on files already open. Under databaseOnly
// a journal write still passes and only the main database file refuses.
int layerWrite (sqlite3_file* f, const void* data, int amount, sqlite3_int64 offset)
{
    auto* file = reinterpret_cast<LayerFile*> (f);
    const auto mode = armed.load();
    if (file->watched && (mode == Armed::everyWrite || (mode == Armed::databaseOnly && file->isDatabase)))
    {
        ++failed;
        return failureCode.load();
    }
    return file->real->pMethods->xWrite (file->real, data, amount, offset);
}

// The real file has no methods when its open did not succeed, and then there is nothing to close.
// Clearing our own methods marks the handle as closed.
int layerClose (sqlite3_file* f)
{
    auto* real = realOf (f);
    const int rc = real->pMethods != nullptr ? real->pMethods->xClose (real) : SQLITE_OK;
    f->pMethods = nullptr;
    return rc;
}

// Only the offset decides: with pages of 4096 bytes, page 1 at offset 0 passes and page 2 at
// offset 4096 meets the fault. Reads of a journal always pass.
int layerRead (sqlite3_file* f, void* data, int amount, sqlite3_int64 offset)
{
    auto* file = reinterpret_cast<LayerFile*> (f);
    // The first page (the header and the schema's root) reads well, so the file still opens and the
    // fault is met where a table's pages are read, as a disk failing here and there would show it.
    if (file->isDatabase && file->watched && offset > 0 && armed.load() == Armed::everyRead)
    {
        ++failed;
        // For damage the code selects the behaviour and is not returned: the read succeeds with
        // zeros.
        if (failureCode.load() == SQLITE_CORRUPT)
        {
            std::memset (data, 0, (size_t) amount);
            return SQLITE_OK;   // the library itself finds the page damaged
        }
        return failureCode.load();
    }
    return file->real->pMethods->xRead (file->real, data, amount, offset);
}
// Truncating, syncing, sizing, locking and the shared-memory calls go straight to the system's
// file in every mode.
int layerTruncate (sqlite3_file* f, sqlite3_int64 size) { return realOf (f)->pMethods->xTruncate (realOf (f), size); }
int layerSync (sqlite3_file* f, int flags) { return realOf (f)->pMethods->xSync (realOf (f), flags); }
int layerFileSize (sqlite3_file* f, sqlite3_int64* size) { return realOf (f)->pMethods->xFileSize (realOf (f), size); }
int layerLock (sqlite3_file* f, int level) { return realOf (f)->pMethods->xLock (realOf (f), level); }
int layerUnlock (sqlite3_file* f, int level) { return realOf (f)->pMethods->xUnlock (realOf (f), level); }
int layerCheckReservedLock (sqlite3_file* f, int* out) { return realOf (f)->pMethods->xCheckReservedLock (realOf (f), out); }
int layerFileControl (sqlite3_file* f, int op, void* arg) { return realOf (f)->pMethods->xFileControl (realOf (f), op, arg); }
int layerSectorSize (sqlite3_file* f) { return realOf (f)->pMethods->xSectorSize (realOf (f)); }
int layerDeviceCharacteristics (sqlite3_file* f) { return realOf (f)->pMethods->xDeviceCharacteristics (realOf (f)); }
int layerShmMap (sqlite3_file* f, int page, int size, int extend, void volatile** out)
{
    return realOf (f)->pMethods->xShmMap (realOf (f), page, size, extend, out);
}
int layerShmLock (sqlite3_file* f, int offset, int n, int flags) { return realOf (f)->pMethods->xShmLock (realOf (f), offset, n, flags); }
void layerShmBarrier (sqlite3_file* f) { realOf (f)->pMethods->xShmBarrier (realOf (f)); }
int layerShmUnmap (sqlite3_file* f, int deleteFlag) { return realOf (f)->pMethods->xShmUnmap (realOf (f), deleteFlag); }
int layerFetch (sqlite3_file* f, sqlite3_int64 offset, int amount, void** out)
{
    return realOf (f)->pMethods->xFetch (realOf (f), offset, amount, out);
}
int layerUnfetch (sqlite3_file* f, sqlite3_int64 offset, void* page) { return realOf (f)->pMethods->xUnfetch (realOf (f), offset, page); }

// Memory mapping would let the library write pages without a write call: refused here, so it writes.
int layerNoFetch (sqlite3_file*, sqlite3_int64, int, void** out)
{
    *out = nullptr;
    // A null page with SQLITE_OK is no error: it tells the library to fetch the page through
    // xRead, where the read faults are applied.
    return SQLITE_OK;
}

// Fills only the members that belong to the given version. The library calls the shared-memory
// methods from version 2 on and the mapping ones from version 3 on, so the number must not promise
// more than the system's file has.
sqlite3_io_methods methodsFor (int version)
{
    sqlite3_io_methods m {};
    m.iVersion = version;
    m.xClose = layerClose;
    m.xRead = layerRead;
    m.xWrite = layerWrite;
    m.xTruncate = layerTruncate;
    m.xSync = layerSync;
    m.xFileSize = layerFileSize;
    m.xLock = layerLock;
    m.xUnlock = layerUnlock;
    m.xCheckReservedLock = layerCheckReservedLock;
    m.xFileControl = layerFileControl;
    m.xSectorSize = layerSectorSize;
    m.xDeviceCharacteristics = layerDeviceCharacteristics;
    if (version >= 2)
    {
        m.xShmMap = layerShmMap;
        m.xShmLock = layerShmLock;
        m.xShmBarrier = layerShmBarrier;
        m.xShmUnmap = layerShmUnmap;
    }
    if (version >= 3)
    {
        m.xFetch = layerNoFetch;
        m.xUnfetch = layerUnfetch;
    }
    return m;
}

// Open files keep a pointer to one of these tables, so they have to outlive every connection.
const sqlite3_io_methods methods1 = methodsFor (1), methods2 = methodsFor (2), methods3 = methodsFor (3);

// Decides once per file whether it is watched and whether it is the database; the marks then hold
// until it closes.
int layerOpen (sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags)
{
    auto* file = reinterpret_cast<LayerFile*> (f);
    // The system's file lives in the same allocation, directly behind our struct; the constructor
    // asks for the room through szOsFile.
    file->real = reinterpret_cast<sqlite3_file*> (file + 1);
    // Zeroed so that a null pMethods after the system's open reliably means there is no file to
    // close.
    std::memset (file->real, 0, (size_t) osLayer->szOsFile);
    // The library passes no name for a temporary file; the empty path then never matches a watched
    // one.
    const std::string path = name != nullptr ? name : "";
    // A prefix match, so that the journals come along: for "/t/a.db" it also takes
    // "/t/a.db-journal" and "/t/a.db-wal".
    const bool watched = ! watchedPath.empty() && path.rfind (watchedPath, 0) == 0;
    const auto mode = armed.load();
    if (watched && mode == Armed::noJournal && (flags & SQLITE_OPEN_MAIN_JOURNAL) != 0)
    {
        ++failed;
        // Null methods tell the library that nothing was opened, so it will not call xClose.
        f->pMethods = nullptr;
        return SQLITE_CANTOPEN;
    }
    // The system's own layer opens a file it may not write for reading alone and says so in the
    // flags it gives back, as it does on a disk remounted read-only.
    if (watched && mode == Armed::readOnly && (flags & SQLITE_OPEN_MAIN_DB) != 0 && (flags & SQLITE_OPEN_READWRITE) != 0)
    {
        ++failed;
        // Create goes along with read-write, since SQLite does not allow it together with
        // read-only. The open itself succeeds, and the library refuses the later write.
        flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
    }
    const int rc = osLayer->xOpen (osLayer, name, file->real, flags, outFlags);
    if (rc != SQLITE_OK || file->real->pMethods == nullptr)
    {
        f->pMethods = nullptr;
        return rc;
    }
    file->watched = watched;
    file->isDatabase = (flags & SQLITE_OPEN_MAIN_DB) != 0;
    const int version = file->real->pMethods->iVersion;
    // Our table follows the version of the system's file, so no forwarded call lands on a method
    // it does not have.
    f->pMethods = version >= 3 ? &methods3 : version == 2 ? &methods2 : &methods1;
    return SQLITE_OK;
}

int layerDelete (sqlite3_vfs*, const char* name, int syncDir) { return osLayer->xDelete (osLayer, name, syncDir); }
int layerAccess (sqlite3_vfs*, const char* name, int flags, int* out) { return osLayer->xAccess (osLayer, name, flags, out); }
int layerFullPathname (sqlite3_vfs*, const char* name, int size, char* out) { return osLayer->xFullPathname (osLayer, name, size, out); }
void* layerDlOpen (sqlite3_vfs*, const char* name) { return osLayer->xDlOpen (osLayer, name); }
void layerDlError (sqlite3_vfs*, int size, char* out) { osLayer->xDlError (osLayer, size, out); }
void (*layerDlSym (sqlite3_vfs*, void* handle, const char* symbol)) (void) { return osLayer->xDlSym (osLayer, handle, symbol); }
void layerDlClose (sqlite3_vfs*, void* handle) { osLayer->xDlClose (osLayer, handle); }
int layerRandomness (sqlite3_vfs*, int size, char* out) { return osLayer->xRandomness (osLayer, size, out); }
int layerSleep (sqlite3_vfs*, int microseconds) { return osLayer->xSleep (osLayer, microseconds); }
int layerCurrentTime (sqlite3_vfs*, double* out) { return osLayer->xCurrentTime (osLayer, out); }
int layerGetLastError (sqlite3_vfs*, int size, char* out) { return osLayer->xGetLastError (osLayer, size, out); }
int layerCurrentTimeInt64 (sqlite3_vfs*, sqlite3_int64* out) { return osLayer->xCurrentTimeInt64 (osLayer, out); }

using Kind = DiskFault::Kind;
// Kept for failFromNow, which picks the mode by it.
Kind faultKind = Kind::full;

// The write and read errors are extended codes, the others primary ones.
int codeOf (Kind kind)
{
    switch (kind)
    {
        case Kind::full: return SQLITE_FULL;
        case Kind::ioError: return SQLITE_IOERR_WRITE;
        case Kind::readOnly: return SQLITE_READONLY;
        case Kind::noJournal: return SQLITE_CANTOPEN;
        case Kind::damaged: return SQLITE_CORRUPT;
        case Kind::readError: return SQLITE_IOERR_READ;
    }
    return SQLITE_IOERR;
}

// The count is cleared before the mode is set, so that a failure met right after arming is not
// wiped out.
void arm (Armed how)
{
    failed = 0;
    armed = how;
}
} // namespace disklayer

using namespace disklayer;

DiskFault::DiskFault (const juce::File& database, Kind kind)
{
    jassert (osLayer == nullptr); // one at a time
    // With a null name this gives the current default layer, which has to be fetched before ours
    // takes its place.
    osLayer = sqlite3_vfs_find (nullptr);
    // The library names files by their resolved path.
    char resolved[PATH_MAX];
    // realpath fails for a database that does not exist yet; the path is then taken as given.
    watchedPath = realpath (database.getFullPathName().toRawUTF8(), resolved) != nullptr ? std::string (resolved)
                                                                                       : database.getFullPathName().toStdString();
    faultKind = kind;
    failureCode = codeOf (kind);
    armed = Armed::no;

    layer = {};
    // Capped at 2 because the system-call members of version 3 are not filled in below.
    layer.iVersion = juce::jmin (osLayer->iVersion, 2);
    // Room for both structs in one block: if ours takes 24 bytes and the system's 120, the library
    // allocates 144 for each file.
    layer.szOsFile = (int) sizeof (LayerFile) + osLayer->szOsFile;
    layer.mxPathname = osLayer->mxPathname;
    layer.zName = "vindoro-test-disk-fault";
    layer.xOpen = layerOpen;
    layer.xDelete = layerDelete;
    layer.xAccess = layerAccess;
    layer.xFullPathname = layerFullPathname;
    layer.xDlOpen = layerDlOpen;
    layer.xDlError = layerDlError;
    layer.xDlSym = layerDlSym;
    layer.xDlClose = layerDlClose;
    layer.xRandomness = layerRandomness;
    layer.xSleep = layerSleep;
    layer.xCurrentTime = layerCurrentTime;
    layer.xGetLastError = layerGetLastError;
    if (layer.iVersion >= 2)
        layer.xCurrentTimeInt64 = layerCurrentTimeInt64;
    // The 1 makes it the default, so connections that name no layer open through it.
    sqlite3_vfs_register (&layer, 1);
    SqlitetoXml::disconnect();
}

DiskFault::~DiskFault()
{
    // Disarmed first, so that whatever the closing connection still writes goes through.
    armed = Armed::no;
    // No file of the program may stay on the layer once it is gone.
    SqlitetoXml::disconnect();
    sqlite3_vfs_unregister (&layer);
    // Registering it again with 1 makes it the default explicitly, whatever the library chose when
    // ours was removed.
    if (osLayer != nullptr)
        sqlite3_vfs_register (osLayer, 1);
    // The next DiskFault asserts that this is null.
    osLayer = nullptr;
    watchedPath.clear();
}

// The connection stays open, since layerWrite looks the mode up on each call.
void DiskFault::failEveryWrite() { arm (Armed::everyWrite); }

void DiskFault::failFromNow()
{
    switch (faultKind)
    {
        case Kind::full:
        case Kind::ioError: arm (Armed::everyWrite); break;
        case Kind::readOnly: arm (Armed::readOnly); break;
        case Kind::noJournal: arm (Armed::noJournal); break;
        case Kind::damaged:
        case Kind::readError: arm (Armed::everyRead); break;
    }
    // Needed because readOnly and noJournal act only when a file is opened, and because pages
    // cached by the old connection would hide a read fault.
    SqlitetoXml::disconnect();
}
void DiskFault::failAtCommit() { arm (Armed::databaseOnly); }
// Neither the connection nor the count is touched: a file opened for reading alone stays so until
// it is reopened, and failedWrites still gives the number since the last arming.
void DiskFault::heal() { armed = Armed::no; }
int DiskFault::failedWrites() const { return failed.load(); }

// The mask keeps the primary code in the low byte: SQLITE_IOERR_WRITE is 778, and 778 & 0xff is
// 10, SQLITE_IOERR, so both device errors give the same general text.
juce::String DiskFault::libraryText (Kind kind)
{
    return sqlite3_errstr (codeOf (kind) & 0xff);
}
} // namespace vtest
