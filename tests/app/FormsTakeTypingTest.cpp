// A form opened from the board's windows takes the keys typed at once, before any click in it:
// they go into its first field, not to its button bar. Typed through the X server as a keyboard
// gives them, each form in a process of its own on a screen of its own, without a window manager
// and under openbox.
#include "app/MainContentComponent.h"
#include "app/MainWindowCallback.h"
#include "frame/Gumbi.h"
#include "frame/KWManager.h"
#include "invoices/gui/DocumentFixture.h"
#include "platform/gui/DesktopStacking.h"
#include "support/BoardWiring.h"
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

    /** Waits until the window shows and stands still, on the framework's side and the server's:
        a click aimed at it before then lands where it no longer is. */
    static bool settled (juce::Component& window)
    {
        if (! wtest::waitFor ([&] { return window.isShowing(); }))
            return false;
        auto last = window.getScreenBounds();
        auto lastShown = DesktopStacking::boundsOf (window);
        auto since = juce::Time::getMillisecondCounter();
        return wtest::waitFor ([&]
        {
            const auto now = window.getScreenBounds();
            const auto shown = DesktopStacking::boundsOf (window);
            if (now != last || shown != lastShown)
                since = juce::Time::getMillisecondCounter();
            last = now;
            lastShown = shown;
            return juce::Time::getMillisecondCounter() - since >= (shown == now ? 400u : 2000u);
        }, 15000);
    }

    /** The newest window of ours on the desktop other than `besides`. */
    static VindorWindow* newestWindowBut (std::initializer_list<juce::Component*> besides)
    {
        auto& desktop = juce::Desktop::getInstance();
        for (int i = desktop.getNumComponents(); --i >= 0;)
            if (auto* w = dynamic_cast<VindorWindow*> (desktop.getComponent (i)))
                if (w->isShowing() && std::find (besides.begin(), besides.end(), w) == besides.end())
                    return w;
        return nullptr;
    }

    /** Where the keys go: the server's focus window and the framework's focused part. */
    static juce::String whereKeysGo()
    {
        auto* focused = juce::Component::getCurrentlyFocusedComponent();
        juce::String part = "nothing";
        if (focused != nullptr)
        {
            part = juce::String (typeid (*focused).name()) + " \"" + focused->getName() + "\"";
            if (auto* button = dynamic_cast<juce::Button*> (focused))
                part << " (button \"" << button->getButtonText() << "\")";
            if (auto* editor = dynamic_cast<juce::TextEditor*> (focused))
                part << " holding \"" << editor->getText() << "\"";
            if (auto* row = focused->findParentComponentOfClass<juce::PropertyComponent>())
                part << " in the row \"" << row->getName() << "\"";
        }
        return "the server's focus is on " + wtest::xFocusHolder() + ", the program's on " + part;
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
        `formButton` of the window that opens, and types `typed` at once. */
    void typeIntoNewForm (const juce::String& boardLabel, const juce::String& formButton, const juce::String& typed)
    {
        const int index = wtest::boardButtonIndex (*board, boardLabel);
        ASSERT_GE (index, 0) << boardLabel;
        ASSERT_TRUE (settled (main->getWindow()));
        ASSERT_TRUE (wtest::xClickAt (*board->getButton (index), { 20, 10 }));
        ASSERT_TRUE (wtest::waitFor ([&] { return board->getOpenWindow (index) != nullptr; })) << "no window after " << boardLabel;
        auto* list = dynamic_cast<VindorWindow*> (board->getOpenWindow (index));
        ASSERT_NE (list, nullptr);
        ASSERT_TRUE (settled (*list));
        auto* button = wtest::findChild<juce::TextButton> (*list, [&] (juce::TextButton& b)
        {
            return b.getButtonText() == formButton && b.isShowing();
        });
        ASSERT_NE (button, nullptr) << formButton;
        ASSERT_TRUE (wtest::xClickAt (*button, button->getLocalBounds().getCentre()));
        VindorWindow* formWindow = nullptr;
        ASSERT_TRUE (wtest::waitFor ([&] { return (formWindow = newestWindowBut ({ list, &main->getWindow() })) != nullptr; }))
            << "no form after " << formButton;
        ASSERT_TRUE (settled (*formWindow));
        auto* form = dynamic_cast<juce::Component*> (formWindow->getAction());
        ASSERT_NE (form, nullptr);
        // The keys follow the new window's activation, as a person's do: on a loaded machine its
        // activation could otherwise reach the program after them. The program asks for it itself.
        ASSERT_TRUE (wtest::waitFor ([&] { return formWindow->getPeer() != nullptr && formWindow->getPeer()->isFocused(); }, 5000))
            << formWindow->getName() << " never held the keyboard; " << whereKeysGo();

        ASSERT_TRUE (wtest::xType (typed));
        EXPECT_TRUE (wtest::waitFor ([&] { return firstFieldText (*form) == typed; }, 2000))
            << formWindow->getName() << ": the first field shows \"" << firstFieldText (*form) << "\"; " << whereKeysGo();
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
