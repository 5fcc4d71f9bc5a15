// Keys typed through the X server, as a keyboard gives them, right after a choice made in a
// window that then goes: a line picked in the warehouse plan from a document opened over the main
// board and its invoice list, a value picked from a drop-down, a file chooser's name. Each runs
// in a process of its own on a screen of its own, without a window manager and under openbox.
#include "accounts/gui/PregledBazeRacun.h"
#include "app/MainContentComponent.h"
#include "app/MainWindowCallback.h"
#include "app/PropertiesVindor.h"
#include "app/VindorTabbedComponent.h"
#include "frame/Gumbi.h"
#include "frame/KWManager.h"
#include "invoices/gui/DocumentFixture.h"
#include "support/BoardWiring.h"
#include "support/KeysOnAScreen.h"
#include "support/OwnScreen.h"
#include "warehouse/gui/Artikel.h"
#include "warehouse/gui/Skladisce.h"
#include "warehouse/gui/SkladisceGUI.h"
#include "warehouse/gui/SkladisceViewer.h"
#include "widgets/BackupButtonPropertyComponent.h"
#include "widgets/FolderButton.h"
#include "widgets/VindorPropertyPanel.h"
#include "support/XInput.h"

using namespace invtest;

namespace
{
class KeysAfterAChoice : public DocumentFixture
{
protected:
    void SetUp() override
    {
        DocumentFixture::SetUp();
        exec ("INSERT INTO skladisce(id,ime,konsig,active) VALUES (1,'Glavno',1,1)");
        exec ("INSERT INTO artikel(id,ime,tip,cena,ddv,enota,parent,link,active) VALUES (21,'Karton',3,1.2,7,26,1,0,1),"
              " (22,'Zaboj',3,2.5,7,26,1,0,1)");
        exec ("INSERT INTO hramba(id,skladisce,artikel,stevilo,pozx,pozy,pozz,active,kosovnica) VALUES (1,1,21,40,0,0,0,1,0),"
              " (2,1,22,30,1,0,0,1,0)");
        db.settings().user().setValue (SkladisceGUI::kIdKey, 1);
        juce::Desktop::getInstance().addGlobalMouseListener (&pressesHeard);
        vindoro::wireBoardWindows();
        main = new MainWindowCallback ("Vindoro");
        board = main->getWindow().getContent();
        board->removeIntroScreen();
        wtest::pump (200);
    }

    void TearDown() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        wtest::closeOpenWindows();
        if (main != nullptr)
            KWManager::getInstance()->endKWindow (&main->getWindow(), 0);
        wtest::pump (60);
        juce::Desktop::getInstance().removeGlobalMouseListener (&pressesHeard);
        wtest::unwireBoard();
        DocumentFixture::TearDown();
    }

    /** The button of the window's bar that has the code. */
    static juce::TextButton* barButton (VindorWindow& window, int code)
    {
        if (auto* bar = window.getButtonBar())
            for (int i = 0; i < bar->getNumButtons(); ++i)
                if (auto* b = bar->getButton (i); b != nullptr && b->getCommandID() == code)
                    return b;
        return nullptr;
    }

    /** Where the keyboard is, with what the program heard of the last clicks and the framework's
        order of its windows. */
    static juce::String whereKeysGo()
    {
        return wtest::whereKeysGo() + "; the program heard: " + pressesHeard.lines.joinIntoString (", ") + "; the framework's order: "
               + wtest::desktopOrder();
    }

    /** A new document opened as the person opens it: "Izdani računi" on the board, then "Vnos".
        Where it fails, `notOpened` says at which step. */
    Racun* newDocumentFromTheBoard()
    {
        auto fails = [this] (const char* step) -> Racun*
        {
            notOpened = juce::String (step) + "; " + whereKeysGo() + "; " + unsettled;
            return nullptr;
        };
        const int index = wtest::boardButtonIndex (*board, TRANS ("PregledIzdRacunov"));
        if (index < 0 || ! wtest::settled (main->getWindow(), &unsettled) || ! wtest::xClickAt (*board->getButton (index), { 20, 10 }))
            return fails ("the board's button");
        if (! wtest::waitFor ([&] { return board->getOpenWindow (index) != nullptr; }))
            return fails ("no invoice list after the board's button");
        auto* listWindow = dynamic_cast<VindorWindow*> (board->getOpenWindow (index));
        auto* list = listWindow != nullptr ? dynamic_cast<PregledBazeRacun*> (listWindow->getAction()) : nullptr;
        auto* insert = listWindow != nullptr ? barButton (*listWindow, ButtonCode::insert) : nullptr;
        if (list == nullptr || insert == nullptr || ! wtest::settled (*listWindow, &unsettled))
            return fails ("the invoice list did not come to rest");
        if (! wtest::xClickAt (*insert, insert->getLocalBounds().getCentre()))
            return fails ("the list's insert button");
        if (! wtest::waitFor ([&] { return list->currentChild.get() != nullptr; }))
            return fails ("no document after the list's insert button");
        document = dynamic_cast<VindorWindow*> (list->currentChild.get());
        if (document == nullptr || ! wtest::settled (*document, &unsettled))
            return fails ("the document did not come to rest");
        return dynamic_cast<Racun*> (document->getAction());
    }

