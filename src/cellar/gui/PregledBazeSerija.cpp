/*
 * Shows batches from the SerijaStore query in a table that works as a picker or as a maintenance
 * list, depending on the editable flag. A picking click reports through the window's exit value,
 * while the insert, edit and history windows share the currentChild slot and answer in
 * changeListenerCallback. A saved batch can move the vintage filter and becomes the row selected
 * after the reload. Booking code can use reloadCompareSet to learn whether a picked batch still
 * matches its stored row.
 */
#include "cellar/gui/PregledBazeSerija.h"
#include "cellar/SerijaListener.h"
#include "cellar/SerijaStore.h"
#include "cellar/gui/CreateSerijaAction.h"
#include "cellar/gui/DnevnikSerija.h"
#include "cellar/gui/EditSerijaAction.h"
#include "cellar/gui/InsertSerijaAction.h"
#include "core/Log.h"
#include "db/SQLtoXml.h"
#include "frame/MessageBoxes.h"
#include "frame/VindorWindow.h"

using juce::String;

namespace
{
// Keeps the given vintage and later ones: 2020 adds "AND serija.letnik>=2020". The text starts
// with AND, so the store's query must already end inside a WHERE condition.
String filteredQuery (int letnik)
{
    return SerijaStore::query() + " AND serija.letnik>=" + String (letnik) + " ORDER BY id DESC";
}
} // namespace

// Starts as a picker, since the base is told it is not editable; setEditable can change that
// later.
PregledBazeSerija::PregledBazeSerija (int letnik, bool withCount)
    : PregledBaze (filteredQuery (letnik), false, columnSpec()), letnikFilter (letnik), countRow (withCount)
{
    searchColumn = "sorta";
    addTables (*this);
}

// The type of the first argument selects the constructor: a bool comes here and lists every
// vintage the store's query gives, an int goes to the filtered one.
PregledBazeSerija::PregledBazeSerija (bool isEditable, bool withCount)
    : PregledBaze (SerijaStore::query() + " ORDER BY id DESC", isEditable, columnSpec()), countRow (withCount)
{
    addTables (*this);
}

PregledBazeSerija::~PregledBazeSerija() = default;

const TableColumnSpec& PregledBazeSerija::columnSpec()
{
    // Built once and kept for the life of the program, so the reference handed to the base stays
    // valid for each browser.
    static const TableColumnSpec spec ("serija_",
                                       { { "oznaka", CellType::textCentred, 5 },
                                         { "letnik", CellType::wholeCentred, 5 },
                                         { "stevilo", CellType::wholeCentred, 5 },
                                         { "sorta", CellType::textCentred, 8 },
                                         { "model", CellType::textCentred, 8 },
                                         { "kvaliteta", CellType::textCentred, 5 } },
                                       { "id", "sortaid", "modelid", "kvalitetaid", "active", "volumen", "modelenota", "modelenotaSI" });
    return spec;
}

SerijaRecord PregledBazeSerija::interpretXml (const juce::XmlElement* row)
{
    return SerijaStore::interpretXml (row);
}

bool PregledBazeSerija::reloadSerija (SerijaRecord& record, SQLtoXml* db)
{
    return SerijaStore::reloadSerija (record, db);
}

bool PregledBazeSerija::compare (SerijaRecord a, SerijaRecord b)
{
    return SerijaStore::compare (a, b);
}

// True tells the caller to stop because the batch differs or could not be read; false lets it go
// on. A differing batch is first handed to the owner, so that its next attempt starts from the
// stored values.
bool PregledBazeSerija::reloadCompareSet (SerijaRecord picked, SQLtoXml* db, juce::Component* owner)
{
    static const char* where = "PregledBazeSerija::reloadCompareSet";
    vindoro::vlog (where, "tukaj");
    // Without a picked batch there is nothing to compare, so this counts as unchanged.
    if (picked.id < 1)
        return false;
    auto fresh = picked;
    if (! SerijaStore::reloadSerija (fresh, db))
    {
        // Booking on a batch that is gone (or that cannot be read now) would point the bottles at
        // a removed row: the callers must stop as for a changed batch.
        vindoro::vlog (where, "ERROR: serije " + String (picked.id) + " ni mogoce prebrati");
        return true;
    }
    // compare() answers true for equal records, hence the early false.
    if (SerijaStore::compare (picked, fresh))
        return false;
    if (auto* listener = dynamic_cast<SerijaListener*> (owner))
        listener->setSerijaIDN (fresh, 1);
    vindoro::vlog (where, "gremo ven");
    return true;
}

void PregledBazeSerija::addTables (SQLtoXml& db)
{
    for (auto* table : { "serija", "sorta", "model", "enota", "kvaliteta" })
        db.addTable (table);
}

// The order matters: rows are fetched, sorted and shown before the referenced row is looked for,
// so the selection lands on its final place.
void PregledBazeSerija::reloadData()
{
    // The value -1 means no filter and the present query runs again. Otherwise the query is
    // rebuilt, because a save may have changed letnikFilter since construction.
    if (letnikFilter == -1)
    {
        const auto given = getQuery();
        PregledBaze::sqlQuery (given);
    }
    else
        PregledBaze::sqlQuery (filteredQuery (letnikFilter));
    // The rows keep the order the person sees in the header, whatever the query's ORDER BY.
    auto& header = getTable().getHeader();
    sortOrderChanged (header.getSortColumnId(), header.isSortedForwards());
    updateTableContent();
    selectReferencedRow();
}

// Also changes what a click means, as cellClicked reads the flag on each click.
void PregledBazeSerija::setEditable (bool shouldBeEditable)
{
    editable = shouldBeEditable;
    updateTableContent();
}

