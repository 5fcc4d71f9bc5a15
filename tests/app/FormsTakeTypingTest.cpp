// A form opened from the board's windows takes the keys typed at once, before any click in it:
// they go into its first field, not to its button bar. Typed through the X server as a keyboard
// gives them, each form in a process of its own on a screen of its own, without a window manager
// and under openbox, also where the manager activates the new window only after the program has
// given its first row the keyboard.
#include "app/MainContentComponent.h"
#include "app/MainWindowCallback.h"
#include "frame/Gumbi.h"
#include "frame/KWManager.h"
#include "invoices/gui/DocumentFixture.h"
#include "support/BoardWiring.h"
#include "support/KeysOnAScreen.h"
#include "support/OwnScreen.h"
#include "support/XInput.h"
#include "warehouse/gui/SkladisceGUI.h"

using namespace invtest;

namespace
{
class FormsTakeTyping : public DocumentFixture
{
protected:
    void SetUp() override
    {
        DocumentFixture::SetUp();
        exec ("INSERT INTO skladisce(id,ime,konsig,active) VALUES (1,'Glavno',1,1)");
        db.settings().user().setValue (SkladisceGUI::kIdKey, 1);
        vindoro::wireBoardWindows();
        main = new MainWindowCallback ("Vindoro");
        board = main->getWindow().getContent();
        board->removeIntroScreen();
        wtest::pump (200);
    }

    void TearDown() override
    {
        wtest::closeOpenWindows();
        if (main != nullptr)
            KWManager::getInstance()->endKWindow (&main->getWindow(), 0);
        wtest::pump (60);
        wtest::unwireBoard();
        DocumentFixture::TearDown();
    }

    /** What the form's first text row, the topmost on the screen, shows: its open editor's text
        while it is edited. */
    static juce::String firstFieldText (juce::Component& form)
    {
        juce::TextPropertyComponent* row = nullptr;
        wtest::findChild<juce::TextPropertyComponent> (form, [&] (juce::TextPropertyComponent& r)
        {
            if (r.isShowing() && (row == nullptr || r.getScreenY() < row->getScreenY()))
                row = &r;
            return false;
        });
        auto* label = row != nullptr ? wtest::findChild<juce::Label> (*row) : nullptr;
        if (label == nullptr)
            return "no text row";
        if (auto* editor = label->getCurrentTextEditor())
            return editor->getText();
        return label->getText() + " (row \"" + row->getName() + "\" not edited)";
    }

    /** Opens the form as a person does, from the board's button `boardLabel`, then the button
        `formButton` of the window that opens, and types `typed` at once; twice: with the window
        manager at hand, and busy while the form opens (it frames and activates the window only
        after the program has opened it and given its row the keyboard, as on a loaded machine). */
    void typeIntoNewForm (const juce::String& boardLabel, const juce::String& formButton, const juce::String& typed)
    {
        for (const bool managerBusy : { false, true })
        {
            SCOPED_TRACE (managerBusy ? "the window manager busy while the form opens" : "the window manager at hand");
            typeIntoNewForm (boardLabel, formButton, typed, managerBusy);
            if (HasFatalFailure())
                return;
        }
    }

    void typeIntoNewForm (const juce::String& boardLabel, const juce::String& formButton, const juce::String& typed, bool managerBusy)
    {
        const int index = wtest::boardButtonIndex (*board, boardLabel);
        ASSERT_GE (index, 0) << boardLabel;
        if (board->getOpenWindow (index) == nullptr) // else open from the road before
        {
            ASSERT_TRUE (wtest::settled (main->getWindow()));
            ASSERT_TRUE (wtest::xClickAt (*board->getButton (index), { 20, 10 }));
        }
        // A loaded machine may take a few seconds to build a window.
        ASSERT_TRUE (wtest::waitFor ([&] { return board->getOpenWindow (index) != nullptr; }, 15000)) << "no window after " << boardLabel;
        auto* list = dynamic_cast<VindorWindow*> (board->getOpenWindow (index));
        ASSERT_NE (list, nullptr);
        ASSERT_TRUE (wtest::settled (*list));
        auto* button = wtest::findChild<juce::TextButton> (*list, [&] (juce::TextButton& b)
        {
            return b.getButtonText() == formButton && b.isShowing();
        });
        ASSERT_NE (button, nullptr) << formButton;
        VindorWindow* formWindow = nullptr;
        auto formOpened = [&] { return (formWindow = wtest::newestWindowBut ({ list, &main->getWindow() })) != nullptr; };
        if (managerBusy)
        {
            // A stopped manager answers no click through the server: the press is given to the
            // program's window directly.
            wtest::OwnScreen::HeldManager busy;
            ASSERT_TRUE (wtest::clickOn (*button));
            ASSERT_TRUE (wtest::waitFor (formOpened, 15000)) << "no form after " << formButton;
            wtest::pump (300);
        }
        else
        {
            ASSERT_TRUE (wtest::xClickAt (*button, button->getLocalBounds().getCentre()));
            ASSERT_TRUE (wtest::waitFor (formOpened, 15000)) << "no form after " << formButton;
        }
        ASSERT_TRUE (wtest::settled (*formWindow));
        auto* form = dynamic_cast<juce::Component*> (formWindow->getAction());
        ASSERT_NE (form, nullptr);
        // The keys follow the new window's activation, as a person's do: on a loaded machine its
        // activation could otherwise reach the program after them. The program asks for it itself.
        ASSERT_TRUE (wtest::waitFor ([&] { return formWindow->getPeer() != nullptr && formWindow->getPeer()->isFocused(); }, 5000))
            << formWindow->getName() << " never held the keyboard; " << wtest::whereKeysGo();

        ASSERT_TRUE (wtest::xType (typed));
        EXPECT_TRUE (wtest::waitFor ([&] { return firstFieldText (*form) == typed; }, 2000))
            << formWindow->getName() << ": the first field shows \"" << firstFieldText (*form) << "\"; " << wtest::whereKeysGo();
        formWindow->closeKW();
        wtest::pump (100);
    }

    MainWindowCallback* main = nullptr;
    MainContentComponent* board = nullptr;
};

void typeIntoFormsOnOwnScreens (const char* test)
{
    juce::String failed;
    EXPECT_TRUE (wtest::OwnScreen::runWithAndWithoutAManager (juce::String ("FormsTakeTyping.") + test, 1366, 768, failed)) << failed;
}
} // namespace

TEST_F (FormsTakeTyping, DISABLED_ANewParty)
{
    ASSERT_NE (wtest::xInputDisplay(), nullptr) << wtest::OwnScreen::kNoScreen;
    typeIntoNewForm (TRANS ("Stranke"), TRANS ("Insert"), "breg");
}

TEST_F (FormsTakeTyping, DISABLED_ANewWarehouse)
{
    ASSERT_NE (wtest::xInputDisplay(), nullptr) << wtest::OwnScreen::kNoScreen;
    typeIntoNewForm (TRANS ("Zaloga"), TRANS ("Dodaj skladisce"), "klet");
}

TEST (FormsTakeTypingOnAScreen, ANewParty) { typeIntoFormsOnOwnScreens ("DISABLED_ANewParty"); }
TEST (FormsTakeTypingOnAScreen, ANewWarehouse) { typeIntoFormsOnOwnScreens ("DISABLED_ANewWarehouse"); }
