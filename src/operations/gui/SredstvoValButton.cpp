/*
 * Supplies RegisterValButton with what is specific to agents: makeBrowser builds the register
 * narrowed to the kind mask, and takePick turns the chosen XML row into a record, keeps it, shows
 * its text and passes it to the owner.
 */
#include "operations/gui/SredstvoValButton.h"
#include "core/Log.h"
#include "operations/SredstvoListener.h"
#include "operations/gui/PregledBazeSredstvo.h"

namespace
{
constexpr int kMaxChars = 200;
} // namespace

SredstvoValButton::SredstvoValButton (int mask, juce::Value& shownValue, const juce::String& name, juce::Component* ownerComponent,
                                      int slotNumber)
    : RegisterValButton (shownValue, name, kMaxChars, false, ownerComponent, "SredstvoValButton"), slot (slotNumber), kindMask (mask)
{
}

SredstvoValButton::~SredstvoValButton() = default;

PregledBaze* SredstvoValButton::makeBrowser (bool editable)
{
    return new PregledBazeSredstvo (kindMask, editable);
}

juce::String SredstvoValButton::browserTitle() const
{
    return TRANS ("sredstvo_naslov_okna");
}

bool SredstvoValButton::takePick (const juce::XmlElement* row)
{
    if (row == nullptr)
        return false;
    vindoro::vlog ("SredstvoValButton::takePick", "selected id:" + juce::String (row->getIntAttribute ("id")));
    sredstvo = PregledBazeSredstvo::interpretXml (row);
    shown = getSredstvoText (sredstvo);
    // The owner need not listen for agents; without that interface the pick is still kept and
    // shown here. Storing comes first, so a listener that calls getSredstvo already gets the new
    // agent.
    if (auto* listener = dynamic_cast<SredstvoListener*> (ownerComponent))
        listener->setSredstvoIDN (sredstvo, slot);
    refresh();
    return true;
}
