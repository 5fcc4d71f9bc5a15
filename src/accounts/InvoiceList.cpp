#include "accounts/InvoiceList.h"

#include "accounts/DocumentKindLists.h"
#include "core/ChoiceTable.h"
#include "core/DateTime.h"
#include "core/Log.h"
#include "core/TextHelpers.h"
#include "db/RowCursor.h"
#include "db/SqlitetoXml.h"
#include "invoices/StoredDocumentTotals.h"
#include "invoices/VatDateCondition.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <utility>
#include <vector>

namespace vindoro::InvoiceList
{
namespace
{
// Document kinds, statuses and the home country as the list's SQL names them.
constexpr int kInvoice = 0, kCorrective = 2, kReceived = 10, kReceivedCorrective = 12;
constexpr int kIssuedPair = 3, kReceivedPair = 13;
constexpr int kMethodDocument = 1, kMethodRate = 2;
constexpr int kHomeCountry = 185;
constexpr int kFirstCountedStatus = 30, kFirstPaidStatus = 60;
constexpr int kMarketHome = 1, kMarketEu = 2, kMarketOutside = 4;
constexpr const char* kBaseName = "PregledBazeRacun";

/** x rounded to cents half away from zero; the epsilon keeps a half that the doubles store just
    below itself a half, on either side of zero, as the invoice's exact totals see it. */
juce::String cents (const juce::String& x)
{
    return "ROUND((" + x + ")+(CASE WHEN (" + x + ")<0 THEN -1e-12 ELSE 1e-12 END),2)";
}

juce::String lineNet (const char* line, const char* document)
{
    return juce::String (line) + ".kolicina*" + line + ".cena*(1.0-" + document + ".popust*1e-2)*(1.0-" + line
         + ".popust*1e-2)";
}

juce::String rate (const char* vat)
{
    return "IFNULL(" + juce::String (vat) + ".stopnja,0)*1e-2";
}

// Each total is a subquery over the document's own lines, found by their index: the list costs
// what its rows cost, never a pass over every line of every year (which joined, grouped tables
// would cost before the filter applies).
juce::String linesOf (const char* line, const char* vat)
{
    return juce::String (" FROM postavka AS ") + line + " LEFT JOIN ddv AS " + vat + " ON " + vat + ".id=" + line + ".ddv WHERE "
         + line + ".racun=r.id";
}

juce::String buildZnesek()
{
    // The net total is always the sum of the rounded line nets.
    const juce::String n (juce::String ("(") + lineNet ("po2", "r") + ")");
    return "(SELECT SUM(" + cents (n) + ")" + linesOf ("po2", "ddv2") + ")";
}

juce::String buildDdv()
{
    const juce::String n (juce::String ("(") + lineNet ("po2", "r") + ")");
    const juce::String nOsnove (juce::String ("(") + lineNet ("po1", "r") + ")");
    // Per document: the VAT of the unrounded line nets rounded once; per VAT rate: the rate's
    // rounded line nets, their VAT rounded once; per line: each line's VAT rounded.
    return "(CASE WHEN r.metoda=" + juce::String (kMethodDocument) + " THEN (SELECT " + cents ("SUM(" + n + "*" + rate ("ddv2") + ")")
         + linesOf ("po2", "ddv2") + ") WHEN r.metoda=" + juce::String (kMethodRate) + " THEN (SELECT SUM(mo.locenddv) FROM (SELECT "
         + cents ("SUM(" + cents (nOsnove) + ")*" + rate ("ddv1")) + " AS locenddv" + linesOf ("po1", "ddv1")
         + " GROUP BY po1.ddv) AS mo) ELSE (SELECT SUM(" + cents (n + "*" + rate ("ddv2")) + ")" + linesOf ("po2", "ddv2") + ") END)";
}

juce::String buildSkupaj()
{
    return "(" + ddvExpression() + "+" + znesekExpression() + ")";
}

/** One column of the list SELECT: its result name and the text that computes it, as the SELECT
    writes it between its commas. */
struct SelectColumn
{
    juce::Identifier name;
    juce::String text;
};

/** Whether the row is a document of the program's own numbering not yet issued: its number is not
    its own (the first document issued takes it, and then two rows would show one number). A
    received document's label is the supplier's, typed in, and stays. */
juce::String holdsNoNumber() { return "r.status<20 AND r.tip IN (0,1,2)"; }

/** A document's label as the list shows it. */
juce::String shownLabel() { return "CASE WHEN " + holdsNoNumber() + " THEN '' ELSE r.oznaka END"; }

std::vector<SelectColumn> buildColumns()
{
    const juce::String issuedKinds = juce::String (kInvoice) + "," + juce::String (kCorrective);
    return {
        { "id", "r.id AS id" }, { "glavna", "r.glavna" }, { "tip", "r.tip" }, { "avtor", "r.avtor" }, { "kupecracun", "r.kupecracun" },
        { "nacinplacila", "r.nacinplacila" }, { "kupecdostava", "r.kupecdostava" }, { "nacindostave", "r.nacindostave" },
        { "besedilo", "r.besedilo" }, { "status", "r.status" }, { "oznakapp", "pp.oznakapp AS oznakapp" },
        { "Blagajna", "b.oznaka AS Blagajna" }, { "Leto", "r.leto AS Leto" }, { "Zaporedna", "CASE WHEN " + holdsNoNumber() + " THEN NULL ELSE r.zaporedna END AS Zaporedna" },
        { "oznaka", shownLabel() + " AS oznaka" }, { "Dobavnica", "r.dobavnica AS Dobavnica" }, { "narocilnica", "r.narocilnica AS narocilnica" },
        { "Datum", "r.datum AS Datum" }, { "DatumOpr", "r.datumopravila AS DatumOpr" }, { "Rok", "r.datumvalute AS Rok" },
        { "datumprejeto", "r.datumprejeto AS datumprejeto" }, { "Avtor", "s3.ime AS Avtor" }, { "Kupec", "s1.ime AS Kupec" },
        { "Naslov", "s2.ime AS Naslov" }, { "Dostava", "nd.oznaka AS Dostava" }, { "Placilo", "np.oznaka AS Placilo" },
        { "Popust", "r.popust AS Popust" },
        // The amounts are each document's totals, written after the rows are read (fillTotals):
        // per-row subqueries over the lines cost several times the rows themselves.
        { "DDV", "NULL AS DDV" }, { "Znesek", "NULL AS Znesek" }, { "Skupaj", "NULL AS Skupaj" },
        { "Placano", "r.placanavrednost AS Placano" }, { "DatumPlacila", "r.datumplacila AS DatumPlacila" },
        { "sklic", " r.sklic AS sklic" }, { "kopija", " r.kopija AS kopija" }, { "drzavaid", " drzava.id AS drzavaid" },
        { "drzavaeu", " drzava.eu AS drzavaeu" }, { "dnicezrok", " julianday() - julianday(r.datumvalute) AS dnicezrok " },
        { "datumddv", " CASE WHEN r.tip IN (" + issuedKinds + ") THEN     r.datumopravila  ELSE     r.datumprejeto  END AS datumddv" },
    };
}

const std::vector<SelectColumn>& selectColumns()
{
    static const std::vector<SelectColumn> columns = buildColumns();
    return columns;
}

// Every join reads one row by its key: SQLite leaves out the ones a narrower SELECT reads nothing from.
constexpr const char* kFrom = " FROM racun AS r  "
                              "LEFT JOIN blagajna AS b ON b.id=r.blagajna "
                              "LEFT JOIN stranka AS s3 ON s3.id=r.avtor LEFT JOIN stranka AS s1 ON s1.id=r.kupecracun "
                              "LEFT JOIN stranka AS s2 ON s2.id=r.kupecdostava LEFT JOIN nacindostave AS nd ON nd.id=r.nacindostave "
                              "LEFT JOIN nacinplacila AS np ON np.id=r.nacinplacila LEFT JOIN fubprem AS pp ON pp.id=r.fubprem "
                              "LEFT JOIN drzava ON drzava.id=s1.drzava";

juce::String buildSelect()
{
    juce::StringArray texts;
    for (const auto& c : selectColumns())
        texts.add (c.text);
    return "SELECT " + texts.joinIntoString (",") + kFrom;
}

/** Whether SQL text names `name` on its own, as a condition names a result column (not as the
    column of a table, "r.name", nor as a part of a longer name). */
bool namesResultColumn (const juce::String& sql, const juce::String& name)
{
    auto isNamePart = [] (juce::juce_wchar c) { return juce::CharacterFunctions::isLetterOrDigit (c) || c == '_'; };
    for (int at = sql.indexOf (name); at >= 0; at = sql.indexOf (at + 1, name))
    {
        const auto before = at > 0 ? sql[at - 1] : ' ';
        const auto after = sql[at + name.length()];
        if (before != '.' && ! isNamePart (before) && ! isNamePart (after))
            return true;
    }
    return false;
}

bool isAmount (const juce::Identifier& name)
{
    static const juce::Identifier znesek ("Znesek"), ddv ("DDV"), skupaj ("Skupaj");
    return name == znesek || name == ddv || name == skupaj;
}

/** A row's "id" as getIntAttribute reads it. The plain digits a row tree holds for a stored integer
    are read directly, as the general parser (the C library's, under its locale) cost as much as
    writing the row's three totals; any other text goes to that parser. */
int idOf (const juce::XmlElement& row)
{
    const auto& text = row.getStringAttribute ("id");
    const char* digits = text.toRawUTF8();
    const char* end = digits + text.getNumBytesAsUTF8();
    int id = 0;
    if (const auto [stop, error] = std::from_chars (digits, end, id); error == std::errc() && stop == end && stop != digits)
        return id;
    return text.getIntValue();
}

std::optional<DateTime> readDate (const juce::String& text)
{
    if (! DateTime::isValidText (text))
        return std::nullopt;
    DateTime d;
    d = text;
    return d;
}
} // namespace

const juce::String& ddvExpression()
{
    static const juce::String text = buildDdv();
    return text;
}

const juce::String& znesekExpression()
{
    static const juce::String text = buildZnesek();
    return text;
}

const juce::String& skupajExpression()
{
    static const juce::String text = buildSkupaj();
    return text;
}

const juce::String& selectText()
{
    static const juce::String text = buildSelect();
    return text;
}

bool fillTotals (SqlitetoXml& query, juce::XmlElement* data, const ReadProgress& progress)
{
    if (data == nullptr)
        return true;
    // The listed rows by document id, ascending as the lines are read (a document may be listed
    // twice): each document's rows are then the next ones, without a search per document.
    std::vector<std::pair<int, juce::XmlElement*>> rows;
    for (auto* row : data->getChildIterator())
        if (const int id = idOf (*row); id > 0)
            rows.emplace_back (id, row);
    if (rows.empty())
        return true;
    // A list comes newest first: then the reverse is the order, without a sort.
    const auto descending = [] (const auto& a, const auto& b) { return a.first > b.first; };
    if (std::adjacent_find (rows.begin(), rows.end(), [&] (const auto& a, const auto& b) { return ! descending (a, b); }) == rows.end())
        std::reverse (rows.begin(), rows.end());
    else
        std::stable_sort (rows.begin(), rows.end(), [] (const auto& a, const auto& b) { return a.first < b.first; });

    StoredVatRates rates;
    if (! rates.read (query))
    {
        vlog ("InvoiceList::fillTotals", "the VAT rates could not be read");
        return false;
    }
    static const juce::Identifier znesek ("Znesek"), ddv ("DDV"), skupaj ("Skupaj");
    enum Column { kRacun, kRpopust, kMetoda, kFirstOfLine };
    // The lines of the listed documents only, read in batches of ids so a list of many years never
    // makes one statement of every id; no row tree, as these rows are summed, never shown. Each
    // document is found once and its lines by their index; the lines' rates come from the rates
    // read above rather than a join per line.
    constexpr int kBatch = 2000;
    size_t next = 0;
    while (next < rows.size())
    {
        const size_t first = next;
        juce::StringArray ids;
        for (; next < rows.size(); ++next)
            if (next == first || rows[next].first != rows[next - 1].first)
            {
                if (ids.size() == kBatch)
                    break;
                ids.add (juce::String (rows[next].first));
            }
        // The batch's rows are [first, next); a document without lines is never met and keeps
        // its amounts empty.
        size_t at = first;
        auto write = [&] (juce::int64 id, const RacunTotals& totals)
        {
            while (at < next && rows[at].first < id)
                ++at;
            const auto net = totals.vsotaPopust.toSql(), vat = totals.ddvPopust.toSql(), total = finalAmount (totals).toSql();
            for (; at < next && rows[at].first == id; ++at)
            {
                rows[at].second->setAttribute (znesek, net);
                rows[at].second->setAttribute (ddv, vat);
                rows[at].second->setAttribute (skupaj, total);
            }
        };

        RowCursor lines (query, "SELECT r.id,r.popust,r.metoda,p.kolicina,p.cena,p.popust,p.ddv "
                                "FROM racun AS r JOIN postavka AS p ON p.racun=r.id "
                                "WHERE r.id IN (" + ids.joinIntoString (",") + ") ORDER BY r.id,p.id");
        std::vector<RacunTotals::Line> documentLines;
        juce::int64 document = 0;
        juce::String documentText;
        Percent popust;
        int metoda = 0;
        while (lines.next())
        {
            if (lines.integer (kRacun) != document)
            {
                if (document != 0)
                    write (document, RacunTotals::computeUnlogged (documentLines, popust, metoda, RacunTotals::Detail::totals));
                documentLines.clear();
                document = lines.integer (kRacun);
                documentText = juce::String (document);
                popust = Percent::fromStoredDouble (lines.real (kRpopust)).value_or (Percent());
                // The stored method by the one rule every output reads it by.
                metoda = storedMethodAt (lines, kMetoda);
            }
            documentLines.push_back (storedLineAt (lines, kFirstOfLine, rates));
            documentLines.back().racun = documentText;
        }
        if (lines.failed())
        {
            vlog ("InvoiceList::fillTotals", "the lines of the listed documents could not be read: " + lines.error);
            return false;
        }
        if (document != 0)
            write (document, RacunTotals::computeUnlogged (documentLines, popust, metoda, RacunTotals::Detail::totals));
        if (progress != nullptr && ! progress ((int) next, (int) rows.size()))
            return false;
    }
    return true;
}

std::unique_ptr<juce::XmlElement> fetch (SqlitetoXml& query, const juce::String& tail)
{
    auto tree = query.sqlFetch (selectText() + tail);
    if (tree != nullptr && ! fillTotals (query, tree->getChildByName ("DATA")))
        return nullptr;
    return tree;
}

const juce::StringArray& columnNames()
{
    static const juce::StringArray names = []
    {
        juce::StringArray out;
        for (const auto& c : selectColumns())
            out.add (c.name.toString());
        return out;
    }();
    return names;
}

juce::String selectOf (const juce::StringArray& names)
{
    juce::StringArray texts;
    for (const auto& c : selectColumns())
        if (! isAmount (c.name) && (c.name == juce::Identifier ("id") || names.contains (c.name.toString())))
            texts.add (c.text);
    return "SELECT " + texts.joinIntoString (",") + kFrom;
}

juce::StringArray columnsToRead (const juce::StringArray& shown, const juce::String& tail)
{
    // What the list reads of every row whatever it shows: the document and its kind (opening it),
    // its state and journal entry (colour, totals, deleting), its label (the type-ahead search),
    // its due date and the paid sum (colour and totals).
    juce::StringArray names { "id", "tip", "status", "glavna", "oznaka", "Rok", "Placano" };
    for (const auto& c : selectColumns())
    {
        const auto name = c.name.toString();
        // A condition on a result column (days past due, the buyer's country) needs that column.
        if (! names.contains (name) && ! isAmount (c.name) && (shown.contains (name) || namesResultColumn (tail, name)))
            names.add (name);
    }
    return names;
}

std::unique_ptr<juce::XmlElement> fetchColumns (SqlitetoXml& query, const juce::String& tail, const juce::StringArray& names,
                                                const ReadProgress& progress)
{
    // The SELECT itself asks now and then whether to go on, as a read of its rows not yet counted,
    // so that a stop breaks it off inside the database.
    const auto sql = selectOf (names) + tail;
    auto tree = progress != nullptr ? query.sqlFetchUntil (sql, [&progress] { return ! progress (0, 0); }) : query.sqlFetch (sql);
    auto* read = tree != nullptr ? tree->getChildByName ("COLUMNS") : nullptr;
    if (read == nullptr || ! fillTotals (query, tree->getChildByName ("DATA"), progress))
        return nullptr;
    // The result names every column of the list in its place, as the full SELECT's result does:
    // the header and everything that finds a column by its position read it so. A column read
    // keeps what the read says of it.
    auto all = query.sqlFetch (selectText() + " WHERE 0");
    auto* allColumns = all != nullptr ? all->getChildByName ("COLUMNS") : nullptr;
    if (allColumns == nullptr)
        return nullptr;
    for (auto* column : allColumns->getChildWithTagNameIterator ("COLUMN"))
        for (auto* readColumn : read->getChildWithTagNameIterator ("COLUMN"))
            if (readColumn->getStringAttribute ("name") == column->getStringAttribute ("name"))
            {
                for (const auto* attribute : { "org_name", "table", "org_table", "type" })
                    column->setAttribute (attribute, readColumn->getStringAttribute (attribute));
                break;
            }
    all->removeChildElement (allColumns, false);
    tree->replaceChildElement (read, allColumns);
    return tree;
}

const std::vector<ShownColumn>& shownColumns()
{
    static const std::vector<ShownColumn> columns {
        { "id", 20, 3 },          { "oznakapp", 2, 5 },       { "Blagajna", 2, 5 },      { "Leto", 20, 5 },
        { "Zaporedna", 20, 5 },   { "oznaka", 2, 15 },        { "Dobavnica", 2, 10 },    { "narocilnica", 2, 10 },
        { "Datum", 22, 15 },      { "DatumOpr", 22, 15 },     { "Rok", 22, 15 },         { "datumprejeto", 22, 15 },
        { "Avtor", 6, 15 },       { "Kupec", 6, 15 },         { "Naslov", 6, 15 },       { "Dostava", 2, 10 },
        { "Placilo", 2, 10 },     { "Popust", 16, 5 },        { "DDV", 11, 15 },         { "Znesek", 11, 15 },
        { "Skupaj", 11, 15 },     { "Placano", 11, 15 },      { "DatumPlacila", 22, 15 }, { "sklic", 2, 10 },
        { "kopija", 20, 5 },
    };
    return columns;
}

const std::vector<const char*>& hiddenColumns()
{
    static const std::vector<const char*> columns { "glavna",  "tip",      "avtor",    "kupecracun", "nacinplacila",
                                                    "kupecdostava", "nacindostave", "besedilo", "status", "drzavaid",
                                                    "drzavaeu", "dnicezrok", "datumddv" };
    return columns;
}

const std::vector<int>& initiallyHiddenColumnIds()
{
    static const std::vector<int> ids { 18, 1, 11, 12, 14, 16, 17, 19, 21, 22, 24, 25, 26, 27, 28, 29, 32, 33, 34 };
    return ids;
}

juce::String dayStart (juce::Time day)
{
    return day.formatted ("%Y-%m-%d") + " 00:00:00";
}

juce::String nextDayStart (juce::Time day)
{
    DateTime date;
    date.time = day;
    return date.toSqlNextDayStart();
}

namespace
{
bool periodWithinAYear (juce::Time first, juce::Time last)
{
    constexpr int kLongestYearDays = 366;
    const juce::Time start (first.getYear(), first.getMonth(), first.getDayOfMonth(), 12, 0);
    const juce::Time end (last.getYear(), last.getMonth(), last.getDayOfMonth(), 12, 0);
    // The days from the first day to the last, both counted; a day of 23 or 25 hours rounds.
    return std::round ((end - start).inHours() / 24.0) + 1 <= kLongestYearDays;
}
} // namespace

Where buildWhere (const Filter& filter)
{
    Where where;
    juce::StringArray conditions;
    bool onlyKind = true;

    if (filter.tip == kIssuedPair)
        conditions.add ("(r.tip=" + juce::String (kInvoice) + " OR r.tip=" + juce::String (kCorrective) + ")");
    else if (filter.tip == kReceivedPair)
        conditions.add ("(r.tip=" + juce::String (kReceived) + " OR r.tip=" + juce::String (kReceivedCorrective) + ")");
    else if (filter.tip != -1)
        conditions.add ("r.tip=" + juce::String (filter.tip));

    if (filter.useCalendar)
    {
        conditions.add (getSqlDatumDDV (">=", dayStart (filter.start), "r"));
        conditions.add (getSqlDatumDDV ("<", nextDayStart (filter.end), "r"));
        vlog ("PregledBazeRacun::reload", "using calendars");
        where.usedCalendar = true;
        onlyKind = false;
    }
    else if (filter.leto != -1)
    {
        vlog ("PregledBazeRacun::reload", "NOT using calendars");
        conditions.add ("r.leto=" + juce::String (filter.leto));
        onlyKind = false;
    }

    if (filter.oznaka.isNotEmpty())
    {
        // A quote typed into the label stays a character of the pattern.
        conditions.add ("UPPER(" + shownLabel() + ") LIKE '%" + sqlEscape (filter.oznaka.toUpperCase()) + "%'");
        onlyKind = false;
    }

    if (filter.useCountry)
    {
        const int before = conditions.size();
        if (filter.drzava >= 1)
            conditions.add ("drzavaid=" + juce::String (filter.drzava));
        if (filter.trg == kMarketHome)
            conditions.add ("drzavaid=" + juce::String (kHomeCountry));
        else if (filter.trg == kMarketEu)
        {
            conditions.add ("drzavaid!=" + juce::String (kHomeCountry));
            conditions.add ("drzavaeu=1");
        }
        else if (filter.trg == kMarketOutside)
            conditions.add ("drzavaeu=0");
        if (conditions.size() != before)
            onlyKind = false;
    }

    if (filter.useParty && filter.partyId >= 2)
    {
        conditions.add ("r.kupecracun=" + juce::String (filter.partyId));
        onlyKind = false;
    }

    if (filter.useDue && filter.dueDays.isNotEmpty())
    {
        conditions.add ("dnicezrok>" + juce::String (filter.dueDays.getIntValue()));
        conditions.add ("r.status<" + juce::String (kFirstPaidStatus));
        conditions.add ("r.status>=" + juce::String (kFirstCountedStatus));
        onlyKind = false;
    }

    if (conditions.isEmpty())
        return where;
    // Only the newest document, one year's documents, or a period of a year at most: the rest may
    // reach over every year the database holds.
    const bool withinAYear = onlyKind || (where.usedCalendar ? periodWithinAYear (filter.start, filter.end) : filter.leto != -1);
    where.acrossYears = ! withinAYear;
    where.tail = " WHERE " + conditions.joinIntoString (" AND ")
               + (onlyKind ? " ORDER BY r.id DESC LIMIT 1" : " ORDER BY r.id DESC");
    return where;
}

std::optional<int> yearFromText (const juce::String& text)
{
    if (text.isEmpty())
        return -1;
    const int year = text.getIntValue();
    if (year >= 1 && year <= 2499)
        return year;
    return std::nullopt;
}

int clampStoredKind (int stored, Mode mode)
{
    if (mode == Mode::issued && stored > 9)
        return kIssuedPair;
    if (mode == Mode::received && stored < 10)
        return kReceivedPair;
    return stored;
}

StoredFilters StoredFilters::load (juce::PropertiesFile& s, Mode mode)
{
    const juce::String n (kBaseName);
    StoredFilters f;
    f.tip = mode == Mode::received ? clampStoredKind (s.getIntValue (n + ":tip2", kReceivedPair), mode)
                                   : clampStoredKind (s.getIntValue (n + ":tip", kIssuedPair), mode);
    // Without a stored year the list opens on this one: what was just issued is what the person looks for.
    f.leto = s.getValue (n + ":leto", juce::String (juce::Time::getCurrentTime().getYear()));
    f.oznaka = s.getValue (n + ":oznaka", {});
    f.useCalendar = s.getIntValue (n + ":usecalendar", 0) != 0;
    f.startDate = s.getValue (n + ":startdate", {});
    f.endDate = s.getValue (n + ":enddate", {});
    f.drzava = s.getIntValue (n + ":drzava", 0);
    f.trg = s.getIntValue (n + ":trg", 0);
    f.useCountry = s.getIntValue (n + ":usedrzava", 0) != 0;
    f.partyId = s.getIntValue (n + ":strankaid", 1);
    f.useParty = s.getIntValue (n + ":usestranka", 0) != 0;
    f.dueDays = s.getValue (n + ":rokplacila", {});
    f.useDue = s.getIntValue (n + ":userok", 0) != 0;
    return f;
}

void StoredFilters::save (juce::PropertiesFile& s, const juce::String& n, Mode mode) const
{
    s.setValue (n + ":trg", trg);
    s.setValue (n + ":drzava", drzava);
    s.setValue (n + ":rokplacila", dueDays);
    s.setValue (n + ":strankaid", partyId);
    s.setValue (n + ":usestranka", useParty ? 1 : 0);
    s.setValue (n + ":userok", useDue ? 1 : 0);
    s.setValue (n + ":usedrzava", useCountry ? 1 : 0);
    s.setValue (n + ":usecalendar", useCalendar ? 1 : 0);
    vlog ("PregledBazeRacun::prepareToClose", "snemam startdate:" + startDate);
    s.setValue (n + ":startdate", startDate);
    s.setValue (n + ":enddate", endDate);
    s.setValue (n + ":oznaka", oznaka);
    s.setValue (n + (mode == Mode::received ? ":tip2" : ":tip"), tip);
    s.setValue (n + ":leto", leto);
}

bool isOverdue (const juce::String& rok, juce::Time now)
{
    const auto due = readDate (rok);
    return ! due.has_value() || due->time < now;
}

void Totals::add (int status, Amount e, Amount v, Amount p, const juce::String& rok, juce::Time now)
{
    add (status, e, v, p, isOverdue (rok, now));
}

void Totals::add (int status, Amount e, Amount v, Amount p, bool overdue)
{
    if (status < kFirstCountedStatus || e.isZero())
        return;
    auto magnitude = [] (Amount a) { return a.isNegative() ? -a.count() : a.count(); };
    const auto paid = splitLargestRemainder (p, std::vector<std::int64_t> { magnitude (e), magnitude (v) });
    paidNet += paid[0];
    paidVat += paid[1];
    if (overdue)
    {
        openNet += e - paid[0];
        openVat += v - paid[1];
    }
    else
    {
        intimeNet += e - paid[0];
        intimeVat += v - paid[1];
    }
}

Totals Totals::ofRows (const juce::XmlElement* data, juce::Time now)
{
    Totals totals;
    if (data == nullptr)
        return totals;
    // Documents of one day follow each other and share their due date: it is read once for them.
    juce::String dueText;
    bool overdue = false, known = false;
    int position = 0;
    for (auto* row : data->getChildIterator())
    {
        if (row->getBoolAttribute ("deleted"))
            vlog ("PregledBazeRacun::recalculateTotal", juce::String::formatted ("item %d is deleted", position));
        else if (row->hasAttribute ("status"))
        {
            const auto& rok = row->getStringAttribute ("Rok");
            if (! known || rok != dueText)
            {
                dueText = rok;
                overdue = isOverdue (rok, now);
                known = true;
            }
            totals.add (row->getIntAttribute ("status"), Amount::fromColumn (*row, "Znesek"), Amount::fromColumn (*row, "DDV"),
                        Amount::fromColumn (*row, "Placano"), overdue);
        }
        ++position;
    }
    return totals;
}

RowColour rowColour (int status, const juce::String& rok, juce::Time now)
{
    const juce::Colour blue (0xff0000ff), red (0xffff0000), purple (0xff800080), green (0xff008000),
        grey (0xff808080), white (0xffffffff);
    switch (status)
    {
        case 10: return { blue, 0.4f };
        case 20: return { blue, 0.3f };
        case 26: return { grey, 0.3f };
        case 30:
        case 40: return { red, isOverdue (rok, now) ? 0.5f : 0.2f };
        case 41: return { purple, 0.5f };
        case 50: return { red, 0.4f };
        case 51: return { purple, 0.45f };
        case 60: return { green, 0.3f };
        case 61: return { purple, 0.2f };
        default: return { white, 1.0f };
    }
}

Amount sumOfTexts (const juce::StringArray& texts)
{
    Amount sum;
    for (const auto& t : texts)
        sum += Amount::fromTypedText (t.trim()).value_or (Amount());
    return sum;
}

juce::String kindName (int kind)
{
    ChoiceTable kinds;
    makeAllRacunTipChoices (kinds);
    return kinds.getText (kind);
}
} // namespace vindoro::InvoiceList
