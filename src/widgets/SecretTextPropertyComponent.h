#pragma once
// The text row of a secret setting (a password): the text shows as dots and is written to its
// Value when the user confirms it (Return or leaving the row), as the plain text row does.
// The window owns the Value it edits.
#include <juce_gui_basics/juce_gui_basics.h>

class SecretTextPropertyComponent : public juce::PropertyComponent
{
public:
    /** The character every letter of the text shows as. */
    static constexpr juce::juce_wchar kDot = 0x2022;

    SecretTextPropertyComponent (const juce::Value& valueToEdit, const juce::String& name, int maxChars);
    ~SecretTextPropertyComponent() override;

    void refresh() override;

    juce::TextEditor& getTextEditor() { return editor; }

private:
    void commit();

    juce::Value value;
    juce::TextEditor editor;
};
