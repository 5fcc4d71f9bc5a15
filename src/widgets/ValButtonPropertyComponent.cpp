/*
 * Builds a property row from an editable label on the left and a button on the right. The label
 * shares the caller's value, so the text has one source and refresh() needs only to bring caption
 * and layout up to date. Clicks are passed on to the buttonClicked() without parameters, and
 * finished edits arrive in textWasEdited().
 */
#include "widgets/ValButtonPropertyComponent.h"
#include "widgets/VindorPropertyPanel.h"

#include <cmath>

namespace
{
constexpr int kMultiLineRowHeight = 100;
}

ValButtonPropertyComponent::LabelComp::LabelComp (ValButtonPropertyComponent& o, int maxChars, bool multiline)
    : RowTextLabel (o, maxChars, multiline), owner (o)
{
}

void ValButtonPropertyComponent::LabelComp::editFinished()
{
    owner.textWasEdited();
}

ValButtonPropertyComponent::ValButtonPropertyComponent (const juce::Value& value, const juce::String& name,
                                                        int maxChars, bool multiLine, double buttonShare,
                                                        bool triggerOnMouseDown)
    : juce::PropertyComponent (name, 25), share (buttonShare)
{
    setPreferredHeight (propertyRowHeight (this));
    addAndMakeVisible (button);
    button.setTriggeredOnMouseDown (triggerOnMouseDown);
    button.addListener (this);

    label = std::make_unique<LabelComp> (*this, maxChars, multiLine);
    addAndMakeVisible (*label);

    if (multiLine)
    {
        label->setJustificationType (juce::Justification::topLeft);
        // Replaces the height set at the start of the constructor, so that several lines of text
        // fit.
        setPreferredHeight (kMultiLineRowHeight);
    }

    // Makes the label use the same value source as the caller: typed text reaches the caller's
    // value, and changes made there appear in the label.
    label->getTextValue().referTo (value);
}

ValButtonPropertyComponent::~ValButtonPropertyComponent()
{
    button.removeListener (this);
    // The label holds a reference to this row, so it goes while the row's members still exist.
    label.reset();
}

void ValButtonPropertyComponent::refresh()
{
    if (const auto caption = getButtonText(); caption != button.getButtonText())
    {
        button.setButtonText (caption);
        // The button's width depends on its caption, so a new caption needs a new layout even
        // though the row kept its size.
        resized();
    }
    // No notification is sent, so a refresh is not taken for a change of the text.
    label->setText (getText(), juce::dontSendNotification);
}

void ValButtonPropertyComponent::setText (const juce::String& text)
{
    label->setText (text, juce::sendNotificationSync);
}

juce::String ValButtonPropertyComponent::getText() const
{
    return label->getText();
}

void ValButtonPropertyComponent::resized()
{
    auto r = getLookAndFeel().getPropertyComponentContentPosition (*this);
    const int w = r.getWidth();
    // The button takes its share of the row, but never less than its caption needs as the look
    // draws it (the font less an indent at each end), up to half the row.
    const auto font = getLookAndFeel().getTextButtonFont (button, r.getHeight());
    const int indent = juce::roundToInt (font.getHeight() * 0.6f);
    const int captionWidth = (int) std::ceil (font.getStringWidthFloat (button.getButtonText())) + 2 * indent;
    // For a row 200 wide, a share of 0.25, a font height of 15 and a caption 60 wide, the indent
    // is 9 and the caption needs 78. That exceeds the share of 50 and stays under the half of 100,
    // so the button gets 78 and the label 122.
    const int buttonWidth = juce::jmin (w / 2, juce::jmax ((int) (w * share), captionWidth));
    button.setBounds (r.removeFromRight (buttonWidth));
    label->setBounds (r);
}

void ValButtonPropertyComponent::buttonClicked (juce::Button*)
{
    buttonClicked();
}

void ValButtonPropertyComponent::textWasEdited()
{
    const auto text = label->getText();
    if (getText() != text)
        setText (text);
}
