/*
 * Builds the SQL of four sales and delivery reports, then replaces the money it returns with
 * figures from each document's totals. The texts of query(), conditions() and tail() belong
 * together only for the same Report value, and fillAmounts() needs that value too, since it finds
 * documents and lines by the id columns the SELECT carries. listsItems() decides throughout
 * whether a row stands for an invoice or for one line, and issued() which document kinds are
 * selected.
 */
#include "reports/SalesReportQueries.h"

#include "invoices/StoredDocumentTotals.h"
#include "invoices/VatDateCondition.h"
#include "reports/TaxFileQueries.h"

namespace salesreports
{
namespace
{
constexpr int kIssuedInvoice = 0, kIssuedCorrective = 2;
constexpr int kReceivedInvoice = 10, kReceivedCorrective = 12;
constexpr int kTransferNote = 6;
constexpr int kIssuedStatus = 30;
constexpr int kBottleArticle = 2;
// The party and the article of id 1 are the stand-ins "none" of the pickers.
constexpr int kNoPick = 1;

juce::String n (int value)
{
    return juce::String (value);
}

// One item's net amount, rounded to cents before anything sums it; its VAT, rounded likewise.
const char* const kNet = "ROUND(p.kolicina*p.cena*(1.0-r.popust*1e-2)*(1.0-p.popust*1e-2)+1e-12,2)";

// VAT is taken from the net already rounded: 3 pieces at 1.99 less 10 % are 5.373, so 5.37, and 22
// % of that is 1.1814, so 1.18. The added 1e-12 lifts a positive half cent that a double holds
// slightly too low.
juce::String vatOfNet()
{
    return "ROUND(" + juce::String (kNet) + "*ddv.stopnja*1e-2+1e-12,2)";
}

// One row stands for a whole invoice, so the article columns come from just one of its lines. The
// article's own rate is named addv here because ddv is the VAT sum.
juce::String partyQuery (bool supplier)
{
    // The supplier's text closes the VAT sum with a blank inside; both sum the same.
    return "SELECT  ' ' || r.leto || ' ' AS leto,r.oznaka AS oznaka,s.ime AS kupec,"
           + juce::String (supplier ? "r.datumprejeto" : "r.datumopravila") + " AS datum,SUM(" + vatOfNet()
           + (supplier ? "  ) AS ddv," : ")  AS ddv,") + "SUM(" + kNet + ") AS znesek,SUM(" + vatOfNet() + " + " + kNet
           + ") AS skupaj,r.placanavrednost AS placano,a.id AS id,a.link AS link,a.link2 AS link2,a.ddv AS addv,a.enota AS enota,"
             "a.parent AS parent,a.tip AS tip,a.active AS active,r.id AS " + juce::String (vindoro::taxfiles::kDocumentColumn)
           + " FROM postavka AS p  LEFT JOIN artikel AS a ON a.id=p.artikel "
             "LEFT JOIN serija AS ser ON ser.id=a.link LEFT JOIN racun AS r ON r.id=p.racun  LEFT JOIN racunstatus AS rs ON rs.id=r.status  "
             "LEFT JOIN stranka AS s ON s.id=r.kupecracun LEFT JOIN ddv ON ddv.id=p.ddv";
}

// The date is chosen by document kind inside the SQL, which lets one text serve both item reports.
juce::String itemQuery()
{
    // A transfer note carries no price: its money columns stay empty.
    const auto unlessTransfer = [] (const juce::String& value)
    { return "CASE WHEN r.tip IN (" + n (kTransferNote) + ") THEN  '' ELSE  " + value; };
    // unlessTransfer() leaves its CASE open, so each use must be followed by END. The lot is
    // joined with ||, which gives NULL as soon as one part is NULL.
    return "SELECT  r.leto AS leto,r.oznaka AS oznaka,s.ime AS kupec,CASE WHEN r.tip IN (" + n (kIssuedInvoice) + ","
           + n (kIssuedCorrective) + ") THEN     r.datumopravila  WHEN r.tip IN (" + n (kReceivedInvoice) + "," + n (kReceivedCorrective)
           + ") THEN     r.datumprejeto  ELSE     r.datum   END AS datum,a.ime AS aime,CASE WHEN a.tip=" + n (kBottleArticle)
           + " THEN sor.sorta || ', ' || m.volumen || e.oznaka || ', ' || ser.letnik || '-' || ser.oznaka || ', ' || k.oznaka ELSE '' END AS lot,"
             "CASE WHEN r.tip IN (" + n (kTransferNote) + ") THEN   '' ELSE   ROUND(p.cena*(1.0-r.popust*1e-2)*(1.0-p.popust*1e-2)+1e-12,2) END AS cena,"
             "p.kolicina AS stevilo,p.kolicina * m.volumen * e.SI * 1e3 AS volumen,"
           + unlessTransfer (vatOfNet()) + "  END AS ddv," + unlessTransfer (kNet) + " END AS znesek,"
           + unlessTransfer (vatOfNet() + " + " + kNet)
           + " END AS skupaj,'RacunStatus_' || rs.ime AS rstatus,a.id AS id,a.link AS link,a.link2 AS link2,a.ddv AS ddv,a.enota AS enota,"
             "a.parent AS parent,a.tip AS tip,a.active AS active,r.id AS " + juce::String (vindoro::taxfiles::kDocumentColumn)
           + ",p.id AS " + vindoro::taxfiles::kLineColumn + " FROM postavka AS p  LEFT JOIN artikel AS a ON a.id=p.artikel "
             "LEFT JOIN serija AS ser ON ser.id=a.link LEFT JOIN sorta AS sor ON sor.id=ser.sorta LEFT JOIN model AS m ON m.id=ser.model "
             "LEFT JOIN enota AS e ON e.id=m.enota LEFT JOIN kvaliteta AS k ON k.id=ser.kvaliteta LEFT JOIN racun AS r ON r.id=p.racun  "
             "LEFT JOIN racunstatus AS rs ON rs.id=r.status  LEFT JOIN stranka AS s ON s.id=r.kupecracun LEFT JOIN ddv ON ddv.id=p.ddv";
}

bool issued (Report report)
{
    return report == Report::byCustomer || report == Report::itemSales;
}
} // namespace

// A new Report value has to be placed here, in issued() and in query(): these three settle its row
// shape, document kinds and SELECT.
bool listsItems (Report report)
{
    return report == Report::itemSales || report == Report::itemDeliveries;
}

const juce::String& query (Report report)
{
    // All three texts are built on the first call, whichever report asks, and the returned
    // reference stays valid afterwards.
    static const juce::String customer = partyQuery (false), supplier = partyQuery (true), items = itemQuery();
    switch (report)
    {
        case Report::byCustomer: return customer;
        case Report::bySupplier: return supplier;
        case Report::itemSales:
        case Report::itemDeliveries: break;
    }
    return items;
}

juce::StringArray conditions (Report report, const juce::String& startDate, const juce::String& endDate, const Picks& picks)
{
    juce::StringArray list;
    list.add ("r.status>=" + n (kIssuedStatus));
    list.add (issued (report) ? "r.tip IN (" + n (kIssuedInvoice) + "," + n (kIssuedCorrective) + ")"
                              : "r.tip IN (" + n (kReceivedInvoice) + "," + n (kReceivedCorrective) + ")");
    // This also drops lines without an article, whose a.tip is NULL after the LEFT JOIN.
    if (listsItems (report))
        list.add ("a.tip IN (" + n (kBottleArticle) + ")");
    if (startDate.isNotEmpty())
        list.add (getSqlDatumDDV (">=", startDate, "r"));
    // The end is exclusive and the start inclusive, so a whole January runs from 1 January to 1
    // February.
    if (endDate.isNotEmpty())
        list.add (getSqlDatumDDV ("<", endDate, "r"));
    // Both -1 and 1 fail this test and leave the report open to every party.
    if (picks.party > kNoPick)
        list.add ("r.kupecracun=" + n (picks.party));
    // Batch 14 with article 9 adds only a.link=14; batch 1 with article 9 adds a.id=9.
    if (listsItems (report))
    {
        // A batch names its bottles more narrowly than one article of them: it wins.
        if (picks.batch > kNoPick)
            list.add ("a.link=" + n (picks.batch));
        else if (picks.article > kNoPick)
            list.add ("a.id=" + n (picks.article));
    }
    return list;
}

juce::String tail (Report report, const juce::String& limit)
{
    // Only the grouped form puts a blank before limit, so a limit for the item reports must bring
    // its own. Without GROUP BY the sums would fold all invoices into one row. The item order uses
    // the SELECT's datum, the date chosen by kind.
    return listsItems (report) ? " ORDER BY datum" + limit : " GROUP BY r.id " + limit;
}

bool fillAmounts (SqlitetoXml& query, Report report, juce::XmlElement* data)
{
    namespace tf = vindoro::taxfiles;
    // Nothing to fill counts as success; false is kept for totals that could not be read.
    if (data == nullptr)
        return true;
    // Fetched once for the whole tree, so the loop below only looks documents up.
    const auto documents = tf::documentAmounts (query, data);
    if (! documents.has_value())
    {
        // The query's own per-line sums are no document's totals: no row stays to show them.
        data->deleteAllChildElements();
        return false;
    }
    for (auto* row : data->getChildIterator())
    {
        const auto found = documents->find (row->getIntAttribute (tf::kDocumentColumn, -1));
        // Without the transfer note test, its blank money cells would be filled with numbers. A
        // row whose document is not found is left as the query gave it.
        if (found == documents->end() || found->second.tip == kTransferNote)
            continue;
        if (listsItems (report))
        {
            if (const auto share = found->second.shareOf (row->getIntAttribute (tf::kLineColumn, -1)))
            {
                row->setAttribute ("znesek", share->osnova.toSql());
                // The gross is added from the same share as the net, so the row's difference is
                // exactly that line's VAT.
                row->setAttribute ("skupaj", (share->osnova + share->ddv).toSql());
            }
            // Keeps the whole document's totals from being written over a single item's share.
            continue;
        }
        const auto& totals = found->second.totals;
        row->setAttribute ("znesek", totals.vsotaPopust.toSql());
        row->setAttribute ("ddv", totals.ddvPopust.toSql());
        // The gross comes from finalAmount(), not from adding the two cells above.
        row->setAttribute ("skupaj", vindoro::finalAmount (totals).toSql());
    }
    return true;
}
} // namespace salesreports
