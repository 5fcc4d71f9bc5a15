#include "ledger/OpraviloLogDetails.h"
#include "core/Log.h"
#include "core/TextHelpers.h"
#include "db/SqlRow.h"
#include "db/SqlitetoXml.h"

#include <functional>
#include <limits>

using juce::String;

namespace
{
// A translation goes into the SQL as a quoted literal: an apostrophe in it must not end the literal.
String T (const char* key)
{
    return sqlEscape (juce::translate (key));
}

// Litres, kilograms and agent amounts as the language writes them everywhere else: two decimals
// and its separator ("305,00"). A missing value stays NULL, so the part it belongs to stays empty.
String decimalText (const String& expression)
{
    auto separator = decimalSeparator();
    if (separator.length() != 1)   // no language loaded: the key itself came back
        separator = ".";
    return "(CASE WHEN (" + expression + ") IS NULL THEN NULL ELSE REPLACE(PRINTF('%.2f'," + expression + "),'.','"
           + sqlEscape (separator) + "') END)";
}

// Bottles and pieces are counted whole, however the column stores them.
String wholeText (const String& expression)
{
    return "CAST(ROUND(" + expression + ") AS INTEGER)";
}

// A whole count and its word in the form the number takes ("200 steklenic", "2 kosa").
String counted (const String& expression, const char* key)
{
    return wholeText (expression) + " || ' ' || " + countWordSql (wholeText (expression), key);
}

String pieces (const String& expression)
{
    return counted (expression, "stevec_kos");
}

// Documents of these kinds name their partner as customer (below), consignee or supplier.
constexpr int kIssuedKindsBelow = 3;
constexpr int kTransferNoteKind = 6;
constexpr int kBottledWineArticle = 2;

struct Treatment
{
    int type;
    const char* table;
    const char* key;
    const char* alias;
};

const Treatment kTreatments[] = {
    { OperationType::sweetening, "sladkanje", "log_sladkanje", "slad1" },
    { OperationType::fining, "ciscenje", "log_ciscenje", "cisc1" },
    { OperationType::yeasts, "kvasovke", "log_kvasovke", "kvas1" },
    { OperationType::enzymes, "encimi", "log_encimi", "encim1" },
    { OperationType::protection, "zascita", "log_zascita", "zasc1" },
    { OperationType::filtration, "filtracija", "log_filtracija", "filtr1" },
    { OperationType::correction, "korekcija", "log_korekcija", "korek1" },
    { OperationType::stabilisation, "stabilizacija", "log_stabilizacija", "stabil1" },
    { OperationType::maceration, "maceracija", "log_maceracija", "mac1" },
};

const int kDocumentTypes[] = { OperationType::invoice, OperationType::quotation, OperationType::receivedInvoice,
                               OperationType::otherDocument, OperationType::receivedOtherDocument,
                               OperationType::claimOrLiability };

} // namespace

Opravilo::LogDetails::LogDetails (int glavnaIn, int opraviloIn, const String& naslovIn, const String& uporabnikIn,
                                  SqlitetoXml* dbIn)
{
    glavna = -1;
    serijaFilter = {};
    opravila.clear();
    glavna = glavnaIn;
    opravilo = opraviloIn;
    naslov = naslovIn;
    uporabnik = uporabnikIn;
    db = dbIn;
}

Opravilo::LogDetails::~LogDetails() = default;

String Opravilo::LogDetails::idListSql (const String& list)
{
    juce::StringArray tokens, ids;
    tokens.addTokens (list, " ,()\t\r\n", "");
    for (auto& token : tokens)
        if (token.isNotEmpty() && token.containsOnly ("0123456789") && token.length() < 10)
            ids.addIfNotAlreadyThere (String (token.getIntValue()));
    return ids.isEmpty() ? String() : "(" + ids.joinIntoString (",") + ")";
}

String Opravilo::LogDetails::countingQuery (const Opravilo& cache, const juce::Array<int>& joinedIndexes, int entry)
{
    // One presence test per table rather than one join of them all: the answer only says whether
    // the entry has rows there, and joining some twenty tables per entry costs far more to plan.
    const String id (entry);
    String sql = "SELECT CAST(COUNT(g.id) AS CHAR(10))";
    for (int index : joinedIndexes)
        sql << " || ' ' || EXISTS(SELECT 1 FROM " << cache.getTabela (index) << " WHERE glavna=" << id << ")";
    sql << " FROM glavna AS g WHERE g.id=" << id;
    return sql;
}

