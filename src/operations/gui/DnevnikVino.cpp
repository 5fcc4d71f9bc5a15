/*
 * Shows and prints the journal entries that concern a set of wines. createDnevnikVino() turns the
 * ids into an SQL list, puts it into the query and then replaces the placeholder in the opomba
 * column with the texts of all entries, fetched together. The wine list is kept in the journal
 * because the printed title needs it when no vessel is set in slot 1.
 */
#include "operations/gui/DnevnikVino.h"
#include "core/Globals.h"
#include "core/TextHelpers.h"
#include "ledger/OpraviloLogDetails.h"
#include "widgets/JournalPrintout.h"
#include "widgets/PrintDialog.h"
#include "print/myPrint.h"

using juce::String;

namespace
{
// Column ids are the 1-based positions of the journal query's result columns.
constexpr int kDatumColumn = 2;

} // namespace

// The entries are found from the wines' own rows through their wine indexes, never by walking
// every entry and joining its rows of five tables.
#define VINDORO_ENTRIES_OF_WINES                                                                                                 \
    "SELECT glavna FROM trgatev WHERE vino IN {vinoid} UNION SELECT glavna FROM pretok WHERE vino IN {vinoid} "                \
    "UNION SELECT glavna FROM kalo WHERE vino IN {vinoid} UNION SELECT glavna FROM starovino WHERE vino IN {vinoid} "          \
    "UNION SELECT glavna FROM vinopravilo WHERE vino IN {vinoid}"

// The macro lets the compiler join the same text into both constants. The list put in for {vinoid}
// must bring its own parentheses, and UNION drops an entry that several of the tables name.
const char* const DnevnikVino::kEntriesOfWines = VINDORO_ENTRIES_OF_WINES;

// The order of the result columns matters: datum is second, which is what kDatumColumn counts on.
// The LEFT JOINs keep entries that have no stranka, and the '-' holds the place of the text filled
// in later.
const char* const DnevnikVino::kQuery =
    "SELECT g.id AS id,g.datum as datum,opravilo.ime AS ime,stranka.ime AS vindor,'-' as opomba,g.opravilo AS opraviloid FROM glavna AS g "
    "LEFT JOIN opravilo ON g.opravilo = opravilo.id LEFT JOIN stranka ON stranka.id = g.stranka WHERE g.id IN ("
    VINDORO_ENTRIES_OF_WINES ") ORDER BY g.datum DESC ";

#undef VINDORO_ENTRIES_OF_WINES

const TableColumnSpec& DnevnikVino::columnSpec()
{
    static const TableColumnSpec spec ("dnevnikvino_",
                                       { { "datum", CellType::date, 15 },
                                         { "ime", CellType::translated, 15 },
                                         { "opomba", CellType::longText, 100 },
                                         { "vindor", CellType::longText, 10 } },
                                       { "id", "opraviloid" });
    return spec;
}

DnevnikVino::DnevnikVino (const String& q) : PregledBaze (q, false, columnSpec()), PosodaListener (1)
{
    auto& header = getTable().getHeader();
    // The true asks for ascending order, so the oldest entry is to come first although the query
    // delivers the newest first.
    header.setSortColumnId (kDatumColumn, true);
    // The header sorts on its next update; the rows are in order from the start.
    sortOrderChanged (kDatumColumn, true);
    header.setStretchToFitActive (false);
}

DnevnikVino::~DnevnikVino() = default;

std::unique_ptr<DnevnikVino> createDnevnikVino (const String& vinoIds)
{
    const auto ids = Opravilo::LogDetails::idListSql (vinoIds);
    // An empty list would leave IN with nothing after it, which is not valid SQL, so the caller
    // gets null and must test for it.
    if (ids.isEmpty())
        return nullptr;

    auto journal = std::make_unique<DnevnikVino> (String (DnevnikVino::kQuery).replace ("{vinoid}", ids));
    journal->vinoIds = ids;
    if (auto* rows = journal->getData())
    {
        // The texts of all entries together: a few statements, not several per entry.
        std::vector<Opravilo::LogDetails::Entry> entries;
        for (auto* row : rows->getChildIterator())
            entries.push_back ({ row->getIntAttribute ("id", 0), row->getIntAttribute ("opraviloid", 0) });
        const auto texts = Opravilo::LogDetails::textsOf (entries, journal.get(), {},
                                                           String (DnevnikVino::kEntriesOfWines).replace ("{vinoid}", ids));
        // The texts are matched by entry id, not by position; an entry without a text keeps the
        // '-' of the query.
        for (auto* row : rows->getChildIterator())
            if (auto found = texts.find (row->getIntAttribute ("id", 0)); found != texts.end())
                row->setAttribute ("opomba", found->second);
    }
    // Comes after the texts are in place, so that the table shows them and not the placeholders.
    journal->updateTableContent();
    return journal;
}

bool DnevnikVino::printAction()
{
    if (auto* s = openNamedPrintDialog (*this, this, kPrintFlags, kPrintPrefix, "dnevnikvino", "DnevnikVino"))
        s->setValue ("papersize", 1);
    return true;
}

// A vessel in slot 1 takes precedence over the wine list; with neither, or when the query gives no
// names, the bare title remains.
String DnevnikVino::printTitle()
{
    String title = "Dnevnik vinskih opravil";
    const auto vessel = getPosoda (1);
    if (vessel.id >= 1)
    {
        title << " vina v posodi " << vessel.oznaka << " v kleti "
              << sqlQueryString ("SELECT ime FROM klet WHERE id=" + String (vessel.klet.id));
    }
    else if (vinoIds.isNotEmpty())
    {
        // Each wine appears as variety, vintage and the first five characters of its parcel:
        // Rebula, 2019 and Vinograd give "Rebula 2019 (Vinog)", with commas between the wines.
        const auto names = sqlQueryString ("SELECT "
                                           + sqlGroupConcat ("sorta.sorta || ' ' || vino.letnik || ' (' || substr(parcela.ime,1,5) || ')'", ", ")
                                           + " FROM vino LEFT JOIN sorta ON sorta.id=vino.sorta LEFT JOIN parcela ON parcela.id=vino.parcela  WHERE vino.id IN "
                                           + vinoIds)
                               .trim();
        if (names.isNotEmpty())
            title << " za vina " << names;
    }
    return title;
}

int DnevnikVino::printReport (juce::Rectangle<int> pageArea, myPrint& printer, VindorPrintSettings& settings, myPrint* output,
                              int totalPages)
{
    // The numbers mark where the page loop stands in the log.
    const JournalPrintout printout { "DnevnikVino", { 139, 178, 213, 260 }, printTitle() };
    return printout.print (*this, pageArea, printer, settings, output, totalPages);
}
