#pragma once
// The period condition of documents in VAT terms, for every list and report that selects documents
// by a VAT period: an issued document counts by its date of supply, a received one by the date it
// was received, a transfer note or a quotation by its date; any other kind never matches. The
// condition is written as the expression of the index racun_datumddv, so that a period is a range on it.

#include <juce_core/juce_core.h>

/** The SQL condition "VAT date <condition> '<datum>'" on table racun under alias `prefix` (bare
    column names when empty). `condition` must be one of <, <=, >, >=, =; the date goes in as an
    escaped SQL text. An empty argument or another operator gives "0" (never true) and a log line.
    A period joins two calls with " AND ". */
juce::String getSqlDatumDDV (const juce::String& condition, const juce::String& datum, const juce::String& prefix);
