/*
 * Works on one set of XML rows from loading to saving. The query for the chosen ids fills them, a
 * separate query object then overwrites the totals with the amounts due, and edits and "placaj"
 * clicks change the rows in place and mark them modified. Save takes its changes from those same
 * rows, while Close counts the modified marks to decide whether to ask. Both report through
 * doneFlag: false keeps the window open, true is followed by a call to the window's listener.
 */
#include "accounts/gui/QERTable.h"

#include "accounts/QuickPaymentTable.h"
#include "core/Log.h"
#include "frame/ButtonRecord.h"
#include "frame/MessageBoxes.h"

namespace qp = vindoro::QuickPaymentTable;

namespace
{
// Header column ids are the query's 1-based positions.
constexpr int kZaporedna = 9;

// A missing attribute reads as 0 and only 1 counts as marked, so a row holding 2 is unmarked and a
// toggle sets it to 1.
bool isPlacaj (const juce::XmlElement& row)
{
    return row.getIntAttribute ("placaj", 0) == 1;
}
} // namespace

const TableColumnSpec& QERTable::columnSpec()
{
    static const TableColumnSpec spec ("izdaniracuni_",
                                       { { "oznakapp", CellType::textCentred, 5 },
                                         { "Blagajna", CellType::textCentred, 5 },
                                         { "Leto", CellType::wholeCentred, 5 },
                                         { "Zaporedna", CellType::wholeCentred, 5 },
                                         { "oznaka", CellType::textCentred, 15 },
                                         { "Datum", CellType::date, 15 },
                                         { "Kupec", CellType::text, 25 },
                                         { "Skupaj", CellType::amount, 15 },
                                         { "Placano", CellType::amount, 15 },
                                         { "DatumPlacila", CellType::dateEdited, 15 },
                                         { "sklic", CellType::textCentred, 15 },
                                         { "placaj", CellType::yesNo, 8 } },
                                       { "id", "glavna", "tip", "kupecracun", "status", "drzavaid", "drzavaeu", "datumddv",
                                         "PlacanoBackup", "DatumPlacilaBackup", "seznamplacil", "paymentStamp" });
    return spec;
}

QERTable* QERTable::createQERTable (PregledBaze* browser)
{
    juce::Array<int> selected;
    if (browser == nullptr)
        vindoro::vlog ("QERTable::createQERTable", "ERROR: ni podane tabele");
    else
    {
        const auto rows = browser->getTable().getSelectedRows();
        for (int i = 0; i < rows.size(); ++i)
            selected.add (rows[i]);
    }
    // A null browser still gets this far, with null data and an empty selection, so the caller
    // receives a table object in that case too.
    const auto ids = qp::chosenIds (browser != nullptr ? browser->getData() : nullptr, selected);
    return new QERTable (qp::queryText() + qp::whereSuffix (ids));
}

QERTable::QERTable (const juce::String& sql)
    : PregledBaze (sql, true, columnSpec())
{
    auto& header = tableList.getHeader();
    // False sorts downwards, so the highest "Zaporedna" comes first, although its own column is
    // hidden just below.
    header.setSortColumnId (kZaporedna, false);
    for (int id : { 6, 7, 8, 9, 16 })
        header.setColumnVisible (id, false);
    // The header's total width now stays the sum of its visible columns, so the hiding above has
    // to come before the window is sized from it: 900 gives a width of 920, while 500 gives the
    // minimum of 600.
    header.setStretchToFitActive (false);
    searchColumn = "oznaka";
    showAmountsDue();
    header.reSortTable();
    // Its columns are not stretched, so the window opens wide enough to show all of them.
    setSize (juce::jmax (600, header.getTotalWidth() + 20), 400);
}

QERTable::~QERTable() = default;

void QERTable::showAmountsDue()
{
    // A query object of its own: the look-ups must not replace the table's rows.
    SqlitetoXml amounts;
    qp::showAmountsDue (amounts, getData());
}

void QERTable::reloadData()
{
    // The base reload must come first, because the rows it brings do not yet carry the amounts
    // due. The redraw comes last so that the replaced totals are the ones shown.
    PregledBaze::reloadData();
    showAmountsDue();
    updateTableContent();
}

void QERTable::cellClicked (int row, int columnId, const juce::MouseEvent& event)
{
    setCurrentCell (row, columnId);
    // The first click of a double click ends here, having only moved the current cell.
    if (event.getNumberOfClicks() <= 1)
        return;
    auto* element = rowAt (row);
    if (element == nullptr || getAttributeNameForColumnId (columnId) != "placaj")
        return;
    if (event.mods.isShiftDown() && event.mods.isCtrlDown())
    {
        togglePlacajAll();
        return;
    }
    element->setAttribute ("placaj", isPlacaj (*element) ? 0 : 1);
    setModified (element);
    updateTableContent();
    repaint();
}

void QERTable::togglePlacajAll()
{
    // Each row is inverted on its own, so a mixed table stays mixed: 1, 0, 1 becomes 0, 1, 0.
    if (auto* data = getData())
        for (auto* element : data->getChildIterator())
        {
            if (isDeleted (element))
                continue;
            element->setAttribute ("placaj", isPlacaj (*element) ? 0 : 1);
            setModified (element);
        }
    updateTableContent();
    repaint();
}

juce::Component* QERTable::refreshComponentForCell (int row, int columnId, bool, juce::Component* existing)
{
    auto* element = rowAt (row);
    const auto name = getAttributeNameForColumnId (columnId);
    if (element == nullptr || isDeleted (element) || ! editable || (name != "Placano" && name != "DatumPlacila"))
    {
        // JUCE hands over the existing component with this call, so it must be deleted when the
        // cell needs no editor; returning null alone would leak it.
        delete existing;
        return nullptr;
    }
    return makeEditableTextCell (existing, *this, row, columnId);
}

bool QERTable::buttonAction (int code)
{
    // The browser's own OK only closes its window: here it is the Save of the typed payments.
    if (code == ButtonCode::ok)
        return okAction();
    return PregledBaze::buttonAction (code);
}

bool QERTable::okAction()
{
    // A query object of its own: the payments' statements must not replace the table's rows.
    SQLtoXml db;
    const auto out = qp::save (db, qp::changesOf (getData()));
    if (! out.ok)
    {
        // Nothing is reloaded on this path, so the typed values stay in the rows for another try.
        setErrorMessage (out.error);
        doneFlag = false;
        return false;
    }
    if (! out.changedMeanwhile.isEmpty())
    {
        // The other rows are stored; the table shows every invoice as it is now, and stays open
        // for the refused rows to be typed again on what they show.
        showMessageOK (vindoro::kIconWarning, TRANS ("PayRacun"), out.changedMeanwhile.joinIntoString ("\n"), this);
        reloadData();
        doneFlag = false;
        return true;
    }
    doneFlag = true;
    notifyKWindowListener();
    return true;
}

bool QERTable::cancelActionAsk()
{
    int changed = 0;
    if (auto* data = getData())
        for (auto* element : data->getChildIterator())
            if (! isDeleted (element) && isModified (element))
                ++changed;
    // With changes pending, only the answer 1 lets the window close. True is returned either way,
    // so a caller must look at doneFlag to learn the outcome.
    if (changed > 0
        && askBeforeClosing (this) != 1)
    {
        doneFlag = false;
        return true;
    }
    doneFlag = true;
    notifyKWindowListener();
    return true;
}
