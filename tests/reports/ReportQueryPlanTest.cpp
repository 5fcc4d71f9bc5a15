// The query plans of the report and list queries on the shipped schema: no subquery that runs once
// per row may walk a whole large table (its cost would grow with the square of the data), and the
// queries of one period must not walk every document line or fiscal record of all years. SQLite
// plans these queries from the schema alone (the program keeps no statistics), so the shipped
// database's plans are the plans of a database of twenty years.
#include "accounts/InvoiceList.h"
#include "fiscal/CashReportQuery.h"
#include "invoices/VatDateCondition.h"
#include "operations/LogsBoxLoader.h"
#include "operations/gui/DnevnikVino.h"
#include "reports/FadnDenar.h"
#include "reports/FadnVinoWalk.h"
#include "reports/RekapitQuery.h"
#include "reports/TaxFileQueries.h"
#include "reports/VatBooks.h"
#include "reports/ZalogaVina.h"
#include "warehouse/ZalogaArtiklov.h"

#include <gtest/gtest.h>
#include <map>
#include <regex>
#include <set>
#include <sqlite3.h>

namespace
{
// The tables that grow with the years: documents, their lines and fiscal records, the journal and
// its movements, payments and parties.
const std::set<std::string> kLargeTables { "racun",  "postavka", "fuinvoice", "glavna",      "pretok",  "prenos",
                                           "kalo",   "trgatev",  "stranka",   "transakcija", "bizpisek" };

/** Alias to table, read from the FROM and JOIN clauses of `sql`. */
std::map<std::string, std::string> aliasesOf (const std::string& sql)
{
    static const std::regex clause (R"((?:FROM|JOIN)\s+`?(\w+)`?(?:\s+AS)?(?:\s+(\w+))?)", std::regex::icase);
    static const std::set<std::string> keywords { "ON", "WHERE", "LEFT", "JOIN", "INNER", "GROUP", "ORDER", "LIMIT", "UNION", "AS" };
    std::map<std::string, std::string> aliases;
    for (std::sregex_iterator it (sql.begin(), sql.end(), clause), end; it != end; ++it)
    {
        const std::string table = (*it)[1];
        std::string alias = (*it)[2];
        std::string upper = alias;
        for (auto& c : upper)
            c = (char) std::toupper ((unsigned char) c);
        if (alias.empty() || keywords.count (upper) > 0)
            alias = table;
        aliases[alias] = table;
        aliases[table] = table;
    }
    return aliases;
}

struct PlanStep
{
    int parent;
    std::string detail;
};

class ReportQueryPlans : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ (sqlite3_open_v2 (VINDORO_SHIPPED_DB, &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    }
    void TearDown() override { sqlite3_close (db); }

    std::map<int, PlanStep> planOf (const juce::String& sql)
    {
        std::map<int, PlanStep> plan;
        sqlite3_stmt* st = nullptr;
        const auto text = "EXPLAIN QUERY PLAN " + sql;
        EXPECT_EQ (sqlite3_prepare_v2 (db, text.toRawUTF8(), -1, &st, nullptr), SQLITE_OK) << sqlite3_errmsg (db) << "\n" << sql;
        while (st != nullptr && sqlite3_step (st) == SQLITE_ROW)
            plan[sqlite3_column_int (st, 0)] = { sqlite3_column_int (st, 1),
                                                 reinterpret_cast<const char*> (sqlite3_column_text (st, 3)) };
        sqlite3_finalize (st);
        return plan;
    }

    /** Every walk of a whole large table in the plan of `sql`, as "table: step"; only those under a
        correlated subquery when `correlatedOnly`. A look-up without an index (SQLite's own
        temporary index, or a search by nothing) counts as a walk. */
    std::vector<std::string> fullScans (const juce::String& sql, bool correlatedOnly)
    {
        static const std::regex step (R"(^(SCAN|SEARCH) (\w+)(.*)$)");
        const auto aliases = aliasesOf (sql.toStdString());
        const auto plan = planOf (sql);
        std::vector<std::string> found;
        for (const auto& [id, node] : plan)
        {
            std::smatch m;
            if (! std::regex_match (node.detail, m, step))
                continue;
            const auto table = aliases.find (m[2]);
            if (table == aliases.end() || kLargeTables.count (table->second) == 0)
                continue;
            const std::string rest = m[3];
            const bool walks = m[1] == "SCAN" || rest.find ("USING") == std::string::npos || rest.find ("AUTOMATIC") != std::string::npos;
            if (! walks)
                continue;
            bool correlated = false;
            for (int up = node.parent; up != 0 && plan.count (up) > 0; up = plan.at (up).parent)
                correlated = correlated || plan.at (up).detail.rfind ("CORRELATED", 0) == 0;
            if (correlated || ! correlatedOnly)
                found.push_back (table->second + ": " + node.detail);
        }
        return found;
    }

    sqlite3* db = nullptr;
};

const juce::String kMonth (" AND g.datum>='2024-06-01 00:00:00' AND g.datum<'2024-07-01 00:00:00'");
const juce::String kVatYear (" AND " + getSqlDatumDDV (">=", "2024-01-01", "r") + " AND " + getSqlDatumDDV ("<", "2025-01-01", "r"));
const juce::StringArray kVatQuarter { getSqlDatumDDV (">=", "2024-04-01", "r"), getSqlDatumDDV ("<", "2024-07-01", "r") };
const juce::String kVatMonth (" AND " + getSqlDatumDDV (">=", "2024-06-01", "r") + " AND " + getSqlDatumDDV ("<", "2024-07-01", "r"));

const FadnVinoWalk::Dates kFadnYear { "2024-01-02 08:00:00", "2024-12-30 17:00:00" };

const std::vector<ZalogaVina::NetMovement> kMovedPairs = [] {
    std::vector<ZalogaVina::NetMovement> pairs (2);
    pairs[0].posoda = 5;
    pairs[0].vino = 41;
    pairs[1].posoda = 6;
    pairs[1].vino = 42;
    return pairs;
}();

struct Query
{
    const char* name;
    juce::String sql;
};

std::vector<Query> reportQueries()
{
    using namespace vindoro;
    return {
        { "invoice list", InvoiceList::selectText() + " WHERE (r.tip=0 OR r.tip=2) AND r.leto=2024 ORDER BY r.id DESC" },
        { "cash report", cashreport::queryText() + " WHERE r.datum>='2024-06-01 00:00:00' AND r.datum<'2024-07-01 00:00:00' AND "
                                                   "r.status>=30 AND r.nacinplacila IN (2) AND r.tip IN (0,2) ORDER BY r.leto,r.zaporedna" },
        { "general ledger", taxfiles::ledgerQuery() + " WHERE r.status>20 AND o.id IN (14,21,22,32,33)" + kMonth },
        { "invoice headers", taxfiles::invoiceHeaderQuery() + " WHERE r.status>=30 AND np.furs AND r.nacinplacila IN (1,2,3)" + kMonth },
        { "invoice lines", taxfiles::invoiceLineQuery() + " WHERE r.status>=30 AND np.furs" + kMonth },
        { "output VAT book", vatbooks::outputBookQuery() + " WHERE r.status>=30 AND r.tip IN (0,2)" + kVatMonth + vatbooks::tail ("datumddv ASC") },
        { "input VAT book", vatbooks::inputBookQuery() + " WHERE r.status>=30 AND r.tip IN (10,12)" + kVatMonth + vatbooks::tail ("datumddv ASC") },
        { "VAT return", vatbooks::returnQuery() + " WHERE r.status>=30 AND r.tip IN (0,2)" + kVatMonth + vatbooks::tail ("datumddv ASC") },
        { "VAT return of a year", vatbooks::returnQuery() + " WHERE r.status>=30 AND r.tip IN (0,2,10,12)" + kVatYear
                                      + vatbooks::tail ("datumddv ASC") },
        { "VAT books' lines", vatbooks::linesQuery() + " WHERE r.status>=30 AND r.tip IN (0,2,10,12)" + kVatMonth },
        { "recapitulative statement", rekapit::query() + " WHERE " + rekapit::whereTail (kVatQuarter, "") },
        { "FADN money report",
          FadnDenar::queryText() + " WHERE " + FadnDenar::conditions ({}, "2024-01-01 00:00:00", "2025-01-01 00:00:00", {}) },
        { "FADN entries", FadnVinoWalk::baseQuery() + " WHERE "
                              + FadnVinoWalk::periodConditions ({}, "2024-01-01 00:00:00", "2025-01-01 00:00:00", {}) },
        { "FADN entries' own columns", FadnVinoWalk::entriesQuery ({}, "2024-01-01 00:00:00", "2025-01-01 00:00:00") },
        { "FADN documents of the entries", FadnVinoWalk::entryDocumentsQuery ({ 12, 40, 41 }) },
        { "FADN losses of the entries", FadnVinoWalk::lossesQuery (kFadnYear) },
        { "FADN wines moved by the entries", FadnVinoWalk::movedWinesQuery (kFadnYear) },
        { "FADN wines", FadnVinoWalk::winesQuery ({ 7, 8, 41 }) },
        { "FADN vessels", FadnVinoWalk::vesselsQuery ({ 5, 6 }) },
        { "FADN declarations", FadnVinoWalk::declarationsQuery (kFadnYear) },
        { "FADN harvests", FadnVinoWalk::harvestsQuery ({ 12, 40 }) },
        { "FADN bottlings", FadnVinoWalk::bottlingsQuery ({ 12, 40 }) },
        { "FADN storage entries", FadnVinoWalk::storageEntriesQuery ({ 3, 17, 40 }) },
        { "journal page after an entry", LogsBoxLoader::pageQuery (LogsBoxLoader::From::olderThan, { "2024-06-01 10:00:00", 500 }, 15) },
        { "journal page before an entry", LogsBoxLoader::pageQuery (LogsBoxLoader::From::newerThan, { "2024-06-01 10:00:00", 500 }, 15) },
        { "wine journal", juce::String (DnevnikVino::kQuery).replace ("{vinoid}", "(7,8)") },
        { "wine movements after a moment", ZalogaVina::movementsAfterQuery ("2024-12-31 23:59:59") },
        { "goods movements after a moment", ZalogaArtiklov::movementsAfterQuery ("2023-12-31 23:59:59") },
        { "goods of every kind in a period", ZalogaArtiklov::movementsAfterQuery ("2023-12-31 23:59:59", {}, {}, "2025-01-01 00:00:00") },
        { "counted goods after a period", ZalogaArtiklov::movementsAfterQuery ("2023-12-31 23:59:59", "2", "2025-01-01 00:00:00") },
        { "wines moved after a moment, named", ZalogaVina::namedChangesQuery (kMovedPairs) },
    };
}
} // namespace