bool Opravilo::LogDetails::reloadOpravila()
{
    if (glavna < 0)
        return false;
    auto* cache = Opravilo::getInstance();
    if (cache == nullptr || db == nullptr)
        return false;
    opravila.clear();

    if (opravilo == OperationType::dataImport)
    {
        if (cache->getIndex (OperationType::dataImport) >= 0)
            opravila.add (OperationType::dataImport);
        return true;
    }

    // Types without a table, the journal itself and tables the database lacks are left out of
    // the query: one of them would make it fail and every entry read ".".
    juce::Array<int> joined;
    for (int i = 0; i < cache->getNumOpravil(); ++i)
        if (cache->hasDetailTable (i))
            joined.add (i);

    const auto answer = db->sqlQueryStringNoLog (countingQuery (*cache, joined, glavna));
    const auto counts = juce::StringArray::fromTokens (answer, " ", "");
    if (counts.isEmpty() || counts[0].getIntValue() < 1)
    {
        vindoro::vlog ("Opravilo::LogDetails::reloadOpravila", kNoEntry + String (glavna));
        return false;
    }
    for (int k = 0; k < joined.size() && k + 1 < counts.size(); ++k)
        if (counts[k + 1].getIntValue() > 0)
            opravila.add (cache->getId (joined[k]));
    return true;
}

String Opravilo::LogDetails::scalar (const String& sql, bool logSql)
{
    return logSql ? db->sqlQueryString (sql) : db->sqlQueryStringNoLog (sql);
}

void Opravilo::LogDetails::appendPart (const String& sql)
{
    text << scalar (sql, true) << "; ";
}

namespace
{
// Where a part's query looks: one entry (the text of one entry, as it always was), or a set of
// entries at once, each result row then led by its entry's id ("gid") so one query serves them all.
struct Scope
{
    String id;  // one entry
    String set; // "(1,2,3)" or a subquery: many entries

