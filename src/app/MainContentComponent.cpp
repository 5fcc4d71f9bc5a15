/*
 * Builds the board's buttons from one static table, opens the window behind a clicked button and
 * follows it until it reports its end. The lists buttons, buttonCodes and openWindows run in
 * parallel: one index means the same button in all three. A click calls the entry's launcher and
 * stores the returned window; that window's change message arrives in changeListenerCallback,
 * which reloads the journal list where needed and empties the slot, freeing the board for the next
 * click. A launcher has to be set before the board is constructed, or its button stays disabled.
 */
#include "app/MainContentComponent.h"

#include "core/Globals.h"
#include "app/IntroScreen.h"
#include "core/Log.h"
#include "frame/LookAndFeel_Vindor.h"
#include "frame/StandardButtons.h"
#include "app/VindorTabbedComponent.h"
#include "operations/gui/LogsBox.h"
#include "frame/BringForward.h"

using namespace juce;

namespace
{
constexpr int kDefaultWidth = 800;
constexpr int kDefaultHeight = 600;

// Board codes of the buttons; 7 and 12 belong to no button.
constexpr int kHarvest = 1, kTransfer = 2, kOperation = 3, kBottling = 4, kCellars = 5, kStock = 6,
              kIssuedInvoices = 8, kReceivedInvoices = 9, kReports = 10, kParties = 11, kCashRegister = 13;

// The translation keys must stay literal so the language-file check finds them.
[[maybe_unused]] void declareTranslationKeys()
{
    // A key added to the table below needs its literal here as well, because the board translates
    // through variables. The function is not called, hence the maybe_unused.
    TRANS ("Trgatev"); TRANS ("Pretok"); TRANS ("Pretok vina"); TRANS ("Opravilo"); TRANS ("Steklenice");
    TRANS ("Kleti"); TRANS ("Zaloga"); TRANS ("Zaloge"); TRANS ("PregledIzdRacunov"); TRANS ("PregledRacunov");
    TRANS ("Porocila"); TRANS ("Stranke"); TRANS ("PregledStrank"); TRANS ("Blagajna");
    TRANS ("Cancel"); TRANS ("OK"); TRANS ("Close"); TRANS ("Refresh"); TRANS ("Edit"); TRANS ("Delete");
    TRANS ("Insert"); TRANS ("PrenosButton"); TRANS ("PrenosButton2"); TRANS ("Print"); TRANS ("Export");
    TRANS ("SavePostavko"); TRANS ("ZakljuciRacun");
}
} // namespace

static std::vector<MainContentComponent::BoardEntry>& mutableBoardEntries()
{
    // The order of the rows is the order of the buttons on the board. No row names a launcher, so
    // each starts as nullptr until setLauncher fills it in. Being local to the function, the table
    // is built on first use, whichever caller comes first.
    static std::vector<MainContentComponent::BoardEntry> entries {
        { "Trgatev", kHarvest, "Trgatev", StandardButtons::okCancel() },
        { "Pretok", kTransfer, "Pretok vina", StandardButtons::okCancel() },
        { "Opravilo", kOperation, "Opravilo", StandardButtons::okCancel() },
        { "Steklenice", kBottling, "Steklenice", StandardButtons::okCancel() },
        { "Kleti", kCellars, "Kleti",
          { { "Close", ButtonCode::cancel }, { "Refresh", ButtonCode::refresh }, { "Edit", ButtonCode::edit },
            { "Delete", ButtonCode::remove }, { "Insert", ButtonCode::insert } } },
        { "Zaloga", kStock, "Zaloge",
          { { "Close", ButtonCode::cancel }, { "Refresh", ButtonCode::refresh }, { "Edit", ButtonCode::edit },
            { "Delete", ButtonCode::remove }, { "Insert", ButtonCode::insert }, { "PrenosButton", ButtonCode::transferNote },
            { "PrenosButton2", ButtonCode::transferNote2 } } },
        { "PregledIzdRacunov", kIssuedInvoices, "PregledIzdRacunov", StandardButtons::documentRegister() },
        { "PregledRacunov", kReceivedInvoices, "PregledRacunov", StandardButtons::documentRegister() },
        { "Porocila", kReports, "Porocila",
          { { "Close", ButtonCode::cancel }, { "Export", ButtonCode::exportTable }, { "Print", ButtonCode::print } } },
        { "Stranke", kParties, "PregledStrank",
          { { "Close", ButtonCode::cancel }, { "Export", ButtonCode::exportTable }, { "Edit", ButtonCode::edit },
            { "Delete", ButtonCode::remove }, { "Insert", ButtonCode::insert } } },
        { "Blagajna", kCashRegister, "Blagajna",
          { { "Close", ButtonCode::cancelAsk }, { "Print", ButtonCode::print }, { "SavePostavko", ButtonCode::saveItem },
            { "ZakljuciRacun", ButtonCode::ok } } },
    };
    return entries;
}

