// A chooser that has answered a click stays a moment for the rest of a double click, and only for
// that: what the person does next on the form it chose for takes effect there at once, as typed.
// A click on the form's button right after the pick completes on the button, keys typed at once
// arrive in the form's field whole and in order (none in the chooser), and a double click's second
// press still ends in the chooser, never on the form's button beneath it. Clicked and typed through
// the X server, without a window manager and under openbox, in a process of its own.
#include "frame/CloseAfterTheClick.h"
#include "frame/KeyboardReturn.h"
#include "support/KeysOnAScreen.h"
#include "support/OwnScreen.h"
#include "support/StackingOrder.h"
#include "support/TestSupport.h"
#include "support/WindowTestParts.h"
#include "support/XInput.h"

#include <gtest/gtest.h>

namespace
{
using wtest::pump;

/** A chooser's list: a click on a row picks it, as a register's row does. Keys that reach it are
    kept in `typed` (a register would take them as a search), its presses counted in `presses` (a
    vessel or a tile opens a window of its own on a second one). */
class AnsweringList : public juce::Component,
                 public VindorWindowAction
{
public:
    static constexpr int kRowHeight = 30;

    AnsweringList (juce::String& keysTaken, int& pressesTaken) : typed (keysTaken), presses (pressesTaken)
    {
        setName ("izbira");
        setWantsKeyboardFocus (true);
        setSize (320, 4 * kRowHeight);
    }

    juce::Rectangle<int> row (int index) const { return { 0, index * kRowHeight, getWidth(), kRowHeight }; }

    void paint (juce::Graphics& g) override
    {
        g.fillAll (juce::Colours::white);
        g.setColour (juce::Colours::black);
        for (int i = 0; i < 4; ++i)
            g.drawText ("Kupec " + juce::String (i + 1), row (i).reduced (6, 0), juce::Justification::centredLeft);
    }

    void mouseDown (const juce::MouseEvent&) override { ++presses; }

    void mouseUp (const juce::MouseEvent& e) override
    {
        if (! e.mouseWasClicked())
            return;
        picked = e.y / kRowHeight;
        if (auto* window = myWindow.get())
        {
            window->setExitValue (ButtonCode::select);
            notifyKWindowListener();
        }
    }

    bool keyPressed (const juce::KeyPress& key) override
    {
        typed << juce::String::charToString (key.getTextCharacter());
        return true;
    }

    int picked = -1;
    juce::String& typed;
    int& presses;
};

/** A form's row that opens the chooser in a window of its own and takes its pick, as the
    program's pickers do: the chooser then closes after the click. Where `handsOnKeyboard` is set,
    the pick gives the keyboard to the form's next field, as a document does after a pick. */
class AnsweringRow : public juce::PropertyComponent,
                   public VindorWindowSetup
{
public:
    AnsweringRow (juce::Component& formContent, juce::Component& nextField)
        : juce::PropertyComponent ("Kupec"), form (formContent), next (nextField)
    {
        // As the bar's buttons: the click leaves the keyboard in the field the person typed in.
        open.setMouseClickGrabsKeyboardFocus (false);
        addAndMakeVisible (open);
        open.onClick = [this] { openChooser(); };
    }

    void refresh() override {}
    void resized() override { open.setBounds (getLookAndFeel().getPropertyComponentContentPosition (*this)); }

    void openChooser()
    {
        clearButtons();
        addButton ("Zapri", ButtonCode::cancel);
        addButton ("Izberi", ButtonCode::select, false, true);
        list = new AnsweringList (typedInChooser, pressesInChooser);
        currentChild = VindorWindow::launchNormal ("Kupci", list, &form, this);
    }

    void changeListenerCallback (juce::ChangeBroadcaster* source) override
    {
        auto* child = dynamic_cast<KWindow*> (source);
        if (child == nullptr || child != currentChild.get())
            return;
        currentChild = nullptr;
        if (child->getExitValue() != ButtonCode::select)
            return;
        picks.add (list->picked);
        if (handsOnKeyboard)
            KeyboardReturn::giveKeyboardTo (next);
        vindoro::closeAfterTheClick (*child);
        // A form that fills its fields after a pick, from the database say, keeps the program busy.
        if (busyAfterThePickMs > 0)
            juce::Thread::sleep (busyAfterThePickMs);
    }

    juce::TextButton open { "..." };
    AnsweringList* list = nullptr;
    juce::Array<int> picks;
    juce::String typedInChooser;
    int pressesInChooser = 0;
    bool handsOnKeyboard = false;
    int busyAfterThePickMs = 0;

private:
    juce::Component& form;
    juce::Component& next;
};

/** A document-like form: a text field, the chooser's row and the button that issues it. */
class FormBelow : public juce::Component,
                     public VindorWindowAction,
                     public VindorWindowSetup
{
public:
    FormBelow()
    {
        setName ("dokument");
        chooser = new AnsweringRow (*this, field);
        panel.addProperties ({ chooser });
        addAndMakeVisible (field);
        addAndMakeVisible (panel);
        addAndMakeVisible (issue);
        issue.onClick = [this] { ++issued; };
        setSize (700, 360);
    }

    void resized() override
    {
        auto area = getLocalBounds().reduced (8);
        field.setBounds (area.removeFromTop (30).removeFromLeft (300));
        panel.setBounds (area.removeFromTop (40).removeFromLeft (400));
        issue.setBounds (area.removeFromBottom (40).removeFromRight (160));
    }

    void changeListenerCallback (juce::ChangeBroadcaster*) override {}

    juce::TextEditor field;
    juce::PropertyPanel panel;
    juce::TextButton issue { "Zaključi" };
    AnsweringRow* chooser = nullptr;
    int issued = 0;
};

class CloseAfterTheClick : public ::testing::Test
{
protected:
    void TearDown() override { wtest::closeOpenWindows(); }
    vtest::TestSettings settings;
};

/** A double click through the X server while the program is busy (its thread held 0.6 s, longer
    than a double click's time): it reads both clicks together, long after they came. */
bool doubleClickReadLate (juce::Component& target, juce::Point<int> local)
{
    auto* display = wtest::xInputDisplay();
    if (! wtest::xPointerTo (target, local))
        return false;
    wtest::PressHeard heard;
    wtest::xPressAndRelease (display);
    wtest::xPressAndRelease (display);
    juce::Thread::sleep (600);
    return wtest::waitFor ([&] { return heard.heard; });
}

void runOnScreensOfItsOwn (const char* test)
{
    juce::String failed;
    EXPECT_TRUE (wtest::OwnScreen::runWithAndWithoutAManager (juce::String ("CloseAfterTheClick.") + test, 1366, 768, failed)) << failed;
}
} // namespace

