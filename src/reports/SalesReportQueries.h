#pragma once
// The sales and delivery reports' SQL: the invoices of a period totalled per invoice for one party
// (customers of issued invoices, suppliers of received ones), or the bottled-wine items sold or
// received one by one. The query texts are built once; each load adds its conditions.
#include <juce_core/juce_core.h>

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

/** The report's SELECT and joins, without WHERE. */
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
} // namespace salesreports
