// How the invoice list reads its rows: the columns it shows and reads itself, each document's
// totals and the header's order, read in one go (over more than one year on a worker thread
// behind a progress window), then handed to the table whole.
#include "accounts/gui/PregledBazeRacun.h"

#include "accounts/InvoiceList.h"
#include "accounts/gui/InvoiceListLoad.h"
#include "core/Log.h"

namespace il = vindoro::InvoiceList;

namespace
{
// How soon the list looks again whether the modal window that kept it from following a booking is gone.
constexpr int kFollowAgainMs = 200;

/** The result columns of the header's visible columns and of its sort column (when there is one). */
juce::StringArray shownColumns (const juce::TableHeaderComponent& header)
{
    const auto& names = il::columnNames();
    juce::StringArray shown;
    for (int i = 0; i < header.getNumColumns (true); ++i)
        shown.add (names[header.getColumnIdOfIndex (i, true) - 1]);
    if (header.getSortColumnId() > 0)
        shown.addIfNotAlreadyThere (names[header.getSortColumnId() - 1]);
    return shown;
}
} // namespace

void PregledBazeRacun::load (const juce::String& tail, bool acrossYears)
{
    if (loading)
    {
        reloadWhenLoaded = true;
        return;
    }
    {
        const juce::ScopedValueSetter<bool> busy (loading, true);
        const auto commitsBefore = TableChanges::commitsSoFar();
        commitsBeforeLoading = commitsBefore;
        const auto& header = getTable().getHeader();
        const int sortColumn = header.getSortColumnId();
        const bool forwards = header.isSortedForwards();
        InvoiceListLoad rows ({ tail, il::columnsToRead (shownColumns (header), tail),
                                sortColumn > 0 ? il::columnNames()[sortColumn - 1] : juce::String(), forwards });
        const bool read = acrossYears ? rows.readBehindProgressWindow (*this, this) : rows.read (*this);
        if (! read && rows.wasCancelled())
        {
            // Cancelled: the list keeps the rows it showed.
            vindoro::vlog ("PregledBazeRacun::reload", "the list keeps its rows");
        }
        else
        {
            // A read that failed shows no rows, as a failed query does. The rows are only
            // read, never saved: the query object's copy of every loaded value, which a save
            // compares with, is left out (emptying the result first forgets the previous ones).
            attach (nullptr);
            result = rows.takeRows();
            takeResultPointers();
            invalidateRowIndex();
            tableList.deselectAllRows();
            selectedText = juce::String();
            selectedRow = nullptr;
            query = il::selectText() + tail;
            lastQuery = query;
            lastTail = tail;
            lastAcrossYears = acrossYears;
            commitsBeforeRead = commitsBefore;
            loadedColumns = rows.getRequest().columns;
            presorted = { getData(), getTreeVersion(), sortColumn, forwards };
            // As updateTableContent does, with the totals the read summed.
            showTotals (rows.getTotals());
            getTable().updateContent();
            repaint();
            selectReferencedRow();
        }
    }
    if (reloadWhenLoaded)
    {
        reloadWhenLoaded = false;
        reload();
    }
}

void PregledBazeRacun::sortOrderChanged (int columnId, bool forwards)
{
    // The rows of a load arrive in the header's order: its notice of that same order (the first
    // one, after the list was built) has nothing to sort.
    const bool inOrder = presorted.data != nullptr && presorted.data == getData() && presorted.version == getTreeVersion()
                         && presorted.columnId == columnId && presorted.forwards == forwards;
    presorted = {};
    if (! inOrder)
        PregledBaze::sortOrderChanged (columnId, forwards);
}

void PregledBazeRacun::columnsChanged()
{
    // Before the first read, and while one runs (it reads what was shown when it began), there is
    // nothing to read again.
    if (loading || lastTail.isEmpty() || getData() == nullptr)
        return;
    const auto needed = il::columnsToRead (shownColumns (getTable().getHeader()), lastTail);
    for (const auto& name : needed)
        if (! loadedColumns.contains (name))
        {
            // Not inside the header's own notice: the read may run a progress window.
            juce::Component::SafePointer<PregledBazeRacun> list (this);
            juce::MessageManager::callAsync ([list] {
                if (list != nullptr)
                    list->reloadData();
            });
            return;
        }
}

PregledBazeRacun::HeaderWatch::HeaderWatch (PregledBazeRacun& owner) : list (owner)
{
    list.getTable().getHeader().addListener (this);
}

PregledBazeRacun::HeaderWatch::~HeaderWatch()
{
    list.getTable().getHeader().removeListener (this);
}

void PregledBazeRacun::HeaderWatch::tableColumnsChanged (juce::TableHeaderComponent*)
{
    list.columnsChanged();
}

PregledBazeRacun::BookingWatch::BookingWatch (PregledBazeRacun& owner) : list (owner)
{
    TableChanges::addListener (this);
}

PregledBazeRacun::BookingWatch::~BookingWatch()
{
    stopTimer();
    TableChanges::removeListener (this);
}

void PregledBazeRacun::BookingWatch::tablesChanged (const juce::StringArray& tables)
{
    // The rows show documents, the totals of their lines and the names of their parties.
    for (const char* shown : { "racun", "postavka", "stranka" })
        if (tables.contains (shown))
        {
            follow();
            return;
        }
}

void PregledBazeRacun::BookingWatch::timerCallback()
{
    follow();
}

void PregledBazeRacun::BookingWatch::follow()
{
    // Before its first read the list has nothing to follow; rows read after the booking show it.
    if (list.lastTail.isEmpty() || TableChanges::commitsSoFar() <= list.commitsBeforeRead)
    {
        stopTimer();
        return;
    }
    if (list.loading)
    {
        // A read over the years runs behind a progress window: a booking it began after is in its rows.
        if (TableChanges::commitsSoFar() > list.commitsBeforeLoading)
            list.reloadWhenLoaded = true;
        return;
    }
    if (juce::ModalComponentManager::getInstance()->getNumModalComponents() > 0)
    {
        startTimer (kFollowAgainMs);
        return;
    }
    stopTimer();
    vindoro::vlog ("PregledBazeRacun::BookingWatch::follow", "knjizenje drugje: berem vrstice znova");
    auto* viewport = list.getTable().getViewport();
    const auto scrolled = viewport != nullptr ? viewport->getViewPosition() : juce::Point<int>();
    // The chosen document stays chosen through the read, however often the list follows (a
    // reference to it is used up by the read that selects it).
    if (auto* chosen = list.getSelectedRow(); chosen != nullptr && chosen->hasAttribute ("id"))
        list.setReferencedRow ("id", chosen->getStringAttribute ("id"));
    list.reloadData();
    if (viewport != nullptr)
        viewport->setViewPosition (scrolled);
}
