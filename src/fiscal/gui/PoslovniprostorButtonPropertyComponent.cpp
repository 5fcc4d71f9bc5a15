/*
 * Keeps a chosen premise in step in the button's text, the picker's own listener slot and the
 * owner. Construction fills the first two from the settings or from given values. A row picked in
 * the browser passes through takePick() to show(), which updates all three. An empty label means
 * that no premise is chosen, and the id is then -1.
 */
#include "fiscal/gui/PoslovniprostorButtonPropertyComponent.h"

#include "core/Globals.h"
#include "core/Log.h"
#include "fiscal/gui/PregledBazeProstor.h"

namespace
{
// With both keys missing from the settings this gives id 0 and an empty label, which the
// constructor turns into id -1.
ProstorRecord workstationPremise()
{
    ProstorRecord record;
    if (auto* settings = getUserSettings())
    {
        record.id = settings->getIntValue ("oznakapp.id", 0);
        record.oznakapp = settings->getValue ("oznakapp");
    }
    record.active = true;
    return record;
}
} // namespace

PoslovniprostorButtonPropertyComponent::PoslovniprostorButtonPropertyComponent (juce::Component* opener, juce::Component* ownerComponent)
    : PoslovniprostorButtonPropertyComponent (opener, workstationPremise().oznakapp, workstationPremise().id, ownerComponent)
{
}

PoslovniprostorButtonPropertyComponent::PoslovniprostorButtonPropertyComponent (juce::Component* opener, const juce::String& label,
                                                                                int premiseId, juce::Component* ownerComponent)
    : TableButtonPropertyComponent (TRANS ("Poslovni prostor"), "fubprem", opener, false,
                                    { .logName = "PoslovniprostorButtonPropertyComponent" }),
      owner (ownerComponent)
{
    ProstorRecord record;
    record.id = premiseId;
    record.oznakapp = label;
    record.active = true;
    // The label decides, not the id: an empty label given with id 7 is stored as -1.
    if (label.isEmpty())
        record.id = -1;
    buttonText = label.isNotEmpty() ? label : TRANS ("Click to select...");
    // Only the picker's own slot is filled here. The owner is not told of the starting premise,
    // just of later picks.
    ProstorListener::setProstorIDN (record, 1);
    refresh();
}

PoslovniprostorButtonPropertyComponent::~PoslovniprostorButtonPropertyComponent() = default;

PregledBaze* PoslovniprostorButtonPropertyComponent::makeBrowser (bool editable) { return new PregledBazeProstor (editable); }

bool PoslovniprostorButtonPropertyComponent::takePick (const juce::XmlElement* row)
{
    if (row == nullptr)
    {
        vindoro::vlog ("PoslovniprostorButtonPropertyComponent::changeListenerCallback", "WARNING: row pointer is empty");
        return false;
    }
    vindoro::vlog ("PoslovniprostorButtonPropertyComponent::changeListenerCallback", "select action");
    show (PregledBazeProstor::interpretXml (*row));
    return true;
}

void PoslovniprostorButtonPropertyComponent::show (ProstorRecord record)
{
    if (record.oznakapp.isEmpty())
    {
        record.id = -1;
        buttonText = TRANS ("Click to select...");
    }
    else
    {
        buttonText = record.oznakapp;
    }
    ProstorListener::setProstorIDN (record, 1);
    // The cast gives null for a missing owner or one that is no ProstorListener, and the pick then
    // stays with the picker. The own slot is set first, so an owner that reads it back finds the
    // new premise.
    if (auto* listener = dynamic_cast<ProstorListener*> (owner))
        listener->setProstorIDN (record, 1);
    refresh();
}