TEST_F (CloseAfterTheClick, DISABLED_WhatFollowsThePickTakesEffectAtOnce)
{
    ASSERT_NE (wtest::xInputDisplay(), nullptr) << wtest::OwnScreen::kNoScreen;
    wtest::RecordingOpener opener;
    opener.addButton ("Zapri", ButtonCode::cancel);
    auto* form = new FormBelow();
    auto* document = VindorWindow::launchNormal ("Dokument", form, &opener, &opener);
    document->setTopLeftPosition (40, 40);
    ASSERT_TRUE (wtest::settled (*document));

    // What the person does right after the first press on the chooser's second row; the chooser
    // stands over the form's "Zaključi" or beside the form.
    struct Case
    {
        const char* road;
        bool overTheButton, formHandsOnKeyboard;
        std::function<bool (AnsweringList&)> person;
        juce::String field;
        int issued;
        int busyAfterThePickMs = 0;
    };
    const auto pick = [] (AnsweringList& list) { return wtest::xClickAt (list, list.row (1).getCentre()); };
    const Case cases[] = {
        { "a click, then Zaključi at once", false, false,
          [&] (AnsweringList& list) { return pick (list) && wtest::xClickAt (form->issue, form->issue.getLocalBounds().getCentre()); }, "ab", 1 },
        { "a click, then typing at once where the person typed", false, false,
          [&] (AnsweringList& list) { return pick (list) && wtest::xTypeAtOnce ("cd efg"); }, "abcd efg", 0 },
        { "a click, then typing at once where the form hands the keyboard", false, true,
          [&] (AnsweringList& list) { return pick (list) && wtest::xTypeAtOnce ("cd efg"); }, "abcd efg", 0 },
        { "a double click over Zaključi read late by a busy program", true, false,
          [&] (AnsweringList& list) { return doubleClickReadLate (list, list.row (1).getCentre()); }, "ab", 0 },
        { "a double click over Zaključi", true, false,
          [&] (AnsweringList& list) { return wtest::xDoubleClickAt (list, list.row (1).getCentre()); }, "ab", 0 },
        { "a double click over Zaključi, then typing at once", true, false,
          [&] (AnsweringList& list) { return wtest::xDoubleClickAt (list, list.row (1).getCentre()) && wtest::xTypeAtOnce ("cd efg"); },
          "abcd efg", 0 },
        // The second press comes while the program is still busy with the pick, longer than a
        // double click's time: the press is with the program by then, read after the wait ends.
        { "a double click over Zaključi whose pick keeps the program busy", true, false,
          [&] (AnsweringList& list) { return wtest::xDoubleClickAt (list, list.row (1).getCentre()); }, "ab", 0, 600 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.road);
        form->issued = 0;
        form->chooser->handsOnKeyboard = c.formHandsOnKeyboard;
        form->chooser->busyAfterThePickMs = c.busyAfterThePickMs;
        form->field.setText ({});
        form->chooser->typedInChooser.clear();
        form->chooser->pressesInChooser = 0;
        ASSERT_TRUE (wtest::xClickAt (form->field, { 10, 10 })) << wtest::xClickFault();
        ASSERT_TRUE (wtest::xType ("ab"));
        ASSERT_TRUE (wtest::waitFor ([&] { return form->field.getText() == "ab"; })) << form->field.getText() << "; " << wtest::whereKeysGo();

        ASSERT_TRUE (wtest::xClickAt (form->chooser->open, form->chooser->open.getLocalBounds().getCentre())) << wtest::xClickFault();
        ASSERT_TRUE (wtest::waitFor ([&] { return form->chooser->currentChild.get() != nullptr; }));
        juce::Component::SafePointer<juce::Component> chooser (dynamic_cast<juce::Component*> (form->chooser->currentChild.get()));
        juce::Component::SafePointer<AnsweringList> list (form->chooser->list);
        ASSERT_TRUE (chooser != nullptr && list != nullptr);
        const auto target = c.overTheButton ? form->issue.getScreenBounds().getCentre()
                                            : document->getScreenBounds().getTopRight() + juce::Point<int> (260, 120);
        const auto point = list->row (1).getCentre();
        chooser->setTopLeftPosition (chooser->getPosition() + target - list->localPointToGlobal (point));
        ASSERT_TRUE (wtest::settled (*chooser));
        ASSERT_TRUE (wtest::waitFor ([&] { return wtest::isAbove (*chooser, *document); })) << wtest::desktopOrder();
        const int picksBefore = form->chooser->picks.size();

        ASSERT_TRUE (c.person (*list)) << wtest::xClickFault();
        EXPECT_TRUE (wtest::waitFor ([&] { return form->field.getText() == c.field; }, 3000))
            << "the field holds \"" << form->field.getText() << "\", the chooser took \"" << form->chooser->typedInChooser
            << "\"; " << wtest::whereKeysGo();
        EXPECT_TRUE (form->chooser->typedInChooser.isEmpty()) << "keys went to the chooser: " << form->chooser->typedInChooser;
        EXPECT_EQ (form->chooser->pressesInChooser, 1) << "a press after the pick fell on the chooser's list";
        EXPECT_TRUE (wtest::waitFor ([&] { return chooser == nullptr; })) << "the chooser stayed open";
        pump (100);
        EXPECT_EQ (form->issued, c.issued);
        ASSERT_EQ (form->chooser->picks.size(), picksBefore + 1) << "the pick was not taken once";
        EXPECT_EQ (form->chooser->picks.getLast(), 1);
        EXPECT_EQ (wtest::openWindowCount(), 1);
    }
    document->closeKW();
    pump();
}

TEST (CloseAfterTheClickOnAScreen, WhatFollowsThePickTakesEffectAtOnce)
{
    runOnScreensOfItsOwn ("DISABLED_WhatFollowsThePickTakesEffectAtOnce");
}
