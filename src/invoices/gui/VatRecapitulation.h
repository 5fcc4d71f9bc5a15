#pragma once
// The VAT-by-rate table printed beside an invoice page's totals. It belongs to the reports, which
// sit above the invoices, so the reports hand its maker down once at start-up; until then an
// invoice page prints no recapitulation rows.
#include <functional>
#include <memory>

#include <juce_core/juce_core.h>

class PregledBaze;

namespace vindoro
{
/** Makes the VAT-by-rate table of the lines a WHERE text selects ("WHERE p.racun=12"). */
using VatRecapitulationMaker = std::function<std::unique_ptr<PregledBaze> (const juce::String& where)>;

/** Replaces the maker (an empty one: no recapitulation). */
void setVatRecapitulationMaker (VatRecapitulationMaker maker);

/** The table of `where`, or null when no maker was handed down. */
std::unique_ptr<PregledBaze> makeVatRecapitulation (const juce::String& where);
} // namespace vindoro
