/*
 * Leads from a password row to an invoice list and from there to the payment table, each in a
 * window launched by the one before. The row keeps the typed text in myValue and puts only dots
 * into its label, with Mask restoring them after each edit. A matching password opens the list or
 * raises the one already open, which currentChild remembers until that window reports a cancel.
 */
#include "accounts/gui/QuickEditRacun.h"

#include "accounts/gui/QERTable.h"
#include "frame/MessageBoxes.h"
#include "frame/VindorWindow.h"
#include "frame/BringForward.h"

QuickEditRacun::QuickEditRacun()
{
    addCommandButton (TRANS ("IsciRacun"), isciRacun);
    addCommandButton (TRANS ("PayRacun"), payRacun);
    reload();
}

KWindow* QuickEditRacun::payAction()
{
    // Buttons gather in this window setup, so those of an earlier launch are cleared before the
    // new window's are added.
    clearButtons();
    addButton (TRANS ("Close"), ButtonCode::cancelAsk);
    addButton (TRANS ("Save"), ButtonCode::ok);
    return VindorWindow::launchNormal (TRANS ("PayRacun"), QERTable::createQERTable (this), this, this);
}

namespace
{
// Compared exactly, case and length: the lock keeps a slip of the hand out, it is no user right.
constexpr const char* kPassword = "plom";
constexpr juce::juce_wchar kMaskCharacter = 0x2022;
} // namespace

/** Keeps the typed text out of the label: the label shows dots, its editor a password field
    that starts from the typed text. */
class QuickEditRacunProperty::Mask : public juce::Label::Listener
{
public:
    explicit Mask (QuickEditRacunProperty& r) : row (r) {}
    void labelTextChanged (juce::Label*) override { row.showMasked(); }
    void editorShown (juce::Label*, juce::TextEditor& editor) override
    {
        // The editor opens on the label's text, which is the dots, so the password character is
        // set first and the real text then replaces them.
        editor.setPasswordCharacter (kMaskCharacter);
        editor.setText (row.myValue.toString(), false);
    }

private:
    QuickEditRacunProperty& row;
};

QuickEditRacunProperty::QuickEditRacunProperty (juce::Value& value, const juce::String& name, juce::Component* ownerComponent)
    : ValButtonPropertyComponent (value, name, 200, false, 0.3, true), owner (ownerComponent), mask (std::make_unique<Mask> (*this))
{
    // Both values now share one source, so what is typed here reaches the caller's value as well.
    myValue.referTo (value);
    // The label keeps a text of its own (the dots), not the typed one.
    getLabel().getTextValue().referTo (juce::Value());
    getLabel().addListener (mask.get());
    refresh();
}

juce::String QuickEditRacunProperty::getText() const
{
    return myValue.toString();
}

void QuickEditRacunProperty::setText (const juce::String& text)
{
    myValue = text;
    showMasked();
}

void QuickEditRacunProperty::refresh()
{
    getButton().setButtonText (getButtonText());
    showMasked();
}

void QuickEditRacunProperty::showMasked()
{
    const auto dots = juce::String::repeatedString (juce::String::charToString (kMaskCharacter), myValue.toString().length());
    // Without a notification the label's listener is not called again for a change made here. Four
    // typed characters show as four dots.
    getLabel().setText (dots, juce::dontSendNotification);
}

QuickEditRacunProperty::~QuickEditRacunProperty()
{
    // The mask is a member and is destroyed before the base class part, so the label must drop its
    // pointer to it first.
    getLabel().removeListener (mask.get());
}

juce::String QuickEditRacunProperty::getButtonText() const
{
    return TRANS ("QuickEditRacun_Login");
}

void QuickEditRacunProperty::buttonClicked()
{
    if (myValue.toString() != kPassword)
    {
        showMessageOK (vindoro::kIconWarning, TRANS ("QuickEditRacun_Main"), TRANS ("geslo ni pravo"), this);
        return;
    }
    // The cast gives null when no window is open, and only then is a new one made.
    if (auto* window = dynamic_cast<juce::Component*> (currentChild.get()))
    {
        vindoro::bringForward (*window);
    }
    else
        openWindow();
    refresh();
}

void QuickEditRacunProperty::openWindow()
{
    clearButtons();
    addButton (TRANS ("Close"), ButtonCode::cancel);
    addButton (TRANS ("Print"), ButtonCode::print);
    addButton (TRANS ("Delete"), ButtonCode::remove);
    currentChild = VindorWindow::launchNormal (TRANS ("QuickEditRacun_Main"), new QuickEditRacun(), this, this);
}

void QuickEditRacunProperty::openEditWindow()
{
    openWindow();
}

void QuickEditRacunProperty::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    auto* child = dynamic_cast<KWindow*> (source);
    // A report from another window, or with another exit value, leaves the current one remembered;
    // after a cancel the next press opens a new list.
    if (child != nullptr && child == currentChild.get() && child->getExitValue() == ButtonCode::cancel)
        currentChild = nullptr;
}
