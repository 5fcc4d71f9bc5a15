#include "reports/VatBooks.h"

#include "core/UnitPrice.h"
#include "db/SqlRow.h"
#include "db/SqlitetoXml.h"
#include "invoices/RacunTotals.h"
#include "invoices/StoredDocumentTotals.h"
#include "reports/RacunDDV.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <unordered_map>

namespace vindoro::vatbooks
{
namespace
{
// A book's rows are its documents: their amounts come from the documents' totals, so the rows'
// query reads no line, and the lines are read once, by compute, each document's party once.
const char* const kDocumentsFrom =
    " FROM racun AS r LEFT JOIN glavna AS g ON g.id=r.glavna LEFT JOIN stranka AS s ON s.id=r.kupecracun"
    " LEFT JOIN drzava AS d ON d.id=s.drzava";

// The party groups of the tax records: the SQL text and its reading here.
struct Party
{
    const char* sql;
    PartyTest test;
};
const Party kAnyParty { "", PartyTest::any };
const Party kHomeOrNotPayerOrOutside { "(d.kratica='SI' OR NOT s.tipdavka OR d.eu=0)", PartyTest::homeOrNotPayerOrOutside };
const Party kHomeOrUnregisteredEu { "(d.kratica='SI' OR (NOT s.tipdavka AND d.eu=1))", PartyTest::homeOrUnregisteredEu };
const Party kHomeOrUnregisteredEuBare { "d.kratica='SI' OR (NOT s.tipdavka AND d.eu=1)", PartyTest::homeOrUnregisteredEu };
const Party kPayerInOtherEu { "d.eu=1 AND d.kratica!='SI' AND s.tipdavka", PartyTest::payerInOtherEu };
const Party kHomePayer { "(d.eu AND d.kratica='SI' AND s.tipdavka)", PartyTest::homePayer };
const Party kPayerInOtherEuFlag { "d.eu AND d.kratica!='SI' AND s.tipdavka", PartyTest::payerInOtherEu };
const Party kHomeNotPayer { "(d.kratica='SI' AND NOT s.tipdavka)", PartyTest::homeNotPayer };
const Party kOutsideEu { "d.eu=0", PartyTest::outsideEu };
const Party kNotEu { "d.eu!=1", PartyTest::notEu };

const std::vector<int> kSupplies { 2, 3, 4, 5, 6 };
const std::vector<int> kAcquired { 101, 103, 104, 107, 115 };
const std::vector<int> kPurchases { 101, 102, 103, 104, 107, 115 };

juce::String list (const std::vector<int>& numbers)
{
    juce::StringArray out;
    for (auto n : numbers)
        out.add (juce::String (n));
    return out.joinIntoString (",");
}

// The names a selector reads the line, the party and its country under: the report's own, or those
// of the per-rate subquery, which must not hide the report's line it is asked for.
struct Aliases
{
    const char* p;
    const char* s;
    const char* d;
};
const Aliases kReport { "p", "s", "d" };
const Aliases kPerRate { "pr", "sr", "dr" };

/** A factor of 1.0 for the lines a column counts, 0.0 for the others. */
using Selector = std::function<juce::String (const Aliases&)>;

Selector kindSelector (const std::vector<int>& kinds)
{
    return [kinds] (const Aliases& a)
    { return "CASE WHEN " + juce::String (a.p) + ".tip IN (" + list (kinds) + ") THEN 1.0 ELSE 0.0 END"; };
}

// The deductible purchases: kind 118 only from a home party or one not registered for VAT.
Selector deductibleSelector()
{
    return [] (const Aliases& a)
    {
        const juce::String p (a.p), s (a.s), d (a.d);
        return "CASE WHEN " + p + ".tip IN (101,102,103,104,107,115) THEN 1.0 WHEN " + p + ".tip IN (118) AND (" + d
             + ".kratica='SI' OR NOT " + s + ".tipdavka) THEN 1.0 ELSE 0.0 END";
    };
}

juce::String netSql (const juce::String& selector)
{
    return "SUM(ROUND((1.0-1e-2*r.popust)*(1.0-1e-2*p.popust)*p.cena*p.kolicina * " + selector + " + 1e-12,2))";
}

juce::String taxSql (const Selector& select, const std::vector<int>& tips)
{
    const auto t = list (tips);
    const auto selector = select (kReport);
    const auto perDocument = "ROUND(SUM(ROUND((1.0-1e-2*r.popust)*(1-1e-2*p.popust)*p.cena*p.kolicina*" + selector
                           + "+1e-12,2)*CASE WHEN ddv.tip IN (" + t + ") THEN 1e-2*ddv.stopnja ELSE 0.0 END)+1e-12,2)";
    // Over the lines of the report line's own document alone (by its index), so a book costs the
    // lines it reads, not their square.
    const auto perRate = "(SELECT SUM(loceno) FROM (SELECT ROUND(SUM(ROUND(pr.kolicina*pr.cena*(1.0-rr.popust*1e-2)*"
                         "(1.0-pr.popust*1e-2)*" + select (kPerRate) + "+1e-12,2))*ddvr.stopnja*1e-2+1e-12,2) AS loceno "
                         "FROM postavka AS pr LEFT JOIN racun AS rr ON rr.id=pr.racun LEFT JOIN ddv AS ddvr ON ddvr.id=pr.ddv "
                         "LEFT JOIN stranka AS sr ON sr.id=rr.kupecracun LEFT JOIN drzava AS dr ON dr.id=sr.drzava WHERE ddvr.tip IN ("
                       + t + ") AND pr.racun=p.racun GROUP BY pr.ddv) AS ddvloceno)";
    const auto perLine = "SUM(ROUND((1.0-1e-2*r.popust)*(1-1e-2*p.popust)*p.cena*p.kolicina*" + selector
                       + "*CASE WHEN ddv.tip IN (" + t + ") THEN 1e-2*ddv.stopnja ELSE 0.0 END+1e-12,2))";
    return "CASE WHEN r.metoda=1 THEN " + perDocument + " WHEN r.metoda=2 THEN " + perRate + " ELSE " + perLine + " END";
}

/** The value under its party and document conditions: NULL where they do not hold. */
juce::String when (const juce::String& party, const juce::String& documents, const juce::String& value)
{
    juce::StringArray tests;
    if (party.isNotEmpty())
        tests.add (party);
    if (documents.isNotEmpty())
        tests.add ("r.tip IN (" + documents + ")");
    if (tests.isEmpty())
        return value;
    return "CASE WHEN " + tests.joinIntoString (" AND ") + " THEN " + value + " ELSE NULL END";
}

Field text (const char* name, const juce::String& sql)
{
    return { name, sql, {} };
}

std::vector<int> kindsOf (const juce::String& documents)
{
    std::vector<int> out;
    for (const auto& k : juce::StringArray::fromTokens (documents, ",", {}))
        out.push_back (k.getIntValue());
    return out;
}

Field net (const char* name, const Party& party, const juce::String& documents, std::vector<int> kinds)
{
    const auto sql = when (party.sql, documents, netSql (kindSelector (kinds) (kReport)));
    return { name, sql, { Value::net, std::move (kinds), {} }, party.test, kindsOf (documents) };
}

Field vat (const char* name, const Party& party, const juce::String& documents, std::vector<int> kinds,
           std::vector<int> tips)
{
    const auto sql = when (party.sql, documents, taxSql (kindSelector (kinds), tips));
    return { name, sql, { Value::vat, std::move (kinds), std::move (tips) }, party.test, kindsOf (documents) };
}

Field deductible (const char* name, std::vector<int> tips)
{
    const auto sql = when ({}, "10,12", taxSql (deductibleSelector(), tips));
    return { name, sql, { Value::vat, kPurchases, std::move (tips), true }, PartyTest::any, { 10, 12 } };
}

const char* const kVatDate = "CASE WHEN r.tip IN (0,2) THEN r.datumopravila ELSE r.datumprejeto END";
// A party the bank import made has no place: its name must not turn NULL with it.
const char* const kPartyNameAndPlace = "substr(IFNULL(s.ime,'') || ' ' || IFNULL(s.naselje,''),1,50)";

juce::String selectOf (const std::vector<Field>& fields)
{
    // An amount column is written by `fill` from the document's own figures, whatever the SQL
    // gives: the query only names it, instead of computing per-rate sums that are thrown away.
    juce::StringArray columns;
    for (const auto& f : fields)
        columns.add ((f.value.kind == Value::none ? f.sql : juce::String ("NULL")) + " AS " + f.name);
    columns.add ("r.id AS " + juce::String (kDocumentColumn));
    return "SELECT " + columns.joinIntoString (",") + kDocumentsFrom;
}

bool contains (const std::vector<int>& set, int n)
{
    return std::find (set.begin(), set.end(), n) != set.end();
}

Amount sumOf (const std::map<int, Amount>& byKey, const std::vector<int>& keys)
{
    Amount out;
    for (auto k : keys)
        if (auto found = byKey.find (k); found != byKey.end())
            out = out + found->second;
    return out;
}
} // namespace

const std::vector<Field>& outputBookFields()
{
    static const std::vector<Field> fields {
        text ("datumddv", kVatDate),
        text ("p1", "CASE WHEN r.tip IN (0,2) THEN strftime('%m%m',r.datumopravila) ELSE strftime('%m%m',r.datumprejeto) END"),
        text ("p2", "strftime('%d%m%Y',g.dt)"),
        text ("p3", "substr(r.oznaka,1,30)"),
        text ("p4", "strftime('%d%m%Y',r.datum)"),
        text ("p5", kPartyNameAndPlace),
        text ("p6", "s.davcna"),
        net ("p7", kHomeOrNotPayerOrOutside, "0,2", kSupplies),
        net ("p8", kHomeOrUnregisteredEu, "0,2", { 7 }),
        text ("p9", "NULL"),
        net ("p10", kPayerInOtherEu, "0,2", kSupplies),
        text ("p11", "NULL"),
        text ("p12", "NULL"),
        text ("p13", "NULL"),
        vat ("p14", kHomeOrNotPayerOrOutside, "0,2", kSupplies, { 1 }),
        vat ("p15", kHomeOrNotPayerOrOutside, "0,2", kSupplies, { 2 }),
        vat ("p16", kPayerInOtherEu, "10,12", kAcquired, { 1 }),
        vat ("p17", kPayerInOtherEu, "10,12", { 102 }, { 1 }),
        vat ("p18", kPayerInOtherEu, "10,12", kAcquired, { 2 }),
        vat ("p19", kPayerInOtherEu, "10,12", { 102 }, { 2 }),
        vat ("p20", kHomeOrUnregisteredEu, "10,12", { 118 }, { 1 }),
        vat ("p21", kHomeOrUnregisteredEu, "10,12", { 118 }, { 2 }),
        vat ("p22", kOutsideEu, "10,12", kPurchases, { 1, 2 }),
        text ("p23", "NULL"),
        text ("p24", "NULL"),
    };
    return fields;
}

const std::vector<Field>& inputBookFields()
{
    static const std::vector<Field> fields = []
    {
        std::vector<Field> f {
            text ("datumddv", kVatDate),
            text ("p1", "strftime('%m%m',r.datumprejeto)"),
            text ("p2", "strftime('%d%m%Y',g.dt)"),
            text ("p3", "strftime('%d%m%Y',r.datumprejeto)"),
            text ("p4", "substr(r.oznaka,1,30)"),
            text ("p5", "strftime('%d%m%Y',r.datum)"),
            text ("p6", kPartyNameAndPlace),
            text ("p7", "s.davcna"),
            net ("p8", kHomePayer, {}, kPurchases),
            net ("p9", kHomeOrUnregisteredEuBare, {}, { 118 }),
            net ("p10", kPayerInOtherEuFlag, {}, { 101, 103, 104, 107 }),
            net ("p11", kPayerInOtherEuFlag, {}, { 102 }),
            net ("p12", kAnyParty, {}, { 115 }),
            net ("p13", kAnyParty, {}, { 104, 107 }),
            net ("p14", kAnyParty, {}, { 106, 113, 114, 116 }),
            net ("p15", kAnyParty, {}, { 116 }),
            net ("p16", kAnyParty, {}, { 113 }),
            vat ("p17", kAnyParty, {}, { 105, 117 }, { 1, 2, 3, 4, 5 }),
            vat ("p18", kAnyParty, {}, kPurchases, { 1 }),
            vat ("p19", kAnyParty, {}, kPurchases, { 2 }),
            vat ("p20", kAnyParty, {}, kPurchases, { 3 }),
        };
        f.push_back ({ "p20a", when (kHomeNotPayer.sql, {}, netSql ("CASE WHEN ddv.tip IN (6) THEN 1.0 ELSE 0.0 END")),
                       { Value::netAtRate, {}, { 6 } }, kHomeNotPayer.test, {} });
        f.push_back (text ("p21", "NULL"));
        return f;
    }();
    return fields;
}

const std::vector<Field>& returnFields()
{
    static const std::vector<Field> fields {
        text ("datumddv", kVatDate),
        text ("datumknjizenja", "g.dt"),
        text ("dokument", "r.oznaka"),
        text ("kupec", "s.ime"),
        text ("davcna", "s.davcna"),
        net ("p11", kHomeOrNotPayerOrOutside, "0,2", kSupplies),
        net ("p11a", kHomeOrUnregisteredEu, "0,2", { 7 }),
        net ("p12", kPayerInOtherEu, "0,2", kSupplies),
        text ("p13", "0.0"),
        text ("p14", "0.0"),
        text ("p15", "0.0"),
        vat ("p21", kHomeOrNotPayerOrOutside, "0,2", kSupplies, { 1 }),
        vat ("p22", kHomeOrNotPayerOrOutside, "0,2", kSupplies, { 2 }),
        vat ("p23", kPayerInOtherEu, "10,12", kAcquired, { 1 }),
        vat ("p23a", kPayerInOtherEu, "10,12", { 102 }, { 1 }),
        vat ("p24", kPayerInOtherEu, "10,12", kAcquired, { 2 }),
        vat ("p24a", kPayerInOtherEu, "10,12", { 102 }, { 2 }),
        vat ("p25", kHomeOrUnregisteredEu, "10,12", { 118 }, { 1 }),
        vat ("p25a", kHomeOrUnregisteredEu, "10,12", { 118 }, { 2 }),
        vat ("p26", kNotEu, "10,12", kPurchases, { 1, 2 }),
        net ("p31", kHomePayer, "10,12", kPurchases),
        net ("p31a", kHomeOrUnregisteredEu, "10,12", { 118 }),
        net ("p32", kPayerInOtherEuFlag, "10,12", { 101, 103, 104, 107 }),
        net ("p32a", kPayerInOtherEuFlag, "10,12", { 102 }),
        net ("p33", kAnyParty, "10,12", { 106, 113, 114, 116 }),
        net ("p34", kAnyParty, "10,12", { 115 }),
        net ("p35", kAnyParty, "10,12", { 104, 107 }),
        deductible ("p41", { 1 }),
        deductible ("p42", { 2 }),
        vat ("p43", kAnyParty, "10,12", kPurchases, { 3 }),
    };
    return fields;
}

const juce::String& outputBookQuery()
{
    static const juce::String text = selectOf (outputBookFields());
    return text;
}

const juce::String& inputBookQuery()
{
    static const juce::String text = selectOf (inputBookFields());
    return text;
}

const juce::String& returnQuery()
{
    static const juce::String text = selectOf (returnFields());
    return text;
}

int partOf (int itemKind)
{
    if (contains (kSupplies, itemKind))
        return 1;
    if (contains (kAcquired, itemKind))
        return 2;
    switch (itemKind)
    {
        case 102: return 3;
        case 118: return 4;
        case 105:
        case 117: return 5;
        default: return 0;
    }
}

namespace
{
/** The parts (partOf) of a VAT column's item kinds, one bit each. */
unsigned partsOf (const Value& value)
{
    unsigned parts = 0;
    for (auto k : value.kinds)
        parts |= 1u << partOf (k);
    return parts;
}

Amount amountWithParts (const Figures& figures, const Value& value, unsigned parts)
{
    switch (value.kind)
    {
        case Value::net:
            return sumOf (figures.basePerKind, value.kinds);
        case Value::netAtRate:
            return sumOf (figures.basePerVatKind, value.tips);
        case Value::vat:
        {
            Amount out;
            for (const auto& share : figures.vat)
            {
                if (share.part == 0 || ! contains (value.tips, share.tip))
                    continue;
                const bool counts = (share.part == 4 && value.selfTaxedWhenHome) ? figures.homeOrUnregistered
                                                                                  : (parts >> share.part & 1u) != 0;
                if (counts)
                    out = out + share.ddv;
            }
            return out;
        }
        case Value::none:
            break;
    }
    return {};
}
} // namespace

Amount Figures::amountOf (const Value& value) const
{
    return amountWithParts (*this, value, partsOf (value));
}

namespace
{
/** A document's party as the columns' tests read it, worked out once for all its columns. */
struct PartyOf
{
    explicit PartyOf (const Figures& f)
        : home (f.kratica == "SI"), abroad (f.kratica.isNotEmpty() && ! home), payer (f.tipdavka > 0),
          notPayer (f.tipdavka == 0), eu (f.eu)
    {
    }
    bool home, abroad, payer, notPayer;
    int eu;

