#pragma once
// The recapitulative statement's rows: one per issued invoice or corrective invoice to a customer
// registered for VAT in another EU country, with the invoice's goods and services summed. The
// SELECT is built once; the report adds its period on the VAT date and these fixed conditions.
#include <juce_core/juce_core.h>

namespace rekapit
{
/** The SELECT and its joins, without WHERE; columns datumddv, datumknjizenja, dokument, kupec,
    a1, davcna, a3, a4, a5, a6. */
const juce::String& query();

/** The customer's country in the EU but not the home country, the customer registered for VAT,
    the invoice issued or later, and of an issued kind. */
juce::StringArray fixedConditions();

/** `conditions` with the fixed ones after them, joined with " AND ", then the grouping per invoice,
    the order by VAT date and `limit`. */
juce::String whereTail (const juce::StringArray& conditions, const juce::String& limit);
} // namespace rekapit