    bool many() const { return set.isNotEmpty(); }
    String where (const String& column) const { return many() ? column + " IN " + set : column + "=" + id; }
    /** Among many entries every row is led by its entry, the part it belongs to and its place
        among the part's rows of that entry (the order a single entry's query gives them in). */
    String key (const String& column, int kind, const String& order1 = "0", const String& order2 = "0") const
    {
        return many() ? column + " AS gid," + String (kind) + " AS k," + order1 + " AS o1," + order2 + " AS o2,NULL AS x," : String();
    }
    String perEntry (const String& column) const { return many() ? " GROUP BY " + column : String(); }
};

String treatmentQuery (int type, const Scope& k)
{
    for (const auto& t : kTreatments)
    {
        if (t.type != type)
            continue;
        const String table (t.table);
        const bool filtration = type == OperationType::filtration;
        const bool described = filtration || type == OperationType::maceration;
        String inner = filtration ? "SELECT sredstvo.oznaka || ' " + T ("log_na_kolicino") + " ' || " + decimalText ("v.volumen") + " || ' "
                                        + T ("log_l") + "'"
                                  : "SELECT " + decimalText ("v.kolicina") + " || ' ' || enota.oznaka || ' ' || sredstvo.oznaka || ' "
                                        + T ("log_na_kolicino") + " ' || " + decimalText ("v.volumen") + " || ' " + T ("log_l") + "'";
        if (described)
            inner << " || ' ' || v.opis";
        inner << " FROM " << table << " AS v LEFT JOIN sredstvo ON sredstvo.id=v.sredstvo";
        if (! filtration)
            inner << " LEFT JOIN enota ON enota.id=v.e_kolicina";
        inner << " WHERE v.id=" << table << ".id";
        return "SELECT " + k.key (table + ".glavna", type, table + ".rowid") + "'" + T (t.key) + "' || (" + inner + ") AS " + t.alias
             + " FROM " + table + " WHERE " + k.where (table + ".glavna");
    }
    return {};
}

String documentQuery (const Scope& k, const String& serijaFilter)
{
    if (serijaFilter.isEmpty())
        return "SELECT " + k.key ("racun.glavna", OperationType::invoice, "racun.rowid") + "'" + T ("log_dokument ") + "' || racun.oznaka || CASE WHEN racun.tip<" + String (kIssuedKindsBelow)
               + " THEN '" + T ("log_kupec ") + "' WHEN racun.tip=" + String (kTransferNoteKind) + " THEN '" + T ("log_konsignator ")
               + "' ELSE '" + T ("log_dobavitelj ") + "' END || stranka.ime FROM racun LEFT JOIN stranka ON stranka.id=racun.kupecracun WHERE "
               + k.where ("racun.glavna");

    // A filter naming no batch matches no line.
    const auto f = Opravilo::LogDetails::idListSql (serijaFilter).isEmpty() ? String ("(NULL)")
                                                                             : Opravilo::LogDetails::idListSql (serijaFilter);
    return "SELECT " + k.key ("r.glavna", OperationType::invoice, "r.rowid", "rpo.rowid") + "CASE WHEN (SELECT COUNT(postavka.id) FROM postavka LEFT JOIN artikel ON artikel.id=postavka.artikel WHERE postavka.racun=r.id AND artikel.tip="
           + String (kBottledWineArticle) + " AND artikel.link IN " + f + ")>0 THEN (SELECT '" + T ("log_dokument ")
           + "' || racun.oznaka || CASE WHEN r.tip<" + String (kIssuedKindsBelow) + " THEN '" + T ("log_kupec ") + "' WHEN r.tip="
           + String (kTransferNoteKind) + " THEN '" + T ("log_konsignator ") + "' ELSE '" + T ("log_dobavitelj ")
           + "' END || stranka.ime FROM racun LEFT JOIN stranka ON stranka.id=racun.kupecracun WHERE racun.id=r.id) ELSE '' END FROM racun AS r LEFT JOIN postavka AS rpo ON rpo.racun=r.id LEFT JOIN hramba AS rpohr ON rpohr.id=rpo.link LEFT JOIN artikel AS rpoart ON rpoart.id=rpohr.artikel WHERE rpoart.link IN "
           + f + " AND " + k.where ("r.glavna");
}

// A transfer's text: per direction, the litres, the variety and the vessel and cellar.
String transferPieces (const Scope& k)
{
    return "SELECT " + k.key ("pretok.glavna", OperationType::wineTransfer, "-pretok.smer") + decimalText ("SUM(pretok.volumen)") + " || ' " + T ("log_l")
           + " ('|| CASE COUNT(sorta.sorta) WHEN 1 THEN sorta.sorta ELSE tipsorta.sorta END || ')' || CASE pretok.smer WHEN 1 THEN ' "
           + T ("log_v posodo ") + "' || posoda.oznaka || ' " + T ("log_v klet ") + "' || klet.ime  ELSE ' " + T ("log_iz posode ")
           + "' || posoda.oznaka || ' " + T ("log_iz kleti ")
           + "' || klet.ime END AS tekstpretok" + (k.many() ? String() : String (", pretok.glavna AS glavna")) + " FROM pretok LEFT JOIN posoda ON posoda.id=pretok.posoda LEFT JOIN klet ON posoda.klet=klet.id LEFT JOIN tipizacija ON tipizacija.id=posoda.tipizacija LEFT JOIN sorta AS tipsorta ON tipsorta.id=tipizacija.sorta LEFT JOIN vino ON vino.id=pretok.vino LEFT JOIN sorta ON sorta.id=vino.sorta WHERE "
           + k.where ("pretok.glavna") + (k.many() ? " GROUP BY pretok.glavna,pretok.smer"
                                                   : String (" GROUP BY pretok.smer ORDER BY pretok.smer DESC"));
}

String transferQuery (const Scope& k)
{
    return "SELECT '" + T ("log_pretok: ") + "' || " + sqlGroupConcat ("tekstpretok", " ") + " FROM (" + transferPieces (k) + ") ";
}

// Goods moved: per direction and store, the pieces and the store.
String goodsPieces (const Scope& k, const String& serijaFilter)
{
    const bool filtered = serijaFilter.isNotEmpty();
    String sql = "SELECT " + k.key ("prenos.glavna", OperationType::goodsMove, "-prenos.smer", "hramba.skladisce") + "CASE prenos.smer WHEN 1 THEN " + pieces ("SUM(prenos.kolicina)")
                 + " || ' " + T ("log_v skladisce ") + "' || skladisce.ime ELSE " + pieces ("SUM(prenos.kolicina)") + " || ' "
                 + T ("log_iz skladisca ")
                 + "' || skladisce.ime END AS tekstprenos FROM prenos LEFT JOIN hramba ON hramba.id=prenos.hramba LEFT JOIN skladisce ON skladisce.id=hramba.skladisce";
    if (filtered)
        sql << " LEFT JOIN artikel ON artikel.id=hramba.artikel";
    sql << " WHERE prenos.kolicina>0 AND " << k.where ("prenos.glavna");
    if (filtered)
        sql << " AND artikel.tip=" << String (kBottledWineArticle) << " AND artikel.link IN "
            << (Opravilo::LogDetails::idListSql (serijaFilter).isEmpty() ? String ("(NULL)") : Opravilo::LogDetails::idListSql (serijaFilter));
    sql << (k.many() ? " GROUP BY prenos.glavna,prenos.smer,hramba.skladisce"
                     : String (" GROUP BY prenos.smer,hramba.skladisce ORDER BY prenos.smer DESC"));
    return sql;
}

String goodsQuery (const Scope& k, const String& serijaFilter)
{
    return "SELECT " + sqlGroupConcat ("tekstprenos", ", ") + " FROM (" + goodsPieces (k, serijaFilter) + ")";
}

String repackingQuery (const Scope& k)
{
    return "SELECT " + k.key ("p.glavna", OperationType::repacking, "p.rowid") + "CASE WHEN a1.ime NOT LIKE a2.ime THEN '" + T ("log_prepakiranje_artikel_prej") + "' || a1.ime || '"
           + T ("log_prepakiranje_artikel_po") + "' || a2.ime || '; ' ELSE '' END || CASE WHEN a1.tip=" + String (kBottledWineArticle)
           + " AND a1.tip=a2.tip AND NOT a1.link=a2.link THEN '" + T ("log_prepakiranje_serija_prej")
           + "' || so1.sorta || ' ' || s1.letnik || '-' || s1.oznaka || '" + T ("log_prepakiranje_serija_po")
           + "' || so2.sorta || ' ' || s2.letnik || '-' || s2.oznaka || '; ' ELSE '' END FROM prepakiranje AS p LEFT JOIN artikel AS a1 ON a1.id=p.artprej LEFT JOIN artikel AS a2 ON a2.id=p.artpo LEFT JOIN serija AS s1 ON s1.id=a1.link LEFT JOIN serija AS s2 ON s2.id=a2.link LEFT JOIN sorta AS so1 ON so1.id=s1.sorta LEFT JOIN sorta AS so2 ON so2.id=s2.sorta WHERE "
           + k.where ("p.glavna");
}

String harvestQuery (const Scope& k)
{
    return "SELECT " + k.key ("trgatev.glavna", OperationType::harvest, "trgatev.rowid") + "'" + T ("log_trgatev: ")
           + "' || sorta.sorta || ' (' || parcela.ime ||') ' || " + decimalText ("trgatev.volumen") + " || ' kg' FROM trgatev LEFT JOIN vino ON vino.id=trgatev.vino LEFT JOIN sorta ON sorta.id=vino.sorta LEFT JOIN parcela ON parcela.id=vino.parcela WHERE "
           + k.where ("trgatev.glavna");
}

String wineCareQuery (const Scope& k)
{
    return "SELECT " + k.key ("vinopravilo.glavna", OperationType::wineCare) + decimalText ("SUM(vinopravilo.volumen)") + " || ' " + T ("log_l")
           + " ('|| CASE COUNT(sorta.sorta) WHEN 1 THEN sorta.sorta ELSE tipsorta.sorta END || ')' || ' " + T ("log_v posodi ")
           + "' || posoda.oznaka || ' " + T ("log_v kleti ")
           + "' || klet.ime FROM vinopravilo LEFT JOIN posoda ON posoda.id=vinopravilo.posoda LEFT JOIN klet ON posoda.klet=klet.id LEFT JOIN tipizacija ON tipizacija.id=posoda.tipizacija LEFT JOIN sorta AS tipsorta ON tipsorta.id=tipizacija.sorta LEFT JOIN vino ON vino.id=vinopravilo.vino LEFT JOIN sorta ON sorta.id=vino.sorta WHERE "
           + k.where ("vinopravilo.glavna") + k.perEntry ("vinopravilo.glavna");
}

String bottlingQuery (const Scope& k)
{
    return "SELECT " + k.key ("steklenicenje.glavna", OperationType::bottling, "steklenicenje.rowid") + counted ("steklenicenje.stevilo", "stevec_steklenica") + " || ' ' || sorta.sorta || ' ' || serija.letnik || ', ' || "
           + decimalText ("model.volumen") + " || ' " + T ("log_l") + ", ' || serija.letnik || '-' || serija.oznaka || ' " + T ("log_v skladisce ")
           + "' || skladisce.ime FROM steklenicenje LEFT JOIN serija ON steklenicenje.serija=serija.id LEFT JOIN sorta ON sorta.id=serija.sorta LEFT JOIN model ON model.id=serija.model LEFT JOIN skladisce ON skladisce.id=steklenicenje.skladisce WHERE "
           + k.where ("steklenicenje.glavna");
}

String openingWineQuery (const Scope& k)
{
    return "SELECT " + k.key ("starovino.glavna", OperationType::openingWine, "starovino.rowid") + "'" + T ("log_letnik: ") + "' || vino.letnik || ' " + T ("log_parcela: ")
           + "' || parcela.ime FROM starovino LEFT JOIN vino ON vino.id=starovino.vino LEFT JOIN parcela ON parcela.id=vino.parcela WHERE "
           + k.where ("starovino.glavna");
}

String lossQuery (const Scope& k)
{
    return "SELECT " + k.key ("kalo.glavna", OperationType::loss) + "'" + T ("log_kalo: ") + "' || " + decimalText ("SUM(kalo.volumen)") + " || ' " + T ("log_l") + "' || CASE WHEN LENGTH(g.opomba)>0 THEN ' ("
           + T ("log_kalo_opomba") + "' || g.opomba || ')' ELSE '' END FROM kalo LEFT JOIN glavna AS g ON g.id=kalo.glavna WHERE "
           + k.where ("kalo.glavna") + k.perEntry ("kalo.glavna");
}

String vesselChangeQuery (const Scope& k)
{
    return "SELECT " + k.key ("glavna", OperationType::vesselChange, "rowid") + "'" + T ("log_prenosposode")
           + " ' || prenosposode.oznaka FROM prenosposode WHERE " + k.where ("glavna");
}

String declarationQuery (const Scope& k)
{
    return "SELECT " + k.key ("tipizacija.glavna", OperationType::declaration, "tipizacija.rowid") + "'" + T ("log_tipizacija")
           + " ' || sorta.sorta || ' ' || tipizacija.letnik || ' ' || kvaliteta.oznaka FROM tipizacija LEFT JOIN sorta ON sorta.id=tipizacija.sorta LEFT JOIN kvaliteta ON kvaliteta.id=tipizacija.kvaliteta WHERE "
           + k.where ("tipizacija.glavna");
}

// A reminder's invoices, by label; the reminder's own label rides along on every row.
String reminderPieces (const Scope& k)
{
    if (k.many())
        // From the reminder, so that a reminder without invoices is still known to be there.
        return "SELECT opomin.glavna AS gid," + String (OperationType::paymentReminder)
               + " AS k,racun.oznaka AS o1,opominpostavke.rowid AS o2,opomin.oznaka AS x,racun.oznaka AS tekstprenos FROM opomin "
                 "LEFT JOIN opominpostavke ON opominpostavke.opomin=opomin.id LEFT JOIN racun ON racun.id=opominpostavke.racun WHERE "
               + k.where ("opomin.glavna");
    return "SELECT racun.oznaka AS tekstprenos,opomin.oznaka AS opomin_oznaka FROM opominpostavke LEFT JOIN racun ON racun.id=opominpostavke.racun LEFT JOIN opomin ON opomin.id=opominpostavke.opomin WHERE "
           + k.where ("opomin.glavna") + " ORDER BY racun.oznaka";
}

String reminderQuery (const Scope& k)
{
    return "SELECT '" + T ("Opomin title") + "' || ' ' || opomin_oznaka || ' " + T ("log_opomin_za_racune") + " ' || "
           + sqlGroupConcat ("tekstprenos", ", ") + " FROM (" + reminderPieces (k) + ")";
}

String analysisQuery (const Scope& k)
{
    return " SELECT " + k.key ("ana.glavna", OperationType::analysis, "ana.rowid") + "'" + T ("log_Analiza vina") + "' || CASE WHEN IFNULL(ana.odlocba,'')='' THEN '' ELSE ' ("
           + T ("log_Analiza_odlocba") + "' || ana.odlocba || ')' END FROM analiza AS ana WHERE " + k.where ("ana.glavna");
}

String importQuery (const Scope& k)
{
    return "SELECT " + k.key ("g.id", OperationType::dataImport) + "g.opomba FROM glavna AS g WHERE " + k.where ("g.id");
}
} // namespace