TEST_F (ReportQueryPlans, NoSubqueryRunPerRowWalksALargeTable)
{
    for (const auto& q : reportQueries())
    {
        SCOPED_TRACE (q.name);
        EXPECT_EQ (fullScans (q.sql, true), std::vector<std::string>());
    }
}

// A year's list, a month's cash report, headers file, ledger, VAT books and return, a quarter's
// recapitulative statement and a year's FADN money report cost what their documents cost: the
// totals are read from the shown documents' own lines, never from a pass over every line of every
// year.
TEST_F (ReportQueryPlans, APeriodsListAndFilesReadOnlyTheirDocumentsLines)
{
    for (const auto& q : reportQueries())
    {
        const juce::String name (q.name);
        if (! juce::StringArray ({ "invoice list", "cash report", "general ledger", "invoice headers", "output VAT book", "input VAT book",
                                   "VAT return", "VAT return of a year", "VAT books' lines", "recapitulative statement",
                                   "FADN money report" })
                  .contains (name))
            continue;
        SCOPED_TRACE (q.name);
        std::vector<std::string> linesAndRecords;
        for (const auto& scan : fullScans (q.sql, false))
            if (scan.rfind ("postavka:", 0) == 0 || scan.rfind ("fuinvoice:", 0) == 0)
                linesAndRecords.push_back (scan);
        EXPECT_EQ (linesAndRecords, std::vector<std::string>());
    }
}

