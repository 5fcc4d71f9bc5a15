#pragma once
// The status chooser of the document windows: the active rows of table racunstatus, first "Not
// selected" with 0, each shown as the translation of "RacunStatus_" + its trimmed name, writing
// the chosen status code into the window's Value. Owned by its property panel; the rows are read
// once, when the row is built.
#include "widgets/VindorChoicePropertyComponent.h"

class RacunStatus : public VindorChoicePropertyComponent
{
public:
    /** A new row bound to `value`, owned by the caller. A failed query leaves only "Not selected". */
    static RacunStatus* loadAndCreate (juce::Value& value, const juce::String& name);

    ~RacunStatus() override;

    /** The translated text of a status code; empty (and logged) for a code the row does not hold. */
    juce::String getText (int code) const;

private:
    RacunStatus (juce::Value& value, const juce::String& name, const juce::StringArray& texts,
                 const juce::Array<juce::var>& codes);

    juce::StringArray texts;
    juce::Array<juce::var> codes;
};