bool Opravilo::LogDetails::reloadText()
{
    text = {};
    if (glavna < 0)
        return false;
    if (db == nullptr)
    {
        text = ".";
        return true;
    }
    reloadOpravila();
    const Scope k { id(), {} };

    if (has (OperationType::harvest))
        appendPart (harvestQuery (k));

    if (has (OperationType::wineCare))
        appendPart (wineCareQuery (k));

    for (const auto& t : kTreatments)
        if (has (t.type))
            appendPart (treatmentQuery (t.type, k));

    for (int type : kDocumentTypes)
        if (has (type))
        {
            appendPart (documentQuery (k, serijaFilter));
            break;
        }

    if (has (OperationType::bottling))
        appendPart (bottlingQuery (k));

    // A wine-care operation books movements too; its own part says what they were.
    if (has (OperationType::wineTransfer) && ! has (OperationType::wineCare))
        appendPart (transferQuery (k));

    if (has (OperationType::openingWine))
        appendPart (openingWineQuery (k));

    if (has (OperationType::goodsMove))
    {
        const auto goods = scalar (goodsQuery (k, serijaFilter), serijaFilter.isNotEmpty());
        if (goods.isNotEmpty())
            text << juce::translate ("log_prenos: ") << goods << "; ";
    }

    if (has (OperationType::repacking))
        text << scalar (repackingQuery (k), true);

    if (has (OperationType::loss))
        appendPart (lossQuery (k));

    if (has (OperationType::vesselChange))
        appendPart (vesselChangeQuery (k));

    // Entry 1 is the placeholder every declaration without a booking of its own points at.
    if (has (OperationType::declaration) && glavna > 1)
        appendPart (declarationQuery (k));

    if (has (OperationType::paymentReminder))
        appendPart (reminderQuery (k));

    // An analysis without a decision (never set: NULL) reads as one with an empty decision.
    if (has (OperationType::analysis))
        appendPart (analysisQuery (k));

    if (has (OperationType::dataImport))
        appendPart (importQuery (k));

    text = finished (text);
    return true;
}

