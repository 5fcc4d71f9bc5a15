#include "fiscal/CashReportQuery.h"

#include "core/DateTime.h"
#include "core/Log.h"
#include "db/SqlitetoXml.h"
#include "fiscal/PremiseRegister.h"

namespace cashreport
{
namespace
{
constexpr int kIssued = 30;

DocumentTotalsSource& totalsSource()
{
    static DocumentTotalsSource source;
    return source;
}

juce::String buildQueryText()
{
    juce::String q;
    q << "SELECT pp.oznakapp AS oznakapp,b.oznaka AS Blagajna,r.leto AS Leto,r.zaporedna AS Zaporedna,r.oznaka AS oznakaracuna,"
         "r.dobavnica AS Dobavnica,r.datum AS Datum,r.datumopravila AS DatumOpr,r.datumvalute AS Rok,r.datumprejeto AS datumprejeto,"
         "s3.ime AS Avtor,s1.ime AS Kupec,s2.ime AS Naslov,nd.oznaka AS Dostava,np.oznaka AS Placilo,r.popust AS Popust,";
    // The amounts are each invoice's own totals, written after the rows are read (fillExactTotals):
    // summed here, every line of every year would be grouped before the period applies.
    q << "NULL AS DDV,NULL AS Znesek,NULL AS Skupaj,";
    // The id is the last column: the exact totals are matched to their rows by it.
    q << "r.placanavrednost AS Placano,r.datumplacila AS DatumPlacila,r.sklic AS sklic,r.kopija AS kopija,r.id AS id FROM racun AS r ";
    q << " LEFT JOIN blagajna AS b ON b.id=r.blagajna LEFT JOIN stranka AS s3 ON s3.id=r.avtor LEFT JOIN stranka AS s1 ON s1.id=r.kupecracun "
         "LEFT JOIN stranka AS s2 ON s2.id=r.kupecdostava LEFT JOIN nacindostave AS nd ON nd.id=r.nacindostave "
         "LEFT JOIN nacinplacila AS np ON np.id=r.nacinplacila LEFT JOIN fubprem AS pp ON pp.id=r.fubprem";
    return q;
}

juce::String dayShown (const juce::String& text, bool endOfPeriod)
{
    DateTime moment;
    moment = text;
    // A period ending at midnight holds nothing of that day: its last day is the one before.
    if (endOfPeriod && text.endsWith ("00:00:00"))
        moment = moment.toSqlPreviousDayStart();
    return moment.time.formatted (TRANS ("%Y-%m-%d"));
}
} // namespace

void setDocumentTotalsSource (DocumentTotalsSource source)
{
    totalsSource() = std::move (source);
}

const juce::String& queryText()
{
    static const juce::String text = buildQueryText();
    return text;
}

void fillExactTotals (juce::XmlElement* data, SqlitetoXml& db)
{
    if (data == nullptr || ! totalsSource())
        return;
    juce::Array<int> ids;
    for (auto* row : data->getChildIterator())
        ids.add (row->getIntAttribute ("id"));
    if (ids.isEmpty())
        return;
    const auto totals = totalsSource() (db, ids);
    for (auto* row : data->getChildIterator())
        if (auto found = totals.find (row->getIntAttribute ("id")); found != totals.end())
        {
            row->setAttribute ("DDV", found->second.ddv.toSql());
            row->setAttribute ("Znesek", found->second.znesek.toSql());
            row->setAttribute ("Skupaj", found->second.skupaj.toSql());
        }
}

bool sumStored (Conditions& conditions, SqlitetoXml& db, Sums& sums)
{
    // The whole period, whatever the tab's own row limit.
    auto where = conditions.getPogoj();
    const auto limit = conditions.getLimit();
    if (limit.isNotEmpty() && where.endsWith (limit))
        where = where.dropLastCharacters (limit.length());
    auto rows = db.sqlFetch (queryText() + " WHERE " + where);
    if (rows == nullptr) // a failed read; no rows still come as an empty result
        return false;
    auto* data = rows->getChildByName ("DATA");
    fillExactTotals (data, db);
    if (data != nullptr)
        for (auto* row : data->getChildIterator())
        {
            sums.total += vindoro::Amount::fromColumn (*row, "Skupaj");
            sums.paid += vindoro::Amount::fromColumn (*row, "Placano");
        }
    return true;
}

juce::String paymentMethodText (int method)
{
    static const char* const keys[] = { "NP_Cek", "NP_Gotovina", "NP_Kartica", "NP_Ziro", "NP_TRR", "NP_ERacun", "NP_Kompenzacija" };
    return method >= 1 && method <= 7 ? TRANS (keys[method - 1]) : juce::String();
}

Conditions::Conditions (int method, int p, int r) : paymentMethod (method), premise (p), cashRegister (r) {}

void Conditions::setStartDate (const juce::String& text)
{
    addCondition ("r.datum>='" + SqlitetoXml::sqlEscapeQuotes (text) + "'");
    startDate = text;
}

void Conditions::setEndDate (const juce::String& text)
{
    addCondition ("r.datum<'" + SqlitetoXml::sqlEscapeQuotes (text) + "'");
    endDate = text;
}

juce::String Conditions::getPogoj()
{
    // Added to a copy: the period's conditions stay as the closing window set them.
    juce::StringArray all (pogoji);
    all.add ("r.status>=" + juce::String (kIssued));
    if (paymentMethod >= 1 && paymentMethod <= 7)
        all.add ("r.nacinplacila IN (" + juce::String (paymentMethod) + ")");
    if (cashRegister > 0)
        all.add ("r.blagajna=" + juce::String (cashRegister));
    if (premise > 0) // the invoices of every version of the premise's label
        all.add ("r.fubprem IN " + premises::versionsOf (juce::String (premise)));
    all.add ("r.tip IN (0,2)");
    return all.joinIntoString (" AND ") + " ORDER BY r.leto,r.zaporedna" + getLimit();
}

juce::String Conditions::caption() const
{
    juce::String text;
    const auto method = paymentMethodText (paymentMethod);
    if (paymentMethod < 1 || paymentMethod > 7)
        text = TRANS ("PregledCashReport_Fakture");
    else
        text = TRANS (paymentMethod <= 3 ? "PregledCashReport_Blagajna" : "PregledCashReport_Fakture") + " (" + method + ")";
    return text + TRANS ("Porocilo_od") + dayShown (startDate, false) + TRANS ("Porocilo_do") + dayShown (endDate, true);
}
} // namespace cashreport
