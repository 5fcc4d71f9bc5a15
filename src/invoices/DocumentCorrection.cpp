#include "invoices/DocumentCorrection.h"

#include "core/Amount.h"
#include "core/Log.h"
#include "db/DbTransaction.h"
#include "db/SQLtoXml.h"
#include "invoices/DocumentStock.h"

using vindoro::vlog;

namespace
{
constexpr int kCounterKind = 2;

/** Whether the stored row still is the document the window shows: the same kind and journal entry,
    not cancelled meanwhile (a payment recorded meanwhile changes nothing the undo relies on). */
bool storedAsShown (const RacunRecord& shown, SQLtoXml& list)
{
    auto tree = list.sqlFetch ("SELECT tip,status,glavna FROM racun WHERE id=" + juce::String (shown.id));
    auto* data = tree != nullptr ? tree->getChildByName ("DATA") : nullptr;
    if (data == nullptr || data->getNumChildElements() != 1)
        return false;
    const auto& row = *data->getFirstChildElement();
    return row.getIntAttribute ("tip") == shown.tip && row.getIntAttribute ("glavna") == shown.glavna
           && row.getIntAttribute ("status") != DocumentCorrection::kCancelled;
}

DocumentCorrection::Outcome refuse (DbTransaction& booking, const char* key)
{
    booking.rollback();
    return { false, key };
}
} // namespace

DocumentCorrection::Outcome DocumentCorrection::beginCorrection (const RacunRecord& shown, SQLtoXml& list, bool claim)
{
    DbTransaction booking;
    if (! booking.isActive())
        return { false, "Napaka pri vnosu racuna" };
    if (! storedAsShown (shown, list))
        return refuse (booking, kChanged);
    if (! claim && ! DocumentStock (list, false).undoIssue (shown.tip, shown.glavna))
    {
        vlog ("Racun::buttonClicked", "ERROR: ne morem vrniti zalog racuna " + juce::String (shown.id));
        return refuse (booking, kStockRefused);
    }
    if (booking.hasFailed() || ! booking.commit())
        return refuse (booking, kStockRefused);
    return { true, {} };
}

DocumentCorrection::Outcome DocumentCorrection::cancel (RacunRecord& shown, SQLtoXml& list)
{
    DbTransaction booking;
    if (! booking.isActive())
        return { false, "Napaka pri vnosu racuna" };
    if (! storedAsShown (shown, list))
        return refuse (booking, kChanged);
    if (! DocumentStock (list, false).undoIssue (shown.tip, shown.glavna))
    {
        vlog ("Racun::stornirajRacun", "ERROR: ne morem vrniti zalog racuna " + juce::String (shown.id));
        return refuse (booking, kStockRefused);
    }
    if (! list.sqlQueryNA ("UPDATE racun SET status=" + juce::String (kCancelled) + " WHERE id=" + juce::String (shown.id))
        || list.sqlQueryInt ("SELECT changes()") != 1 || booking.hasFailed() || ! booking.commit())
        return refuse (booking, "storniranje glavne knjige problem");
    shown.status = kCancelled;
    return { true, {} };
}

void DocumentCorrection::makeCounterRows (SQLtoXml& list)
{
    auto* data = list.getData();
    if (data == nullptr)
        return;
    for (auto* row : data->getChildIterator())
    {
        row->setAttribute ("id", "0");
        row->setAttribute ("racun", 0);
        if (SQLtoXml::isDeleted (row))
            continue;
        row->removeAttribute ("modified");
        SQLtoXml::setInserted (row);
        row->setAttribute ("rtip", kCounterKind);
        const auto q = vindoro::Quantity::fromColumn (*row, "Kolicina");
        if (q.count() > 0)
            row->setAttribute ("Kolicina", (-q).toSql());
    }
}