String Opravilo::LogDetails::finished (String text)
{
    text = text.trim();
    if (text.endsWithChar (';'))
        text = text.dropLastCharacters (1);
    return text + ".";
}

namespace
{
// The kinds of part whose own rows tell that an entry is of the type; documents tell it by their
// table's presence rows instead (below).
const int kPartTypes[] = { OperationType::harvest,      OperationType::wineCare,      OperationType::sweetening,
                           OperationType::fining,       OperationType::yeasts,        OperationType::enzymes,
                           OperationType::protection,   OperationType::filtration,    OperationType::correction,
                           OperationType::stabilisation, OperationType::maceration,   OperationType::bottling,
                           OperationType::wineTransfer, OperationType::openingWine,   OperationType::goodsMove,
                           OperationType::repacking,    OperationType::loss,          OperationType::vesselChange,
                           OperationType::declaration,  OperationType::paymentReminder, OperationType::analysis };

// Every part of many entries, read in one statement and kept per entry and part in the order the
// statement gives them. Only the kinds the cache knows a table for take part: a missing table
// would fail the whole statement.
class EntryParts
{
public:
    explicit EntryParts (const Opravilo& cacheIn) : cache (cacheIn)
    {
        for (int type : kDocumentTypes)
            if (usable (type))
                documentTables.addIfNotAlreadyThere (tableOf (type));
        for (int type : kPartTypes)
            if (usable (type))
                presenceKind[type] = type;
        for (int type : kDocumentTypes)
            if (usable (type))
                presenceKind[type] = -1 - documentTables.indexOf (tableOf (type));
    }

