/*
 * Lets one pick of a post office fill two values of a form. The base class handles the button and
 * its own value, while this class supplies the browser and copies both columns from the picked
 * row.
 */
#include "partners/gui/PostaValButton.h"
#include "partners/gui/PregledBazePosta.h"

namespace
{
constexpr int kMaxChars = 200;
} // namespace

PostaValButton::PostaValButton (const juce::String& column, juce::Value& value, const juce::String& caption,
                                juce::Component* ownerComponent, const juce::String& secondColumn, juce::Value& secondValue)
    : RegisterValButton (value, caption, kMaxChars, false, ownerComponent, "PostaValButton"), myColumn (column), otherColumn (secondColumn)
{
    // Sharing the caller's value source makes the assignment in takePick reach the form.
    otherValue.referTo (secondValue);
}

PostaValButton::~PostaValButton() = default;

PregledBaze* PostaValButton::makeBrowser (bool editable)
{
    return new PregledBazePosta (myColumn, editable);
}

juce::String PostaValButton::browserTitle() const
{
    return TRANS ("posta_naslov_okna");
}

bool PostaValButton::takePick (const juce::XmlElement* row)
{
    if (row == nullptr)
        return false;
    shown = row->getStringAttribute (myColumn);
    otherValue = row->getStringAttribute (otherColumn);
    refresh();
    return true;
}
