#include "accounts/QuickPaymentTable.h"

#include "accounts/InvoiceList.h"
#include "core/DateTime.h"
#include "core/Log.h"
#include "db/DbTransaction.h"
#include "db/SQLtoXml.h"
#include "invoices/DocumentSaving.h"
#include "invoices/DocumentState.h"
#include "invoices/RacunPayment.h"
#include "invoices/RacunPlacajBanka.h"

namespace vindoro::QuickPaymentTable
{
namespace
{
constexpr const char* kSource = "QuickPaymentTable::save";
constexpr int kFirstIssuedStatus = 30;
constexpr int kCancelled = DocumentState::kCancelledStatus;

juce::String buildQuery()
{
    return "SELECT r.id AS id,r.glavna AS glavna,r.tip AS tip,r.kupecracun AS kupecracun,r.status AS status,"
           "pp.oznakapp AS oznakapp,b.oznaka AS Blagajna,r.leto AS Leto,r.zaporedna AS Zaporedna,r.oznaka AS oznaka,"
           "r.datum AS Datum,s1.ime AS Kupec,"
           + InvoiceList::skupajExpression()
           + " AS Skupaj,r.placanavrednost AS Placano,r.datumplacila AS DatumPlacila,r.sklic AS sklic,"
             "drzava.id AS drzavaid,drzava.eu AS drzavaeu,"
             "CASE WHEN r.tip IN (0,2) THEN r.datumopravila ELSE r.datumprejeto END AS datumddv,"
             "0 AS placaj,r.placanavrednost AS PlacanoBackup,r.datumplacila AS DatumPlacilaBackup,"
             "r.seznamplacil AS seznamplacil,"
           + racunPaymentStampSql() + " AS paymentStamp FROM racun AS r "
             "LEFT JOIN blagajna AS b ON b.id=r.blagajna LEFT JOIN stranka AS s1 ON s1.id=r.kupecracun "
             "LEFT JOIN fubprem AS pp ON pp.id=r.fubprem LEFT JOIN drzava ON drzava.id=s1.drzava";
}

bool nonZero (Amount a)
{
    return ! a.isZero();
}

juce::String withLabel (const char* key, const Change& c)
{
    return TRANS (key) + ": " + c.oznaka;
}

bool wrongSign (const Change& c)
{
    return c.novo.isNegative() == (RacunPlacaj::direction (c.tip) > 0);
}

/** What the stored invoice owes, as the payment dialog and the bank statements pay it. */
Amount amountDue (SqlitetoXml& db, int id, int tip)
{
    RacunRecord record;
    record.id = id;
    record.tip = tip;
    return RacunPlacaj::getZaPlacat (record, &db);
}

/** The key of what was written to the invoice's payments since the row was loaded (recorded or
    taken back, by what is paid now against what the row loaded), or null when its payment stamp
    is still the one loaded (a row loaded without one counts as written). */
const char* paymentsWrittenSince (SqlitetoXml& db, const Change& c)
{
    auto tree = db.sqlFetch ("SELECT status,placanavrednost," + racunPaymentStampSql() + " AS paymentStamp FROM racun AS r WHERE r.id=?",
                             { c.id });
    auto* data = tree != nullptr ? tree->getChildByName ("DATA") : nullptr;
    const auto* row = data != nullptr ? data->getFirstChildElement() : nullptr;
    if (row == nullptr)
        return changedMeanwhile::kGone;
    if (c.paymentStamp.isNotEmpty() && row->getStringAttribute ("paymentStamp") == c.paymentStamp)
        return nullptr;
    if (row->getIntAttribute ("status") == kCancelled)
        return changedMeanwhile::kCancelled;
    return changedMeanwhile::paymentChange (c.staro, Amount::fromColumn (*row, "placanavrednost"));
}
} // namespace

const juce::String& queryText()
{
    static const juce::String text = buildQuery();
    return text;
}

void showAmountsDue (SqlitetoXml& db, juce::XmlElement* data)
{
    if (data == nullptr)
        return;
    for (auto* row : data->getChildIterator())
        if (row->getIntAttribute ("id", 0) >= 1)
            row->setAttribute ("Skupaj", amountDue (db, row->getIntAttribute ("id"), row->getIntAttribute ("tip")).toSql());
}

juce::String whereSuffix (const juce::Array<int>& ids)
{
    if (ids.isEmpty())
        return " WHERE 0";
    if (ids.size() == 1)
        return " WHERE r.id=" + juce::String (ids[0]);
    juce::StringArray parts;
    for (int id : ids)
        parts.add (juce::String (id));
    return " WHERE r.id IN (" + parts.joinIntoString (",") + ")";
}

juce::Array<int> chosenIds (const juce::XmlElement* data, const juce::Array<int>& selected)
{
    juce::Array<int> ids;
    if (data == nullptr)
        return ids;
    juce::Array<const juce::XmlElement*> rows;
    for (auto* row : data->getChildIterator())
        rows.add (row);
    for (int i = rows.size(); --i >= 0;)
    {
        if (! selected.isEmpty() && ! selected.contains (i))
            continue;
        const int id = rows[i]->getIntAttribute ("id", 0);
        if (id >= 1)
            ids.add (id);
    }
    return ids;
}

std::vector<Change> changesOf (const juce::XmlElement* data)
{
    std::vector<Change> changes;
    if (data == nullptr)
        return changes;
    juce::Array<const juce::XmlElement*> rows;
    for (auto* row : data->getChildIterator())
        rows.add (row);
    for (int i = rows.size(); --i >= 0;)
    {
        const auto& row = *rows[i];
        if (SQLtoXml::isDeleted (&row) || ! SQLtoXml::isModified (&row))
            continue;
        Change c;
        c.id = row.getIntAttribute ("id", 0);
        c.tip = row.getIntAttribute ("tip", 0);
        c.oznaka = row.getStringAttribute ("oznaka");
        c.skupaj = Amount::fromColumn (row, "Skupaj");
        c.seznamplacil = row.getStringAttribute ("seznamplacil");
        c.datumPlacilaBackup = row.getStringAttribute ("DatumPlacilaBackup");
        c.staro = Amount::fromColumn (row, "PlacanoBackup");
        c.wholeDue = row.getIntAttribute ("placaj", 0) == 1;
        c.novo = c.wholeDue ? c.skupaj : Amount::fromColumn (row, "Placano");
        c.datumPlacila = row.getStringAttribute ("DatumPlacila");
        c.paymentStamp = row.getStringAttribute ("paymentStamp");
        changes.push_back (c);
    }
    return changes;
}

std::optional<juce::String> paymentDate (const juce::String& typed)
{
    const auto text = typed.trim();
    DateTime d;
    if (text.isEmpty())
        d.dateOnly = true;   // nothing typed: paid today
    else if (DateTime::isValidText (text))
    {
        d = text;
        // A day the calendar lacks ("2024-02-31") reads as now: the written day must come back.
        if (d.time.formatted ("%Y-%m-%d") != text.substring (0, 10))
            return std::nullopt;
    }
    else
        return std::nullopt;
    return d.toString();
}

Outcome save (SQLtoXml& db, const std::vector<Change>& typed)
{
    Outcome out;
    auto refuse = [&out] (const juce::String& why)
    {
        vlog (kSource, "ERROR: " + why);
        out = {};
        out.error = why;
        return out;
    };

    // What was typed is checked before the write lock is taken.
    for (const auto& c : typed)
    {
        if (! c.wholeDue && ! nonZero (c.novo))
            continue;
        if (! paymentDate (c.datumPlacila).has_value())
            return refuse (withLabel (kBadDate, c));
        if (! c.wholeDue && wrongSign (c))
            return refuse (withLabel (kWrongSign, c));
    }

    db.addTable ("racun");
    DbTransaction booking;
    if (! booking.isActive())
        return refuse (TRANS (kPaymentFailed) + " " + booking.getLastError());
    auto stop = [&] (const juce::String& why)
    {
        booking.rollback();
        return refuse (why);
    };
    // Every stored invoice is checked under the write lock before the first write, so a refusal
    // changes no invoice; a whole invoice paid pays what it owes as stored now. A row typed against
    // payments written since (a payment recorded or taken back elsewhere) is left out and named:
    // taking back what it loaded and booking what it typed would book over that payment.
    std::vector<Change> changes;
    for (auto c : typed)
    {
        if (c.wholeDue || nonZero (c.novo) || nonZero (c.staro))
            if (const auto* why = paymentsWrittenSince (db, c))
            {
                vlog (kSource, "racun " + juce::String (c.id) + ": " + why);
                out.changedMeanwhile.add (withLabel (why, c));
                continue;
            }
        if (c.wholeDue)
            c.novo = amountDue (db, c.id, c.tip);
        changes.push_back (c);
        if (! nonZero (c.novo) && ! nonZero (c.staro))
            continue;
        const auto status = db.sqlQueryInt ("SELECT status FROM racun WHERE id=" + juce::String (c.id));
        if (! db.ok || status < kFirstIssuedStatus)
            return stop (withLabel (kNotIssued, c));
        if (nonZero (c.novo) && wrongSign (c))
            return stop (withLabel (kWrongSign, c));
        // The old payment is taken back whole and the new one booked: what linked bank entries
        // paid must stay covered, or they would stay linked to a payment no longer there.
        if (nonZero (c.staro))
            if (const auto why = RacunPlacajBanka::whyTakenBackFromEntries (db, c.id, c.tip, c.novo); why.isNotEmpty())
                return stop (why + " (" + c.oznaka + ")");
    }
    for (const auto& c : changes)
    {
        juce::String error;
        if (! applyPaymentChange (db, c, error))
            return stop (error);
        ++out.changed;
    }
    if (! booking.commit())
        return refuse (TRANS (kPaymentFailed) + " " + booking.getLastError());
    vlog (kSource, "nasel " + juce::String (out.changed) + " sprememb.");
    out.ok = true;
    return out;
}

bool applyPaymentChange (SQLtoXml& db, const Change& change, juce::String& error)
{
    // The payment operations book on the shared connection, each as a savepoint of the caller's
    // transaction, so one refused row takes every row of the Save back.
    juce::ignoreUnused (db);
    if (! nonZero (change.staro) && ! nonZero (change.novo))
        return true;   // nothing paid before or after: nothing to book
    RacunRecord record;
    record.id = change.id;
    record.tip = change.tip;
    record.oznaka = change.oznaka;
    record.skupaj = change.skupaj;
    record.seznamplacil = change.seznamplacil;
    record.datumplacila = change.datumPlacilaBackup;
    if (nonZero (change.staro))
    {
        const auto back = RacunPlacaj::zbrisiPlacajRacun (record, change.staro.toDouble());
        if (! back.ok)
        {
            error = back.error + ": " + change.oznaka;
            return false;
        }
    }
    if (nonZero (change.novo))
    {
        record.datumplacila = paymentDate (change.datumPlacila).value_or (juce::String());
        record.opombaplacila = {};
        const auto paid = RacunPlacaj::placajRacun (record, change.novo.toDouble());
        if (! paid.ok)
        {
            error = paid.error + ": " + change.oznaka;
            return false;
        }
    }
    return true;
}
} // namespace vindoro::QuickPaymentTable
