/*
 * Fits the shared table button to VAT rates: the base class handles the window, while the
 * overrides here supply the browser and its translated title. A click opens the browser or brings
 * it to the front and then refreshes the button row.
 */
#include "vat/gui/DDVTableButtonPropertyComponent.h"

#include "core/Log.h"
#include "vat/gui/PregledBazeDDV.h"

DDVTableButtonPropertyComponent::DDVTableButtonPropertyComponent (const juce::String& name, const juce::String& buttonText,
                                                                  const juce::String& tableName, juce::Component* owner)
    : SpecialTableButtonPropertyComponent (name, buttonText, tableName, owner,
                                           { .printWhileChoosing = true, .logName = "DDVTableButtonPropertyComponent" })
{
}

void DDVTableButtonPropertyComponent::buttonClicked()
{
    vindoro::vlog ("DDVTableButtonPropertyComponent::buttonClicked", "tukaj");
    openOrFront (true);
    refresh();
}

PregledBaze* DDVTableButtonPropertyComponent::makeBrowser (bool editable)
{
    // Handed out as a bare pointer; this class keeps no reference to it and does not delete it.
    return new PregledBazeDDV (editable);
}

juce::String DDVTableButtonPropertyComponent::browserTitle() const
{
    return TRANS ("ddv_naslov_okna");
}
