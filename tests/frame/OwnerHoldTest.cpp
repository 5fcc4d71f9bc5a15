// A window opened from a row of a form (a chooser) holds the form's window while it is open: a
// click on the form beside the chooser changes nothing there and brings the chooser forward, a
// key the form's window gets reaches no part of it, and the chooser's own buttons answer at once. Once the chooser
// has gone, the form takes clicks again. Clicked and typed through the X server under openbox busy
// while the chooser opens, in a process of its own.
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

/** A row that opens a chooser in a window of its own, answering here, as the program's pickers do. */
class ChooserRow : public juce::PropertyComponent,
                   public VindorWindowSetup
{
public:
    explicit ChooserRow (juce::Component& formContent) : juce::PropertyComponent ("Kupec"), form (formContent)
    {
        addAndMakeVisible (open);
        open.onClick = [this] { openChooser(); };
    }

    void refresh() override {}
    void resized() override { open.setBounds (getLookAndFeel().getPropertyComponentContentPosition (*this)); }

    void openChooser()
    {
        clearButtons();
        addButton ("Zapri", ButtonCode::cancel);
        addButton ("Izberi", ButtonCode::ok);
        currentChild = VindorWindow::launchNormal ("Kupci", new wtest::RecordingContent (nullptr, "izbira"), &form, this);
    }

    void changeListenerCallback (juce::ChangeBroadcaster* source) override
    {
        if (auto* child = dynamic_cast<KWindow*> (source))
            answers.add (child->getExitValue());
        currentChild = nullptr;
    }

    juce::TextButton open { "..." };
    juce::Array<int> answers;

private:
    juce::Component& form;
};

/** A document-like form: a text row, a chooser row and a button beside them that adds a line. */
class HeldForm : public juce::Component,
                 public VindorWindowAction,
                 public VindorWindowSetup
{
public:
    HeldForm()
    {
        setName ("dokument");
        chooser = new ChooserRow (*this);
        panel.addProperties ({ new juce::TextPropertyComponent (note, "Opomba", 200, false), chooser });
        addAndMakeVisible (panel);
        addAndMakeVisible (addLine);
        addLine.onClick = [this] { ++lines; };
        setSize (520, 260);
    }

    void resized() override
    {
        auto area = getLocalBounds();
        addLine.setBounds (area.removeFromRight (180).removeFromTop (40).reduced (4));
        panel.setBounds (area);
    }

    void changeListenerCallback (juce::ChangeBroadcaster*) override {}

    juce::Value note;
    juce::PropertyPanel panel;
    juce::TextButton addLine { "Dodaj prosto postavko" };
    ChooserRow* chooser = nullptr;
    int lines = 0;
};

class ChooserOverItsForm : public ::testing::Test
{
protected:
    void TearDown() override { wtest::closeOpenWindows(); }
    vtest::TestSettings settings;
};
} // namespace

TEST_F (ChooserOverItsForm, DISABLED_HoldsTheFormAndItsOwnButtonsAnswer)
{
    ASSERT_NE (wtest::xInputDisplay(), nullptr) << wtest::OwnScreen::kNoScreen;
    wtest::RecordingOpener opener;
    opener.addButton ("Zapri", ButtonCode::cancel);
    auto* form = new HeldForm();
    auto* document = VindorWindow::launchNormal ("Dokument", form, &opener, &opener);
    ASSERT_TRUE (wtest::settled (*document));

    for (int time = 1; time <= 3; ++time)
    {
        SCOPED_TRACE ("time " + juce::String (time));
        VindorWindow* chooser = nullptr;
        {
            wtest::OwnScreen::HeldManager busy;
            ASSERT_TRUE (wtest::clickOn (form->chooser->open));
            chooser = dynamic_cast<VindorWindow*> (form->chooser->currentChild.get());
            ASSERT_NE (chooser, nullptr);
            // The busy manager leaves the keyboard with the document meanwhile: what is typed there
            // reaches none of its parts, and Return presses none of its buttons.
            ASSERT_TRUE (wtest::xType ("x"));
            ASSERT_TRUE (wtest::xKey (XK_Return));
            EXPECT_EQ (form->note.toString(), "");
            EXPECT_EQ (form->lines, 0);
            EXPECT_EQ (form->chooser->currentChild.get(), chooser);
        }
        ASSERT_TRUE (wtest::settled (*chooser));
        ASSERT_TRUE (wtest::settled (*document));

        // Beside the chooser, on the document's button: nothing happens there, the chooser comes
        // forward with the keyboard.
        ASSERT_TRUE (wtest::xClickAt (form->addLine, form->addLine.getLocalBounds().getCentre())) << wtest::xClickFault();
        pump (200);
        EXPECT_EQ (form->lines, 0) << "the document took the click beside its chooser";
        EXPECT_TRUE (wtest::waitFor ([&] { return wtest::isAbove (*chooser, *document); }, 5000)) << wtest::desktopOrder();
        EXPECT_TRUE (wtest::waitFor ([&] { return chooser->getPeer() != nullptr && chooser->getPeer()->isFocused(); }, 5000))
            << wtest::whereKeysGo();
        // The chooser's own "Zapri" closes it at once.
        auto* close = wtest::windowButton (*chooser, "Zapri");
        ASSERT_NE (close, nullptr);
        ASSERT_TRUE (wtest::settled (*chooser));
        ASSERT_TRUE (wtest::xClickAt (*close, close->getLocalBounds().getCentre())) << wtest::xClickFault();
        EXPECT_TRUE (wtest::waitFor ([&] { return form->chooser->currentChild.get() == nullptr && wtest::openWindowCount() == 1; }, 5000))
            << "the chooser did not close on Zapri; " << wtest::whereKeysGo();
        EXPECT_EQ (form->chooser->answers.getLast(), ButtonCode::cancel);
        if (HasFailure())
            return;

        // The document takes its clicks again.
        ASSERT_TRUE (wtest::settled (*document));
        ASSERT_TRUE (wtest::xClickAt (form->addLine, form->addLine.getLocalBounds().getCentre())) << wtest::xClickFault();
        EXPECT_TRUE (wtest::waitFor ([&] { return form->lines == 1; }, 5000));
        form->lines = 0;
    }
    document->closeKW();
    pump();
}

TEST (ChooserOverItsFormUnderOpenbox, HoldsTheFormAndItsOwnButtonsAnswer)
{
    wtest::OwnScreen screen (1366, 768, wtest::OwnScreen::Manager::openbox);
    juce::String output;
    EXPECT_TRUE (screen.runTest ("ChooserOverItsForm.DISABLED_HoldsTheFormAndItsOwnButtonsAnswer", output)) << output;
}
