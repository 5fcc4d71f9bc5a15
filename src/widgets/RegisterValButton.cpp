#include "widgets/RegisterValButton.h"

#include "frame/TypedText.h"
#include "frame/VindorWindow.h"

namespace
{
constexpr double kButtonShare = 0.1;

/** What the person types on a picker's row is looked for in its chooser: a character opens the
    choosing browser (or brings the open one forward) and goes on to it, as typed there, where the
    browser's quick search takes it. Keys typed on while the chooser opens reach it through the
    row's window, which the chooser holds. */
class TypingSearchesChooser : public juce::KeyListener
{
public:
    static TypingSearchesChooser& get()
    {
        static TypingSearchesChooser instance;
        return instance;
    }

    bool keyPressed (const juce::KeyPress& key, juce::Component* origin) override
    {
        auto* row = dynamic_cast<RegisterValButton*> (origin);
        if (row == nullptr || ! row->isEnabled() || ! vindoro::isTypedText (key))
            return false;
        row->buttonClicked();
        auto* chooser = dynamic_cast<VindorWindow*> (row->currentChild.get());
        if (chooser == nullptr)
            return false;
        chooser->typeInto (key);
        return true;
    }
};
} // namespace

RegisterValButton::RegisterValButton (juce::Value& shownValue, const juce::String& name, int maxChars, bool multiLine,
                                      juce::Component* owner, const char* logName)
    : ValButtonPropertyComponent (shownValue, name, maxChars, multiLine, kButtonShare, true),
      RegisterPicker (owner, { .saveWhileEditing = true, .logName = logName })
{
    shown.referTo (shownValue);
    refresh();
    addKeyListener (&TypingSearchesChooser::get());
}

RegisterValButton::~RegisterValButton()
{
    removeKeyListener (&TypingSearchesChooser::get());
}

juce::String RegisterValButton::getButtonText() const
{
    return "...";
}

void RegisterValButton::buttonClicked()
{
    openOrFront (false);
    refresh();
}
