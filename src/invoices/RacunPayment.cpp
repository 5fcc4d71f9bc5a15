#include "invoices/RacunPayment.h"

#include "core/DateTime.h"
#include "core/Log.h"
#include "core/TextHelpers.h"
#include "db/DbTransaction.h"
#include "db/SQLtoXml.h"
#include "invoices/DocumentState.h"
#include "invoices/StoredDocumentTotals.h"
#include "partners/OwnCompany.h"

#include <functional>

using vindoro::Amount;
using vindoro::vlog;

namespace
{
constexpr int kCancelled = DocumentState::kCancelledStatus;
constexpr int kTransferNote = 6;

std::unique_ptr<juce::XmlElement> onlyRow (SqlitetoXml& db, const juce::String& sql, const std::vector<BoundValue>& values, int* rows)
{
    auto tree = db.sqlFetch (sql, values);
    auto* data = tree != nullptr ? tree->getChildByName ("DATA") : nullptr;
    *rows = data != nullptr ? data->getNumChildElements() : 0;
    if (*rows != 1)
        return nullptr;
    return std::make_unique<juce::XmlElement> (*data->getFirstChildElement());
}

/** The amount a caller typed or computed, brought to the cent by the rule of the number texts. */

juce::String separatorIfAny (const juce::String& list) { return list.isEmpty() ? juce::String() : juce::String ("\n"); }

/** The refusals every recording and reversal shares, before anything is read for the computation:
    an id and a signed, non-zero amount, one stored row of an issued document; a recording also
    refuses a cancelled one. */
std::unique_ptr<juce::XmlElement> checkedRow (RacunRecord& racun, Amount amount, SqlitetoXml& db, bool reversal, juce::String& error)
{
    if (racun.id < 1)
    {
        error = TRANS ("Racun ni izbran");
        return nullptr;
    }
    if (! RacunPlacaj::signedAsKind (racun.tip, amount))
    {
        error = TRANS ("Znesek za placilo ni podan");
        return nullptr;
    }
    int rows = 0;
    auto row = onlyRow (db, "SELECT status,placanavrednost,seznamplacil,oznaka FROM racun WHERE id=?", { racun.id }, &rows);
    if (row == nullptr)
    {
        error = TRANS ("placilu ustreza vec racunov");
        return nullptr;
    }
    const int status = row->getIntAttribute ("status");
    // A cancelled or not yet issued document owes nothing: a payment on it would stay unnoticed.
    // What a cancelled one was paid before it was cancelled still goes back (to be paid on the
    // document issued in its place); the reversal leaves it cancelled.
    if (status == kCancelled && ! reversal)
    {
        error = TRANS ("Racun je storniran");
        return nullptr;
    }
    if (status < 30 && status != kCancelled)
    {
        error = TRANS ("Racun ni izdan");
        return nullptr;
    }
    racun.status = status;
    racun.placanavrednost = Amount::fromColumn (*row, "placanavrednost");
    racun.seznamplacil = row->getStringAttribute ("seznamplacil");
    racun.oznaka = row->getStringAttribute ("oznaka");
    return row;
}

bool writePayment (SqlitetoXml& db, const RacunRecord& racun, Amount paid)
{
    return db.sqlQueryNA ("UPDATE racun SET seznamplacil=?,placanavrednost=?,datumplacila=?,opombaplacila=?,status=? WHERE id=?",
                          { racun.seznamplacil, paid, racun.datumplacila, racun.opombaplacila, racun.status, racun.id })
           && db.sqlQueryInt ("SELECT changes()") == 1;
}

/** What one change of the paid amount leaves: the new paid amount and the status the
    confirmation names, or the refusal that stops it before anything is written. */
struct PaymentChange
{
    juce::String refusal;
    Amount newPaid;
    const char* statusKey = "";
};

/** A recording and its reversal book the same way: in one transaction, the row checked against the
    stored one first, then `change` writes the list line and the status into `racun`, then one
    write of the row. */
RacunPlacaj::Outcome bookPaymentChange (RacunRecord& racun, double znesek, bool reversal,
                                        const std::function<PaymentChange (SQLtoXml&, Amount)>& change)
{
    RacunPlacaj::Outcome out;
    const Amount amount = Amount::fromStoredDoubleOrZero (znesek);
    SQLtoXml db;
    DbTransaction booking;
    if (! booking.isActive())
    {
        out.error = TRANS ("Ni uspelo shraniti placila");
        return out;
    }
    auto row = checkedRow (racun, amount, db, reversal, out.error);
    if (row == nullptr)
        return out;
    const auto changed = change (db, amount);
    if (changed.refusal.isNotEmpty())
    {
        out.error = changed.refusal;
        return out;
    }
    if (! writePayment (db, racun, changed.newPaid) || ! booking.commit())
    {
        booking.rollback();
        out.error = TRANS ("Ni uspelo shraniti placila");
        return out;
    }
    out.ok = true;
    out.confirmation = racun.oznaka + " " + translated (changed.statusKey);
    return out;
}
} // namespace

