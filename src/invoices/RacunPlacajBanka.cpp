#include "invoices/RacunPlacajBanka.h"

#include "core/Log.h"
#include "db/DbTransaction.h"
#include "db/SQLtoXml.h"
#include "partners/PaymentReferences.h"

#include <vector>

using vindoro::Amount;
using vindoro::vlog;

namespace
{
constexpr const char* kNotLinked = "Cannot write transakcija to databse";
constexpr const char* kNotBooked = "Ni uspelo shraniti placila";

Amount cents (double value) { return Amount::fromStoredDouble (value).value_or (Amount()); }

/** The answer of a look-up that could not read the documents: no document, nor several, was found. */
constexpr int kUnread = -1;

/** The documents a payment may be looked for by: their count, and the first one as a payment
    needs it (id, kind, label, notes; the payment date is the transaction's); kUnread when they
    could not be read. */
int findDocuments (SqlitetoXml& db, const juce::String& where, const std::vector<BoundValue>& values, RacunRecord& found)
{
    auto tree = db.sqlFetch ("SELECT id,tip,oznaka,status,opombaplacila,seznamplacil FROM racun AS r " + where, values);
    auto* data = tree != nullptr ? tree->getChildByName ("DATA") : nullptr;
    if (data == nullptr)
        return kUnread;
    const int rows = data->getNumChildElements();
    if (rows == 1)
    {
        const auto* row = data->getFirstChildElement();
        found.id = row->getIntAttribute ("id");
        found.tip = row->getIntAttribute ("tip");
        found.oznaka = row->getStringAttribute ("oznaka");
        found.status = row->getIntAttribute ("status");
        found.opombaplacila = row->getStringAttribute ("opombaplacila");
        found.seznamplacil = row->getStringAttribute ("seznamplacil");
    }
    return rows;
}

/** Whether the transaction already pays a document; a missing row or a failed read counts as not. */
bool isLinked (SqlitetoXml& db, int transakcijaId)
{
    auto tree = db.sqlFetch ("SELECT racun FROM transakcija WHERE id=?", { transakcijaId });
    auto* data = tree != nullptr ? tree->getChildByName ("DATA") : nullptr;
    const auto* row = data != nullptr ? data->getFirstChildElement() : nullptr;
    if (row == nullptr || row->getIntAttribute ("racun") < 1)
        return false;
    vlog ("Racun::Placaj::placajRacun", "Transakcija ze zabelelzena. Njena ID je " + juce::String (transakcijaId));
    return true;
}

/** Whether the transaction as stored pays document `racunId` with these amounts: what a take-back
    of its payment was worked out from. */
bool paysAsGiven (SqlitetoXml& db, int transakcijaId, int racunId, Amount dobro, Amount breme)
{
    auto tree = db.sqlFetch ("SELECT racun,dobro,breme FROM transakcija WHERE id=?", { transakcijaId });
    auto* data = tree != nullptr ? tree->getChildByName ("DATA") : nullptr;
    const auto* row = data != nullptr ? data->getFirstChildElement() : nullptr;
    return row != nullptr && row->getIntAttribute ("racun") == racunId && Amount::fromColumn (*row, "dobro") == dobro
           && Amount::fromColumn (*row, "breme") == breme;
}

RacunPlacaj::Outcome refused (const juce::String& text)
{
    RacunPlacaj::Outcome out;
    out.error = text;
    return out;
}

/** A payment whose documents could not be read: said as a failure to book, never as a refusal
    by what the documents hold. */
RacunPlacaj::Outcome unread()
{
    return refused (TRANS (kNotBooked));
}

/** Books the payment and links the transaction in one scope; a refusal or a failed link leaves
    neither written. */
RacunPlacaj::Outcome bookAndLink (SqlitetoXml& db, int transakcijaId, RacunRecord racun, Amount dobro, Amount breme,
                                  const juce::String& datum)
{
    const char* method = "Racun::Placaj::placajRacun";
    DbTransaction booking;
    if (! booking.isActive())
        return refused (TRANS (kNotBooked));
    // Asked again inside the scope: a search elsewhere may have linked it since the question.
    if (isLinked (db, transakcijaId))
    {
        booking.rollback();
        return refused (TRANS ("nakazilo ze zabelezeno"));
    }
    racun.datumplacila = datum;
    auto out = RacunPlacaj::placajRacun (racun, RacunPlacajBanka::amountFor (racun.tip, dobro, breme).toDouble());
    if (! out.ok)
    {
        booking.rollback();
        return out;
    }
    if (! db.sqlQueryNA ("UPDATE transakcija SET racun=? WHERE id=?", { racun.id, transakcijaId })
        || db.sqlQueryInt ("SELECT changes()") != 1 || ! booking.commit())
    {
        booking.rollback();
        vlog (method, kNotLinked);
        return refused (TRANS (kNotLinked));
    }
    return out;
}
} // namespace

Amount RacunPlacajBanka::amountFor (int tip, Amount dobro, Amount breme)
{
    return tip == 0 || tip == 2 ? dobro - breme : breme - dobro;
}

