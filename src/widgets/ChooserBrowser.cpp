/*
 * Shows the framework's file browser inside its chooser dialog, either waiting for the answer
 * (`run`) or returning at once with a handle to the open dialog (`launch`). Both build an `Open`,
 * which holds the browser and the dialog around it, and both read the picks through `takeChosen`,
 * which also records the folder for the next chooser. The constructor looks up the name field
 * among the browser's children, and `resized` uses that pointer to correct the framework's layout.
 */
#include "widgets/ChooserBrowser.h"

#include "widgets/ChooserFolder.h"

namespace
{
using Flags = juce::FileBrowserComponent::FileChooserFlags;

/** The room the label of the name field needs beside it, at its own font. */
constexpr int kLabelMargin = 8;
} // namespace

// An empty pattern list matches nothing, so a chooser without canSelectFiles offers no files
// whatever `patterns` says.
vindoro::detail::ChooserFilter::ChooserFilter (int flags, const juce::String& patterns)
    : filter ((flags & Flags::canSelectFiles) != 0 ? patterns : juce::String(),
              (flags & Flags::canSelectDirectories) != 0 ? "*" : juce::String(), {})
{
}

// ChooserFilter is the first base, so `filter` exists before the browser base takes its address
// and is destroyed after it.
ChooserBrowser::ChooserBrowser (int flags, const juce::File& start, const juce::String& patterns)
    : ChooserFilter (flags, patterns),
      juce::FileBrowserComponent (flags, start == juce::File() ? ChooserFolder::start() : start, &filter, nullptr)
{
    // The name field is found by its type among the direct children; the pointer stays null if
    // there is none, so its users check it.
    for (auto* child : getChildren())
        if (auto* field = dynamic_cast<juce::TextEditor*> (child))
            nameField = field;
    if ((flags & Flags::canSelectFiles) == 0)
        setFilenameBoxLabel (TRANS ("folder:"));
    // Its label goes with it.
    if (nameField != nullptr && nameField->isReadOnly())
        nameField->setVisible (false);
}

ChooserBrowser::~ChooserBrowser() = default;

void ChooserBrowser::resized()
{
    // The framework lays out first, because the corrections below start from the bounds it has
    // just set.
    juce::FileBrowserComponent::resized();
    auto* list = dynamic_cast<juce::Component*> (getDisplayComponent());
    if (nameField == nullptr || list == nullptr)
        return;
    if (! nameField->isVisible())
    {
        // The hidden field leaves a gap under the list, so the list is stretched down to the
        // field's lower edge.
        list->setBounds (list->getBounds().withBottom (nameField->getBottom()));
        return;
    }
    // The framework leaves the label a fixed width that cuts "datoteka:" short.
    for (auto* child : getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child); label != nullptr && label->getAttachedComponent() == nameField)
        {
            const int needed = label->getFont().getStringWidth (label->getText()) + label->getBorderSize().getLeftAndRight() + kLabelMargin;
            // The attached label sits to the left of the field, so moving the field's left edge
            // makes its room. With the list at 10 and 70 needed, a field at 58 moves to 80; if its
            // right edge is at 170 it stops at 70, keeping 100 pixels for typing.
            const int left = juce::jmax (nameField->getX(), list->getX() + needed);
            nameField->setBounds (nameField->getBounds().withLeft (juce::jmin (left, nameField->getRight() - 100)));
        }
}

juce::Array<juce::File> ChooserBrowser::takeChosen()
{
    juce::Array<juce::File> chosen;
    for (int i = 0; i < getNumSelectedFiles(); ++i)
        chosen.add (getSelectedFile (i));
    if (! chosen.isEmpty())
        ChooserFolder::remember (chosen.getFirst());
    return chosen;
}

juce::Array<juce::File> ChooserBrowser::run (const juce::String& title, const juce::String& patterns, int flags, const juce::File& start)
{
    Open open (title, patterns, flags, start);
    return open.dialog.show() ? open.browser.takeChosen() : juce::Array<juce::File>();
}

std::unique_ptr<ChooserBrowser::Open> ChooserBrowser::launch (const juce::String& title, const juce::String& patterns, int flags,
                                                              const juce::File& start,
                                                              std::function<void (const juce::Array<juce::File>&)> answered)
{
    auto open = std::make_unique<Open> (title, patterns, flags, start);
    open->dialog.centreWithDefaultSize (nullptr);
    auto* raw = open.get();
    // The callback may run after the Open is deleted, so it tests this weak pointer before it
    // touches `raw`.
    std::weak_ptr<bool> alive = open->alive;
    open->dialog.enterModalState (true, juce::ModalCallbackFunction::create ([raw, alive, answered] (int result)
    {
        if (alive.expired() || answered == nullptr)
            return;
        answered (result != 0 ? raw->browser.takeChosen() : juce::Array<juce::File>());
    }), false);
    return open;
}

// The dialog keeps a reference to the browser, so `browser` has to stay declared before `dialog`.
ChooserBrowser::Open::Open (const juce::String& title, const juce::String& patterns, int flags, const juce::File& start)
    : browser (flags, start, patterns),
      dialog (title, {}, browser, (flags & Flags::warnAboutOverwriting) != 0, browser.findColour (juce::AlertWindow::backgroundColourId))
{
}

ChooserBrowser::Open::~Open()
{
    // Reset before the dialog is dismissed, so that the callback finds `alive` expired and gives
    // no answer.
    alive.reset();
    dialog.exitModalState (0);
}
