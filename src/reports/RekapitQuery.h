#pragma once
// The recapitulative statement's rows: one per issued invoice or corrective invoice to a customer
// registered for VAT in another EU country, with the invoice's goods and services summed. The
// SELECT is built once; the report adds its period on the VAT date and these fixed conditions.
// The value declared is then written from the invoice's own totals (RacunTotals), so the statement
// names the figure the invoice, the VAT books and the return name, a negative half cent included.
#include <juce_core/juce_core.h>

class SqlitetoXml;

namespace rekapit
{
/** The SELECT and its joins, without WHERE; columns datumddv, datumknjizenja, dokument, kupec,
    a1, davcna, a3, a4, a5, a6 and the invoice's id under "racunid" (never shown). */
const juce::String& query();

/** The customer's country in the EU but not the home country, the customer registered for VAT,
    the invoice issued or later, and of an issued kind. */
juce::StringArray fixedConditions();

/** `conditions` with the fixed ones after them, joined with " AND ", then the grouping per invoice,
    the order by VAT date and `limit`. */
juce::String whereTail (const juce::StringArray& conditions, const juce::String& limit);

/** Writes a3 of every row of `data` (the query's result under `conditions`, the same list the
    WHERE tail was built from) from its invoice's totals: the bases of its goods and services
    lines after both discounts, each rounded to the cent as the invoice rounds it. When the totals
    cannot be read every row is taken out of `data` and the answer is false, the reason in
    `query.lastError`. */
bool fillValues (SqlitetoXml& query, juce::XmlElement* data, const juce::StringArray& conditions);
} // namespace rekapit
