/*
 * Keeps the picked user's name in step in the button text, the settings and the top window's name.
 * The constructor loads it from the settings, getButtonText() serves it to the row, and takePick()
 * rewrites it everywhere before redrawing. The base class handles the register's answers; this
 * class wraps that handling in log lines.
 */
#include "app/UporabnikButtonPropertyComponent.h"

#include "core/Globals.h"
#include "core/Log.h"
#include "core/ProductInfo.h"
#include "partners/StripTaxPrefix.h"

namespace
{
// A party is a user of the program when this bit of its kinds is set.
constexpr int kUserMask = 1;
constexpr const char* kLogName = "UporabnikButtonPropertyComponent";
} // namespace

UporabnikButtonPropertyComponent::UporabnikButtonPropertyComponent (juce::Component* ownerIn)
    : StrankaButtonPropertyComponent (kUserMask, "Uporabnik", TRANS ("Uporabnik"), ownerIn), owner (ownerIn)
{
    auto* settings = getUserSettings();
    // The prompt appears only when the key is absent or there are no settings; a stored empty name
    // is shown as it is.
    buttonText = settings != nullptr && settings->containsKey ("uporabnik") ? settings->getValue ("uporabnik")
                                                                            : TRANS ("Click to select...");
    pickerSetup.logName = kLogName;
    // Needed after buttonText is set: while the base constructor runs, virtual calls do not yet
    // reach this class's getButtonText().
    refresh();
}

UporabnikButtonPropertyComponent::~UporabnikButtonPropertyComponent() = default;

juce::String UporabnikButtonPropertyComponent::getButtonText() const
{
    return buttonText;
}

juce::String UporabnikButtonPropertyComponent::titleWithName (const juce::String& name)
{
    return juce::String (vindoro::kProductName) + " (" + name + ")";
}

void UporabnikButtonPropertyComponent::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    const auto where = juce::String (kLogName) + "::changeListenerCallback";
    vindoro::vlog (where, "doing action");
    if (source == nullptr)
        return;
    StrankaButtonPropertyComponent::changeListenerCallback (source);
    vindoro::vlog (where, "done");
}

bool UporabnikButtonPropertyComponent::takePick (const juce::XmlElement* row)
{
    if (row == nullptr)
        return false;
    const auto name = row->getStringAttribute ("ime");
    buttonText = name;
    if (auto* settings = getUserSettings())
    {
        // A row without an id stores 0, and missing texts are stored empty, so no value of the
        // previous user stays behind.
        settings->setValue ("uporabnik:id", row->getIntAttribute ("id", 0));
        settings->setValue ("uporabnik", name);
        // The issuer's name that pages and receipts print, from this pick on (as the next start would set it).
        settings->setValue ("uporabnikdolgoime", row->getStringAttribute ("dolgoime"));
        settings->setValue ("uporabnik:tax", stripTaxPrefix (row->getStringAttribute ("davcna")));
    }
    // getTopLevelComponent() returns the component itself when it has no parent; the check keeps a
    // row outside a window from renaming itself.
    if (auto* top = getTopLevelComponent(); top != nullptr && top != this)
        top->setName (titleWithName (name));
    refresh();
    return true;
}