    /** Finds which detail tables hold a row of an entry of `among` (an SQL condition on a
        "glavna" column, which may take in more entries than those asked for), so that the text
        statement joins only those: compiling a branch for each of some twenty tables costs more
        than reading a page of entries, most of whose kinds it has none of. Every table counts as
        holding rows until this has run, and when it fails. */
    void findTablesWithRows (SqlitetoXml& db, const std::function<String (const String&)>& among)
    {
        juce::StringArray tables;
        for (int type : kPartTypes)
            if (usable (type))
                tables.addIfNotAlreadyThere (tableOf (type));
        tables.addArray (documentTables);
        tables.removeDuplicates (false);
        juce::StringArray probes;
        for (int i = 0; i < tables.size(); ++i)
            probes.add ("SELECT " + String (i) + " WHERE EXISTS(SELECT 1 FROM " + tables[i] + " WHERE " + among ("glavna") + ")");
        if (probes.isEmpty())
            return;
        juce::StringArray found;
        if (db.sqlEachRow (probes.joinIntoString (" UNION ALL "),
                           [&] (const vindoro::SqlRow& row) { found.add (tables[(int) row.integer (0)]); }))
        {
            withRows = found;
            tablesKnown = true;
        }
    }

    /** One branch per kind of part, each row led by its entry, its part and its place, so that a
        part's rows are there exactly when the entry has rows in its table; empty without any. A
        kind whose table holds no row of the entries has no branch: it would give no rows. */
    String statement (const Scope& k, const String& serijaFilter, bool anyImport) const
    {
        juce::StringArray branches;
        const auto add = [&] (int type, const std::function<String()>& sql) {
            if (usable (type) && hasRows (tableOf (type)))
                branches.add ("SELECT * FROM (" + sql() + ")");
        };
        add (OperationType::harvest, [&] { return harvestQuery (k); });
        add (OperationType::wineCare, [&] { return wineCareQuery (k); });
        for (const auto& t : kTreatments)
            add (t.type, [&] { return treatmentQuery (t.type, k); });
        bool anyDocuments = false;
        for (int i = 0; i < documentTables.size(); ++i)
            if (hasRows (documentTables[i]))
            {
                // Whether an entry has documents, whatever the filter leaves of their text.
                branches.add ("SELECT glavna AS gid," + String (-1 - i) + " AS k,0 AS o1,0 AS o2,NULL AS x,NULL AS t FROM "
                              + documentTables[i] + " WHERE " + k.where ("glavna"));
                anyDocuments = true;
            }
        if (anyDocuments)
            branches.add ("SELECT * FROM (" + documentQuery (k, serijaFilter) + ")");
        add (OperationType::bottling, [&] { return bottlingQuery (k); });
        add (OperationType::wineTransfer, [&] { return transferPieces (k); });
        add (OperationType::openingWine, [&] { return openingWineQuery (k); });
        add (OperationType::goodsMove, [&] { return goodsPieces (k, serijaFilter); });
        add (OperationType::repacking, [&] { return repackingQuery (k); });
        add (OperationType::loss, [&] { return lossQuery (k); });
        add (OperationType::vesselChange, [&] { return vesselChangeQuery (k); });
        add (OperationType::declaration, [&] { return declarationQuery (k); });
        add (OperationType::paymentReminder, [&] { return reminderPieces (k); });
        add (OperationType::analysis, [&] { return analysisQuery (k); });
        if (anyImport && usable (OperationType::dataImport))
            branches.add ("SELECT * FROM (" + importQuery (k) + ")");
        if (branches.isEmpty())
            return {};
        return "SELECT 0 AS gid,0 AS k,0 AS o1,0 AS o2,NULL AS x,NULL AS t WHERE 0 UNION ALL " + branches.joinIntoString (" UNION ALL ")
               + " ORDER BY 1,2,3,4";
    }

