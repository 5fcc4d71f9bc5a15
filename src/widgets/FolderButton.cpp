/*
 * Lets a click choose a path: buttonClicked launches the chooser with the flags of the virtual
 * chooserFlags, and chooserAnswered writes the choice through `value`, which shares the caller's
 * Value. A derived row changes what can be chosen by overriding the flags alone.
 */
#include "widgets/FolderButton.h"
#include "widgets/ChooserFolder.h"
#include "widgets/VindorPropertyPanel.h"

namespace
{
constexpr int kMaxPathChars = 200;
}

FolderButton::FolderButton (const juce::Value& v, const juce::String& name, double share)
    : ValButtonPropertyComponent (v, name, kMaxPathChars, false, share, true)
{
    value.referTo (v);
    refresh();
}

FolderButton::~FolderButton() = default;

int FolderButton::chooserFlags() const
{
    return juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectDirectories;
}

void FolderButton::buttonClicked()
{
    // An empty or relative text would start the chooser in the folder the program was started from.
    const auto text = getText();
    const auto start = juce::File::isAbsolutePath (text) ? juce::File (text) : ChooserFolder::start();
    juce::Component::SafePointer<FolderButton> safeThis (this);
    chooser = ChooserBrowser::launch (TRANS ("Choose a file ..."), "*", chooserFlags(), start, [safeThis] (const juce::Array<juce::File>& chosen)
    {
        // getFirst of an empty choice is a default File, so a cancel passes into chooserAnswered
        // and stops there.
        if (safeThis != nullptr)
            safeThis->chooserAnswered (chosen.getFirst());
    });
}

void FolderButton::chooserAnswered (const juce::File& chosen)
{
    if (chosen == juce::File())
        return;

    value = chosen.getFullPathName();
    refresh();
}