int RacunPlacaj::statusAfterPayment (int status, bool completes)
{
    if (completes)
    {
        if (status < 41 || status == 50)
            return 60;
        if (status == 41 || status == 51)
            return 61;
        return status;
    }
    if (status < 41)
        return 50;
    if (status == 41)
        return 51;
    return status;
}

int RacunPlacaj::statusAfterReversal (int status, bool any, bool paid, int unpaid)
{
    if (! any)
    {
        if (status == 50 || status == 60)
            return unpaid;
        if (status == 51 || status == 61)
            return 41;
        return status;
    }
    if (paid)
    {
        if (status == 30 || status == 50)
            return 60;
        if (status == 41 || status == 51)
            return 61;
        return status;
    }
    if (status == 30 || status == 60)
        return 50;
    if (status == 41 || status == 61)
        return 51;
    return status;
}

int RacunPlacaj::statusAfterRecompute (int status, bool any, bool paid, int unpaid)
{
    // New, locked and cancelled documents have no payment state to follow.
    if (status == 10 || status == 20 || status == kCancelled)
        return status;
    if (paid)
        return statusAfterPayment (status, true);
    if (any)
    {
        if (status < 41 || status == 60)
            return 50;
        if (status == 41 || status == 61)
            return 51;
        return status;
    }
    if (status == 50 || status == 60)
        return unpaid;
    if (status == 51 || status == 61)
        return 41;
    return status;
}

int RacunPlacaj::unpaidIssuedStatus (int racunId, SqlitetoXml& db)
{
    const auto eor = db.sqlQueryString ("SELECT EOR FROM fuinvoice WHERE racunid=" + juce::String (racunId)
                                        + " ORDER BY id DESC LIMIT 1");
    return eor.isNotEmpty() && eor != "NULL" ? 40 : 30;
}

bool RacunPlacaj::getOdbijDDV (int racunId, SqlitetoXml* db)
{
    const char* method = "Racun::Placaj::getOdbijDDV";
    if (db == nullptr)
    {
        vlog (method, "ERROR: ni baze podatkov - vrnem false");
        return false;
    }
    if (racunId <= 0)
    {
        vlog (method, "ERROR: ni podan id racuna - vrnem false");
        return false;
    }
    if (! getPodjetje().tipdavka)
        return false;
    auto tree = db->sqlFetch ("SELECT CASE WHEN s.tipdavka AND d.eu=1 AND d.kratica!='SI' AND r.tip IN (10,12) THEN 1 ELSE 0 END AS odbijddv "
                              "FROM racun AS r LEFT JOIN stranka AS s ON s.id=r.kupecracun LEFT JOIN drzava AS d ON d.id=s.drzava WHERE r.id="
                              + juce::String (racunId));
    auto* data = tree != nullptr ? tree->getChildByName ("DATA") : nullptr;
    if (data == nullptr)
    {
        vlog (method, "ERROR: napaka pri vpogledu v bazo podatkov");
        return false;
    }
    auto* row = data->getFirstChildElement();
    return row != nullptr && row->getIntAttribute ("odbijddv") == 1;
}

