#pragma once
// The sales and delivery reports' SQL: the invoices of a period totalled per invoice for one party
// (customers of issued invoices, suppliers of received ones), or the bottled-wine items sold or
// received one by one. The query texts are built once; each load adds its conditions. The money
// columns are then written from each document's own totals (RacunTotals), so a row names what the
// invoice charged, whatever its method.
#include <juce_core/juce_core.h>

class SqlitetoXml;

namespace salesreports
{
enum class Report
{
    byCustomer,      // issued invoices, one row per invoice
    bySupplier,      // received invoices, one row per invoice
    itemSales,       // bottled wine on issued invoices, one row per item
    itemDeliveries   // bottled wine on received invoices, one row per item
};

/** Whether the report lists items rather than invoices. */
bool listsItems (Report report);

/** The report's SELECT and joins, without WHERE; every row carries its document's id under
    "racunid", an item row also its item's id under "postavkaid" (neither is shown). */
const juce::String& query (Report report);

/** What the reports window picked: a party, a batch and an article (-1 when none). */
struct Picks
{
    int party = -1;
    int batch = -1;
    int article = -1;
};

/** The report's own conditions, in order: issued or later, the report's document kinds, bottled
    wine (item reports), the period on the VAT date for a non-empty start and end, the party, and
    for the item reports the batch or else the article. Id 1 is no pick: the party "none". */
juce::StringArray conditions (Report report, const juce::String& startDate, const juce::String& endDate, const Picks& picks);

/** The WHERE tail after the report's conditions joined: the item reports ordered by date, with
    `limit`; the invoice reports grouped per invoice, with `limit`. */
juce::String tail (Report report, const juce::String& limit);

/** Writes the money of every row of `data` (the report's result) from its document's totals: an
    invoice row its net (znesek), VAT (ddv) and gross (skupaj) after the document discount; an item
    row its share of them, net and gross (its ddv column names the article's rate, as it always
    did). Rows of a transfer note keep their empty money. When the totals cannot be read every row
    is taken out of `data` and the answer is false, the reason in `query.lastError`. */
bool fillAmounts (SqlitetoXml& query, Report report, juce::XmlElement* data);
} // namespace salesreports
