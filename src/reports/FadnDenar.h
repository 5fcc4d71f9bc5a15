#pragma once
// The FADN money report's query: the gross amount of every line of the period's issued and
// received invoices, as a receipt for issued ones and an expense for received ones. Built once;
// only the WHERE tail changes with the period. The SQL gives receipt and expense as 0.0 only:
// each line's gross is then written as its share of its document's own totals (RacunTotals), so
// the lines of an invoice add up to what the invoice charged.
#include <juce_core/juce_core.h>

class SqlitetoXml;

namespace FadnDenar
{
/** The SELECT and its joins, without WHERE. */
const juce::String& queryText();
/** The WHERE tail: `conditions` (the report's own), documents issued or received with status
    30 and above, the VAT-date bounds when given, the order by date and `limitText`. */
juce::String conditions (juce::StringArray conditions, const juce::String& startDate, const juce::String& endDate,
                         const juce::String& limitText);
/** Writes prejemek or izdatek (by the document's kind) of every row of `data` from its line's
    share of its document's totals: net plus VAT. False, with every row removed, when a row's
    totals could not be read: no row is left with the query's placeholder. */
bool fillAmounts (SqlitetoXml& query, juce::XmlElement* data);
} // namespace FadnDenar
