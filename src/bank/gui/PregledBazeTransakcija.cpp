/*
 * Lists one bank statement's transactions in a table, searches them for payments on OK and opens
 * the selected one in an editor window. The base browser gets the general query narrowed to the
 * statement's id, so its rows are that statement's alone. Edit and a double click both end in
 * editAction, which works on the selected row. While an editor is open currentChild is set, which
 * blocks a second editor and a search from buttonAction; changeListenerCallback clears it when the
 * editor's window reports its exit.
 */
#include "bank/gui/PregledBazeTransakcija.h"

#include "bank/gui/PaymentQuestions.h"
#include "bank/gui/TransakcijaEditor.h"
#include "core/Log.h"
#include "frame/ButtonRecord.h"
#include "frame/MessageBoxes.h"
#include "frame/VindorWindow.h"

const juce::String& PregledBazeTransakcija::transactionQuery()
{
    static const juce::String query (TransakcijaRecord::selectSql() + " WHERE transakcija.active=1");
    return query;
}

const TableColumnSpec& PregledBazeTransakcija::columnSpec()
{
    // The order fixes the column numbers in the header: kIdColumn is 1, so nosilec is 2 and
    // bizpisek, iban and swift fall on 7, 8 and 9. A column inserted before them shifts those
    // constants.
    static const TableColumnSpec spec ("transakcija_",
                                       { { "nosilec", CellType::text, 15 },
                                         { "oznaka", CellType::text, 30 },
                                         { "datum", CellType::date, 15 },
                                         { "sklic", CellType::text, 25 },
                                         { "racun", CellType::text, 15 },
                                         { "bizpisek", CellType::textCentred, 10 },
                                         { "iban", CellType::iban, 20 },
                                         { "swift", CellType::textCentred, 10 },
                                         { "dobro", CellType::amount, 15 },
                                         { "breme", CellType::amount, 15 } },
                                       { "id", "ibanid", "racunid", "bizpisekid", "ibannosilec", "active", "bizpisekoznaka" });
    return spec;
}

PregledBazeTransakcija::PregledBazeTransakcija (int statement, bool canEdit)
    : PregledBaze (transactionQuery() + " AND bizpisek.id=" + juce::String (statement), canEdit, columnSpec()),
      izpisekId (statement)
{
    setName ("PregledBazeTransakcija");
    auto& header = getTable().getHeader();
    header.setSortColumnId (kIdColumn, true);
    header.setStretchToFitActive (false);
    for (int column : { kBizpisekColumn, kIbanColumn, kSwiftColumn })
        header.setColumnVisible (column, false);
}

PregledBazeTransakcija::~PregledBazeTransakcija() = default;

bool PregledBazeTransakcija::buttonAction (int code)
{
    if (code == ButtonCode::ok && currentChild == nullptr)
        return okAction();
    return PregledBaze::buttonAction (code);
}

bool PregledBazeTransakcija::okAction()
{
    // The questions come in one window of their own, which outlives this one: it closes now.
    PaymentQuestions::ask (PaymentSearch::find (getData()), nullptr, PaymentQuestions::WhenNothingFound::sayIt);
    // Set before the listeners are told, so one that reads the flag already finds it true.
    doneFlag = true;
    notifyKWindowListener();
    return true;
}

bool PregledBazeTransakcija::editAction()
{
    auto* row = getSelectedRow();
    // With an editor open or no row selected the press counts as handled and changes nothing, the
    // buttons included.
    if (currentChild != nullptr || row == nullptr)
        return true;
    setDoneFlag (false);
    clearButtons();
    addButton (TRANS ("Cancel"), ButtonCode::cancel);
    addButton (TRANS ("Save"), ButtonCode::ok);
    auto* editor = new TransakcijaEditor (interpretXml (row));
    currentChild = VindorWindow::launchNormal (TRANS ("Uredi Transakcijo"), editor, this, this);
    return true;
}

void PregledBazeTransakcija::cellClicked (int row, int columnId, const juce::MouseEvent& event)
{
    PregledBaze::clickCell (row, columnId, event);
    auto* element = rowAt (row);
    if (element == nullptr)
        return;
    // A triple click comes here again; editAction then finds currentChild set and opens no second
    // editor.
    if (event.getNumberOfClicks() >= 2)
    {
        // The row clicked is chosen, whatever else the table had selected.
        selectedRow = element;
        getTable().selectRow (row);
        editAction();
        return;
    }
    // A click on the selected transaction keeps it selected.
    selectedRow = element;
    getTable().selectRow (row);
}

void PregledBazeTransakcija::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    auto* window = dynamic_cast<KWindow*> (source);
    if (window == nullptr)
        return;
    // Cleared for a cancel too, or Edit and Search would stay blocked after it.
    currentChild = nullptr;
    vindoro::vlog ("PregledBazeTransakcija::changeListenerCallback", "exit value " + juce::String (window->getExitValue()));
    if (window->getExitValue() != ButtonCode::cancel)
    {
        reloadData();
        repaint();
    }
}
