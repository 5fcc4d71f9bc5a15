/*
 * Keeps the picked party as a record and shows the address text derived from it in the given
 * display mode. Picking and setStranka both rebuild that text, but only picking informs the owner.
 */
#include "partners/gui/StrankaValButton.h"
#include "partners/StrankaListener.h"
#include "partners/StrankaTexts.h"
#include "partners/gui/PregledBazeStranka.h"

namespace
{
constexpr int kMaxChars = 2000;
} // namespace

StrankaValButton::StrankaValButton (int kinds, juce::Value& value, const juce::String& name, juce::Component* ownerComponent,
                                    int slotNumber, int mode)
    : RegisterValButton (value, name, kMaxChars, true, ownerComponent, "StrankaValButton"), slot (slotNumber), mask (kinds), displayMode (mode)
{
    // Neither a single nor a double click starts editing: typed text would no longer match the
    // record in stranka.
    getLabel().setEditable (false, false);
}

StrankaValButton::~StrankaValButton() = default;

PregledBaze* StrankaValButton::makeBrowser (bool editable)
{
    return new PregledBazeStranka (mask, editable);
}

juce::String StrankaValButton::browserTitle() const
{
    return getStrankaTypeTitle (mask);
}

bool StrankaValButton::takePick (const juce::XmlElement* row)
{
    if (row == nullptr)
        return false;
    stranka = PregledBazeStranka::interpretXml (row);
    shown = getStrankaAddressText (stranka, displayMode);
    // Record and text are already updated when the listener runs, and the slot number lets one
    // owner tell several pickers apart.
    if (auto* listener = dynamic_cast<StrankaListener*> (ownerComponent))
        listener->setStrankaIDN (stranka, slot);
    refresh();
    return true;
}

void StrankaValButton::setStranka (const StrankaRecord& party)
{
    stranka = party;
    shown = getStrankaAddressText (stranka, displayMode);
    refresh();
}
