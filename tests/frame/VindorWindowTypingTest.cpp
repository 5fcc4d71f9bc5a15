// A form opened from a list takes the keys the person types at once, in the order typed, also
// where they come partly before and partly after the window manager has given the form's window
// the keyboard (a busy machine: the manager frames and activates the window late, and the person
// types on meanwhile). Typed through the X server under openbox, in a process of its own.
#include "support/KeysOnAScreen.h"
#include "support/OwnScreen.h"
#include "support/TestSupport.h"
#include "support/WindowTestParts.h"
#include "support/XInput.h"

#include <gtest/gtest.h>


namespace
{
using wtest::pump;

/** A form of two text rows in a panel, as the program's forms are. */
class TypedForm : public juce::Component,
                  public VindorWindowAction
{
public:
    TypedForm()
    {
        setName ("obrazec");
        panel.addProperties ({ new juce::TextPropertyComponent (name, "Ime", 200, false),
                               new juce::TextPropertyComponent (place, "Kraj", 200, false) });
        addAndMakeVisible (panel);
        setSize (420, 200);
    }

    void resized() override { panel.setBounds (getLocalBounds()); }

    /** What the first row shows: its open editor's text while it is edited. */
    juce::String firstRowText()
    {
        auto* row = wtest::findChild<juce::TextPropertyComponent> (panel);
        auto* label = row != nullptr ? wtest::findChild<juce::Label> (*row) : nullptr;
        if (label == nullptr)
            return "no row";
        if (auto* editor = label->getCurrentTextEditor())
            return editor->getText();
        return label->getText();
    }

    juce::Value name, place;
    juce::PropertyPanel panel;
};

class VindorWindowTyping : public ::testing::Test
{
protected:
    void TearDown() override { wtest::closeOpenWindows(); }
    vtest::TestSettings settings;
};
} // namespace

TEST_F (VindorWindowTyping, DISABLED_KeysTypedOnWhileTheFormsWindowGetsTheKeyboardArriveInOrder)
{
    ASSERT_NE (wtest::xInputDisplay(), nullptr) << wtest::OwnScreen::kNoScreen;
    wtest::RecordingOpener opener;
    opener.addButton ("Zapri", 0);
    auto* listContent = new wtest::OpenerContent (nullptr, "seznam");
    listContent->addButton ("Zapri", 0);
    auto* list = VindorWindow::launchNormal ("Seznam", listContent, &opener, &opener);
    ASSERT_TRUE (wtest::settled (*list));
    ASSERT_TRUE (wtest::xClickAt (*listContent, listContent->getLocalBounds().getCentre())) << wtest::xClickFault();

    // The first keys come while the manager is busy framing the form, the rest as it activates it.
    struct Case { const char* before; const char* after; };
    const Case cases[] = { { "l", "ipica" }, { "k", "metija medved" }, { "1", "234567890" }, { "lip", "ica" } };
    for (const auto& c : cases)
        for (int time = 1; time <= 2; ++time)
        {
            const juce::String whole = juce::String (c.before) + c.after;
            SCOPED_TRACE ("\"" + whole + "\", time " + juce::String (time));
            auto* form = new TypedForm();
            VindorWindow* window = nullptr;
            {
                wtest::OwnScreen::HeldManager busy;
                ASSERT_TRUE (busy.isHeld()) << "no window manager to hold";
                window = VindorWindow::launchNormal ("Nov vnos", form, listContent, listContent);
                ASSERT_TRUE (wtest::xTypeAtOnce (c.before));
                pump (150);
                busy.release();
                ASSERT_TRUE (wtest::xKeyboardReaches (*window)) << wtest::whereKeysGo();
                ASSERT_TRUE (wtest::xTypeAtOnce (c.after));
            }
            EXPECT_TRUE (wtest::waitFor ([&] { return form->firstRowText() == whole; }, 3000))
                << "the first row shows \"" << form->firstRowText() << "\"; " << wtest::whereKeysGo();
            window->closeKW();
            pump (100);
            ASSERT_TRUE (wtest::settled (*list));
        }
    list->closeKW();
    pump();
}

TEST (VindorWindowTypingUnderOpenbox, KeysTypedOnWhileTheFormsWindowGetsTheKeyboardArriveInOrder)
{
    wtest::OwnScreen screen (1366, 768, wtest::OwnScreen::Manager::openbox);
    juce::String output;
    EXPECT_TRUE (screen.runTest ("VindorWindowTyping.DISABLED_KeysTypedOnWhileTheFormsWindowGetsTheKeyboardArriveInOrder", output)) << output;
}
