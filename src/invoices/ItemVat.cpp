/*
 * Works out which VAT rate item rows should carry and rewrites the rows to match. vatForBuyer
 * turns seller and buyer into a target, and the two move functions put a target's rate on the
 * rows. They share a memory on the row itself: moveItemsToVatKind writes ddvid_old and
 * moveItemsToLocalVat reads it. markRatesChosenByHand sets the mark that makes liveRowsWithRate
 * pass over a row, so it has to run before a move if stored exceptions are to survive it.
 */
#include "invoices/ItemVat.h"

#include "core/Log.h"
#include "db/SqlitetoXml.h"
#include "db/SQLtoXml.h"
#include "vat/DDV.h"

namespace vindoro
{
namespace
{
// Not removed when a row moves back; the next move away from a domestic rate overwrites it.
constexpr const char* kOldRate = "ddvid_old";

/** The rows, last to first, that a move may touch: live, carrying a VAT id, and not at a rate the
    user chose by hand for that line. */
juce::Array<juce::XmlElement*> liveRowsWithRate (juce::XmlElement* data)
{
    juce::Array<juce::XmlElement*> rows;
    if (data == nullptr)
        return rows;
    for (auto* row : data->getChildIterator())
        if (! SQLtoXml::isDeleted (row) && row->hasAttribute ("ddvid") && ! row->getBoolAttribute (kRateChosenByHand))
            rows.insert (0, row);
    return rows;
}

bool tableMissing (const DDV* table, const char* method)
{
    if (table != nullptr)
        return false;
    vlog (method, "ERROR: ni singletona DDV");
    return true;
}
} // namespace

ItemVatMove moveItemsToVatKind (juce::XmlElement* data, int kind, const DDV* table)
{
    ItemVatMove move;
    if (tableMissing (table, "moveItemsToVatKind"))
    {
        move.noTable = true;
        return move;
    }
    for (auto* row : liveRowsWithRate (data))
    {
        const int current = row->getIntAttribute ("ddvid");
        if (current < 1)
            continue;
        const int currentKind = table->findTip (current);
        // A row already of this kind keeps its id even when findID would give another, and is
        // neither marked modified nor reported.
        if (currentKind == kind)
            continue;
        // A line already moved abroad or to the not-liable rate keeps the domestic rate it left.
        if (currentKind <= kVatKindLastDomestic)
            row->setAttribute (kOldRate, current);
        // Looked up by kind, so a row going from kind 2 to 4 and then to 5 gets a new id each
        // time, while ddvid_old still holds the id it had at kind 2.
        const int target = table->findID (kind);
        move.kindMissing = move.kindMissing || target < 1;
        row->setAttribute ("ddvid", target);
        row->setAttribute ("DDV", table->findStopnja (target).toSql());
        SqlitetoXml::setModified (row);
        move.changed.add (row);
    }
    return move;
}

ItemVatMove moveItemsToLocalVat (juce::XmlElement* data, const DDV* table, const std::function<int (int)>& articleRate)
{
    ItemVatMove move;
    if (tableMissing (table, "moveItemsToLocalVat"))
    {
        move.noTable = true;
        return move;
    }
    for (auto* row : liveRowsWithRate (data))
    {
        const int current = row->getIntAttribute ("ddvid");
        if (current < 1 || table->findTip (current) < kVatKindEu)
            continue;
        // Stays 0 when the row remembers nothing and has no article or no articleRate was passed;
        // jmax also turns a negative answer into 0.
        int domestic = 0;
        if (row->hasAttribute (kOldRate))
            domestic = row->getStringAttribute (kOldRate).getIntValue();
        else if (const int artikel = row->getIntAttribute ("artikel"); artikel > 0 && articleRate)
            domestic = juce::jmax (0, articleRate (artikel));
        row->setAttribute ("ddvid", domestic);
        if (domestic > 0)
            row->setAttribute ("DDV", table->findStopnja (domestic).toSql());
        SqlitetoXml::setModified (row);
        move.changed.add (row);
    }
    return move;
}

int articleVatId (SqlitetoXml& db, int artikel)
{
    const auto id = db.sqlQueryInt ("SELECT ddv FROM artikel WHERE id=" + juce::String (artikel));
    return db.ok && id > 0 ? (int) id : 0;
}

void markRatesChosenByHand (juce::XmlElement* data, ItemVatTarget target, const DDV* table,
                            const std::function<int (int)>& articleRate)
{
    if (data == nullptr || table == nullptr)
        return;
    int kind = 0;
    if (target == ItemVatTarget::eu)
        kind = kVatKindEu;
    else if (target == ItemVatTarget::outsideEu)
        kind = kVatKindOutsideEu;
    else if (target == ItemVatTarget::notLiable)
        kind = kVatKindNotLiable;
    // If the table has no rate of this kind the id is below 1, so every live row with a rate
    // differs from it and gets marked.
    const int kindRate = kind > 0 ? table->findID (kind) : 0;
    for (auto* row : data->getChildIterator())
    {
        const int stored = row->getIntAttribute ("ddvid");
        if (SQLtoXml::isDeleted (row) || stored < 1)
            continue;
        int given = kindRate;
        if (kind == 0)
        {
            // Both local and unchanged come here. A line without an article compares with 0, so
            // its stored rate always counts as chosen by hand. With article rate 1, a stored 2 is
            // marked and a stored 1 is not.
            const int artikel = row->getIntAttribute ("artikel");
            given = artikel > 0 && articleRate ? articleRate (artikel) : 0;
        }
        if (stored != given)
            row->setAttribute (kRateChosenByHand, 1);
    }
}

BuyerVat vatForBuyer (int documentKind, bool sellerTaxable, const StrankaRecord& buyer, bool hasRows)
{
    if (documentKind != 0 && documentKind != 1 && documentKind != 2)
        return {};
    if (! hasRows)
        return {};
    // Tested before the buyer, so it applies even when none is picked yet.
    if (! sellerTaxable)
        return { ItemVatTarget::notLiable, -1 };
    if (buyer.id < 1)
        return {};
    // Must precede the EU test: a home buyer whose country is also flagged EU would otherwise
    // reach the EU branch.
    if (buyer.drzava == kHomeCountry)
        return { ItemVatTarget::local, 0 };
    if (! buyer.DrzavaEU)
        return { ItemVatTarget::outsideEu, 2 };
    // An EU buyer without this flag is charged like a home buyer, with no clause.
    if (! buyer.tipdavka)
        return { ItemVatTarget::local, 0 };
    return { ItemVatTarget::eu, 1 };
}
} // namespace vindoro
