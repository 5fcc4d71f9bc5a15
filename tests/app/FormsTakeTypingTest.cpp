// A form opened from the board's windows takes the keys typed at once, before any click in it:
// they go into its first field that takes text, not to its button bar, a drop-down above it or a
// question asked on the way. Typed through the X server as a keyboard gives them, each form in a
// process of its own on a screen of its own, without a window manager and under openbox, also
// where the manager activates the new window only after the program has given its first row the
// keyboard. A new form opened over a selected row starts empty: what it would copy it offers in
// itself.
#include "app/MainContentComponent.h"
#include "app/PropertiesVindor2.h"
#include "fiscal/gui/PoslovniprostorButtonPropertyComponent.h"
#include "app/MainWindowCallback.h"
#include "frame/Gumbi.h"
#include "frame/KWManager.h"
#include "invoices/gui/DocumentFixture.h"
#include "support/BoardWiring.h"
#include "support/KeysOnAScreen.h"
#include "support/OwnScreen.h"
#include "support/XInput.h"
#include "warehouse/gui/SkladisceGUI.h"
#include "widgets/PregledBaze.h"

#include <optional>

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
        after the program has opened it and given its row the keyboard, as on a loaded machine).
        `selectedMarker`, when given, is a text of a row of the list that is selected before the
        form opens: no part of the new form may show it. */
    void typeIntoNewForm (const juce::String& boardLabel, const juce::String& formButton, const juce::String& typed,
                          const juce::String& selectedMarker = {})
    {
        for (const bool managerBusy : { false, true })
        {
            if (onlyWithTheManagerBusy && ! managerBusy)
                continue;
            SCOPED_TRACE (managerBusy ? "the window manager busy while the form opens" : "the window manager at hand");
            auto* list = listFromTheBoard (boardLabel);
            if (list == nullptr || HasFatalFailure())
                return;
            typeIntoFormOf (*list, formButton, typed, managerBusy, selectedMarker);
            if (HasFatalFailure())
                return;
        }
    }

    VindorWindow* listFromTheBoard (const juce::String& boardLabel)
    {
        const int index = wtest::boardButtonIndex (*board, boardLabel);
        EXPECT_GE (index, 0) << boardLabel;
        if (index < 0)
            return nullptr;
        if (board->getOpenWindow (index) == nullptr) // else open from the road before
        {
            EXPECT_TRUE (wtest::settled (main->getWindow()));
            EXPECT_TRUE (wtest::xClickAt (*board->getButton (index), { 20, 10 }));
        }
        // A loaded machine may take a few seconds to build a window.
        [&] { ASSERT_TRUE (wtest::waitFor ([&] { return board->getOpenWindow (index) != nullptr; }, 15000)) << "no window after " << boardLabel; }();
        auto* list = dynamic_cast<VindorWindow*> (board->getOpenWindow (index));
        [&] { ASSERT_NE (list, nullptr); }();
        return list;
    }

    /** Selects the row of the list's browser that shows `marker` in any of its columns. */
    static bool selectRowShowing (VindorWindow& list, const juce::String& marker)
    {
        auto* browser = dynamic_cast<PregledBaze*> (list.getAction());
        if (browser == nullptr)
            return false;
        for (int i = 0; auto* row = browser->rowAt (i); ++i)
            for (int a = 0; a < row->getNumAttributes(); ++a)
                if (row->getAttributeValue (a).contains (marker))
                {
                    browser->getTable().selectRow (i);
                    wtest::pump (60);
                    return browser->getSelectedRow() == row;
                }
        return false;
    }

    /** Every text the form shows: its labels' and its buttons'. */
    static juce::StringArray textsShownBy (juce::Component& form)
    {
        juce::StringArray texts;
        wtest::findChild<juce::Component> (form, [&] (juce::Component& c)
        {
            if (auto* label = dynamic_cast<juce::Label*> (&c))
                texts.add (label->getText());
            else if (auto* button = dynamic_cast<juce::Button*> (&c))
                texts.add (button->getButtonText());
            return false;
        });
        return texts;
    }

    void typeIntoFormOf (VindorWindow& list, const juce::String& formButton, const juce::String& typed, bool managerBusy,
                         const juce::String& selectedMarker)
    {
        ASSERT_TRUE (wtest::settled (list));
        if (selectedMarker.isNotEmpty())
            ASSERT_TRUE (selectRowShowing (list, selectedMarker)) << "no row shows " << selectedMarker;
        auto* button = wtest::findChild<juce::TextButton> (list, [&] (juce::TextButton& b)
        {
            return b.getButtonText() == formButton && b.isShowing();
        });
        ASSERT_NE (button, nullptr) << formButton;
        VindorWindow* formWindow = nullptr;
        auto formOpened = [&] { return (formWindow = wtest::newestWindowBut ({ &list, &main->getWindow() })) != nullptr; };
        if (selectedMarker.isNotEmpty())
        {
            // The person clicks and types on at once: the keys are with the server before anything
            // the click opens is on the screen. The click is given to the program's window
            // directly (a stopped manager answers none through the server), the keys follow it.
            std::optional<wtest::OwnScreen::HeldManager> busy;
            if (managerBusy)
                busy.emplace();
            juce::MessageManager::callAsync ([typed] { wtest::xTypeAtOnce (typed); });
            ASSERT_TRUE (wtest::clickOn (*button));
            ASSERT_TRUE (wtest::waitFor (formOpened, 15000)) << "no form after " << formButton << "; " << wtest::whereKeysGo();
            busy.reset();
        }
        else if (managerBusy)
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
        if (selectedMarker.isEmpty())
        {
            // The keys follow the new window's activation, as a person's do: on a loaded machine its
            // activation could otherwise reach the program after them. The program asks for it itself.
            ASSERT_TRUE (wtest::waitFor ([&] { return formWindow->getPeer() != nullptr && formWindow->getPeer()->isFocused(); }, 5000))
                << formWindow->getName() << " never held the keyboard; " << wtest::whereKeysGo();
            ASSERT_TRUE (wtest::xType (typed));
        }
        EXPECT_TRUE (wtest::waitFor ([&] { return firstFieldText (*form) == typed; }, 2000))
            << formWindow->getName() << ": the first field shows \"" << firstFieldText (*form) << "\"; " << wtest::whereKeysGo();
        if (selectedMarker.isNotEmpty())
            for (const auto& text : textsShownBy (*form))
                EXPECT_FALSE (text.contains (selectedMarker)) << formWindow->getName() << " copied the selected row: " << text;
        formWindow->closeKW();
        wtest::pump (100);
    }

    void aNewPartyOverASelectedOne();
    void aNewDocumentOverASelectedOne();
    void aNewPremiseOverASelectedOne();

    MainWindowCallback* main = nullptr;
    MainContentComponent* board = nullptr;
    // Only the case where the manager frames the form after the program opened it.
    bool onlyWithTheManagerBusy = false;
};

