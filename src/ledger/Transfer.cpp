/*
 * Holds what the movement engines share: the checks before a booking, the life of the query
 * object, and two small statements on articles and storage. The checks end in startDB, which keeps
 * a query object that was passed in or makes one and marks it as owned. Only an owned object is
 * ever deleted, so the caller's stays the caller's.
 */
#include "ledger/Transfer.h"
#include "core/Log.h"
#include "db/SQLtoXml.h"

Transfer::Transfer (int entry, SQLtoXml* queryObject) : glavna (entry), db (queryObject) {}

Transfer::~Transfer()
{
    releaseOwnDb();
}

bool Transfer::startDB()
{
    if (db != nullptr)
        return true;
    // With nothrow a failed allocation gives null, which the check below turns into a logged false
    // instead of an exception.
    db = new (std::nothrow) SQLtoXml();
    if (db == nullptr)
    {
        vindoro::vlog ("Transfer::startDB", "ERROR: failed to start DB");
        return false;
    }
    ownsDb = true;
    return true;
}

void Transfer::releaseOwnDb()
{
    if (! ownsDb)
        return;
    delete db;
    // Back to null so that the next startDB makes a new object instead of using the deleted one.
    db = nullptr;
    ownsDb = false;
}

bool Transfer::checkEntryAndDb (const char* method)
{
    // Tested before startDB, so a refused call makes no query object.
    if (glavna < 1)
    {
        vindoro::vlog (method, "ERROR:glavna id:" + juce::String (glavna));
        return false;
    }
    return startDB();
}

bool Transfer::checkMovement (int smer, const char* method)
{
    if (glavna < 1)
    {
        vindoro::vlog (method, "ERROR:glavna id:" + juce::String (glavna));
        return false;
    }
    if (smer != kInto && smer != kOutOf)
    {
        vindoro::vlog (method, juce::String::formatted (kWrongDirection, smer));
        return false;
    }
    return startDB();
}

bool Transfer::deactivatePosodaArtikel (int posoda)
{
    OwnDbRelease release { *this };
    if (! startDB())
        return false;
    return db->sqlQueryNA ("UPDATE artikel SET active=0 WHERE active=1 AND link=" + juce::String (posoda)
                           + " AND tip=" + juce::String (kBulkWineArticle));
}

int Transfer::findHramba (int skladisce, int artikel, int kosovnica)
{
    if (! startDB())
        return -1;
    const auto id = (int) db->sqlQueryInt ("SELECT id FROM hramba WHERE skladisce=" + juce::String (skladisce) + " AND artikel="
                                           + juce::String (artikel) + " AND kosovnica=" + juce::String (kosovnica));
    // A failed query and a missing row both come out as -1.
    return db->ok && id >= 1 ? id : -1;
}
