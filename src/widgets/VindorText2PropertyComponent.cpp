/*
 * Chooses one of two text editors by the settings key when the row is built, then judges typed
 * values by the same key. checkValue and getInvalidValueMessage both ask problemWith, so a value
 * is refused exactly when that check has a text to explain it.
 */
#include "widgets/VindorText2PropertyComponent.h"
#include "print/VindorPrintSettings.h"
#include "widgets/SecretTextPropertyComponent.h"
#include "widgets/VindorTextPropertyComponent.h"

VindorText2PropertyComponent::VindorText2PropertyComponent (const juce::String& key, const juce::String& name)
    : SettingsPropertyComponent (key, false)
{
    if (isSecret (key))
        setEditor (new SecretTextPropertyComponent (value, name, 200));
    else
        setEditor (new VindorTextPropertyComponent (value, name, 200, false));
}

namespace
{
juce::String problemWith (const juce::String& key, const juce::Value& v)
{
    // A row without a key writes nothing (the base logs it), so there is nothing to check.
    return key.isEmpty() ? juce::String() : VindorPrintSettings::checkTypedValue (key, v.getValue());
}
} // namespace

bool VindorText2PropertyComponent::checkValue (const juce::Value& v)
{
    return problemWith (getSettingKey(), v).isEmpty();
}

juce::String VindorText2PropertyComponent::getInvalidValueMessage (const juce::Value& v)
{
    const auto problem = problemWith (getSettingKey(), v);
    // The base's wording serves only when the check finds no problem, as for a row without a key.
    return problem.isNotEmpty() ? problem : SettingsPropertyComponent::getInvalidValueMessage (v);
}