    void read (SqlitetoXml& db, const String& sql)
    {
        // Stepped straight into the parts, without a row tree: the rows are only read. A read that
        // fails half-way leaves no parts, as a failed read always did.
        const bool read = db.sqlEachRow (sql, [this] (const vindoro::SqlRow& row) {
            // The columns by place: the parts name their text each in its own way.
            auto& part = parts[(int) row.integer (0)][(int) row.integer (1)];
            part.texts.add (row.text (5));
            part.last = row.text (4);
        });
        if (! read)
            parts.clear();
    }

    bool knowsImports() const { return cache.getIndex (OperationType::dataImport) >= 0; }

    bool has (int entry, int type) const
    {
        auto kind = presenceKind.find (type);
        return kind != presenceKind.end() && partOf (entry, kind->second) != nullptr;
    }

    String first (int entry, int kind) const
    {
        auto* part = partOf (entry, kind);
        return part != nullptr && ! part->texts.isEmpty() ? part->texts[0] : String();
    }

    /** The part's texts joined, leaving out the empty ones, as GROUP_CONCAT leaves out what is
        NULL and gives NULL for nothing at all. */
    String joined (int entry, int kind, const String& separator) const
    {
        juce::StringArray pieces;
        if (auto* part = partOf (entry, kind))
            for (const auto& piece : part->texts)
                if (piece.isNotEmpty())
                    pieces.add (piece);
        return pieces.joinIntoString (separator);
    }

    /** The extra column of the part's last row. */
    String last (int entry, int kind) const
    {
        auto* part = partOf (entry, kind);
        return part != nullptr ? part->last : String();
    }

private:
    struct Rows
    {
        juce::StringArray texts;
        String last; // the extra column of the last row
    };

    bool usable (int type) const
    {
        const int index = cache.getIndex (type);
        return index >= 0 && (type == OperationType::dataImport || cache.hasDetailTable (index));
    }

    String tableOf (int type) const { return cache.getTabela (cache.getIndex (type)); }

    bool hasRows (const String& table) const { return ! tablesKnown || withRows.contains (table); }

    const Rows* partOf (int entry, int kind) const
    {
        auto found = parts.find (entry);
        if (found == parts.end())
            return nullptr;
        auto part = found->second.find (kind);
        return part != found->second.end() ? &part->second : nullptr;
    }

