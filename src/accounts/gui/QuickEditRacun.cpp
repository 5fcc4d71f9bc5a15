#include "accounts/gui/QuickEditRacun.h"

#include "accounts/gui/QERTable.h"
#include "frame/LookAndFeel_Vindor.h"
#include "frame/MessageBoxes.h"
#include "frame/VindorWindow.h"

QuickEditRacun::QuickEditRacun()
{
    addCommandButton (TRANS ("IsciRacun"), isciRacun);
    addCommandButton (TRANS ("PayRacun"), payRacun);
    reload();
}

KWindow* QuickEditRacun::payAction()
{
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

/** Shows the typed text as dots, in the row and in its editor. */
class QuickEditRacunProperty::Mask : public LookAndFeel_Vindor,
                                      public juce::Label::Listener
{
public:
    void drawLabel (juce::Graphics& g, juce::Label& label) override
    {
        g.fillAll (label.findColour (juce::Label::backgroundColourId));
        if (! label.isBeingEdited())
        {
            const auto font = getLabelFont (label);
            g.setColour (label.findColour (juce::Label::textColourId).withMultipliedAlpha (label.isEnabled() ? 1.0f : 0.5f));
            g.setFont (font);
            const auto area = getLabelBorderSize (label).subtractedFrom (label.getLocalBounds());
            g.drawFittedText (juce::String::repeatedString (juce::String::charToString (kMaskCharacter), label.getText().length()),
                              area, label.getJustificationType(), 1, label.getMinimumHorizontalScale());
        }
        g.setColour (label.findColour (juce::Label::outlineColourId));
        g.drawRect (label.getLocalBounds());
    }
    void labelTextChanged (juce::Label*) override {}
    void editorShown (juce::Label*, juce::TextEditor& editor) override { editor.setPasswordCharacter (kMaskCharacter); }
};

QuickEditRacunProperty::QuickEditRacunProperty (juce::Value& value, const juce::String& name, juce::Component* ownerComponent)
    : ValButtonPropertyComponent (value, name, 200, false, 0.3, true), owner (ownerComponent), mask (std::make_unique<Mask>())
{
    myValue.referTo (value);
    getLabel().setLookAndFeel (mask.get());
    getLabel().addListener (mask.get());
    refresh();
}

QuickEditRacunProperty::~QuickEditRacunProperty()
{
    getLabel().removeListener (mask.get());
    getLabel().setLookAndFeel (nullptr);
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
    if (auto* window = dynamic_cast<juce::Component*> (currentChild.get()))
    {
        window->toFront (true);
        window->grabKeyboardFocus();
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
    if (child != nullptr && child == currentChild.get() && child->getExitValue() == ButtonCode::cancel)
        currentChild = nullptr;
}
