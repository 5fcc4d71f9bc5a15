// Events the X server sent while the program waited for an answer to a question of its own are
// read off the connection together with that answer. They are handled at once, as those read by
// the framework's own look at the connection, not left until the next event comes.
#include "support/WidgetTestSupport.h"
#include "support/XInput.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
/** A window that takes the keyboard and keeps what is typed, and paints nothing: no event of its
    own comes to the program after the keys. */
struct KeysHeard : juce::Component
{
    KeysHeard() { setWantsKeyboardFocus (true); }
    bool keyPressed (const juce::KeyPress& key) override
    {
        typed << juce::String::charToString (key.getTextCharacter());
        return true;
    }
    juce::String typed;
};
} // namespace

TEST (WindowSystemEvents, KeysReadWithAnAnswerReachTheFocusedPart)
{
    ASSERT_NE (wtest::xInputDisplay(), nullptr) << "no X server";
    KeysHeard part;
    part.setBounds (100, 100, 300, 200);
    part.addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    part.setVisible (true);
    auto* peer = part.getPeer();
    ASSERT_NE (peer, nullptr);
    ASSERT_TRUE (wtest::waitFor ([&]
    {
        if (! part.hasKeyboardFocus (false))
            part.grabKeyboardFocus();
        return peer->isFocused() && part.hasKeyboardFocus (false);
    }));
    wtest::pump (100);

    // A burst typed while the program works on: the keys wait on the connection, and the program's
    // next question to the server (here whether the window holds the keyboard) reads them with
    // its answer, which the server sends behind them.
    ASSERT_TRUE (wtest::xTypeAtOnce ("kmetija"));
    EXPECT_TRUE (peer->isFocused());
    EXPECT_TRUE (wtest::waitFor ([&] { return part.typed == "kmetija"; }, 3000)) << "heard \"" << part.typed << "\"";
}
