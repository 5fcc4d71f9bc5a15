/*
 * Lists the wines of the vessel held in slot 1 and opens one child window at a time: a journal,
 * the wine editor or the opening-stock form. Each opener first replaces the buttons in this
 * object's window setup, then launches the child with this object as both opener and setup. While
 * currentChild is set, further actions are ignored. When the child reports its end,
 * changeListenerCallback() reloads the list if it was confirmed, passes the refresh on to this
 * window's own listener and clears currentChild.
 */
#include "operations/gui/PregledBazeVino.h"
#include "core/Log.h"
#include "frame/ButtonRecord.h"
#include "frame/KWindow.h"
#include "frame/MessageBoxes.h"
#include "frame/VindorWindow.h"
#include "cellar/PosodaOps.h"
#include "operations/gui/DnevnikVino.h"
#include "operations/gui/UrediZalog.h"
#include "operations/gui/VnosZalog.h"

namespace
{
// Column ids are the 1-based positions of the query's result columns.
constexpr int kVolumenColumn = 3;
}

const TableColumnSpec& PregledBazeVino::columnSpec()
{
    static const TableColumnSpec spec ("odprtoaddartikel_",
                                       { { "sorta", CellType::text, 10 },
                                         { "letnik", CellType::wholeCentred, 5 },
                                         { "volumen", CellType::numberCentred, 8 },
                                         { "razmerje", CellType::number, 5 },
                                         { "vime", CellType::textCentred, 10 },
                                         { "parcela", CellType::textCentred, 10 } },
                                       { "sortaid", "parcelaid", "vinoid", "vactive", "sactive", "pactive" });
    return spec;
}

PregledBazeVino::PregledBazeVino (posoda vessel)
    : PregledBaze (vinoListSql (vessel.id), false, columnSpec()), PosodaListener (1)
{
    // Slot 1 must hold the vessel, since reloadVino(), the editors and the journal title take it
    // from there rather than from the constructor argument.
    setPosodaIDN (vessel, 1);
    getTable().getHeader().setSortColumnId (kVolumenColumn, false);
}

// No vessel is known yet, so the query is made for id -1; a vessel put in slot 1 shows up after
// reloadVino().
PregledBazeVino::PregledBazeVino() : PregledBaze (vinoListSql (-1), false, columnSpec()), PosodaListener (1)
{
    getTable().getHeader().setSortColumnId (kVolumenColumn, false);
    getTable().getHeader().setStretchToFitActive (true);
}

PregledBazeVino::~PregledBazeVino() = default;

void PregledBazeVino::reloadVino()
{
    // The pointer refers to a row of the old result, so it is dropped before the query replaces
    // the rows.
    rememberedRow = nullptr;
    sqlQuery (vinoListSql (getPosoda (1).id));
}

// Rows with wines 3, 7 and 12 give "(12,7,3)". An empty table gives "()", which is not an empty
// string; an empty string comes back only when a single wine is wanted and no row is selected.
juce::String PregledBazeVino::vinoIds (bool allWines)
{
    juce::StringArray ids;
    if (allWines)
    {
        if (auto* data = getData())
            for (int i = data->getNumChildElements(); --i >= 0;)
                ids.add (juce::String (data->getChildElement (i)->getIntAttribute ("vinoid")));
    }
    else
    {
        auto* row = getSelectedRow();
        if (row == nullptr)
            return {};
        ids.add (juce::String (row->getIntAttribute ("vinoid")));
    }
    return "(" + ids.joinIntoString (",") + ")";
}

void PregledBazeVino::zgodovinaVina (bool allWines)
{
    if (currentChild != nullptr)
        return;
    // No selected row ends quietly here, while "()" from an empty table passes, yields no journal
    // below and leads to the message.
    const auto ids = vinoIds (allWines);
    if (ids.isEmpty())
        return;
    clearButtons();
    addButton (TRANS ("Close"), ButtonCode::cancel);
    addButton (TRANS ("Print"), ButtonCode::print);
    auto journal = createDnevnikVino (ids);
    if (journal == nullptr)
    {
        showMessageOK (1, TRANS ("Edit"), TRANS ("Ni izbranega vina"), this);
        return;
    }
    // With the vessel in its slot the journal is titled by the vessel; for a single wine the slot
    // stays empty and the wine is named.
    if (allWines)
        journal->setPosodaIDN (getPosoda (1), 1);
    currentChild = VindorWindow::launchNormal (TRANS ("ZgodovinaVina"), journal.release(), this, this);
}

