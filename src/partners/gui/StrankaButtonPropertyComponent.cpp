/*
 * Keeps the picked party and the button's text side by side: a pick from the browser updates both
 * and tells the owner, while the setters change them without telling it. The mask is read when a
 * browser or its title is made.
 */
#include "partners/gui/StrankaButtonPropertyComponent.h"
#include "partners/StrankaListener.h"
#include "partners/StrankaTexts.h"
#include "partners/gui/PregledBazeStranka.h"

StrankaButtonPropertyComponent::StrankaButtonPropertyComponent (int kinds, const juce::String& text,
                                                                const juce::String& name, juce::Component* owner)
    : TableButtonPropertyComponent (name, "stranka", owner, false, { .logName = "StrankaButtonPropertyComponent" }), mask (kinds), buttonText (text)
{
    // Called here because the base constructor runs before buttonText is set and cannot reach this
    // class's getButtonText override.
    refresh();
}

StrankaButtonPropertyComponent::~StrankaButtonPropertyComponent() = default;

juce::String StrankaButtonPropertyComponent::getButtonText() const
{
    return buttonText;
}

PregledBaze* StrankaButtonPropertyComponent::makeBrowser (bool editable)
{
    return new PregledBazeStranka (mask, editable);
}

juce::String StrankaButtonPropertyComponent::browserTitle() const
{
    return getStrankaTypeTitle (mask);
}

bool StrankaButtonPropertyComponent::takePick (const juce::XmlElement* row)
{
    if (row == nullptr)
        return true;
    buttonText = row->getStringAttribute ("ime");
    stranka = PregledBazeStranka::interpretXml (row);
    // The record is stored first, so a listener that calls getStranka during the callback gets the
    // new party. An owner that is no StrankaListener is simply not told.
    if (auto* listener = dynamic_cast<StrankaListener*> (ownerComponent))
        listener->setStrankaIDN (stranka, slot);
    refresh();
    return true;
}

void StrankaButtonPropertyComponent::setStranka (const StrankaRecord& party)
{
    stranka = party;
    buttonText = party.ime;
    refresh();
}

void StrankaButtonPropertyComponent::setButtonText (const juce::String& text)
{
    buttonText = text;
    refresh();
}
