/*
 * Builds the editor row for one print setting on the dialog Value that the settings return for its
 * key. Two keys get a choice row by name; for the others the type of the current value picks a
 * text field or a switch. Given names and texts are translated, and some keys have a caption for
 * an empty name.
 */
#include "widgets/VindorPrintSettingsRows.h"

#include "widgets/LanguageChoice.h"
#include "core/Log.h"
#include "widgets/VindorBooleanPropertyComponent.h"
#include "widgets/VindorChoicePropertyComponent.h"
#include "widgets/VindorTextPropertyComponent.h"

juce::PropertyComponent* makePrintSettingRow (VindorPrintSettings& settings, const juce::Identifier& key, juce::String name,
                                              juce::String text)
{
    auto* edited = settings.getDialogValue (key);
    if (edited == nullptr)
    {
        vindoro::vlog ("makePrintSettingRow", "property not existing or not on dialog:" + key.toString());
        return nullptr;
    }
    juce::Value& value = *edited;

    // The two choice keys come before the type test at the end, where a number or string would get
    // a plain text field.
    if (key == juce::Identifier ("papersize"))
    {
        const juce::String rowName = name.isEmpty() ? TRANS ("Select Paper") : juce::translate (name);
        const juce::StringArray choices { TRANS ("papersize_A4"), TRANS ("papersize_A4Landscape"), TRANS ("papersize_57mm") };
        // The Value receives the number at the same position as the text, so the third paper
        // stores 2.
        return new VindorChoicePropertyComponent (value, rowName, choices, { 0, 1, 2 });
    }
    if (key == juce::Identifier ("lang"))
        return createLanguageChoice (value, name.isEmpty() ? TRANS ("change language") : juce::translate (name));

    juce::String rowName = juce::translate (name);
    juce::String buttonText = juce::translate (text);
    if (name.isEmpty())
    {
        if (key == juce::Identifier ("ncopies"))
            rowName = TRANS ("NumberOfCopies");
        else if (key == juce::Identifier ("dobavnica"))
            rowName = TRANS ("PrintDobavnica");
        else if (key == juce::Identifier ("fontsizenotes"))
            rowName = TRANS ("PrintFontSizeNotes");
        else if (key == juce::Identifier ("zbirnik"))
            rowName = TRANS ("PrintZbirnik");
    }
    // Tested apart from the name, so a row with its own caption still gets the usual button text.
    if (key == juce::Identifier ("zbirnik") && text.isEmpty())
        buttonText = TRANS ("PrintZbirnikText");

    // The value must already hold its proper type when the row is made: the string "1" gives a
    // text field, the bool true a switch.
    const juce::var current = value.getValue();
    if (current.isString() || current.isInt() || current.isInt64() || current.isDouble())
        return new VindorTextPropertyComponent (value, rowName, 10, false);
    if (current.isBool())
        return new VindorBooleanPropertyComponent (value, rowName, buttonText);
    // A void, array or object value ends here without a log entry, so callers have to check for
    // null.
    return nullptr;
}
