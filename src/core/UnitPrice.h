#pragma once
// A unit price to ten decimals, the one reading of a stored price that a document's totals and
// every output of them share: exact to the digits SQLite keeps for the cell, never a binary double.
#include "core/Amount.h"

namespace vindoro
{
/** A unit price as a document's totals and every output of them honour it: ten decimals, so a
    stored price with more than the four a price is typed with (a net worked back from a gross by
    an older version) counts as stored, in every output alike. A four-decimal price converts exactly. */
class UnitPrice
{
public:
    static constexpr int places = 10;
    static constexpr std::int64_t scale = 10'000'000'000;

    constexpr UnitPrice() = default;
    constexpr UnitPrice (Quantity price) : value (price.count() * (scale / Quantity::scale)) {}
    static constexpr UnitPrice fromCount (std::int64_t count) { return UnitPrice (count, 0); }

    /** The text SQLite gives for a REAL or INTEGER cell (digits, a point, an exponent), read
        digit by digit and rounded half away from zero at the tenth decimal, so no binary double
        decides a digit. Nothing for an empty text, one that is no number or too large. */
    static std::optional<UnitPrice> fromColumn (const juce::String& stored);
    static UnitPrice fromColumn (const juce::XmlElement& row, const char* name)
    {
        return fromColumn (row.getStringAttribute (name)).value_or (UnitPrice());
    }

    constexpr std::int64_t count() const { return value; }
    constexpr bool operator== (const UnitPrice&) const = default;

private:
    constexpr UnitPrice (std::int64_t c, int) : value (c) {}
    std::int64_t value = 0;
};

} // namespace vindoro