Amount RacunPlacaj::getZaPlacat (const RacunRecord& racun, SqlitetoXml* db)
{
    const char* method = "Racun::Placaj::getZaPlacat";
    if (db == nullptr)
    {
        vlog (method, "ERROR: ni baze podatkov");
        return racun.skupaj;
    }
    if (racun.id < 1)
    {
        vlog (method, "ERROR: ni podanega id racuna");
        return {};
    }
    bool found = false;
    const auto totals = vindoro::storedRacunTotals (*db, racun.id, &found);
    if (! found)
    {
        vlog (method, "ERROR: ni odgovora");
        return {};
    }
    return vindoro::finalAmount (totals, getOdbijDDV (racun.id, db));
}

juce::String RacunPlacaj::paymentListLine (const char* key, Amount amount, const juce::String& datumplacila)
{
    auto day = datumplacila;
    if (DateTime::isValidText (datumplacila))
    {
        DateTime paid;
        paid = datumplacila;
        day = paid.time.formatted (translated ("%Y-%m-%d"));
    }
    return translated (key) + ":" + amount.toText() + " " + translated ("Placaj_dne") + ":" + day;
}

RacunPlacaj::Outcome RacunPlacaj::placajRacun (RacunRecord& racun, double znesek)
{
    return bookPaymentChange (racun, znesek, false, [&racun] (SQLtoXml& db, Amount amount) {
        PaymentChange result;
        if (racun.status >= 60)
        {
            result.refusal = TRANS ("Racun ze placan");
            return result;
        }
        const int dir = direction (racun.tip);
        const Amount before = racun.placanavrednost;
        const Amount due = getZaPlacat (racun, &db);
        result.newPaid = before + amount;
        vlog ("Racun::Placaj::placajRacun", "racun:" + juce::String (racun.id) + " placilo:" + amount.toSql() + " za placat:"
                                                + due.toSql() + " placana vrednost:" + before.toSql()
                                                + " placilo+placana:" + result.newPaid.toSql());
        const bool completes = (dir > 0 ? result.newPaid >= due : result.newPaid <= due);

        // Written also when it completes the document as its first payment: a document paid in one
        // go lists its payment too, so what is paid is always the sum of the list.
        racun.seznamplacil += (racun.seznamplacil.isEmpty() ? juce::String (" ") : juce::String ("\n"))
                              + paymentListLine ("Placaj_znesek", amount, racun.datumplacila);
        racun.status = statusAfterPayment (racun.status, completes);
        result.statusKey = completes ? "RacunStatus_paid" : "RacunStatus_partially paid";
        return result;
    });
}

RacunPlacaj::Outcome RacunPlacaj::zbrisiPlacajRacun (RacunRecord& racun, double znesek)
{
    return bookPaymentChange (racun, znesek, true, [&racun] (SQLtoXml& db, Amount amount) {
        PaymentChange result;
        const int dir = direction (racun.tip);
        const Amount before = racun.placanavrednost;
        const Amount due = getZaPlacat (racun, &db);
        result.newPaid = before - amount;
        vlog ("Racun::Placaj::zbrisiPlacajRacun", "racun:" + juce::String (racun.id) + " za odbit:" + amount.toSql() + " za placat:"
                                                      + due.toSql() + " placana vrednost:" + before.toSql()
                                                      + " placilo+placana:" + result.newPaid.toSql());
        // Only what is stored as paid can be taken back: a window, a table or a bank entry that
        // saw a payment since taken back elsewhere would leave the document paid below nothing.
        if (dir > 0 ? result.newPaid.isNegative() : result.newPaid > Amount())
        {
            result.refusal = TRANS (kReversalMoreThanPaid);
            return result;
        }
        const bool any = dir > 0 ? result.newPaid > Amount() : result.newPaid < Amount();
        const bool paid = any && (dir > 0 ? result.newPaid >= due : result.newPaid <= due);

        racun.seznamplacil += separatorIfAny (racun.seznamplacil) + paymentListLine ("Storniraj_znesek", amount, racun.datumplacila);
        const bool cancelled = racun.status == kCancelled;
        racun.status = statusAfterReversal (racun.status, any, paid, unpaidIssuedStatus (racun.id, db));
        result.statusKey = cancelled ? "RacunStatus_storno" : paid ? "RacunStatus_paid" : any ? "RacunStatus_partially paid" : "RacunStatus_izdan";
        return result;
    });
}

