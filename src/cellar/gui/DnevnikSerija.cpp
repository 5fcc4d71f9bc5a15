/*
 * Loads the journal entries that touch a batch's bottles or wines and prunes them to those leading
 * into its bottlings. setSerijaIDN must come first: it turns the batch into the id lists that
 * getPogoj puts into the query. reloadData then fills in the details texts, finds the batch's own
 * bottlings, drops movements later than the last of them and follows each remaining entry forward
 * to a bottling. Rows are only marked as deleted during these passes and are taken out together at
 * the end, before sorting and display.
 */
#include "cellar/gui/DnevnikSerija.h"
#include "cellar/SerijaStore.h"
#include "core/DateTime.h"
#include "core/Globals.h"
#include "core/Log.h"
#include "core/TextHelpers.h"
#include "db/SQLtoXml.h"
#include "ledger/Opravilo.h"
#include "ledger/OpraviloLogDetails.h"
#include "ledger/OpraviloPretokTools.h"
#include "widgets/JournalPrintout.h"
#include "widgets/PrintDialog.h"
#include "print/myPrint.h"

using juce::String;

namespace
{
void log (const char* method, const String& message)
{
    vindoro::vlog (String ("DnevnikSerija::") + method, message);
}

constexpr int kInflow = 1;
constexpr int kOutflow = 2;
constexpr int kSteklenicenje = OperationType::bottling;
// Entries of this kind that come after the last bottling cannot have made the batch's wine.
constexpr int kLateKind = 15;

} // namespace

String DnevnikSerija::journalQuery()
{
    // Each LEFT JOIN can multiply an entry's rows, for example one with several inflows; the GROUP
    // BY in getPogoj folds them back to one row per entry. The '-' in opomba is a placeholder that
    // reloadData overwrites with the details text.
    return "SELECT g.id,g.datum as datum,opravilo.ime AS ime,stranka.ime AS vindor,'-' as opomba,g.opravilo AS opraviloid,"
           "stek.serija AS serijaid,pin.id AS pretokinid,pin.posoda AS pretokinposoda,pout.id AS pretokoutid,pout.posoda AS pretokoutposoda,"
           "vo.id AS vinopraviloid ,vo.posoda AS vinopraviloposoda FROM glavna AS g LEFT JOIN opravilo ON g.opravilo = opravilo.id "
           "LEFT JOIN stranka ON stranka.id = g.stranka LEFT JOIN trgatev AS t ON t.glavna=g.id LEFT JOIN pretok AS pin ON pin.glavna=g.id AND pin.smer="
           + String (kInflow) + " LEFT JOIN pretok AS pout ON pout.glavna=g.id AND pout.smer=" + String (kOutflow)
           + " LEFT JOIN kalo AS k ON k.glavna=g.id LEFT JOIN steklenicenje AS stek ON stek.glavna=g.id LEFT JOIN starovino AS sv ON sv.glavna=g.id "
             "LEFT JOIN vinopravilo AS vo ON vo.glavna=g.id LEFT JOIN racun AS r ON r.glavna=g.id LEFT JOIN postavka AS rpo ON rpo.racun=r.id "
             "LEFT JOIN hramba AS rpohr ON rpohr.id=rpo.link LEFT JOIN artikel AS rpoart ON rpoart.id=rpohr.artikel "
             "LEFT JOIN prenos AS pe ON pe.glavna=g.id LEFT JOIN hramba AS pehr ON pehr.id=pe.hramba LEFT JOIN artikel AS peart ON peart.id=pehr.artikel ";
}

const TableColumnSpec& DnevnikSerija::columnSpec()
{
    static const TableColumnSpec spec ("dnevnikserija_",
                                       { { "datum", CellType::date, 15 },
                                         { "ime", CellType::translated, 15 },
                                         { "opomba", CellType::longText, 100 },
                                         { "vindor", CellType::longText, 10 } },
                                       { "id", "opraviloid", "serijaid", "pretokinid", "pretokoutid", "vinopraviloid", "pretokinposoda",
                                         "pretokoutposoda", "vinopraviloposoda" });
    return spec;
}

// The base class gets a query that matches no row, so the table has its columns but no entries.
// The text without WHERE is kept for reloadData, which appends the real conditions.
DnevnikSerija::DnevnikSerija (const String& q) : PregledBaze (q + " WHERE 0", false, columnSpec()), journalText (q)
{
    setName ("DnevnikSerija");
    ownSettings.setPrefix ("DnevnikSerija");
    ownSettings.setValue ("fontsizetable", 10);
    ownSettings.setValue ("headerlines", 1);
    ownSettings.setValue ("papersize", 1);
    auto& header = getTable().getHeader();
    // Sorted forwards by date, so the table shows the oldest entry first although the query
    // selects newest first.
    header.setSortColumnId (kDatumColumn, true);
    header.setStretchToFitActive (false);
}