void typeIntoFormsOnOwnScreens (const char* test)
{
    juce::String failed;
    EXPECT_TRUE (wtest::OwnScreen::runWithAndWithoutAManager (juce::String ("FormsTakeTyping.") + test, 1366, 768, failed)) << failed;
}

void typeIntoFormsUnderOpenbox (const char* test)
{
    wtest::OwnScreen screen (1366, 768, wtest::OwnScreen::Manager::openbox);
    juce::String output;
    EXPECT_TRUE (screen.runTest (juce::String ("FormsTakeTyping.") + test, output)) << output;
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

// Its first row is the warehouse's drop-down; its name is the first row that takes text.
TEST_F (FormsTakeTyping, DISABLED_ANewArticle)
{
    ASSERT_NE (wtest::xInputDisplay(), nullptr) << wtest::OwnScreen::kNoScreen;
    typeIntoNewForm (TRANS ("Zaloga"), TRANS ("Insert"), "1234567890");
}

// A new cellar is added with the cellars' own button: the bar's "Vnos" adds a vessel to the cellar
// shown, and there is none yet.
TEST_F (FormsTakeTyping, DISABLED_ANewCellar)
{
    ASSERT_NE (wtest::xInputDisplay(), nullptr) << wtest::OwnScreen::kNoScreen;
    typeIntoNewForm (TRANS ("Kleti"), TRANS ("Dodaj klet"), "zidanica");
}

// "Vnos" over a selected row: the name typed at once goes whole into the new form, which copies
// nothing of the selected one.
void FormsTakeTyping::aNewPartyOverASelectedOne()
{
    ASSERT_NE (wtest::xInputDisplay(), nullptr) << wtest::OwnScreen::kNoScreen;
    exec ("INSERT INTO stranka(id,ime,dolgoime,ulica,davcna,drzava,tipstranke,active) VALUES"
          " (45,'Lipica d.o.o.','Lipica d.o.o., Sezana','Lipica 5','SI12345679',185,8,1)");
    typeIntoNewForm (TRANS ("Stranke"), TRANS ("Insert"), "kmetija medved", "Lipica");
}

void FormsTakeTyping::aNewDocumentOverASelectedOne()
{
    ASSERT_NE (wtest::xInputDisplay(), nullptr) << wtest::OwnScreen::kNoScreen;
    exec ("INSERT INTO stranka(id,ime,drzava,tipstranke,active) VALUES (45,'Lipica d.o.o.',185,8,1)");
    const auto today = juce::Time::getCurrentTime().formatted ("%Y-%m-%d 10:00:00");
    exec ("INSERT INTO racun(id,tip,leto,zaporedna,blagajna,fubprem,status,oznaka,datum,datumopravila,datumvalute,kupecracun,kupecdostava)"
          " VALUES (90,0," + juce::String (juce::Time::getCurrentTime().getYear()) + ",1,1,1,10,'P1-B2-1','" + today + "','" + today
          + "','" + today + "',45,45)");
    typeIntoNewForm (TRANS ("PregledIzdRacunov"), TRANS ("Insert"), "lendava", "Lipica");
}

void FormsTakeTyping::aNewPremiseOverASelectedOne()
{
    ASSERT_NE (wtest::xInputDisplay(), nullptr) << wtest::OwnScreen::kNoScreen;
    exec ("UPDATE fubprem SET tip='A',ulica='Lipica',status=0,prijava=0,mesid=1,active=1 WHERE id=1");
    // The premises' register, opened for editing from the user's settings page.
    juce::Component owner;
    owner.setSize (900, 700);
    PropertiesVindor2 page (&owner);
    owner.addAndMakeVisible (page);
    page.setBounds (owner.getLocalBounds());
    auto* picker = page.getPremisePicker();
    ASSERT_NE (picker, nullptr);
    for (const bool managerBusy : { false, true })
    {
        if (onlyWithTheManagerBusy && ! managerBusy)
            continue;
        SCOPED_TRACE (managerBusy ? "the window manager busy while the form opens" : "the window manager at hand");
        auto* open = wtest::findChild<juce::Button> (*picker);
        ASSERT_NE (open, nullptr);
        open->triggerClick();
        ASSERT_TRUE (wtest::waitFor ([&] { return picker->currentChild.get() != nullptr; }, 15000));
        auto* pickerWindow = dynamic_cast<VindorWindow*> (picker->currentChild.get());
        ASSERT_NE (pickerWindow, nullptr);
        ASSERT_TRUE (wtest::settled (*pickerWindow));
        auto* editing = wtest::findChild<juce::TextButton> (*pickerWindow, [] (juce::TextButton& b) { return b.getButtonText() == TRANS ("Editing"); });
        ASSERT_NE (editing, nullptr);
        editing->triggerClick();
        ASSERT_TRUE (wtest::waitFor ([&] { return picker->currentChild.get() != nullptr && picker->currentChild.get() != pickerWindow; }, 15000));
        auto* registerWindow = dynamic_cast<VindorWindow*> (picker->currentChild.get());
        ASSERT_NE (registerWindow, nullptr);
        typeIntoFormOf (*registerWindow, TRANS ("Insert"), "vinoteka", managerBusy, "Lipica");
        registerWindow->closeKW();
        wtest::pump (100);
    }
}


TEST_F (FormsTakeTyping, DISABLED_ANewPartyOverASelectedOne) { aNewPartyOverASelectedOne(); }
TEST_F (FormsTakeTyping, DISABLED_ANewDocumentOverASelectedOne) { aNewDocumentOverASelectedOne(); }
TEST_F (FormsTakeTyping, DISABLED_ANewPremiseOverASelectedOne) { aNewPremiseOverASelectedOne(); }

// The window manager busy while the form opens: the keys it leaves with the list are the form's.
TEST_F (FormsTakeTyping, DISABLED_ANewPartyOverASelectedOneWithTheManagerBusy)
{
    onlyWithTheManagerBusy = true;
    aNewPartyOverASelectedOne();
}

TEST_F (FormsTakeTyping, DISABLED_ANewDocumentOverASelectedOneWithTheManagerBusy)
{
    onlyWithTheManagerBusy = true;
    aNewDocumentOverASelectedOne();
}

TEST_F (FormsTakeTyping, DISABLED_ANewPremiseOverASelectedOneWithTheManagerBusy)
{
    onlyWithTheManagerBusy = true;
    aNewPremiseOverASelectedOne();
}

TEST (FormsTakeTypingOnAScreen, ANewParty) { typeIntoFormsOnOwnScreens ("DISABLED_ANewParty"); }
TEST (FormsTakeTypingOnAScreen, ANewWarehouse) { typeIntoFormsOnOwnScreens ("DISABLED_ANewWarehouse"); }
TEST (FormsTakeTypingOnAScreen, ANewArticle) { typeIntoFormsOnOwnScreens ("DISABLED_ANewArticle"); }
TEST (FormsTakeTypingOnAScreen, ANewCellar) { typeIntoFormsOnOwnScreens ("DISABLED_ANewCellar"); }
// "Vnos" over a selected row under openbox busy while the form opens: the keys the manager leaves
// with the list are the form's.
TEST (FormsTakeTypingUnderOpenbox, ANewPartyOverASelectedOne) { typeIntoFormsUnderOpenbox ("DISABLED_ANewPartyOverASelectedOneWithTheManagerBusy"); }
TEST (FormsTakeTypingUnderOpenbox, ANewDocumentOverASelectedOne) { typeIntoFormsUnderOpenbox ("DISABLED_ANewDocumentOverASelectedOneWithTheManagerBusy"); }
TEST (FormsTakeTypingUnderOpenbox, ANewPremiseOverASelectedOne) { typeIntoFormsUnderOpenbox ("DISABLED_ANewPremiseOverASelectedOneWithTheManagerBusy"); }
// The same with the window manager at hand and without one: the keys typed in one burst reach the
// form's window while the program is still busy opening it, and come to it along with the answer
// to one of its own questions to the server. (A suite of their own: each case runs on two screens,
// a minute and a half on a loaded machine, and the forms' suite beside them keeps inside its limit.)
TEST (TypingOverASelectedRowOnAScreen, ANewParty) { typeIntoFormsOnOwnScreens ("DISABLED_ANewPartyOverASelectedOne"); }
TEST (TypingOverASelectedRowOnAScreen, ANewPremise) { typeIntoFormsOnOwnScreens ("DISABLED_ANewPremiseOverASelectedOne"); }
// The new document still tells its first text row (the year) the value it gave it while it was
// built when the first key comes: the row's editor takes the keys only after that.
TEST (TypingOverASelectedRowOnAScreen, ANewDocument) { typeIntoFormsOnOwnScreens ("DISABLED_ANewDocumentOverASelectedOne"); }