// A page of the journal list however far back, and the journal of a vessel's wines, cost what
// their own entries cost: no walk of the journal or of its movements at all.
TEST_F (ReportQueryPlans, TheJournalsFindTheirEntriesThroughIndexes)
{
    for (const auto& q : reportQueries())
    {
        if (! juce::String (q.name).containsIgnoreCase ("journal"))
            continue;
        SCOPED_TRACE (q.name);
        EXPECT_EQ (fullScans (q.sql, false), std::vector<std::string>());
    }
}

// A period's FADN entries are found through the journal's date index: a year of the report reads
// that year's entries, never every entry of all the years.
TEST_F (ReportQueryPlans, TheFadnPeriodFindsItsEntriesByDate)
{
    for (const auto& sql : { FadnVinoWalk::baseQuery() + " WHERE " + FadnVinoWalk::periodConditions ({}, "2024-01-01 00:00:00", "2025-01-01 00:00:00", {}),
                             FadnVinoWalk::entriesQuery ({}, "2024-01-01 00:00:00", "2025-01-01 00:00:00") })
    {
        SCOPED_TRACE (sql);
        EXPECT_EQ (fullScans (sql, false), std::vector<std::string>());
    }
}

// A period's FADN entries are read once each: the wine and goods movements are looked up per entry
// through their entry index, never joined to the entries side by side, where an entry with several
// of each becomes their product, which a grouping then sorts back into one row per entry.
TEST_F (ReportQueryPlans, TheFadnPeriodJoinsNoMovementsToItsEntries)
{
    const auto sql = FadnVinoWalk::baseQuery() + " WHERE " + FadnVinoWalk::periodConditions ({}, "2024-01-01 00:00:00", "2025-01-01 00:00:00", {});
    const auto aliases = aliasesOf (sql.toStdString());
    const auto plan = planOf (sql);
    std::vector<std::string> joinedOrGrouped;
    for (const auto& [id, node] : plan)
    {
        if (node.detail.find ("TEMP B-TREE FOR GROUP BY") != std::string::npos)
            joinedOrGrouped.push_back (node.detail);
        static const std::regex onTable (R"(^(?:SCAN|SEARCH) (\w+).*$)");
        std::smatch m;
        if (! std::regex_match (node.detail, m, onTable) || aliases.count (m[1]) == 0)
            continue;
        const auto& table = aliases.at (m[1]);
        if (table != "pretok" && table != "prenos")
            continue;
        bool perEntry = false;
        for (int up = node.parent; up != 0 && plan.count (up) > 0; up = plan.at (up).parent)
            perEntry = perEntry || plan.at (up).detail.find ("CORRELATED") != std::string::npos;
        if (! perEntry)
            joinedOrGrouped.push_back (node.detail);
    }
    EXPECT_EQ (joinedOrGrouped, std::vector<std::string>());
}

