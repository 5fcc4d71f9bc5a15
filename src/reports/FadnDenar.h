#pragma once
// The FADN money report's query: the gross amount of every line of the period's issued and
// received invoices, as a receipt for issued ones and an expense for received ones, each line's
// net and VAT rounded to cents in SQL before they are added. Built once; only the WHERE tail
// changes with the period.
#include <juce_core/juce_core.h>

namespace FadnDenar
{
/** The SELECT and its joins, without WHERE. */
const juce::String& queryText();
/** The WHERE tail: `conditions` (the report's own), documents issued or received with status
    30 and above, the VAT-date bounds when given, the order by date and `limitText`. */
juce::String conditions (juce::StringArray conditions, const juce::String& startDate, const juce::String& endDate,
                         const juce::String& limitText);
} // namespace FadnDenar