bool PregledBazeVino::buttonAction (int code)
{
    if (currentChild != nullptr)
    {
        // Reported as handled, so the base class does not act on the button behind the open child.
        vindoro::vlog ("PregledBazeVino::buttonAction", "one window is still open");
        return true;
    }
    if (code == ButtonCode::history)
    {
        zgodovinaVina (true);
        return true;
    }
    if (code == ButtonCode::edit)
    {
        const bool result = editAction();
        // The list stays open behind the editor.
        setDoneFlag (false);
        return result;
    }
    if (code == ButtonCode::insert)
        return insertAction();
    return PregledBaze::buttonAction (code);
}

bool PregledBazeVino::editAction()
{
    if (currentChild != nullptr)
        return true;
    auto* row = getSelectedRow();
    if (row == nullptr)
    {
        showMessageOK (1, TRANS ("Edit"), TRANS ("Ni izbranega vina"), this);
        return true;
    }
    clearButtons();
    addButton (TRANS ("Cancel"), ButtonCode::cancel);
    addButton (TRANS ("Save"), ButtonCode::ok);
    // A local copy is refreshed, so the editor starts from the vessel's current state while slot 1
    // stays as it was. Without a vessel, id below 1, there is nothing to read.
    auto vessel = getPosoda (1);
    if (vessel.id > 0)
        PosodaOps::reloadPosoda (vessel, this);
    currentChild = VindorWindow::launchNormal (TRANS ("UrediZalog"), new UrediZalog (row, vessel), this, this);
    return true;
}

bool PregledBazeVino::insertAction()
{
    if (currentChild != nullptr)
        return true;
    clearButtons();
    addButton (TRANS ("Cancel"), ButtonCode::cancel);
    addButton (TRANS ("Save"), ButtonCode::ok);
    auto vessel = getPosoda (1);
    if (vessel.id > 0)
        PosodaOps::reloadPosoda (vessel, this);
    auto* form = new VnosZalog();
    form->setPosodaIDN (vessel, 1);
    currentChild = VindorWindow::launchNormal (TRANS ("VnosZalog"), form, this, this);
    return true;
}

void PregledBazeVino::cellClicked (int row, int columnId, const juce::MouseEvent& event)
{
    // The base class handles the click first, because zgodovinaVina (false) below takes the wine
    // from the table's selection.
    PregledBaze::cellClicked (row, columnId, event);
    auto* element = rowAt (row);
    if (element == nullptr)
        return;
    // A third quick click does no harm: the journal is then already the current child and
    // zgodovinaVina() returns at once.
    if (event.getNumberOfClicks() >= 2)
    {
        rememberedRow = element;
        zgodovinaVina (false);
    }
    else
        rememberedRow = element;   // a click on the selected wine keeps it selected
}

void PregledBazeVino::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    auto* child = currentChild.get();
    // Only a child closed with ok leads to a reload; closing a journal or cancelling an editor
    // just clears currentChild.
    if (child != nullptr && source == dynamic_cast<juce::ChangeBroadcaster*> (child) && child->getExitValue() == ButtonCode::ok)
    {
        // Must precede reloadVino(), which queries by slot 1: if the form was booked on another
        // vessel, the list moves to that vessel.
        if (auto* picked = dynamic_cast<PosodaListener*> (child->getAction()))
            setPosodaIDN (picked->getPosoda (1), 1);
        reloadVino();
        updateTableContent();
        repaint();
        // Tells whoever opened this list that the stock has changed, so it can refresh as well.
        if (auto* own = myWindow.get())
            own->setExitValue (ButtonCode::refresh);
        notifyKWindowListener();
    }
    // Comes last because the child and its content are still used above; from here on a new window
    // may be opened.
    currentChild = nullptr;
}
