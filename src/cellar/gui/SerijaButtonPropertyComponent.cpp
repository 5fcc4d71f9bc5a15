/*
 * Keeps the chosen batch together with the button text that names it, and runs the register window
 * behind the button. Each open method sets up the window's buttons and launches a
 * PregledBazeSerija, held in currentChild. The window's answer arrives in changeListenerCallback,
 * which turns the selected row into a record, shows it through setIDN and passes it to the owner.
 */
#include "cellar/gui/SerijaButtonPropertyComponent.h"
#include "cellar/SerijaListener.h"
#include "cellar/SerijaStore.h"
#include "cellar/gui/PregledBazeSerija.h"
#include "core/Log.h"
#include "frame/VindorWindow.h"

SerijaButtonPropertyComponent::SerijaButtonPropertyComponent (const juce::String& text, const juce::String& rowName,
                                                              juce::Component* owner, bool forEditing, bool withCount)
    : TableButtonPropertyComponent (rowName, "serija", owner, forEditing), serija (SerijaStore::empty()), buttonText (text),
      countRow (withCount)
{
    // Until the first setIDN the button shows the caller's text and the batch is the empty one.
    refresh();
}

SerijaButtonPropertyComponent::~SerijaButtonPropertyComponent() = default;

void SerijaButtonPropertyComponent::setSerijaLetnik (int value)
{
    // Read only when openSelectBrowser builds its browser, so a register that is already open
    // keeps its filter.
    letnik = value;
    vindoro::vlog ("SerijaButtonPropertyComponent::setSerijaLetnik", juce::String::formatted ("letnik %d", value));
}

void SerijaButtonPropertyComponent::setIDN (SerijaRecord record)
{
    serija = record;
    // An id below 1 stands for no batch: id 0 shows the prompt, id 7 the formatted variety and
    // batch.
    buttonText = record.id < 1 ? TRANS ("Izberi serijo") : formatSerija (record.sorta.sorta, record);
    refresh();
}

juce::String SerijaButtonPropertyComponent::getButtonText() const
{
    return buttonText;
}

void SerijaButtonPropertyComponent::openSelectBrowser()
{
    // Both open methods fill the same button list, so it is emptied first; buttons of an earlier
    // opening would otherwise remain.
    clearButtons();
    addButton (TRANS ("Close"), ButtonCode::cancel);
    addButton (TRANS ("Nova Serija"), ButtonCode::insert);
    addButton (TRANS ("Select"), ButtonCode::select, false, true);
    // The initial letnik of -1, like 0, takes the constructor that lists every batch, here not
    // editable; 2020 takes the one that filters by vintage.
    auto* browser = letnik > 0 ? new PregledBazeSerija (letnik, countRow) : new PregledBazeSerija (false, countRow);
    currentChild = VindorWindow::launchNormal (TRANS ("serija_naslov_okna"), browser, ownerComponent, this);
}

void SerijaButtonPropertyComponent::openEditBrowser()
{
    clearButtons();
    addButton (TRANS ("Close"), ButtonCode::cancel);
    addButton (TRANS ("Edit"), ButtonCode::edit);
    addButton (TRANS ("ZgodovinaSerije"), ButtonCode::history);
    addButton (TRANS ("Insert"), ButtonCode::insert);
    currentChild = VindorWindow::launchNormal (TRANS ("serija_naslov_okna"), new PregledBazeSerija (true, countRow), ownerComponent, this);
}

void SerijaButtonPropertyComponent::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    static const char* where = "SerijaButtonPropertyComponent::changeListenerCallback";
    vindoro::vlog (where, "doing action");
    auto* window = dynamic_cast<KWindow*> (source);
    // Only the window now open counts, so a message from another source cannot replace the pick.
    if (window == nullptr || window != currentChild.get())
        return;
    const int exitValue = window->getExitValue();
    if (exitValue == ButtonCode::select)
    {
        vindoro::vlog (where, "serija comp:select action");
        auto* browser = dynamic_cast<PregledBazeSerija*> (window->getAction());
        if (browser == nullptr)
            return;
        auto* row = browser->getSelectedRow();
        if (row == nullptr)
        {
            vindoro::vlog (where, "WARNING: row pointer is empty");
            return;
        }
        // The record is built by value before the window closes, because the row belongs to the
        // browser's data.
        const auto record = PregledBazeSerija::interpretXml (row);
        setIDN (record);
        // setIDN changes only this row, so the owner is told separately; an owner that is no
        // SerijaListener is passed over and the pick still shows.
        if (auto* listener = dynamic_cast<SerijaListener*> (ownerComponent))
            listener->setSerijaIDN (record, 1);
        vindoro::vlog (where, "closing window");
        closeChildAfterThePick();
        refresh();
    }
    else if (exitValue == ButtonCode::cancel || exitValue == ButtonCode::history)
        currentChild = nullptr;
}