// The wine stock at a moment reads the movements after it through the journal's date index, in
// booking order as the indexes give it: its work follows those movements, with no sort of them.
TEST_F (ReportQueryPlans, TheWineStockReadsTheMovementsAfterItsMomentInBookingOrder)
{
    const auto sql = ZalogaVina::movementsAfterQuery ("2024-12-31 23:59:59");
    EXPECT_EQ (fullScans (sql, false), std::vector<std::string>());
    std::vector<std::string> sorts;
    for (const auto& [id, step] : planOf (sql))
        if (step.detail.find ("TEMP B-TREE") != std::string::npos)
            sorts.push_back (step.detail);
    EXPECT_EQ (sorts, std::vector<std::string>());
}

// The checks themselves: a correlated look-up by an unindexed column is found, an indexed one is not.
TEST_F (ReportQueryPlans, TheCheckFindsACorrelatedWalkAndPassesAnIndexedLookUp)
{
    EXPECT_EQ (fullScans ("SELECT r.id,(SELECT MAX(p.id) FROM prenos AS p WHERE p.kolicina=r.id) FROM racun AS r", true).size(), 1u);
    EXPECT_TRUE (fullScans ("SELECT r.id,(SELECT COUNT(*) FROM postavka AS p WHERE p.racun=r.id) FROM racun AS r", true).empty());
}

// The list's and the tax files' amounts are each shown document's own totals, computed once from
// its lines after the rows are read: their queries read no line, so a row costs what a bare row
// costs and no second computation can drift from the document's page.
TEST_F (ReportQueryPlans, TheListAndTheTaxFilesReadNoLineInTheirQueries)
{
    for (const auto& q : reportQueries())
    {
        const juce::String name (q.name);
        if (! juce::StringArray ({ "invoice list", "cash report", "general ledger", "invoice headers" }).contains (name))
            continue;
        SCOPED_TRACE (q.name);
        std::vector<std::string> lineSteps;
        const auto aliases = aliasesOf (q.sql.toStdString());
        for (const auto& [id, step] : planOf (q.sql))
        {
            static const std::regex onTable (R"(^(?:SCAN|SEARCH) (\w+).*$)");
            std::smatch m;
            if (std::regex_match (step.detail, m, onTable) && aliases.count (m[1]) > 0 && aliases.at (m[1]) == "postavka")
                lineSteps.push_back (step.detail);
        }
        EXPECT_EQ (lineSteps, std::vector<std::string>());
    }
}
