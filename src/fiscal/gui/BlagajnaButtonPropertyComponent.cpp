/*
 * Shows the register named in the user settings on a button and writes a new pick back there. The
 * constructor and later callers go through showSetting(), which rereads the settings, while
 * takePick() updates the text straight from the chosen row. makeBrowser() decides which registers
 * the opened table lists.
 */
#include "fiscal/gui/BlagajnaButtonPropertyComponent.h"

#include "core/Globals.h"
#include "core/Log.h"
#include "fiscal/gui/PregledBazeBlagajna.h"

BlagajnaButtonPropertyComponent::BlagajnaButtonPropertyComponent (juce::Component* parentComponent)
    : TableButtonPropertyComponent (TRANS ("Blagajna"), "blagajna", parentComponent, false,
                                    { .logName = "BlagajnaButtonPropertyComponent" }),
      parent (parentComponent)
{
    showSetting();
}

void BlagajnaButtonPropertyComponent::showSetting()
{
    auto* settings = getUserSettings();
    buttonText = settings != nullptr ? settings->getValue ("blagajna") : juce::String();
    // The prompt is stored in buttonText itself, so getButtonText() returns it as long as no
    // register is set.
    if (buttonText.isEmpty())
        buttonText = TRANS ("Click to select...");
    refresh();
}

BlagajnaButtonPropertyComponent::~BlagajnaButtonPropertyComponent() = default;

PregledBaze* BlagajnaButtonPropertyComponent::makeBrowser (bool editable)
{
    // Choosing lists the workstation's premise's registers; editing lists them all.
    auto* settings = getUserSettings();
    // -1 asks for the full list; a missing premise or missing settings gives 0 instead, so
    // choosing does not widen to every register.
    const int premise = editable ? -1 : (settings != nullptr ? settings->getIntValue ("oznakapp.id", 0) : 0);
    return new PregledBazeBlagajna (editable, parent, premise);
}

bool BlagajnaButtonPropertyComponent::takePick (const juce::XmlElement* row)
{
    if (row == nullptr)
    {
        vindoro::vlog ("BlagajnaButtonPropertyComponent::changeListenerCallback", "WARNING: row pointer is empty");
        return false;
    }
    buttonText = row->getStringAttribute ("oznaka");
    if (auto* settings = getUserSettings())
    {
        // Name and id are written together so that both settings keep pointing at the same
        // register.
        settings->setValue ("blagajna", buttonText);
        settings->setValue ("blagajnaid", row->getIntAttribute ("id"));
    }
    refresh();
    return true;
}
