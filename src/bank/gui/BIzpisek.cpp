#include "bank/gui/BIzpisek.h"

#include "bank/gui/PregledBazeTransakcija.h"
#include "core/DateTime.h"
#include "core/Log.h"
#include "frame/ButtonRecord.h"
#include "frame/VindorWindow.h"

#include <cmath>

const juce::String& BIzpisek::statementQuery()
{
    static const juce::String query (
        "SELECT bi.id AS id,bi.oznaka AS oznaka,bi.datum AS datum,bi.datumuvoza AS datumuvoza,s.ime AS stranka,i.iban AS iban,"
        "bs.ime AS banka,b.swift AS swift FROM bizpisek AS bi LEFT JOIN iban AS i ON i.id=bi.iban LEFT JOIN stranka AS s ON s.id=i.stranka "
        "LEFT JOIN banka AS b ON b.id=i.banka LEFT JOIN stranka AS bs ON bs.id=b.stranka "
        // Statement 1 is the row a transaction without a statement points to; it is listed only
        // when a transaction does.
        "WHERE (bi.id>1 OR EXISTS (SELECT 1 FROM transakcija AS t WHERE t.bizpisek=bi.id))");
    return query;
}

const TableColumnSpec& BIzpisek::columnSpec()
{
    static const TableColumnSpec spec ("bizpisek_",
                                       { { "oznaka", CellType::textCentred, 10 },
                                         { "datum", CellType::date, 15 },
                                         { "datumuvoza", CellType::date, 15 },
                                         { "stranka", CellType::text, 25 },
                                         { "iban", CellType::iban, 15 },
                                         { "banka", CellType::text, 25 },
                                         { "swift", CellType::textCentred, 10 } },
                                       { "id" });
    return spec;
}

BIzpisek::BIzpisek (juce::Component* ownerComponent)
    : PregledBaze (statementQuery() + " AND 0", false, columnSpec()), owner (ownerComponent)
{
    setName ("BIzpisek");
    auto& settings = printLayout.layoutSettings;
    settings.setPrefix ("BIzpisek");
    settings.setValue ("fontsizetable", 10);
    settings.setValue ("headerlines", 1);
    auto& header = getTable().getHeader();
    header.setSortColumnId (kDatumColumn, false);
    header.setStretchToFitActive (false);
    header.setColumnVisible (kIbanColumn, false);
    header.setColumnVisible (kSwiftColumn, false);
}

BIzpisek::~BIzpisek() = default;

juce::String BIzpisek::getPogoj()
{
    return PorociloPogoj::getPogoj() + getLimit();
}

void BIzpisek::setStartDate (const juce::String& text)
{
    addCondition ("datum>='" + text + "'");
    startDate = text;
}

void BIzpisek::setEndDate (const juce::String& text)
{
    addCondition ("datum<'" + text + "'");
    endDate = text;
}

juce::String BIzpisek::composeTitle()
{
    auto title = TRANS ("bizpisek_porocilo");
    if (startDate.isNotEmpty())
        title << TRANS ("Porocilo_od") << DateTime::shownDay (startDate);
    if (endDate.isNotEmpty())
    {
        DateTime end;
        end = endDate;
        title << TRANS ("Porocilo_do") << DateTime::shownDay (end.toSqlPreviousDayStart());
    }
    return title;
}

void BIzpisek::reloadData()
{
    setNaslov (composeTitle());

    // Without conditions every statement is listed (a bare " AND " would not run at all).
    const auto conditions = PorociloPogoj::getPogoj();
    PregledBaze::sqlQuery (statementQuery() + (conditions.isEmpty() ? getLimit() : " AND " + getPogoj()));

    auto& header = getTable().getHeader();
    fitLabelColumn();
    sortOrderChanged (header.getSortColumnId(), header.isSortedForwards());
    updateTableContent();
    selectReferencedRow();
}

void BIzpisek::fitLabelColumn()
{
    // Banks label a day's statements alike up to their last characters: a label cut short would
    // make two statements read the same. The column is as wide as the longest label, as a cell
    // paints it (its font, two points in from each side), never narrower than it is.
    auto& header = getTable().getHeader();
    int widest = header.getColumnWidth (kOznakaColumn);
    if (auto* data = getData())
        for (auto* row : data->getChildIterator())
            widest = juce::jmax (widest, (int) std::ceil (tableFont.getStringWidthFloat (row->getStringAttribute ("oznaka"))) + 6);
    header.setColumnWidth (kOznakaColumn, widest);
}

void BIzpisek::cellClicked (int row, int columnId, const juce::MouseEvent& event)
{
    PregledBaze::cellClicked (row, columnId, event);
    auto* element = rowAt (row);
    if (element == nullptr || event.getNumberOfClicks() < 2)
        return;
    // The first click of the pair chose the row and the second took the choice back: choose it again.
    selectedRow = element;
    getTable().selectRow (row);
    openTransakcije();
}

void BIzpisek::openTransakcije()
{
    if (currentChild != nullptr)
        return;
    auto* row = getSelectedRow();
    if (row == nullptr)
        return;

    setDoneFlag (false);
    clearButtons();
    addButton (TRANS ("Close"), ButtonCode::cancel);
    addButton (TRANS ("Edit"), ButtonCode::edit);
    addButton (TRANS ("Search"), ButtonCode::ok);
    auto* transactions = new PregledBazeTransakcija (row->getIntAttribute ("id"), true);
    currentChild = VindorWindow::launchNormal (TRANS ("Preglej Transakcijo"), transactions, owner, this);
}

void BIzpisek::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    auto* window = dynamic_cast<KWindow*> (source);
    if (window == nullptr)
        return;
    vindoro::vlog ("BIzpisek::changeListenerCallback", "exit value " + juce::String (window->getExitValue()));
    currentChild = nullptr;
    if (window->getExitValue() != ButtonCode::cancel)
    {
        reloadData();
        repaint();
    }
}
