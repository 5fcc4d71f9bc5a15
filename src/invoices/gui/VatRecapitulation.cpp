/*
 * Holds the replaceable maker in a function-local static, built at first use, so either public
 * function may be called first.
 */
#include "invoices/gui/VatRecapitulation.h"

#include "widgets/PregledBaze.h"

namespace vindoro
{
namespace
{
VatRecapitulationMaker& maker()
{
    static VatRecapitulationMaker m;
    return m;
}
} // namespace

void setVatRecapitulationMaker (VatRecapitulationMaker m)
{
    maker() = std::move (m);
}

std::unique_ptr<PregledBaze> makeVatRecapitulation (const juce::String& where)
{
    return maker() ? maker() (where) : nullptr;
}
} // namespace vindoro
