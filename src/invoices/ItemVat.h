#pragma once
// Which VAT rate a document's lines carry follows the seller and the buyer: the domestic rate of
// each article, the rate kept for EU buyers, for buyers outside the EU, or for a seller not liable
// for VAT. These moves work on the item list's row tree (the "ITEM" children of its DATA element),
// last row to first, and remember a line's domestic rate in memory ("ddvid_old") so that moving
// back finds it again. A line whose rate the user chose by hand (kRateChosenByHand) keeps it. The
// caller owns the tree and refreshes the totals afterwards.
#include "partners/StrankaRecord.h"

#include <juce_core/juce_core.h>

#include <functional>

class DDV;
class SqlitetoXml;

namespace vindoro
{
/** The VAT kinds of table ddv a line is moved to; 1 to 3 are the domestic kinds. */
constexpr int kVatKindLastDomestic = 3;
constexpr int kVatKindEu = 4;
constexpr int kVatKindOutsideEu = 5;
constexpr int kVatKindNotLiable = 6;
/** The row of the country table that is the home country. */
constexpr int kHomeCountry = 185;

struct ItemVatMove
{
    /** The rows whose VAT changed, each marked modified; their VAT cells must show the new rate. */
    juce::Array<juce::XmlElement*> changed;
    /** The kind asked for has no rate in the table: the changed rows got ddvid -1 and no valid VAT. */
    bool kindMissing = false;
    /** No rate table could be had: nothing was changed. */
    bool noTable = false;
};

/** Every live line with a VAT id above 0 and of another kind goes to the first rate of `kind`;
    a line leaving a domestic rate remembers it. */
ItemVatMove moveItemsToVatKind (juce::XmlElement* data, int kind, const DDV* table);

/** Every live line at a rate of kind 4 or higher goes back to the domestic rate it remembers, else
    to its article's own rate (`articleRate` answers the article's VAT id, 0 when none), else to no
    rate (ddvid 0, the shown rate kept). */
ItemVatMove moveItemsToLocalVat (juce::XmlElement* data, const DDV* table, const std::function<int (int)>& articleRate);

/** The VAT id stored on the article (0 when there is none or the query fails). */
int articleVatId (SqlitetoXml& db, int artikel);

/** What the lines of a document and its notes get for its buyer. */
enum class ItemVatTarget
{
    unchanged,   // the lines keep their rates
    local,
    eu,
    outsideEu,
    notLiable
};

struct BuyerVat
{
    ItemVatTarget target = ItemVatTarget::unchanged;
    /** The supply clause the notes get (1 EU, 2 outside the EU, 0 none), or -1: the notes stay. */
    int clause = -1;
};

/** Marks as chosen by hand every live line of a loaded document whose stored rate is not the one
    its buyer gives the line's article: the rate of the buyer's kind (`target` eu, outsideEu,
    notLiable), or the article's own rate (`articleRate`) for a buyer at home and before a buyer
    is known. The mark is not stored, so it is found again from the rates each time the lines are
    read: a rate the user chose stays when the lines' rates follow the buyer, as it does in the
    window that chose it. */
void markRatesChosenByHand (juce::XmlElement* data, ItemVatTarget target, const DDV* table,
                            const std::function<int (int)>& articleRate);

/** The decision for a document of `documentKind` with `hasRows` live or deleted rows, sold by a
    company that is (`sellerTaxable`) or is not a VAT payer, to `buyer` (id below 1: none picked).
    Only kinds 0, 1 and 2 are sales whose VAT follows the buyer. */
BuyerVat vatForBuyer (int documentKind, bool sellerTaxable, const StrankaRecord& buyer, bool hasRows);
} // namespace vindoro