RacunPlacaj::Outcome RacunPlacaj::placajRacun (int racunId)
{
    Outcome out;
    SQLtoXml db;
    int rows = 0;
    auto row = onlyRow (db, "SELECT id,tip,opombaplacila,seznamplacil FROM racun WHERE id=?", { racunId }, &rows);
    if (row == nullptr)
    {
        out.error = rows == 0 ? TRANS ("ni racuna s tem id") + " '" + juce::String (racunId) + "'" : TRANS ("placilu ustreza vec racunov");
        return out;
    }
    RacunRecord record;
    record.id = racunId;
    record.tip = row->getIntAttribute ("tip");
    record.opombaplacila = row->getStringAttribute ("opombaplacila");
    record.seznamplacil = row->getStringAttribute ("seznamplacil");
    record.datumplacila = juce::Time::getCurrentTime().formatted ("%Y-%m-%d %H:%M:%S");
    const auto totals = vindoro::storedRacunTotals (db, racunId);
    record.skupaj = vindoro::finalAmount (totals);
    const Amount amount = vindoro::finalAmount (totals, getOdbijDDV (racunId, &db));
    auto result = placajRacun (record, amount.toDouble());
    // Already paid or nothing to pay: the issuing that asks for it has nothing to tell the user.
    if (! result.ok)
    {
        result.refusal = result.error;
        result.error.clear();
    }
    return result;
}

bool RacunPlacaj::updateRacunStatus (int racunId, SqlitetoXml* given)
{
    const char* method = "Racun::Placaj::updateRacunStatus";
    vlog (method, "bom posodobil racun:" + juce::String (racunId));
    if (racunId <= 0)
        return false;
    SQLtoXml own;
    SqlitetoXml& db = given != nullptr ? *given : own;
    DbTransaction booking;
    if (! booking.isActive())
        return false;
    int rows = 0;
    auto row = onlyRow (db, "SELECT tip,status,placanavrednost FROM racun WHERE id=?", { racunId }, &rows);
    if (row == nullptr)
    {
        vlog (method, "ERROR: obstaja vec racunov z istim id:" + juce::String (racunId));
        return false;
    }
    // A transfer note moves goods and is never paid: with nothing due it would read as paid.
    if (row->getIntAttribute ("tip") == kTransferNote)
        return booking.commit();
    const int dir = direction (row->getIntAttribute ("tip"));
    const int status = row->getIntAttribute ("status");
    const Amount paid = Amount::fromColumn (*row, "placanavrednost");
    const Amount due = vindoro::finalAmount (vindoro::storedRacunTotals (db, racunId), getOdbijDDV (racunId, &db));
    const bool any = ! paid.isZero();
    const bool paidUp = dir > 0 ? paid >= due : paid <= due;
    vlog (method, "pp1:" + paid.toSql() + " pp2:" + due.toSql());
    const int next = statusAfterRecompute (status, any, paidUp, unpaidIssuedStatus (racunId, db));
    if (next != status
        && ! (db.sqlQueryNA ("UPDATE racun SET status=? WHERE id=?", { next, racunId }) && db.sqlQueryInt ("SELECT changes()") == 1))
    {
        booking.rollback();
        return false;
    }
    return booking.commit();
}