RacunPlacaj::Outcome RacunPlacajBanka::placajRacun (int transakcijaId, const juce::String& sklic, double dobro, double breme,
                                                    const juce::String& datum, const Confirm& confirm)
{
    SQLtoXml db;
    RacunRecord racun;
    // Bound as a value: a reference read from a bank file is compared as text, quotes and all,
    // but as references are written (no white space, capitals), however a bank or a person spaced it.
    const auto wanted = normaliseReference (sklic);
    std::vector<int> matching;
    if (wanted.isNotEmpty())
    {
        auto tree = db.sqlFetch ("SELECT id,sklic FROM racun AS r WHERE r.sklic IS NOT NULL AND r.sklic<>'' AND " + sqlReferenceCandidates ("r.sklic"),
                                 { wanted });
        auto* data = tree != nullptr ? tree->getChildByName ("DATA") : nullptr;
        if (data == nullptr)
            return unread();
        for (auto* row : data->getChildIterator())
            if (normaliseReference (row->getStringAttribute ("sklic")) == wanted)
                matching.push_back (row->getIntAttribute ("id"));
    }
    const int found = matching.size() == 1 ? findDocuments (db, "WHERE r.id=?", { matching.front() }, racun) : (int) matching.size();
    if (found == kUnread)
        return unread();
    if (found == 0)
        return refused (TRANS ("ni racuna s tem sklicem") + " '" + sklic + "'");
    if (found > 1)
        return refused (TRANS ("placilu ustreza vec racunov"));
    if (isLinked (db, transakcijaId))
        return refused (TRANS ("nakazilo ze zabelezeno"));
    const auto amount = amountFor (racun.tip, cents (dobro), cents (breme));
    if (confirm == nullptr || ! confirm (racun.oznaka, amount))
        return refused (TRANS ("placilo ni potrjeno"));
    return bookAndLink (db, transakcijaId, racun, cents (dobro), cents (breme), datum);
}

RacunPlacaj::Outcome RacunPlacajBanka::placajRacun (int transakcijaId, const RacunRecord& chosen, double dobro, double breme,
                                                    const juce::String& datum)
{
    SQLtoXml db;
    RacunRecord racun;
    const int found = findDocuments (db, "WHERE r.id=?", { chosen.id }, racun);
    if (found == kUnread)
        return unread();
    if (found != 1)
        return refused (TRANS ("placilu ustreza vec racunov"));
    return bookAndLink (db, transakcijaId, racun, cents (dobro), cents (breme), datum);
}

RacunPlacaj::Outcome RacunPlacajBanka::zbrisiPlacajRacun (int transakcijaId, const RacunRecord& linked, double dobro, double breme,
                                                          const juce::String& datum)
{
    const char* method = "Racun::Placaj::zbrisiPlacajRacun";
    if (linked.id < 1)
    {
        RacunPlacaj::Outcome nothing;
        nothing.ok = true;
        return nothing;
    }
    SQLtoXml db;
    DbTransaction booking;
    if (! booking.isActive())
        return refused (TRANS (kNotBooked));
    RacunRecord racun;
    if (findDocuments (db, "WHERE r.id=?", { linked.id }, racun) != 1)
    {
        booking.rollback();
        return refused (TRANS ("placilu ustreza vec racunov"));
    }
    // Read under the write lock: a caller that saw the entry pay this document may be behind a
    // move or an import since, and would take back a payment the entry no longer holds there.
    if (! paysAsGiven (db, transakcijaId, linked.id, cents (dobro), cents (breme)))
    {
        booking.rollback();
        vlog (method, "transakcija " + juce::String (transakcijaId) + " ne placuje vec racuna " + juce::String (linked.id));
        return refused (TRANS (kEntryChangedMeanwhile));
    }
    racun.datumplacila = datum;
    auto out = RacunPlacaj::zbrisiPlacajRacun (racun, amountFor (racun.tip, cents (dobro), cents (breme)).toDouble());
    if (! out.ok)
    {
        booking.rollback();
        return out;
    }
    if (! db.sqlQueryNA ("UPDATE transakcija SET racun=NULL WHERE id=?", { transakcijaId })
        || db.sqlQueryInt ("SELECT changes()") != 1 || ! booking.commit())
    {
        booking.rollback();
        vlog (method, kNotLinked);
        return refused (TRANS (kNotLinked));
    }
    return out;
}

juce::String RacunPlacajBanka::checkPayable (int racunId, double dobro, double breme)
{
    SQLtoXml db;
    RacunRecord racun;
    const int found = findDocuments (db, "WHERE r.id=?", { racunId }, racun);
    if (found == kUnread)
        return TRANS (kNotBooked);
    if (found != 1)
        return TRANS ("placilu ustreza vec racunov");
    const auto amount = amountFor (racun.tip, cents (dobro), cents (breme));
    if (amount.isZero() || (amount.isNegative() ? -1 : 1) != RacunPlacaj::direction (racun.tip))
        return TRANS ("Znesek za placilo ni podan");
    if (racun.status == 26)
        return TRANS ("Racun je storniran");
    if (racun.status < 30)
        return TRANS ("Racun ni izdan");
    if (racun.status >= 60)
        return TRANS ("Racun ze placan");
    return {};
}