    /** Picks the item at `index` of the drop-down with two clicks, as the person does: on its
        arrow (a drop-down that takes typing has its text field elsewhere) and on the item. */
    static bool pickFromDropDown (juce::ComboBox& box, int index)
    {
        auto fails = [] (const juce::String& step)
        {
            dropDownFault = step + "; " + whereKeysGo() + "; " + unsettled;
            return false;
        };
        // Whether the program counted itself the one the person works in: a list shown while it
        // does not is taken away at once. What it heard of the click `whereKeysGo` says.
        bool everInFront = juce::Process::isForegroundProcess(), everBehind = ! everInFront;
        if (! wtest::xClickAt (box, { box.getWidth() - 6, box.getHeight() / 2 }))
            return fails ("the drop-down is not on the screen");
        juce::Component::SafePointer<juce::Component> menu;
        const bool shown = wtest::waitFor ([&]
        {
            (juce::Process::isForegroundProcess() ? everInFront : everBehind) = true;
            for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
                if (auto* c = juce::Desktop::getInstance().getComponent (i);
                    c->isShowing() && dynamic_cast<juce::TopLevelWindow*> (c) == nullptr && c->getNumChildComponents() >= box.getNumItems())
                    menu = c;
            return menu != nullptr;
        });
        if (! shown)
            return fails (juce::String ("no list after a click on the drop-down's arrow (the program counted itself in front ")
                          + (everInFront ? (everBehind ? "at times" : "throughout") : "never") + ")");
        if (! wtest::settled (*menu, &unsettled))
            return fails ("the drop-down's list did not come to rest");
        auto* item = menu->getChildComponent (index);
        if (item == nullptr || ! wtest::xClickAt (*item, item->getLocalBounds().getCentre()))
            return fails ("no item " + juce::String (index) + " in the list");
        if (! wtest::waitFor ([&] { return box.getSelectedItemIndex() == index && (menu == nullptr || ! menu->isShowing()); }))
            return fails ("the drop-down shows item " + juce::String (box.getSelectedItemIndex()) + " after a click on item "
                          + juce::String (index));
        return true;
    }

    /** The last presses and releases the program heard, wherever they went (a part a modal
        window blocks too), and where they landed. */
    struct PressesHeard : juce::MouseListener
    {
        void mouseDown (const juce::MouseEvent& e) override { note ("press", e); }
        void mouseUp (const juce::MouseEvent& e) override { note ("release", e); }
        void note (const char* what, const juce::MouseEvent& e)
        {
            auto* top = e.eventComponent != nullptr ? e.eventComponent->getTopLevelComponent() : nullptr;
            lines.add (juce::String (what) + " at " + e.getScreenPosition().toString() + " on "
                       + (e.eventComponent != nullptr ? juce::String (typeid (*e.eventComponent).name()) : juce::String ("nothing"))
                       + (top != nullptr ? " in \"" + top->getName() + "\"" : juce::String()));
            if (lines.size() > 6)
                lines.remove (0);
        }
        juce::StringArray lines;
    };
    static inline PressesHeard pressesHeard;

    MainWindowCallback* main = nullptr;
    MainContentComponent* board = nullptr;
    VindorWindow* document = nullptr;
    juce::String notOpened;
    static inline juce::String unsettled; // the last window that did not come to rest, and where it stood
    static inline juce::String dropDownFault; // where the last pick from a drop-down failed
};

void runOnOwnScreens (const char* test)
{
    juce::String failed;
    EXPECT_TRUE (wtest::OwnScreen::runWithAndWithoutAManager (juce::String ("KeysAfterAChoice.") + test, 1600, 1000, failed)) << failed;
}
} // namespace

