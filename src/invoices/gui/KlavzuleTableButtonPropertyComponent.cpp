/*
 * Supplies the clause table's name, the caption and the browser to the generic table button, which
 * keeps the rest of the behaviour.
 */
#include "invoices/gui/KlavzuleTableButtonPropertyComponent.h"
#include "invoices/gui/PregledBazeKlavzule.h"

namespace
{
const char* const kTable = "ddv_klavzule";
} // namespace

KlavzuleTableButtonPropertyComponent::KlavzuleTableButtonPropertyComponent (const juce::String& name, const juce::String& text,
                                                                            juce::Component* parent)
    : TableButtonPropertyComponent (name, kTable, parent, false,
                                    { .printWhileChoosing = true,
                                      .saveWhileEditing = true,
                                      .leaveEditing = "Cancel",
                                      .logName = "KlavzuleTableButtonPropertyComponent" }), buttonText (text)
{
    // While the base constructor runs, a virtual call cannot reach getButtonText here and
    // buttonText is not built yet, so the caption is brought up to date once both are ready.
    refresh();
}

KlavzuleTableButtonPropertyComponent::~KlavzuleTableButtonPropertyComponent() = default;

juce::String KlavzuleTableButtonPropertyComponent::getButtonText() const
{
    return buttonText;
}

PregledBaze* KlavzuleTableButtonPropertyComponent::makeBrowser (bool editable)
{
    return new PregledBazeKlavzule (editable ? 1 : 0);
}