DnevnikSerija::~DnevnikSerija() = default;

std::unique_ptr<DnevnikSerija> createDnevnikSerija()
{
    auto journal = std::make_unique<DnevnikSerija> (DnevnikSerija::journalQuery());
    // "()" is not an empty string, so in reloadData only the batch id test can stop a journal
    // whose batch was never set.
    journal->serijaIds = "()";
    journal->vinoIds = "()";
    return journal;
}

void DnevnikSerija::setSerijaIDN (SerijaRecord record, int slot)
{
    SerijaListener::setSerijaIDN (record, slot);
    const auto serija = getSerija();
    if (serija.id <= 0)
    {
        log ("setSerijaIDN", "ERROR: serijaid ni podano");
        // Empty lists make reloadData stop before it queries, and the title then leaves out the
        // batch.
        serijaIds = {};
        vinoIds = {};
        return;
    }
    // The lists carry their own brackets because they are pasted straight after IN. Batch 7 made
    // of wines 3 and 5 gives "(7)" and "(3,5)".
    serijaIds = "(" + String (serija.id) + ")";
    SQLtoXml db;
    const auto wines = db.sqlQueryString ("SELECT " + sqlGroupConcat ("vino", ",") + "  FROM kompozicija WHERE serija IN " + serijaIds);
    // No composition yet: no wine id (the first real wine of the cellar has id 1).
    vinoIds = wines.isNotEmpty() ? "(" + wines + ")" : String ("(0)");
}

String DnevnikSerija::getPogoj()
{
    // This load's batch goes into a copy of the window's conditions: kept in the list, a second
    // batch would be joined to the first one's and find nothing.
    auto conditions = pogoji;
    // An entry qualifies through a wine of the batch (harvest, transfer, loss, old stock, wine
    // care) or through the batch itself (bottling, invoice line, bottle transfer). With wines
    // "(3,5)" the second test becomes pin.vino IN (3,5).
    conditions.add (String ("(t.vino IN {vinoid} OR pin.vino IN {vinoid} OR pout.vino IN {vinoid} OR k.vino IN {vinoid} OR sv.vino IN {vinoid} "
                          "OR vo.vino IN {vinoid} OR stek.serija IN {serijaid} OR rpoart.link IN {serijaid} OR peart.link IN {serijaid})")
                      .replace ("{serijaid}", serijaIds)
                      .replace ("{vinoid}", vinoIds));
    // The descending date decides which entries a limit would keep, namely the newest; the display
    // order is set later by the table header.
    return conditions.joinIntoString (" AND ") + " GROUP BY g.id ORDER BY g.datum DESC " + getLimit();
}

juce::String DnevnikSerija::composeTitle()
{
    const auto serija = getSerija();
    auto title = TRANS ("DnevnikSerijaPorocilo");
    if (serija.id >= 1 && serijaIds.isNotEmpty() && vinoIds.isNotEmpty())
        title << " " << formatSerija (serija.sorta.sorta, serija);
    return title;
}

