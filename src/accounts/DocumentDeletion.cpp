/*
 * Deletes a batch of documents all or nothing. The ids become one SQL list shared by the check and
 * both deletes. Inside the transaction the rows are read and judged by isDeletable, and the
 * deletes run only when every requested row was found and passed. Once the transaction is active,
 * each exit short of a commit rolls back first.
 */
#include "accounts/DocumentDeletion.h"

#include "core/Log.h"
#include "db/DbTransaction.h"
#include "db/SQLtoXml.h"
#include "invoices/DocumentState.h"

namespace vindoro::DocumentDeletion
{
namespace
{
constexpr int kIssued = 30;
constexpr int kCancelled = DocumentState::kCancelledStatus;

void log (const juce::String& message) { vlog ("DocumentDeletion::deleteDocuments", message); }
} // namespace

bool isDeletable (int status, int glavna)
{
    // Cancelled is 26, below 30, so the range test alone would let it through.
    return status < kIssued && status != kCancelled && glavna < 1;
}

Result deleteDocuments (const juce::Array<int>& ids)
{
    if (ids.isEmpty())
        return Result::failed;
    juce::StringArray list;
    for (int id : ids)
        list.add (juce::String (id));
    const auto in = "(" + list.joinIntoString (",") + ")";

    SQLtoXml db;
    DbTransaction transaction;
    if (! transaction.isActive())
    {
        log ("ERROR: transakcija se ni zacela: " + transaction.getLastError());
        return Result::failed;
    }
    // A null status or glavna reads as 0, which isDeletable accepts.
    const auto rows = db.sqlFetch ("SELECT id, IFNULL(status,0) AS status, IFNULL(glavna,0) AS glavna FROM racun WHERE id IN " + in);
    if (rows == nullptr)
    {
        transaction.rollback();
        return Result::failed;
    }
    int found = 0;
    if (auto* data = rows->getChildByName ("DATA"))
        for (auto* row : data->getChildIterator())
        {
            ++found;
            if (! isDeletable (row->getIntAttribute ("status"), row->getIntAttribute ("glavna")))
            {
                log ("racun " + row->getStringAttribute ("id") + " je izdan, ne brisem");
                transaction.rollback();
                return Result::refused;
            }
        }
    // IN matches a row once however often its id is listed: 5,5 finds 1 row against a size of 2
    // and fails, as a missing id does.
    if (found != ids.size())
    {
        log ("ERROR: racuna ni vec v bazi");
        transaction.rollback();
        return Result::failed;
    }
    // The items first: a document id reused later must not inherit them.
    if (! db.sqlQueryNA ("DELETE FROM postavka WHERE racun IN " + in) || ! db.sqlQueryNA ("DELETE FROM racun WHERE id IN " + in)
        || ! transaction.commit())
    {
        log ("ERROR: brisanje ni uspelo: " + db.lastError);
        transaction.rollback();
        return Result::failed;
    }
    log ("izbrisani racuni " + list.joinIntoString (","));
    return Result::deleted;
}
} // namespace vindoro::DocumentDeletion