// In a new document the person picks the payment method from its drop-down, clicks "Dodaj
// artikel", a tile of the warehouse plan, and types the line's quantity and Return at once; a
// second line by Return on the plan.
TEST_F (KeysAfterAChoice, DISABLED_DigitsAfterALineFromThePlanGoToItsQuantity)
{
    ASSERT_NE (wtest::xInputDisplay(), nullptr) << wtest::OwnScreen::kNoScreen;
    auto* w = newDocumentFromTheBoard();
    ASSERT_NE (w, nullptr) << notOpened;
    auto* payment = w->nacinplacilaComp != nullptr ? wtest::findChild<juce::ComboBox> (*w->nacinplacilaComp) : nullptr;
    ASSERT_NE (payment, nullptr);
    ASSERT_TRUE (pickFromDropDown (*payment, payment->getSelectedItemIndex() == 1 ? 0 : 1)) << dropDownFault;
    auto& list = *w->postavke;
    auto& addGoods = *dynamic_cast<juce::TextButton*> (w->itemButtons[w->buttonCodes.indexOf (2)]);
    struct Road { const char* how; bool byReturn; const char* digits; double quantity; };
    const Road roads[] = { { "a click on the tile", false, "3", 3.0 }, { "Return on the plan", true, "17", 17.0 } };
    for (int line = 0; line < 2; ++line)
    {
        const auto& road = roads[line];
        SCOPED_TRACE (road.how);
        ASSERT_TRUE (wtest::settled (*document, &unsettled));
        ASSERT_TRUE (wtest::xClickAt (addGoods, addGoods.getLocalBounds().getCentre()));
        ASSERT_TRUE (wtest::waitFor ([&] { return w->openChildIndex() >= 0; })) << "no plan after \"Dodaj artikel\"; " << whereKeysGo();
        auto* planWindow = w->buttonWindows[w->buttonCodes.indexOf (2)].get();
        ASSERT_NE (planWindow, nullptr);
        auto* plan = dynamic_cast<SkladisceViewer*> (planWindow->getAction());
        ASSERT_NE (plan, nullptr);
        ASSERT_TRUE (wtest::waitFor ([&] { return plan->getCanvas() != nullptr && plan->getCanvas()->getArtikli().size() == 2; }));
        auto& tile = *plan->getCanvas()->getArtikli()[line];
        ASSERT_TRUE (wtest::settled (*dynamic_cast<juce::Component*> (planWindow), &unsettled));
        if (road.byReturn)
        {
            for (int i = 0; i < 3 && plan->getCanvas()->getCurrent() != &tile; ++i)
                ASSERT_TRUE (wtest::xKey (XK_Right));
            ASSERT_EQ (plan->getCanvas()->getCurrent(), &tile) << whereKeysGo();
            ASSERT_TRUE (wtest::xKey (XK_Return));
        }
        else
            ASSERT_TRUE (wtest::xClickAt (tile, { 20, 20 }));
        ASSERT_TRUE (wtest::waitFor ([&] { return w->openChildIndex() == -1 && list.getNumRows() == line + 1; }))
            << "no line from the plan; " << whereKeysGo();
        wtest::pump (300);

        ASSERT_TRUE (wtest::xType (road.digits));
        ASSERT_TRUE (wtest::xKey (XK_Return));
        EXPECT_TRUE (wtest::waitFor ([&] { return list.rowAt (line)->getDoubleAttribute ("Kolicina") == road.quantity; }, 2000))
            << "the quantity is " << list.rowAt (line)->getStringAttribute ("Kolicina") << "; " << whereKeysGo();
        EXPECT_EQ (w->tipValue.toString(), "0");
        juce::PopupMenu::dismissAllActiveMenus();
        wtest::pump (100);
    }
}

TEST (KeysAfterAChoiceOnAScreen, DigitsAfterALineFromThePlanGoToItsQuantity)
{
    runOnOwnScreens ("DISABLED_DigitsAfterALineFromThePlanGoToItsQuantity");
}

// The person picks the payment method from its drop-down with a click and goes on with the
// keyboard: the arrow key moves the drop-down on to the next method.
TEST_F (KeysAfterAChoice, DISABLED_KeysAfterADropDownGoToIt)
{
    ASSERT_NE (wtest::xInputDisplay(), nullptr) << wtest::OwnScreen::kNoScreen;
    auto* w = newDocumentFromTheBoard();
    ASSERT_NE (w, nullptr) << notOpened;
    ASSERT_NE (w->nacinplacilaComp, nullptr);
    auto* box = wtest::findChild<juce::ComboBox> (*w->nacinplacilaComp);
    ASSERT_NE (box, nullptr);
    ASSERT_GE (box->getNumItems(), 3);
    const int picked = box->getSelectedItemIndex() == 1 ? 0 : 1;
    ASSERT_TRUE (pickFromDropDown (*box, picked)) << dropDownFault;
    wtest::pump (300);

    ASSERT_TRUE (wtest::xKey (XK_Down));
    EXPECT_TRUE (wtest::waitFor ([&] { return box->getSelectedItemIndex() == picked + 1; }, 2000))
        << "the drop-down shows item " << box->getSelectedItemIndex() << "; " << whereKeysGo();
    EXPECT_TRUE (document->isShowing());
}

