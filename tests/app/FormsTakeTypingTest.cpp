// A form opened from the board's windows takes the keys typed at once, before any click in it:
// they go into its first field that takes text, not to its button bar, a drop-down above it or a
// question asked on the way. Typed through the X server as a keyboard gives them, each form in a
// process of its own on a screen of its own, without a window manager and under openbox, also
// where the manager activates the new window only after the program has given its first row the
// keyboard. A new form opened over a selected row starts empty: what it would copy it offers in
// itself. A document takes what is typed as its buyer, looked for in the buyers' chooser, not as
// its year. Keys typed on while the window manager activates the form (some before, the rest as
// it comes) arrive whole and in order.
#include "app/MainContentComponent.h"
#include "app/PropertiesVindor2.h"
#include "fiscal/gui/PoslovniprostorButtonPropertyComponent.h"
#include "app/MainWindowCallback.h"
#include "frame/Gumbi.h"
#include "frame/KWManager.h"
#include "invoices/gui/DocumentFixture.h"
#include "invoices/gui/Racun.h"
#include "partners/gui/StrankaValButton.h"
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

    /** Where a form shows what was typed at once into it: a document in the search of the buyer's
        chooser that typing opened, any other form in its first text row. */
    juce::String typedTextIn (juce::Component& form)
    {
        if (dynamic_cast<Racun*> (&form) == nullptr)
            return firstFieldText (form);
        auto* buyer = wtest::findChild<StrankaValButton> (form, [] (StrankaValButton& row) { return row.getName() == TRANS ("Kupec"); });
        if (buyer == nullptr)
            return "no buyer row";
        auto* chooser = buyer->currentChild.get();
        auto* browser = chooser != nullptr ? dynamic_cast<PregledBaze*> (chooser->getAction()) : nullptr;
        return browser != nullptr ? browser->getSearchText() : juce::String ("no buyers' chooser");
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
        // The list's own child where it keeps one: what is typed may open a chooser of the form too.
        auto formOpened = [&]
        {
            auto* opener = dynamic_cast<VindorWindowSetup*> (list.getAction());
            formWindow = opener != nullptr ? dynamic_cast<VindorWindow*> (opener->currentChild.get()) : nullptr;
            if (formWindow == nullptr)
                formWindow = wtest::newestWindowBut ({ &list, &main->getWindow() });
            return formWindow != nullptr;
        };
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
        EXPECT_TRUE (wtest::waitFor ([&] { return typedTextIn (*form) == typed; }, 2000))
            << formWindow->getName() << ": the form shows \"" << typedTextIn (*form) << "\"; " << wtest::whereKeysGo();
        if (selectedMarker.isNotEmpty())
            for (const auto& text : textsShownBy (*form))
                EXPECT_FALSE (text.contains (selectedMarker)) << formWindow->getName() << " copied the selected row: " << text;
        if (selectedMarker.isNotEmpty() && dynamic_cast<Racun*> (form) != nullptr)
            expectTheOfferWhole (*formWindow, *form);
        formWindow->closeKW();
        wtest::pump (100);
    }

    /** Opens the form over the row showing `selectedMarker` with the window manager busy, types
        the first `before` characters of `typed` at once meanwhile and the rest at once as the
        manager gives the form's window the keyboard, `times` times: the form shows all of it, in
        order, each time. */
    void typeOnAsTheFormComes (VindorWindow& list, const juce::String& formButton, const juce::String& typed, int before,
                               const juce::String& selectedMarker, int times)
    {
        for (int time = 1; time <= times; ++time)
        {
            SCOPED_TRACE ("typed on as the form comes, time " + juce::String (time));
            ASSERT_TRUE (wtest::settled (list));
            if (selectedMarker.isNotEmpty())
                ASSERT_TRUE (selectRowShowing (list, selectedMarker)) << "no row shows " << selectedMarker;
            auto* button = wtest::findChild<juce::TextButton> (list, [&] (juce::TextButton& b) { return b.getButtonText() == formButton && b.isShowing(); });
            ASSERT_NE (button, nullptr) << formButton;
            VindorWindow* formWindow = nullptr;
            {
                wtest::OwnScreen::HeldManager busy;
                ASSERT_TRUE (busy.isHeld());
                ASSERT_TRUE (wtest::clickOn (*button));
                ASSERT_TRUE (wtest::waitFor ([&] { return (formWindow = wtest::newestWindowBut ({ &list, &main->getWindow() })) != nullptr; }, 15000))
                    << "no form after " << formButton;
                ASSERT_TRUE (wtest::xTypeAtOnce (typed.substring (0, before)));
                wtest::pump (150);
                busy.release();
                ASSERT_TRUE (wtest::xKeyboardReaches (*formWindow)) << wtest::whereKeysGo();
                ASSERT_TRUE (wtest::xTypeAtOnce (typed.substring (before)));
            }
            auto* form = dynamic_cast<juce::Component*> (formWindow->getAction());
            ASSERT_NE (form, nullptr);
            EXPECT_TRUE (wtest::waitFor ([&] { return typedTextIn (*form) == typed; }, 3000))
                << formWindow->getName() << ": the form shows \"" << typedTextIn (*form) << "\" for \"" << typed << "\"; " << wtest::whereKeysGo();
            juce::Component::SafePointer<VindorWindow> closing (formWindow);
            formWindow->closeKW();
            ASSERT_TRUE (wtest::waitFor ([&] { return closing == nullptr; }, 5000));
            if (HasFailure())
                return;
        }
    }

    /** A new document over a selected one offers that one's data in its header, caption and
        button read whole. */
    static void expectTheOfferWhole (VindorWindow& window, juce::Component& form)
    {
        const auto picture = juce::File ("/tmp/vindoro-shots").getChildFile ("new-document-offer-" + juce::String (window.getWidth()) + ".png");
        EXPECT_TRUE (wtest::writePng (wtest::snapshot (window), picture.getFullPathName()));
        auto* offer = wtest::findChild<juce::PropertyComponent> (form, [] (juce::PropertyComponent& row) { return row.getName() == TRANS ("Podatki izbranega racuna"); });
        ASSERT_NE (offer, nullptr) << "no offer of the selected document's data";
        EXPECT_TRUE (offer->isShowing());
        for (const auto& cut : wtest::clippedParts (form))
            EXPECT_FALSE (cut.contains (TRANS ("Podatki izbranega racuna")) || cut.contains (TRANS ("Prenesi v novo")))
                << window.getName() << " at " << window.getBounds().toString() << ": " << cut << "; see " << picture.getFullPathName();
    }

    void storeLipica();
    VindorWindow* premiseRegister (PropertiesVindor2& page);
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
void FormsTakeTyping::storeLipica()
{
    exec ("INSERT INTO stranka(id,ime,dolgoime,ulica,davcna,drzava,tipstranke,active) VALUES"
          " (45,'Lipica d.o.o.','Lipica d.o.o., Sezana','Lipica 5','SI12345679',185,8,1)");
    const auto today = juce::Time::getCurrentTime().formatted ("%Y-%m-%d 10:00:00");
    exec ("INSERT INTO racun(id,tip,leto,zaporedna,blagajna,fubprem,status,oznaka,datum,datumopravila,datumvalute,kupecracun,kupecdostava)"
          " VALUES (90,0," + juce::String (juce::Time::getCurrentTime().getYear()) + ",1,1,1,10,'P1-B2-1','" + today + "','" + today
          + "','" + today + "',45,45)");
    exec ("UPDATE fubprem SET tip='A',ulica='Lipica',status=0,prijava=0,mesid=1,active=1 WHERE id=1");
}

