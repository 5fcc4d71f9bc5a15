#pragma once
// The delivery-method chooser of the document windows: the active rows of table nacindostave,
// shown as the translations of "ND_" + their trimmed label, writing the chosen id into the
// window's Value. Keeps the untranslated keys for the printed pages. Owned by its property panel;
// the rows are read once, when it is built.
#include "widgets/VindorChoicePropertyComponent.h"

class NacinDostave : public VindorChoicePropertyComponent
{
public:
    /** A new row bound to `value`, owned by the caller. A failed query leaves no rows. */
    static NacinDostave* loadAndCreate (juce::Value& value, const juce::String& name);

    ~NacinDostave() override;

    /** The untranslated key ("ND_" + label) of a method; empty (and logged) when not offered. */
    juce::String getText (const juce::var& id) const;

private:
    NacinDostave (juce::Value& value, const juce::String& name, const juce::StringArray& keys,
                  const juce::StringArray& texts, const juce::Array<juce::var>& ids);

    juce::StringArray keys;
    juce::StringArray texts;
    juce::Array<juce::var> ids;
};