    // Each test is true only where every part it needs is known, as SQL's CASE takes a NULL.
    bool holds (PartyTest test) const
    {
        switch (test)
        {
            case PartyTest::any: return true;
            case PartyTest::homeOrNotPayerOrOutside: return home || notPayer || eu == 0;
            case PartyTest::homeOrUnregisteredEu: return home || (notPayer && eu == 1);
            case PartyTest::payerInOtherEu: return eu > 0 && abroad && payer;
            case PartyTest::homePayer: return eu > 0 && home && payer;
            case PartyTest::homeNotPayer: return home && notPayer;
            case PartyTest::outsideEu: return eu == 0;
            case PartyTest::notEu: return eu >= 0 && eu != 1;
        }
        return false;
    }
};

bool appliesTo (const Figures& figures, const PartyOf& party, const Field& field)
{
    if (! field.documents.empty() && ! contains (field.documents, figures.tip))
        return false;
    return party.holds (field.party);
}
} // namespace

bool Figures::applies (const Field& field) const
{
    return appliesTo (*this, PartyOf (*this), field);
}

namespace
{
// The columns of linesQuery by position, as compute reads them.
enum LineColumn
{
    cRacun, cId, cKolicina, cCena, cPopust, cKind, cDdv, cRacunPopust, cMetoda, cRacunTip, cKratica, cEu, cTipdavka
};

/** A line as read, with what orders it: its document, then its own id. */
struct ReadLine
{
    int racun = 0;
    juce::int64 id = 0;
    int kind = 0;
    bool hasVatKind = false;
    RacunTotals::Line line;
};

/** A document's discount, method and the figures its lines add to. */
struct Head
{
    Percent popust;
    int metoda = 0;
    Figures* figures = nullptr;
};

// The totals take a document's lines in their stored order, as its page prints them. The
// statement gives each document's lines together by its index on the document, in that order,
// so the sort is only a guard against another plan.
void putInDocumentOrder (std::vector<ReadLine>& lines)
{
    const auto inOrder = [] (const ReadLine& a, const ReadLine& b) { return a.racun != b.racun ? a.racun < b.racun : a.id < b.id; };
    bool grouped = true;
    {
        std::unordered_map<int, bool> closed;
        for (size_t i = 1; i < lines.size() && grouped; ++i)
            if (lines[i].racun == lines[i - 1].racun)
                grouped = lines[i - 1].id < lines[i].id;
            else
                grouped = closed.emplace (lines[i - 1].racun, true).second && closed.find (lines[i].racun) == closed.end();
    }
    if (! grouped)
        std::sort (lines.begin(), lines.end(), inOrder);
}

/** Each document's bases by kind and its VAT by rate and part, from its own totals. */
void addDocumentFigures (std::vector<ReadLine>& lines, std::unordered_map<int, Head>& heads)
{
    std::vector<RacunTotals::Line> ofDocument;
    for (size_t first = 0; first < lines.size();)
    {
        const int racun = lines[first].racun;
        const auto& head = heads[racun];
        auto& figures = *head.figures;
        size_t end = first;
        ofDocument.clear();
        for (; end < lines.size() && lines[end].racun == racun; ++end)
        {
            auto& l = lines[end];
            const auto base = RacunTotals::discountedBase (l.line, head.popust);
            figures.basePerKind[l.kind] += base;
            if (l.hasVatKind)
                figures.basePerVatKind[l.line.ddvTip] += base;
            ofDocument.push_back (std::move (l.line));
        }
        for (const auto& rate : RacunTotals::computeUnlogged (ofDocument, head.popust, head.metoda).rates)
            for (const auto& part : rate.parts)
                figures.vat.push_back ({ rate.ddvTip, part.part, part.ddv });
        first = end;
    }
}
} // namespace

const juce::String& linesQuery()
{
    // A line's rate is one of a handful, read once by compute: a join per line cost as much as
    // reading the line.
    static const juce::String text = "SELECT p.racun,p.id,p.kolicina,p.cena,p.popust,p.tip,p.ddv,r.popust,"
                                     "r.metoda,r.tip,IFNULL(d.kratica,''),IFNULL(d.eu,-1),IFNULL(s.tipdavka,-1)"
                                     + juce::String (kDocumentsFrom) + " JOIN postavka AS p ON p.racun=r.id";
    return text;
}

std::optional<std::map<int, Figures>> compute (SqlitetoXml& query, const juce::String& conditions)
{
    StoredVatRates rates;
    if (! rates.read (query))
    {
        query.lastError = "the VAT rates could not be read";
        return std::nullopt;
    }

    std::map<int, Figures> out;
    // Each line's numbers are read where the statement holds them: a year's books have tens of
    // thousands of lines, and a row tree of their texts cost more than the books' own query.
    std::unordered_map<int, Head> heads;
    std::vector<ReadLine> lines;
    // A stored number is read to the price its text would give without making the text; a price
    // stored as text is read from it.
    auto priceOf = [] (const SqlRow& row)
    {
        if (const auto stored = row.number (cCena))
            return storedPrice (*stored);
        return UnitPrice::fromColumn (row.text (cCena)).value_or (UnitPrice());
    };
    int currentRacun = -1;
    bool any = false;
    const bool read = query.sqlEachRow (linesQuery() + " WHERE " + conditions, [&] (const SqlRow& row)
    {
        ReadLine l;
        l.racun = (int) row.integer (cRacun);
        if (! any || l.racun != currentRacun)
        {
            any = true;
            currentRacun = l.racun;
            auto [head, isNew] = heads.try_emplace (l.racun);
            if (isNew)
            {
                auto& figures = out[l.racun];
                head->second = { row.decimal<Percent> (cRacunPopust), RacunTotals::methodOf (row.text (cMetoda)), &figures };
                figures.tip = (int) row.integer (cRacunTip);
                figures.kratica = row.text (cKratica);
                figures.eu = (int) row.integer (cEu, -1);
                figures.tipdavka = (int) row.integer (cTipdavka, -1);
                figures.homeOrUnregistered = figures.kratica == "SI" || figures.tipdavka == 0;
            }
        }
        l.id = row.integer (cId);
        l.kind = (int) row.integer (cKind);
        auto& line = l.line;
        if (! row.isNull (cDdv))
        {
            line.ddvId = (int) row.integer (cDdv);
            l.hasVatKind = rates.apply (line);
        }
        line.kolicina = row.decimal<Quantity> (cKolicina);
        line.cena = priceOf (row);
        line.rabat = row.decimal<Percent> (cPopust);
        line.part = partOf (l.kind);
        // Each VAT id reads as its one rate here, so the totals never log a line by its ids: the
        // line is named by nothing, which costs no text per line.
        lines.push_back (std::move (l));
    });
    if (! read)
        return std::nullopt;

    putInDocumentOrder (lines);
    addDocumentFigures (lines, heads);
    return out;
}

void fill (juce::XmlElement* data, const std::vector<Field>& fields, const std::map<int, Figures>& figures)
{
    if (data == nullptr)
        return;
    // The names once, not looked up in the pool of names for every cell.
    static const juce::Identifier documentColumn (kDocumentColumn);
    struct Column
    {
        const Field* field;
        juce::Identifier name;
        unsigned parts;
    };
    std::vector<Column> amounts;
    for (const auto& field : fields)
        if (field.value.kind != Value::none)
            amounts.push_back ({ &field, juce::Identifier (field.name), partsOf (field.value) });
    // Most of a row's columns hold nothing of its document: their one text is made once.
    static const auto zero = Amount().toSql();
    for (auto* row : data->getChildIterator())
    {
        const auto found = figures.find (row->getIntAttribute (documentColumn, -1));
        const auto party = found != figures.end() ? std::optional<PartyOf> (found->second) : std::nullopt;
        for (const auto& [field, name, parts] : amounts)
        {
            if (party.has_value() && appliesTo (found->second, *party, *field))
            {
                const auto amount = amountWithParts (found->second, field->value, parts);
                row->setAttribute (name, amount.isZero() ? zero : amount.toSql());
            }
            else
                row->removeAttribute (name); // reads as empty, and costs the row nothing
        }
    }
}

void addFixedConditions (PorociloPogoj& report, const juce::String& kinds)
{
    report.addCondition ("r.status>=" + juce::String (30));
    report.addCondition ("r.tip IN (" + kinds + ")");
}

juce::String tail (const juce::String& order)
{
    // A document without lines has no row, as a book of lines grouped by document has none.
    return " AND EXISTS (SELECT 1 FROM postavka AS p WHERE p.racun=r.id) ORDER BY " + order;
}
} // namespace vindoro::vatbooks