const std::vector<MainContentComponent::BoardEntry>& MainContentComponent::boardEntries()
{
    return mutableBoardEntries();
}

// The result points into the static table, which keeps its size, so the pointer stays valid; a
// code without a row gives nullptr.
static const MainContentComponent::BoardEntry* findEntry (int code)
{
    for (const auto& entry : MainContentComponent::boardEntries())
        if (entry.code == code)
            return &entry;
    return nullptr;
}

bool MainContentComponent::isWindowAvailable (int code)
{
    // The function windows come with their own subsystems; each wires its board button when it lands.
    const auto* entry = findEntry (code);
    return entry != nullptr && entry->launch != nullptr;
}

void MainContentComponent::setLauncher (int code, Launcher launcher)
{
    // A code without a row changes nothing. A board that already exists keeps the enabled state of
    // its buttons, but a click reads the launcher afresh from the table.
    for (auto& entry : mutableBoardEntries())
        if (entry.code == code)
            entry.launch = launcher;
}

MainContentComponent::MainContentComponent()
{
    // Every entry adds to all three lists, disabled buttons included, so that their indices stay
    // in step.
    for (const auto& entry : boardEntries())
    {
        auto* button = buttons.add (new TextButton (translate (entry.labelKey)));
        button->addListener (this);
        button->setEnabled (isWindowAvailable (entry.code));
        addAndMakeVisible (button);
        buttonCodes.add (entry.code);
        openWindows.add (KWindowRef());
    }

    tabs = std::make_unique<VindorTabbedComponent> (this);
    addAndMakeVisible (*tabs);

    int width = kDefaultWidth, height = kDefaultHeight;
    if (auto* settings = getUserSettings())
    {
        width = settings->getIntValue ("WindowWidth", kDefaultWidth);
        height = settings->getIntValue ("WindowHeight", kDefaultHeight);
    }
    // Setting the size calls resized() while introScreen is still null, which is why the intro
    // gets its bounds separately below. The buttons and tabs have to exist by now to be laid out.
    setSize (width, height);

    introScreen = std::make_unique<IntroScreen> (this);
    introScreen->setBounds (getLocalBounds());
    // Added last, so that it lies over the buttons and the tabs.
    addAndMakeVisible (*introScreen);
}

MainContentComponent::~MainContentComponent()
{
    tabs.reset();
    introScreen.reset();
    for (int i = buttons.size(); --i >= 0;)
        buttons.remove (i);
}

void MainContentComponent::resized()
{
    const auto bounds = getLocalBounds();
    if (introScreen != nullptr)
        introScreen->setBounds (bounds);

    // The layout holds one rectangle per button, which keeps the indexing below in range. Eleven
    // buttons make (11 + 1) / 2 = 6 rows: indices 0 to 5 fill the left column, 6 to 10 the right.
    const auto layout = vindoro::MainBoardLayout::compute (bounds, defaultRowHeight(), buttons.size());
    if (tabs != nullptr)
        tabs->setBounds (layout.tabs);

    // Every resize stores the size that the constructor reads at the next start.
    if (auto* settings = getUserSettings())
    {
        settings->setValue ("WindowWidth", bounds.getWidth());
        settings->setValue ("WindowHeight", bounds.getHeight());
    }

    for (int i = 0; i < buttons.size(); ++i)
        buttons[i]->setBounds (layout.buttons[(size_t) i]);
}