void DnevnikSerija::reloadData()
{
    // The title is set before the check below, so the window is named even when nothing can be
    // loaded.
    setNaslov (composeTitle());
    const auto serija = getSerija();
    if (serija.id < 1 || serijaIds.isEmpty() || vinoIds.isEmpty())
    {
        log ("reloadData", "ERROR: ne vem kaj nalozit");
        return;
    }

    PregledBaze::sqlQuery (journalText + " WHERE " + getPogoj());
    auto* rows = getData();
    if (rows == nullptr)
    {
        updateTableContent();
        return;
    }

    {
        // The texts of all entries together: a few statements, not several per entry.
        std::vector<Opravilo::LogDetails::Entry> entries;
        for (auto* row : rows->getChildIterator())
            entries.push_back ({ row->getIntAttribute ("id"), row->getIntAttribute ("opraviloid") });
        // Entries without a text in the result keep the placeholder from the query.
        const auto texts = Opravilo::LogDetails::textsOf (entries, this, serijaIds);
        for (auto* row : rows->getChildIterator())
            if (auto found = texts.find (row->getIntAttribute ("id")); found != texts.end())
                row->setAttribute ("opomba", found->second);
    }

    // The batch's own bottlings; another batch's bottling from the same vessel is not its history.
    const auto ids = parseIntList (serijaIds);
    juce::Array<int> bottlings;
    juce::int64 last = 0;
    for (auto* row : rows->getChildIterator())
    {
        if (row->getIntAttribute ("opraviloid") != kSteklenicenje)
            continue;
        // Only a bottling of this batch counts as an end point and moves the cut-off time; with
        // two of them, the later one sets it. A bottling of another batch is marked as deleted.
        if (ids.contains (row->getIntAttribute ("serijaid")))
        {
            bottlings.add (row->getIntAttribute ("id"));
            last = juce::jmax (last, Opravilo::PretokTools::timeOf (row->getStringAttribute ("datum")));
        }
        else
            SQLtoXml::setDeleted (row, true);
    }
    // Without a bottling the cut-off becomes the current time, so only movements dated ahead of it
    // are too late.
    if (bottlings.isEmpty())
        last = juce::Time::getCurrentTime().toMilliseconds();
    DateTime lastDate;
    lastDate.time = juce::Time (last);
    log ("reloadData", "zadnje steklenicenje:" + lastDate.toString());

    for (auto* row : rows->getChildIterator())
    {
        if (SQLtoXml::isDeleted (row))
            continue;
        // Counts as a movement: an entry of the late kind, one with an inflow or outflow, or wine
        // care without either. Other entries, such as a sale of bottles, are not cut off by date
        // here.
        const bool moves = row->getIntAttribute ("opraviloid") == kLateKind || row->getIntAttribute ("pretokinid") > 0
                           || row->getIntAttribute ("pretokoutid") > 0
                           || (row->getIntAttribute ("pretokinid") == 0 && row->getIntAttribute ("pretokoutid") == 0
                               && row->getIntAttribute ("vinopraviloid") > 0);
        // The comparison is strict: with the last bottling on 10 May at 12:00, a transfer at that
        // very time stays and one on 11 May is dropped.
        if (moves && Opravilo::PretokTools::timeOf (row->getStringAttribute ("datum")) > last)
        {
            SQLtoXml::setDeleted (row, true);
            log ("reloadData", "nasel prevec nov pretok id:" + row->getStringAttribute ("id"));
        }
    }

    {
        // One index for every chain: each step finds its successor without scanning every row.
        const Opravilo::PretokTools::RowIndex index (rows);
        for (auto* row : rows->getChildIterator())
        {
            if (SQLtoXml::isDeleted (row))
                continue;
            Opravilo::PretokTools tools (row->getIntAttribute ("id"), this);
            bool linked = false;
            // Reaching one of the batch's bottlings is enough, so the search ends at the first
            // that the chain leads to.
            for (int bottling : bottlings)
                if ((linked = tools.greDoSteklenicenja (bottling, index)))
                    break;
            if (! linked)
            {
                SQLtoXml::setDeleted (row, true);
                // A removed row is no one's successor any more: chains walked before may now lead elsewhere.
                index.rowsChanged();
                log ("reloadData", "nasel nepovezan pretok id:" + row->getStringAttribute ("id"));
            }
        }
    }

    // The rows leave the data only now, after the loops over them and the block holding the index
    // have ended. The table's own row index must then be dropped, because positions have shifted.
    removeDeleted();
    invalidateRowIndex();
    auto& header = getTable().getHeader();
    // The new rows arrive in query order, so the sort currently chosen in the header is applied
    // again.
    sortOrderChanged (header.getSortColumnId(), header.isSortedForwards());
    updateTableContent();
    selectReferencedRow();
}

bool DnevnikSerija::printAction()
{
    // The journal's own settings go in before the user's stored ones are loaded; reversing the two
    // calls would put the defaults on top. The result is true even when no dialog was obtained.
    if (auto* s = openNamedPrintDialog (*this, this, kPrintFlags, kPrintPrefix, "dnevnikserija", "DnevnikSerija"))
    {
        s->update (ownSettings);
        s->loadUserSettings();
    }
    return true;
}

int DnevnikSerija::printReport (juce::Rectangle<int> pageArea, myPrint& printer, VindorPrintSettings& settings, myPrint* output,
                                int totalPages)
{
    // The numbers mark where the page loop stands in the log.
    const JournalPrintout printout { "DnevnikSerija", { 458, 497, 537, 584 }, composeTitle() };
    return printout.print (*this, pageArea, printer, settings, output, totalPages);
}
