/*
 * Keeps a masked editor and a Value in step: refresh copies the Value into the editor, commit
 * copies it back, and Escape drops unfinished text through refresh.
 */
#include "widgets/SecretTextPropertyComponent.h"
#include "widgets/VindorPropertyPanel.h"

SecretTextPropertyComponent::SecretTextPropertyComponent (const juce::Value& valueToEdit, const juce::String& name, int maxChars)
    : juce::PropertyComponent (name), editor (name, kDot)
{
    // Shares the caller's source, so a commit is seen there too.
    value.referTo (valueToEdit);
    setPreferredHeight (propertyRowHeight (this));
    editor.setInputRestrictions (maxChars);
    editor.onReturnKey = [this] { commit(); };
    editor.onFocusLost = [this] { commit(); };
    editor.onEscapeKey = [this] { refresh(); };
    addAndMakeVisible (editor);
    refresh();
}

SecretTextPropertyComponent::~SecretTextPropertyComponent() = default;

void SecretTextPropertyComponent::refresh()
{
    editor.setText (value.toString(), false);
}

void SecretTextPropertyComponent::commit()
{
    // Return and the later loss of focus both commit; the comparison makes the second one do
    // nothing.
    if (editor.getText() != value.toString())
        value = editor.getText();
}