    const Opravilo& cache;
    juce::StringArray documentTables;
    juce::StringArray withRows; // the tables holding rows of the entries, once known
    bool tablesKnown = false;
    std::map<int, int> presenceKind;           // type -> the kind of rows that tell an entry is of it
    std::map<int, std::map<int, Rows>> parts; // entry -> part -> its rows in order
};

// One entry's text from the parts read for it, in the order and words reloadText gives it.
String composeText (const Opravilo::LogDetails::Entry& e, const EntryParts& p)
{
    const int g = e.glavna;
    String text;
    const auto part = [&] (const String& value) { text << value << "; "; };
    if (e.opravilo == OperationType::dataImport)
    {
        if (p.knowsImports())
            part (p.first (g, OperationType::dataImport));
        return text;
    }
    if (p.has (g, OperationType::harvest))
        part (p.first (g, OperationType::harvest));
    if (p.has (g, OperationType::wineCare))
        part (p.first (g, OperationType::wineCare));
    for (const auto& t : kTreatments)
        if (p.has (g, t.type))
            part (p.first (g, t.type));
    for (int type : kDocumentTypes)
        if (p.has (g, type))
        {
            part (p.first (g, OperationType::invoice));
            break;
        }
    if (p.has (g, OperationType::bottling))
        part (p.first (g, OperationType::bottling));
    if (p.has (g, OperationType::wineTransfer) && ! p.has (g, OperationType::wineCare))
    {
        const auto pieces = p.joined (g, OperationType::wineTransfer, " ");
        part (pieces.isEmpty() ? String() : juce::translate ("log_pretok: ") + pieces);
    }
    if (p.has (g, OperationType::openingWine))
        part (p.first (g, OperationType::openingWine));
    if (p.has (g, OperationType::goodsMove))
    {
        const auto moved = p.joined (g, OperationType::goodsMove, ", ");
        if (moved.isNotEmpty())
            text << juce::translate ("log_prenos: ") << moved << "; ";
    }
    if (p.has (g, OperationType::repacking))
        text << p.first (g, OperationType::repacking);
    if (p.has (g, OperationType::loss))
        part (p.first (g, OperationType::loss));
    if (p.has (g, OperationType::vesselChange))
        part (p.first (g, OperationType::vesselChange));
    if (p.has (g, OperationType::declaration) && g > 1)
        part (p.first (g, OperationType::declaration));
    if (p.has (g, OperationType::paymentReminder))
    {
        const auto invoices = p.joined (g, OperationType::paymentReminder, ", ");
        const auto reminder = p.last (g, OperationType::paymentReminder);
        const bool whole = invoices.isNotEmpty() && reminder.isNotEmpty();
        part (whole ? juce::translate ("Opomin title") + " " + reminder + " " + juce::translate ("log_opomin_za_racune") + " " + invoices
                    : String());
    }
    if (p.has (g, OperationType::analysis))
        part (p.first (g, OperationType::analysis));
    return text;
}
} // namespace

std::map<int, String> Opravilo::LogDetails::textsOf (const std::vector<Entry>& entries, SqlitetoXml* db, const String& serijaFilter,
                                                     const String& entrySet)
{
    std::map<int, String> texts;
    juce::StringArray ids;
    for (const auto& e : entries)
        if (e.glavna >= 0)
            ids.add (String (e.glavna));
    auto* cache = Opravilo::getInstance();
    if (ids.isEmpty() || cache == nullptr || db == nullptr)
    {
        for (const auto& e : entries)
            texts[e.glavna] = e.glavna < 0 ? String() : String (".");
        return texts;
    }
    // A long set is selected once for the whole statement instead of once in every part.
    const String with = entrySet.isNotEmpty() ? "WITH entryset(id) AS MATERIALIZED (" + entrySet + ") " : String();
    const Scope k { {}, entrySet.isNotEmpty() ? String ("(SELECT id FROM entryset)") : "(" + ids.joinIntoString (",") + ")" };

    bool anyImport = false;
    for (const auto& e : entries)
        anyImport = anyImport || e.opravilo == OperationType::dataImport;

    EntryParts parts (*cache);
    // The tables are probed over the range of the entries' ids, one step into each table's index,
    // rather than for every id in every table (a vessel's journal of hundreds of entries would take
    // longer to probe than to read); entries in the range that were not asked for may add a
    // table, never leave one out.
    int lowest = std::numeric_limits<int>::max(), highest = -1;
    for (const auto& e : entries)
        if (e.glavna >= 0)
        {
            lowest = juce::jmin (lowest, e.glavna);
            highest = juce::jmax (highest, e.glavna);
        }
    parts.findTablesWithRows (*db, [&] (const String& column) { return column + " BETWEEN " + String (lowest) + " AND " + String (highest); });
    if (const auto sql = parts.statement (k, serijaFilter, anyImport); sql.isNotEmpty())
        parts.read (*db, with + sql);

    for (const auto& e : entries)
        texts[e.glavna] = e.glavna < 0 ? String() : finished (composeText (e, parts));
    return texts;
}
