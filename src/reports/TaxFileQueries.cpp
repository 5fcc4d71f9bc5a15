#include "reports/TaxFileQueries.h"

#include "db/RowCursor.h"
#include "db/SqlitetoXml.h"
#include "invoices/StoredDocumentTotals.h"
#include "partners/StripTaxPrefix.h"
#include "print/PorociloPogoj.h"
#include "reports/RacunDDV.h"

#include <algorithm>

namespace vindoro::taxfiles
{
namespace
{
// Document kinds, statuses and payment methods as the files name them.
constexpr int kIssued = 0, kIssuedCorrective = 2, kReceived = 10, kReceivedCorrective = 12;
constexpr int kLockedStatus = 20;  // above it: issued, paid or cancelled
constexpr int kIssuedStatus = 30;  // from it: issued or paid, not cancelled
constexpr int kCheque = 1, kCash = 2, kCard = 3;
// The journal operations that book a document: invoice, received invoice, corrective invoice,
// debit note, claim or liability.
constexpr int kDocumentOperations[] = { 14, 21, 22, 32, 33 };

juce::String n (int value) { return juce::String (value); }

const juce::String& issuedKinds()
{
    static const juce::String text = n (kIssued) + "," + n (kIssuedCorrective);
    return text;
}

const juce::String& receivedKinds()
{
    static const juce::String text = n (kReceived) + "," + n (kReceivedCorrective);
    return text;
}

const juce::String& cashMethods()
{
    static const juce::String text = n (kCheque) + "," + n (kCash) + "," + n (kCard);
    return text;
}

/** The account of a document: `issued` and `received` give the prefixes "12" and "22"; `literal`
    writes the number, otherwise the placeholder of the configured account. */
juce::String accountRule (bool literal)
{
    auto account = [literal] (const char* number)
    {
        return literal ? "'" + juce::String (number) + "'" : "'{konto" + juce::String (number) + "}'";
    };
    auto byParty = [&] (const char* cash, const char* other, const char* euPayer, const char* elsewhere)
    {
        return "CASE WHEN d.kratica='SI' OR (NOT s.tipdavka AND d.eu=1) THEN CASE WHEN r.nacinplacila IN (" + cashMethods()
             + ") THEN " + account (cash) + " ELSE " + account (other) + " END WHEN d.eu=1 THEN " + account (euPayer)
             + " ELSE " + account (elsewhere) + " END";
    };
    return "CASE WHEN r.tip IN (" + issuedKinds() + ") THEN " + byParty ("1201", "1200", "1210", "1211") + " WHEN r.tip IN ("
         + receivedKinds() + ") THEN " + byParty ("2201", "2200", "2210", "2211") + " ELSE NULL END";
}

// A column of the invoice an issued document refers to (a correction names the invoice it corrects).
juce::String referenced (const juce::String& value, const juce::String& join)
{
    return "(SELECT " + value + " FROM racun AS rr" + join + " WHERE rr.id=fui.ReferenceInvoiceIdentifier)";
}

juce::String column (const juce::String& sql, const char* name)
{
    return sql + " AS " + name;
}

Amount sumOver (const RacunTotals& totals, std::initializer_list<int> tips, bool vat)
{
    Amount out;
    for (const auto& rate : totals.rates)
        if (std::find (tips.begin(), tips.end(), rate.ddvTip) != tips.end())
            out += vat ? rate.ddv : rate.osnova;
    return out;
}

template <typename Write>
void forEachDocumentRow (juce::XmlElement* data, const std::map<int, DocumentAmounts>& documents, Write write)
{
    if (data == nullptr)
        return;
    static const juce::Identifier documentColumn (kDocumentColumn);
    for (auto* row : data->getChildIterator())
        if (const auto found = documents.find (row->getIntAttribute (documentColumn, -1)); found != documents.end())
            write (*row, found->second);
}
} // namespace

const juce::String& ledgerQuery()
{
    static const juce::String text = [] {
        juce::StringArray columns {
            column ("g.id", "id"),
            column (accountRule (true), "p1"),
            column (accountRule (false), "p2"),
            column ("strftime('%d%m%Y',g.dt)", "p3"),
            column ("strftime('%d%m%Y',r.datum)", "p4"),
            column ("substr(r.oznaka,1,30)", "p5"),
            column ("NULL", "p6"),
            column ("o.ime", "p7"),
            // The document's gross is written afterwards from its totals (fillLedgerAmounts).
            column ("CASE WHEN r.tip IN (" + receivedKinds() + ") THEN r.placanavrednost ELSE NULL END", "p8"),
            column ("CASE WHEN r.tip IN (" + issuedKinds() + ") THEN r.placanavrednost ELSE NULL END", "p9"),
            column ("substr(g.opomba,1,160)", "p10"),
            column ("CASE WHEN r.tip IN (" + issuedKinds() + ") THEN r.datumopravila ELSE r.datumprejeto END", "datumddv"),
            column ("r.id", kDocumentColumn),
        };
        return "SELECT " + columns.joinIntoString (",")
             + " FROM glavna AS g LEFT JOIN opravilo AS o ON o.id=g.opravilo LEFT JOIN racun AS r ON r.glavna=g.id"
               " LEFT JOIN stranka AS s ON s.id=r.kupecracun LEFT JOIN drzava AS d ON d.id=s.drzava";
    }();
    return text;
}

const juce::StringArray& ledgerAccounts()
{
    static const juce::StringArray accounts { "1200", "1201", "1210", "1211", "2200", "2201", "2210", "2211" };
    return accounts;
}

juce::String ledgerQueryWithAccounts (const std::function<juce::String (const juce::String&)>& accountText)
{
    auto text = ledgerQuery();
    for (const auto& account : ledgerAccounts())
        text = text.replace ("{konto" + account + "}", SqlitetoXml::sqlEscapeQuotes (accountText (account)));
    return text;
}

void addLedgerConditions (PorociloPogoj& report)
{
    juce::StringArray operations;
    for (int op : kDocumentOperations)
        operations.add (n (op));
    report.addCondition ("r.status>" + n (kLockedStatus));
    report.addCondition ("o.id IN (" + operations.joinIntoString (",") + ")");
}

const juce::String& invoiceHeaderQuery()
{
    static const juce::String text = [] {
        const auto fromJournal = juce::String (" LEFT JOIN glavna AS gg ON gg.id=rr.glavna");
        juce::StringArray columns {
            column ("'{davcnafirme}'", "a1"),
            column ("strftime('%Y%m%d',g.datum)", "a2"),
            column ("strftime('%H:%M:%S',g.datum)", "a3"),
            column ("'B'", "a4"),
            column ("pp.oznakapp", "a5"),
            column ("b.oznaka", "a6"),
            column ("r.zaporedna", "a7"),
            // A buyer without a place keeps his name; a receipt without a buyer has none.
            column ("CASE WHEN s1.id IS NULL THEN NULL ELSE substr(IFNULL(s1.ime,'') || ' ' || IFNULL(s1.naselje,''),1,50) END", "a8"),
            column ("substr(s1.davcna,1,20)", "a9"),
        };
        // The gross totals and the bases and VAT per VAT kind (a10, a12 to a15, a17 to a22, a24)
        // are written afterwards from each document's totals (fillHeaderAmounts); the rest of
        // a10 to a27 the file leaves empty.
        for (int empty = 10; empty <= 27; ++empty)
            columns.add (column ("NULL", ("a" + juce::String (empty)).toRawUTF8()));
        columns.addArray (juce::StringArray {
            column ("s3.ime", "a28"),
            column ("s3.davcna", "a29"),
            column ("fui.ZOI", "a30"),
            column ("fui.EOR", "a31"),
            column ("fui.SubsequentSubmit", "a32"),
            column (referenced ("fp.oznakapp", " LEFT JOIN fubprem AS fp ON fp.id=rr.fubprem"), "a33"),
            column (referenced ("bb.oznaka", " LEFT JOIN blagajna AS bb ON bb.id=rr.blagajna"), "a34"),
            column (referenced ("rr.zaporedna", {}), "a35"),
            column (referenced ("strftime('%Y%m%d',gg.datum)", fromJournal), "a36"),
            column (referenced ("strftime('%H:%M:%S',gg.datum)", fromJournal), "a37"),
        });
        for (const char* empty : { "a38", "a39", "a40", "a41", "a42", "a43", "a44" })
            columns.add (column ("NULL", empty));
        columns.add (column ("fui.opombe", "a45"));
        columns.add (column ("r.id", kDocumentColumn));
        // Only the valid fiscal record of a document, its newest: a re-submitted invoice is one line.
        return "SELECT " + columns.joinIntoString (",") + " FROM racun AS r"
               " LEFT JOIN glavna AS g ON g.id=r.glavna LEFT JOIN blagajna AS b ON b.id=r.blagajna"
               " LEFT JOIN fubprem AS pp ON pp.id=r.fubprem LEFT JOIN stranka AS s1 ON s1.id=r.kupecracun"
               " LEFT JOIN drzava AS d1 ON d1.id=s1.drzava LEFT JOIN stranka AS s3 ON s3.id=r.avtor"
               " LEFT JOIN fuinvoice AS fui ON fui.id=(SELECT MAX(f.id) FROM fuinvoice AS f WHERE f.racunid=r.id)"
               " LEFT JOIN nacinplacila AS np ON np.id=r.nacinplacila";
    }();
    return text;
}

const juce::String& invoiceLineQuery()
{
    static const juce::String text = [] {
        const juce::String item = "p.kolicina*p.cena*(1-1e-2*r.popust)*(1-1e-2*p.popust)";
        const auto vat = "ROUND(" + item + "*(1e-2*ddv.stopnja)+1e-12,2)";
        auto vatOfKinds = [&] (const char* tips) { return "CASE WHEN ddv.tip IN (" + juce::String (tips) + ") THEN " + vat + " ELSE NULL END"; };
        juce::StringArray columns {
            column ("'{davcnafirme}'", "b1"),
            column ("strftime('%Y%m%d',g.datum)", "b2"),
            column ("strftime('%H:%M:%S',g.datum)", "b3"),
            column ("pp.oznakapp", "b4"),
            column ("b.oznaka", "b5"),
            column ("r.zaporedna", "b6"),
            column ("NULL", "b7"),
            column ("p.ident", "b8"),
            column ("p.opis", "b9"),
            column ("p.kolicina", "b10"),
            column ("p.enota", "b11"),
            column ("ROUND(p.cena*(1-1e-2*r.popust)*(1-1e-2*p.popust)*(1+1e-2*ddv.stopnja)+1e-12,2)", "b12"),
            column ("ROUND(" + item + "*(1+1e-2*ddv.stopnja)+1e-12,2)", "b13"),
            column (vatOfKinds ("2"), "b14"),
            column (vatOfKinds ("1"), "b15"),
            column (vatOfKinds ("3"), "b16"),
            column ("NULL", "b17"),
            column (vatOfKinds ("5,4"), "b18"),
        };
        for (const char* empty : { "b19", "b20", "b21", "b22", "b23" })
            columns.add (column ("NULL", empty));
        columns.add (column ("r.id", kDocumentColumn));
        columns.add (column ("p.id", kLineColumn));
        return "SELECT " + columns.joinIntoString (",")
             + " FROM postavka AS p LEFT JOIN racun AS r ON r.id=p.racun LEFT JOIN ddv ON ddv.id=p.ddv"
               " LEFT JOIN glavna AS g ON g.id=r.glavna LEFT JOIN blagajna AS b ON b.id=r.blagajna"
               " LEFT JOIN fubprem AS pp ON pp.id=r.fubprem LEFT JOIN nacinplacila AS np ON np.id=r.nacinplacila";
    }();
    return text;
}

juce::String withCompanyTaxNumber (const juce::String& query, const juce::String& taxNumber)
{
    return query.replace ("{davcnafirme}", SqlitetoXml::sqlEscapeQuotes (stripTaxPrefix (taxNumber)));
}

void addInvoiceConditions (PorociloPogoj& report)
{
    report.addCondition ("r.status>=" + n (kIssuedStatus));
    // The tax authority's mark alone also lets compensation through, which is no payment in cash.
    report.addCondition ("np.furs");
    report.addCondition ("r.nacinplacila IN (" + cashMethods() + ")");
    report.addCondition ("r.tip IN (" + issuedKinds() + ")");
}

Amount DocumentAmounts::gross() const
{
    return finalAmount (totals);
}

Amount DocumentAmounts::base (std::initializer_list<int> tips) const
{
    return sumOver (totals, tips, false);
}

Amount DocumentAmounts::vat (std::initializer_list<int> tips) const
{
    return sumOver (totals, tips, true);
}

std::optional<RacunTotals::LineShare> DocumentAmounts::shareOf (int lineId) const
{
    const auto at = std::find (lineIds.begin(), lineIds.end(), lineId);
    if (at == lineIds.end())
        return std::nullopt;
    const auto index = (size_t) (at - lineIds.begin());
    return index < totals.lineShares.size() ? totals.lineShares[index] : std::nullopt;
}

juce::String amountsNotRead (const juce::String& reason)
{
    return TRANS ("Zneskov dokumentov ni bilo mogoce prebrati") + ": " + reason;
}

std::optional<std::map<int, DocumentAmounts>> documentAmounts (SqlitetoXml& query, const juce::XmlElement* data, const char* idColumn)
{
    std::map<int, DocumentAmounts> out;
    std::vector<int> unique;
    if (data != nullptr)
    {
        // Named once: a name made from text per row is looked up in JUCE's locked pool each time.
        const juce::Identifier column (idColumn);
        unique.reserve ((size_t) data->getNumChildElements());
        for (auto* row : data->getChildIterator())
            if (const int id = row->getIntAttribute (column, -1); id > 0)
                unique.push_back (id);
    }
    std::sort (unique.begin(), unique.end());
    unique.erase (std::unique (unique.begin(), unique.end()), unique.end());
    if (unique.empty())
        return out;

    // The documents' lines read in batches of ids through a cursor: they are summed, never shown,
    // and a year's ledger names tens of thousands of documents.
    StoredVatRates rates;
    if (! rates.read (query))
    {
        query.lastError = "the VAT rates could not be read";
        return std::nullopt;
    }
    enum Column { kRacun, kTip, kNacin, kPopust, kMetoda, kLineId, kFirstOfLine };
    constexpr size_t kBatch = 2000;
    // One vector of lines for every document: its capacity is kept from one document to the next.
    std::vector<RacunTotals::Line> lines;
    for (size_t next = 0; next < unique.size();)
    {
        const size_t batchEnd = std::min (unique.size(), next + kBatch);
        juce::String ids;
        ids.preallocateBytes ((batchEnd - next) * 8);
        for (size_t i = next; i < batchEnd; ++i)
        {
            if (i > next)
                ids << ",";
            ids << unique[i];
        }
        next = batchEnd;
        // The rates come from the rates read above rather than a join per line.
        RowCursor rows (query, "SELECT r.id,r.tip,r.nacinplacila,r.popust,r.metoda,p.id,p.kolicina,p.cena,p.popust,p.ddv"
                               " FROM racun AS r LEFT JOIN postavka AS p ON p.racun=r.id"
                               " WHERE r.id IN (" + ids + ") ORDER BY r.id,p.id");
        DocumentAmounts* document = nullptr;
        juce::int64 documentId = 0;
        Percent popust;
        int metoda = 0;
        auto close = [&]
        {
            if (document != nullptr)
                document->totals = RacunTotals::computeUnlogged (lines, popust, metoda);
            lines.clear();
        };
        while (rows.next())
        {
            if (document == nullptr || rows.integer (kRacun) != documentId)
            {
                close();
                documentId = rows.integer (kRacun);
                // The ids come in ascending order: each document goes at the map's end.
                document = &out.emplace_hint (out.end(), (int) documentId, DocumentAmounts())->second;
                document->tip = (int) rows.integer (kTip);
                document->nacinplacila = (int) rows.integer (kNacin);
                popust = Percent::fromStoredDouble (rows.real (kPopust)).value_or (Percent());
                // The stored method by the one rule every output reads it by.
                metoda = storedMethodAt (rows, kMetoda);
            }
            if (rows.isNull (kLineId))
                continue; // a document without items
            // Each VAT id reads as its one rate here, so the totals never log a line by its ids:
            // the line is named by nothing, which costs no text per line.
            lines.push_back (storedLineAt (rows, kFirstOfLine, rates));
            document->lineIds.push_back ((int) rows.integer (kLineId));
            document->lineTips.push_back (lines.back().ddvTip);
        }
        close();
        if (rows.failed())
        {
            query.lastError = rows.error;
            return std::nullopt;
        }
    }
    return out;
}

void fillLedgerAmounts (juce::XmlElement* data, const std::map<int, DocumentAmounts>& documents)
{
    static const juce::Identifier debit ("p8"), credit ("p9");
    forEachDocumentRow (data, documents, [] (juce::XmlElement& row, const DocumentAmounts& document)
    {
        if (document.tip == kIssued || document.tip == kIssuedCorrective)
            row.setAttribute (debit, document.gross().toSql());
        else if (document.tip == kReceived || document.tip == kReceivedCorrective)
            row.setAttribute (credit, document.gross().toSql());
    });
}

void fillHeaderAmounts (juce::XmlElement* data, const std::map<int, DocumentAmounts>& documents)
{
    forEachDocumentRow (data, documents, [] (juce::XmlElement& row, const DocumentAmounts& document)
    {
        const auto gross = document.gross().toSql();
        row.setAttribute ("a10", gross);
        row.setAttribute ("a12", gross);
        row.setAttribute ("a13", document.nacinplacila == kCash ? gross : juce::String());
        row.setAttribute ("a14", document.nacinplacila == kCard ? gross : juce::String());
        row.setAttribute ("a15", document.nacinplacila == kCheque ? gross : juce::String());
        row.setAttribute ("a17", document.base ({ 2 }).toSql());
        row.setAttribute ("a18", document.vat ({ 2 }).toSql());
        row.setAttribute ("a19", document.base ({ 1 }).toSql());
        row.setAttribute ("a20", document.vat ({ 1 }).toSql());
        row.setAttribute ("a21", document.base ({ 3 }).toSql());
        row.setAttribute ("a22", document.vat ({ 3 }).toSql());
        row.setAttribute ("a24", document.base ({ 4, 5 }).toSql());
    });
}

void fillLineAmounts (juce::XmlElement* data, const std::map<int, DocumentAmounts>& documents)
{
    // The VAT kinds of the columns b14, b15, b16 and b18 (b17 stays empty).
    static const std::pair<const char*, std::vector<int>> vatColumns[] = {
        { "b14", { 2 } }, { "b15", { 1 } }, { "b16", { 3 } }, { "b18", { 5, 4 } }
    };
    forEachDocumentRow (data, documents, [] (juce::XmlElement& row, const DocumentAmounts& document)
    {
        const int id = row.getIntAttribute (kLineColumn, -1);
        const auto share = document.shareOf (id);
        if (! share.has_value())
            return;
        const int tip = document.lineTips[(size_t) (std::find (document.lineIds.begin(), document.lineIds.end(), id)
                                                    - document.lineIds.begin())];
        row.setAttribute ("b13", (share->osnova + share->ddv).toSql());
        for (const auto& [name, tips] : vatColumns)
            row.setAttribute (name, std::find (tips.begin(), tips.end(), tip) != tips.end() ? share->ddv.toSql() : juce::String());
    });
}
} // namespace vindoro::taxfiles
