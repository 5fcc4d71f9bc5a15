#pragma once
// The payment-method chooser of the document windows: the active rows of table nacinplacila, shown
// as the translations of "NP_" + their trimmed label, writing the chosen id into the window's
// Value. Keeps the untranslated keys, so that a page prints the method in its own language, and
// each method's fiscal flag. Owned by its property panel; the rows are read once, when it is built.
#include "widgets/VindorChoicePropertyComponent.h"

class NacinPlacila : public VindorChoicePropertyComponent
{
public:
    /** A new row bound to `value`, owned by the caller. A failed query leaves no rows. */
    static NacinPlacila* loadAndCreate (juce::Value& value, const juce::String& name);

    ~NacinPlacila() override;

    /** The untranslated key ("NP_" + label) of a method; empty (and logged) when not offered. */
    juce::String getText (int id) const;
    /** Whether the method is reported to the tax authority; false (and logged) when not offered. */
    bool getFurs (int id) const;

private:
    NacinPlacila (juce::Value& value, const juce::String& name, const juce::StringArray& shown,
                  const juce::StringArray& keys, const juce::Array<juce::var>& ids, const juce::Array<bool>& furs);

    juce::StringArray keys;
    juce::Array<juce::var> ids;
    juce::Array<bool> furs;
};