bool PregledBazeSerija::buttonAction (int code)
{
    if (code == ButtonCode::history)
        return moreAction();
    return PregledBaze::buttonAction (code);
}

bool PregledBazeSerija::cancelAction()
{
    notifyKWindowListener();
    doneFlag = true;
    return true;
}

bool PregledBazeSerija::insertAction()
{
    // Insert, edit and history share one child slot, so a second window is refused while one is
    // open.
    if (currentChild != nullptr)
    {
        vindoro::vlog ("PregledBazeSerija::insertAction", "edit/insert window is still active");
        return true;
    }
    clearButtons();
    addButton (TRANS ("Cancel"), ButtonCode::cancel);
    addButton (TRANS ("Save"), ButtonCode::saveItem);
    // Both dialogs are held as CreateSerijaAction, the type changeListenerCallback casts to when
    // it reads the saved record.
    CreateSerijaAction* dialog = countRow ? new InsertSerijaAction (letnikFilter) : new CreateSerijaAction (letnikFilter);
    currentChild = VindorWindow::launchNormal ("Nova serija", dialog, this, this);
    return true;
}

bool PregledBazeSerija::editAction()
{
    if (currentChild != nullptr)
    {
        vindoro::vlog ("PregledBazeSerija::editAction", "edit/insert window is still active");
        return true;
    }
    auto* row = getSelectedRow();
    if (row == nullptr)
        return true;
    clearButtons();
    addButton (TRANS ("Cancel"), ButtonCode::cancel);
    addButton (TRANS ("Save"), ButtonCode::saveItem);
    currentChild = VindorWindow::launchNormal ("Uredi serija", new EditSerijaAction (row), this, this);
    return true;
}

void PregledBazeSerija::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    vindoro::vlog ("PregledBazeSerija::changeListenerCallback", "doing action");
    auto* window = dynamic_cast<KWindow*> (source);
    // Only the window now in the slot counts; other senders leave the list and the slot untouched.
    if (window == nullptr || window != currentChild.get())
        return;
    if (window->getExitValue() == ButtonCode::saveItem)
    {
        if (auto* dialog = dynamic_cast<CreateSerijaAction*> (window->getAction()))
        {
            // The filter follows the saved vintage so that the batch appears after the reload:
            // with filter 2020, saving a batch of 2018 lists 2018 and later. An unfiltered list
            // stays unfiltered.
            if (letnikFilter != -1)
                letnikFilter = dialog->getLetnik();
            // Must precede reloadData, which ends by selecting the referenced row.
            if (dialog->getRecord().id > 0)
                setReferencedRow ("id", String (dialog->getRecord().id));
        }
        reloadData();
        repaint();
    }
    // Emptied for every exit value, since a slot left filled would block the next insert, edit or
    // history window.
    currentChild = nullptr;
}

bool PregledBazeSerija::moreAction()
{
    if (currentChild != nullptr)
    {
        vindoro::vlog ("PregledBazeSerija::moreAction", "one window is still active");
        return true;
    }
    auto* row = getSelectedRow();
    if (row == nullptr)
        return true;
    const auto serija = interpretXml (row);
    if (serija.id <= 0)
    {
        vindoro::vlog ("PregledBazeSerija::moreAction", "ERROR: ne prepoznam serije");
        return true;
    }
    clearButtons();
    addButton (TRANS ("Close"), ButtonCode::cancel);
    addButton (TRANS ("Print"), ButtonCode::print);
    // The journal gets its batch before it loads, and is filled before the window appears.
    // release() then gives up this method's ownership as the journal passes to the launch.
    auto journal = createDnevnikSerija();
    journal->setSerijaIDN (serija, 1);
    journal->reloadData();
    currentChild = VindorWindow::launchNormal (TRANS ("ZgodovinaSerije"), journal.release(), this, this);
    return true;
}

// Returns false, with nothing marked, when no row is selected or the question is declined.
bool PregledBazeSerija::deleteAction()
{
    auto* row = getSelectedRow();
    if (row == nullptr)
        return false;
    const auto serija = interpretXml (row);
    if (! askOkCancel (TRANS ("Delete"), TRANS ("Want to delete") + formatSerija (serija.sorta.sorta, serija), this))
        return false;
    // Marking comes first because switchOffMarkedRows works on the marked rows, identified by
    // their "id" column.
    SQLtoXml::setDeleted (row, true);
    const int saved = switchOffMarkedRows ("id", "PregledBazeSerija::deleteAction");
    vindoro::vlog ("PregledBazeSerija::deleteAction", String::formatted ("%d rows deleted", saved));
    deselectAllRows();
    // Cleared so that no later action works on the row just switched off.
    selectedRow = nullptr;
    updateTableContent();
    repaint();
    return true;
}

void PregledBazeSerija::cellClicked (int row, int columnId, const juce::MouseEvent& event)
{
    // Runs before selectedRow is set below, so the clicked row wins over whatever selection this
    // leaves.
    clickCell (row, columnId, event);
    auto* element = rowAt (row);
    if (element == nullptr)
        return;
    if (! editable)
    {
        // One click picks the batch clicked, the one already selected (by the keyboard or a
        // search) too: a click never takes the choice away here.
        selectedRow = element;
        if (myWindow != nullptr)
        {
            // Set before notifying, because the listener reads the exit value to see that a batch
            // was picked.
            myWindow->setExitValue (ButtonCode::select);
            notifyKWindowListener();
        }
        return;
    }
    // The second click of a double click leaves the selection as clickCell set it.
    if (event.getNumberOfClicks() >= 2)
        return;
    // A click on the selected batch keeps it selected.
    selectedRow = element;
}