void MainContentComponent::buttonClicked (Button* button)
{
    // While a window opened from the board is tracked, every button only brings it forward.
    for (int i = 0; i < openWindows.size(); ++i)
    {
        if (auto* open = openWindows[i].get())
        {
            vindoro::vlog ("MainContentComponent::buttonClicked", "okno " + buttons[i]->getButtonText() + " je se odprto");
            // Even when the tracked window is not a Component and cannot be brought forward, the
            // click ends here, so no second window opens.
            if (auto* window = dynamic_cast<Component*> (open))
                vindoro::bringForward (*window);
            return;
        }
    }

    // A button of another type casts to nullptr, which is not in the list, so it ends in the -1
    // branch too.
    const int index = buttons.indexOf (dynamic_cast<TextButton*> (button));
    if (index < 0)
    {
        vindoro::vlog ("MainContentComponent::buttonClicked", "FATAL ERROR: buttons index -1");
        return;
    }

    // Checked again although the button was enabled: setLauncher may have unwired the window since
    // the board was built.
    const auto* entry = findEntry (buttonCodes[index]);
    if (entry == nullptr || entry->launch == nullptr)
        return;

    // The board hands itself to the launcher as the setup component, so its button list has to be
    // renewed before the launch.
    clearButtons();
    for (const auto& [label, code] : entry->windowButtons)
        addButton (translate (label), code, true, false);

    // The slot goes by board index, not by code: since 7 and 12 are unused, code 13 sits at index
    // 10.
    openWindows.set (index, KWindowRef (entry->launch (translate (entry->titleKey), this, this)));
}

void MainContentComponent::changeListenerCallback (ChangeBroadcaster* source)
{
    auto* window = dynamic_cast<KWindow*> (source);
    if (window == nullptr)
        return;

    int index = -1;
    for (int i = 0; i < openWindows.size(); ++i)
        if (openWindows[i].get() == window)
            index = i;

    if (index < 0)
    {
        vindoro::vlog ("MainContentComponent::changeListenerCallback", "FATAL ERROR: kwindows index -1");
        return;
    }

    const int exitValue = window->getExitValue();
    vindoro::vlog ("MainContentComponent::changeListenerCallback", "exit state:" + String (exitValue));

    // While the slot is filled, buttonClicked only brings that window forward, so a case that ends
    // the tracking has to call this.
    auto forget = [this, index] { openWindows.set (index, KWindowRef()); };

    switch (buttonCodes[index])
    {
        case kHarvest:
        case kTransfer:
        case kOperation:
        case kBottling:
            // For these four windows a cancel leaves the journal list as it is; any other exit
            // value reloads it.
            if (exitValue != ButtonCode::cancel)
                reloadJournalList();
            forget();
            break;

        case kCellars:
        case kStock:
        case kIssuedInvoices:
        case kReceivedInvoices:
            // Here the exit value does not matter: the list is reloaded even after a cancel.
            reloadJournalList();
            forget();
            break;

        case kReports:
        case kParties:
            forget();
            break;

        case kCashRegister:
            // Only a finished receipt closes the register window; otherwise it stays open, untracked.
            if (exitValue == ButtonCode::ok)
                window->closeKW();
            reloadJournalList();
            forget();
            break;

        // The cases above cover all eleven codes of the table. A new code without a case would end
        // here with its window still tracked.
        default:
            break;
    }
}

void MainContentComponent::removeIntroScreen()
{
    // A repeated call stops here and does not reload the list again.
    if (introScreen == nullptr)
        return;

    removeChildComponent (introScreen.get());
    // Deleting the intro deletes the logo whose click brought us here; the framework allows that
    // as long as nothing of the logo runs afterwards.
    introScreen.reset();
    reloadJournalList();
}

void MainContentComponent::reloadJournalList()
{
    // Both the tabs and the list inside them may be absent; the call then does nothing.
    if (tabs != nullptr)
        if (auto* logs = tabs->getLogsBox())
            logs->getText().reload();
}