VindorWindow* FormsTakeTyping::premiseRegister (PropertiesVindor2& page)
{
    auto* picker = page.getPremisePicker();
    [&] { ASSERT_NE (picker, nullptr); }();
    if (picker == nullptr)
        return nullptr;
    auto* open = wtest::findChild<juce::Button> (*picker);
    [&] { ASSERT_NE (open, nullptr); }();
    if (open == nullptr)
        return nullptr;
    open->triggerClick();
    if (! wtest::waitFor ([&] { return picker->currentChild.get() != nullptr; }, 15000))
        return nullptr;
    auto* pickerWindow = dynamic_cast<VindorWindow*> (picker->currentChild.get());
    if (pickerWindow == nullptr || ! wtest::settled (*pickerWindow))
        return nullptr;
    auto* editing = wtest::findChild<juce::TextButton> (*pickerWindow, [] (juce::TextButton& b) { return b.getButtonText() == TRANS ("Editing"); });
    if (editing == nullptr)
        return nullptr;
    editing->triggerClick();
    if (! wtest::waitFor ([&] { return picker->currentChild.get() != nullptr && picker->currentChild.get() != pickerWindow; }, 15000))
        return nullptr;
    return dynamic_cast<VindorWindow*> (picker->currentChild.get());
}

void FormsTakeTyping::aNewPartyOverASelectedOne()
{
    ASSERT_NE (wtest::xInputDisplay(), nullptr) << wtest::OwnScreen::kNoScreen;
    storeLipica();
    typeIntoNewForm (TRANS ("Stranke"), TRANS ("Insert"), "kmetija medved", "Lipica");
}

