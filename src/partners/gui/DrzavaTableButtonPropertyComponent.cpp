/*
 * Lets a form field pick a country from a browser window. The base class runs the window and asks
 * back here for the browser, its title and what to do with the picked row; the pick then ends in
 * setIDN, which keeps the country and shows its name.
 */
#include "partners/gui/DrzavaTableButtonPropertyComponent.h"
#include "core/Log.h"

DrzavaTableButtonPropertyComponent::DrzavaTableButtonPropertyComponent (const juce::String& name, const juce::String& text,
                                                                        const juce::String& table, juce::Component* owner,
                                                                        int mode)
    : SpecialTableButtonPropertyComponent (name, text, table, owner,
                                           { .printWhileChoosing = true, .logName = "DrzavaTableButtonPropertyComponent" }), editingMode (mode)
{
}

DrzavaTableButtonPropertyComponent::~DrzavaTableButtonPropertyComponent() = default;

void DrzavaTableButtonPropertyComponent::buttonClicked()
{
    vindoro::vlog ("DrzavaTableButtonPropertyComponent::buttonClicked", "tukaj");
    // Any mode but 0 asks for a browser in which countries can be edited.
    openOrFront (editingMode != 0);
    refresh();
}

PregledBaze* DrzavaTableButtonPropertyComponent::makeBrowser (bool editable)
{
    return new PregledBazeDrzava (editable);
}

juce::String DrzavaTableButtonPropertyComponent::browserTitle() const
{
    return TRANS ("drzava_naslov_okna");
}

bool DrzavaTableButtonPropertyComponent::takePick (const juce::XmlElement* row)
{
    // Nothing picked: the browser stays open for another try.
    if (row == nullptr)
        return false;
    setIDN (PregledBazeDrzava::interpretXml (row), 1);
    return true;
}

void DrzavaTableButtonPropertyComponent::setIDN (DrzavaRecord country, int slot)
{
    // The qualified name calls the listener's own version; without it this method would call
    // itself endlessly.
    PregledBazeDrzava::Listener::setIDN (country, slot);
    buttonText = country.ime;
    refresh();
}
