#pragma once
// The bottled wine sold in a period by quality, colour and market (the home country by name, the
// EU together, each export country on its own): the queries over the items of issued invoices
// and corrective invoices linked to a bottle's or a gift pack's storage entry, and the exact sums
// of their litres and net amounts. Plain functions on value types; any thread.
#include "core/Amount.h"

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

namespace winesales
{
/** The items that sold a single bottle article, with its placeholders; built once. */
const juce::String& itemQuery();
/** One row per line of the bill of materials an item sold (gift packs): every line, with the
    line's quantity, list price and article kind, for splitting the item's amount. */
const juce::String& packItemQuery();
/** The invoice conditions: issued invoices and corrective invoices, issued or later. */
juce::StringArray invoiceConditions();

/** The item query's text with the colour words put in (single quotes doubled) and `conditions`
    (joined with " AND ") applied; the pack query's likewise. */
juce::String itemSql (const juce::String& white, const juce::String& red, const juce::String& conditions);
juce::String packItemSql (const juce::String& white, const juce::String& red, const juce::String& conditions);

/** One row of the report: a quality, colour and market with its litres and net amount. */
struct Group
{
    juce::String kakovost, barva, trg;
    juce::StringArray countries;   // the distinct country codes, sorted
    vindoro::Litres litres;
    vindoro::Amount amount;

    /** The net amount per litre with four decimals (halves up); nothing for zero litres. */
    std::optional<juce::String> pricePerLitre() const;
};

/** Sums the rows of both queries into groups of quality, colour and market, in the order of
    quality, colour and market. A pack item's net amount is split over its lines by line
    quantity times list price (by line quantity alone when every list price is 0), largest
    remainder first, and only the bottle lines' shares count. */
std::vector<Group> summarise (const juce::XmlElement* itemRows, const juce::XmlElement* packRows);
} // namespace winesales