void FormsTakeTyping::aNewDocumentOverASelectedOne()
{
    ASSERT_NE (wtest::xInputDisplay(), nullptr) << wtest::OwnScreen::kNoScreen;
    storeLipica();
    typeIntoNewForm (TRANS ("PregledIzdRacunov"), TRANS ("Insert"), "lendava", "Lipica");
}

void FormsTakeTyping::aNewPremiseOverASelectedOne()
{
    ASSERT_NE (wtest::xInputDisplay(), nullptr) << wtest::OwnScreen::kNoScreen;
    storeLipica();
    // The premises' register, opened for editing from the user's settings page.
    juce::Component owner;
    owner.setSize (900, 700);
    PropertiesVindor2 page (&owner);
    owner.addAndMakeVisible (page);
    page.setBounds (owner.getLocalBounds());
    for (const bool managerBusy : { false, true })
    {
        if (onlyWithTheManagerBusy && ! managerBusy)
            continue;
        SCOPED_TRACE (managerBusy ? "the window manager busy while the form opens" : "the window manager at hand");
        auto* registerWindow = premiseRegister (page);
        ASSERT_NE (registerWindow, nullptr);
        typeIntoFormOf (*registerWindow, TRANS ("Insert"), "vinoteka", managerBusy, "Lipica");
        registerWindow->closeKW();
        wtest::pump (100);
    }
}

// Each form opened over a selected row (where its list has rows to select), its first key typed
// while the window manager is busy framing it and the rest as the manager gives it the keyboard,
// three times each.
TEST_F (FormsTakeTyping, DISABLED_KeysTypedOnAsEachFormComesArriveInOrder)
{
    ASSERT_NE (wtest::xInputDisplay(), nullptr) << wtest::OwnScreen::kNoScreen;
    storeLipica();
    constexpr int kTimes = 3;
    struct Case { const char* what; const char* board; const char* typed; const char* selected; };
    const Case cases[] = { { "a new party", "Stranke", "kmetija medved", "Lipica" },
                           { "a new document", "PregledIzdRacunov", "lendava", "Lipica" },
                           { "a new article", "Zaloga", "1234567890", "" } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // The board keeps one of its windows at a time: each list is closed before the next opens.
        juce::Component::SafePointer<VindorWindow> list (listFromTheBoard (TRANS (c.board)));
        if (list == nullptr)
            continue;
        typeOnAsTheFormComes (*list, TRANS ("Insert"), c.typed, 1, c.selected, kTimes);
        list->closeKW();
        EXPECT_TRUE (wtest::waitFor ([&] { return list == nullptr; }, 5000));
    }
    {
        SCOPED_TRACE ("a new premise");
        juce::Component owner;
        owner.setSize (900, 700);
        PropertiesVindor2 page (&owner);
        owner.addAndMakeVisible (page);
        page.setBounds (owner.getLocalBounds());
        if (auto* registerWindow = premiseRegister (page))
        {
            typeOnAsTheFormComes (*registerWindow, TRANS ("Insert"), "vinoteka", 1, "Lipica", kTimes);
            registerWindow->closeKW();
            wtest::pump (100);
        }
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
// The new document takes what is typed as its buyer: the buyers' chooser opens and searches it.
TEST (TypingOverASelectedRowOnAScreen, ANewDocument) { typeIntoFormsOnOwnScreens ("DISABLED_ANewDocumentOverASelectedOne"); }
// Keys typed on while the window manager activates each form arrive whole and in order.
TEST (TypingOverASelectedRowUnderOpenbox, KeysTypedOnAsEachFormComesArriveInOrder)
{
    typeIntoFormsUnderOpenbox ("DISABLED_KeysTypedOnAsEachFormComesArriveInOrder");
}
