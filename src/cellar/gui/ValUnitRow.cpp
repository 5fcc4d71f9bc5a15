/*
 * Builds labels and ids in one pass over the units matching the mask, so a label and its unit's id
 * share an index in both lists.
 */
#include "cellar/gui/ValUnitRow.h"

#include "cellar/EnotaList.h"

ValUnitPropertyComponent* createValUnitRow (const juce::Value& amount, const juce::Value& unit, const juce::String& name,
                                            int quantityMask, double share)
{
    juce::StringArray labels;
    juce::Array<juce::var> ids;
    for (const auto& e : EnotaList::forMask (quantityMask))
    {
        labels.add (e.oznaka);
        ids.add (e.id);
    }
    return ValUnitPropertyComponent::loadAndCreate (amount, unit, name, labels, ids, share);
}
