/*
 * Builds a choice row from the loaded VAT rates, so that the caller's value holds a rate id while
 * the user sees labels. The factory prepares the texts and ids before construction, because the
 * base class takes both in its constructor.
 */
#include "vat/gui/DDVChoicePropertyComponent.h"

#include "core/Log.h"
#include "vat/DDV.h"

DDVChoicePropertyComponent* DDVChoicePropertyComponent::loadAndCreate (const juce::Value& value, const juce::String& name)
{
    auto* rates = DDV::getInstance();
    if (rates == nullptr)
    {
        vindoro::vlog ("DDVChoicePropertyComponent::loadAndCreate", "ERROR: ni singletona DDV");
        return nullptr;
    }

    juce::StringArray choices { TRANS ("Not selected") };
    juce::Array<juce::var> values { juce::var (0) };
    // Choices and values are paired by position, so both grow together; entry 0 is already taken
    // by "Not selected", which puts rate i at position i + 1.
    for (int i = 0; i < rates->getNumRates(); ++i)
    {
        choices.add (rates->getLabel (i));
        values.add (rates->getIds()[i]);
    }
    return new DDVChoicePropertyComponent (value, name, choices, values);
}

DDVChoicePropertyComponent::DDVChoicePropertyComponent (const juce::Value& value, const juce::String& name,
                                                        const juce::StringArray& choices, const juce::Array<juce::var>& values)
    : VindorChoicePropertyComponent (value, name, choices, values)
{
}

DDVChoicePropertyComponent::~DDVChoicePropertyComponent() = default;