TEST (KeysAfterAChoiceOnAScreen, KeysAfterADropDownGoToIt)
{
    runOnOwnScreens ("DISABLED_KeysAfterADropDownGoToIt");
}

// On the board's settings page the person asks for a backup of the database (a chooser of a file
// to save, in a loop of its own) and for the invoices' folder (a chooser opened on the button's
// press), picks a place from the chooser's drop-down, clicks into its name field and types.
TEST_F (KeysAfterAChoice, DISABLED_TheFileChoosersNameTakesTyping)
{
    ASSERT_NE (wtest::xInputDisplay(), nullptr) << wtest::OwnScreen::kNoScreen;
    auto* tabs = board->getTabs();
    ASSERT_NE (tabs, nullptr);
    auto* settingsTab = tabs->getTabbedButtonBar().getTabButton (1);
    ASSERT_NE (settingsTab, nullptr);
    ASSERT_TRUE (wtest::settled (main->getWindow(), &unsettled));
    ASSERT_TRUE (wtest::xClickAt (*settingsTab, settingsTab->getLocalBounds().getCentre()));
    auto* page = dynamic_cast<PropertiesVindor*> (tabs->getCurrentContentComponent());
    ASSERT_NE (page, nullptr);
    auto& panel = page->getPanel();
    const int section = panel.getSectionNames().indexOf (TRANS ("Database"));
    ASSERT_GE (section, 0);
    panel.setSectionOpen (section, true);
    wtest::pump (100);
    auto* backupRow = wtest::findChild<BackupButtonPropertyComponent> (panel);
    auto* folderRow = wtest::findChild<FolderButton> (panel, [] (FolderButton& row) { return row.getName() == TRANS ("Invoices"); });
    ASSERT_TRUE (backupRow != nullptr && folderRow != nullptr);
    const std::pair<const char*, juce::Button*> roads[] = { { "the database's backup", wtest::findChild<juce::TextButton> (*backupRow) },
                                                           { "the invoices' folder", &folderRow->getButton() } };
    for (const auto& [road, button] : roads)
    {
        SCOPED_TRACE (road);
        ASSERT_NE (button, nullptr);
        ASSERT_TRUE (wtest::waitFor ([&] { return button->isShowing(); }));

        // A chooser may run its own loop: what the person does in it is done from there.
        struct InTheChooser : juce::Timer
        {
            void timerCallback() override
            {
                auto* dialog = dynamic_cast<juce::FileChooserDialogBox*> (juce::Component::getCurrentlyModalComponent());
                if (dialog == nullptr)
                    return;
                stopTimer();
                seen = true;
                if (! wtest::settled (*dialog, &unsettled))
                    where = unsettled;
                // A folder taken from the chooser's own drop-down of places first.
                auto* places = wtest::findChild<juce::ComboBox> (*dialog);
                picked = places != nullptr && pickFromDropDown (*places, places->getSelectedItemIndex() == 0 ? 1 : 0);
                whyNotPicked = picked ? juce::String() : (places != nullptr ? dropDownFault : juce::String ("no places"));
                wtest::pump (100);
                auto* name = wtest::findChild<juce::TextEditor> (*dialog, [] (juce::TextEditor& t)
                {
                    return t.isShowing() && ! t.isReadOnly() && t.findParentComponentOfClass<juce::ComboBox>() == nullptr;
                });
                if (name != nullptr && wtest::xClickAt (*name, name->getLocalBounds().getCentre()) && wtest::xType ("kopija"))
                    wtest::waitFor ([&] { return name->getText() == "kopija"; }, 2000);
                typed = name != nullptr ? name->getText() : juce::String ("no name field");
                where = where + (where.isEmpty() ? "" : "; ") + whereKeysGo();
                dialog->exitModalState (0);
            }
            bool seen = false, picked = false;
            juce::String typed, where, whyNotPicked;
        } person;
        person.startTimer (50);
        ASSERT_TRUE (wtest::xClickAt (*button, button->getLocalBounds().getCentre()));
        ASSERT_TRUE (wtest::waitFor ([&] { return person.seen && juce::Component::getCurrentlyModalComponent() == nullptr; }))
            << "no chooser; " << whereKeysGo();
        EXPECT_TRUE (person.picked) << person.whyNotPicked;
        EXPECT_EQ (person.typed, "kopija") << person.where;
        wtest::pump (200);
    }
}

TEST (KeysAfterAChoiceOnAScreen, TheFileChoosersNameTakesTyping)
{
    runOnOwnScreens ("DISABLED_TheFileChoosersNameTakesTyping");
}
