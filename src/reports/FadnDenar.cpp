#include "reports/FadnDenar.h"

#include "invoices/VatDateCondition.h"
#include "reports/TaxFileQueries.h"

namespace
{
constexpr int kIssued = 0;
constexpr int kIssuedCorrective = 2;
constexpr int kReceived = 10;
constexpr int kReceivedCorrective = 12;
constexpr int kBottledWine = 2;
constexpr int kNotBottledWine = 2;
constexpr int kLowestIssuedStatus = 30;

juce::String n (int value)
{
    return juce::String (value);
}
} // namespace

const juce::String& FadnDenar::queryText()
{
    static const juce::String text = [] {
        const auto issued = n (kIssued) + "," + n (kIssuedCorrective);
        // Receipt and expense are only placeholders here: fillAmounts writes every line's from its
        // document's totals, so the SQL computes no per-line gross that would be thrown away.
        return "SELECT 0 AS _rownumber_, r.id * 1000 + p.id AS pridx,r.id AS rid,p.id AS pid,r.tip AS rtip,r.oznaka AS oznaka,"
               "CASE WHEN r.tip IN (" + issued + ") THEN     r.datumopravila  ELSE     r.datumprejeto  END AS datum,p.opis AS opis,"
               "CASE WHEN artikel.tip=" + n (kBottledWine) + " THEN sorta.tip ELSE " + n (kNotBottledWine)
               + " END AS vrstavina,d.stopnja AS ddv,p.kolicina AS kolicina,p.enota AS em,0.0 AS prejemek,0.0 AS izdatek,"
                 "0 AS razlika,p.tip AS dejavnost FROM postavka AS p  LEFT JOIN racun AS r ON r.id=p.racun "
                 "LEFT JOIN ddv AS d ON d.id=p.ddv LEFT JOIN artikel ON artikel.id=p.artikel LEFT JOIN serija ON serija.id=artikel.link "
                 "LEFT JOIN sorta ON sorta.id=serija.sorta";
    }();
    return text;
}

juce::String FadnDenar::conditions (juce::StringArray list, const juce::String& startDate, const juce::String& endDate,
                                    const juce::String& limitText)
{
    list.add ("r.status>=" + n (kLowestIssuedStatus));
    list.add ("r.tip IN (" + n (kIssued) + "," + n (kIssuedCorrective) + "," + n (kReceived) + "," + n (kReceivedCorrective) + ")");
    if (startDate.isNotEmpty())
        list.add (getSqlDatumDDV (">=", startDate, "r"));
    if (endDate.isNotEmpty())
        list.add (getSqlDatumDDV ("<", endDate, "r"));
    return list.joinIntoString (" AND ") + " ORDER BY datum" + limitText;
}

bool FadnDenar::fillAmounts (SqlitetoXml& query, juce::XmlElement* data)
{
    if (data == nullptr)
        return true;
    const auto documents = vindoro::taxfiles::documentAmounts (query, data, "rid");
    if (! documents.has_value())
    {
        data->deleteAllChildElements();
        return false;
    }
    // Named once: a name made from text per row is looked up in JUCE's locked pool each time.
    static const juce::Identifier receipt ("prejemek"), expense ("izdatek"), document ("rid"), line ("pid");
    for (auto* row : data->getChildIterator())
    {
        const auto found = documents->find (row->getIntAttribute (document, -1));
        const auto share = found != documents->end() ? found->second.shareOf (row->getIntAttribute (line, -1)) : std::nullopt;
        if (! share.has_value())
        {
            // The totals' read failed (it gives no documents then): nothing of the tree is sure.
            data->deleteAllChildElements();
            return false;
        }
        const bool issued = found->second.tip == kIssued || found->second.tip == kIssuedCorrective;
        row->setAttribute (issued ? receipt : expense, (share->osnova + share->ddv).toSql());
    }
    return true;
}
