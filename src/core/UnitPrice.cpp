/*
 * Reads a stored price text into a count of ten-decimal steps, or nothing.
 */
#include "core/UnitPrice.h"

namespace vindoro
{
std::optional<UnitPrice> UnitPrice::fromColumn (const juce::String& stored)
{
    if (const auto count = decimal::roundedDigits (stored, places))
        return fromCount (*count);
    return std::nullopt;
}

} // namespace vindoro
