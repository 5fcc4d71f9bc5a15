#include "invoices/RacunPlacajBanka.h"

#include "core/Log.h"
#include "db/DbTransaction.h"
#include "db/SQLtoXml.h"
#include "invoices/DocumentState.h"
#include "partners/PaymentReferences.h"

#include <vector>

using vindoro::Amount;
using vindoro::vlog;

namespace
{
constexpr const char* kNotLinked = "Cannot write transakcija to databse";
constexpr const char* kNotBooked = "Ni uspelo shraniti placila";


const juce::String& documentsSql()
{
    static const juce::String sql ("SELECT id,tip,oznaka,status,placanavrednost,opombaplacila,seznamplacil FROM racun AS r ");
    return sql;
}

/** The answer of a look-up that could not read the documents: no document, nor several, was found. */
constexpr int kUnread = -1;

/** The documents a payment may be looked for by: their count, and the first one as a payment
    needs it (id, kind, label, notes; the payment date is the transaction's); kUnread when they
    could not be read. */
int findDocuments (SqlitetoXml& db, const juce::String& where, const std::vector<BoundValue>& values, RacunRecord& found)
{
    auto tree = db.sqlFetch (documentsSql() + where, values);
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
        found.placanavrednost = Amount::fromColumn (*row, "placanavrednost");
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

RacunPlacajBanka::Outcome refused (const juce::String& text)
{
    RacunPlacajBanka::Outcome out;
    out.error = text;
    return out;
}

/** A refusal about a document, followed by its label: an entry's move touches two documents, and
    the person must see which one refused. */
juce::String naming (const juce::String& why, const RacunRecord& racun)
{
    return racun.oznaka.isEmpty() ? why : why + ": " + racun.oznaka;
}

/** A payment whose documents could not be read: said as a failure to book, never as a refusal
    by what the documents hold. */
RacunPlacajBanka::Outcome unread()
{
    return refused (TRANS (kNotBooked));
}

/** The refusal of a payment of `amount` on the stored document `racun` beyond what it still owes
    (a paid one is not paid again), read under the caller's write lock; empty when it may be booked.
    `beyondOwed` tells a refusal the person's word may lift. */
juce::String whyNotOwed (SqlitetoXml& db, const RacunRecord& racun, Amount amount, RacunPlacajBanka::BeyondOwed beyond, bool* beyondOwed)
{
    if (racun.status >= 60)
        return TRANS ("Racun ze placan");
    // A document not issued or cancelled owes nothing and an amount of the wrong sign pays
    // nothing: the recording refuses them in its own words.
    if (beyond == RacunPlacajBanka::BeyondOwed::agreed || racun.status < 30 || racun.status == DocumentState::kCancelledStatus
        || ! RacunPlacaj::signedAsKind (racun.tip, amount))
        return {};
    const auto owed = RacunPlacajBanka::stillOwed (db, racun);
    if (! RacunPlacajBanka::isBeyond (racun.tip, amount, owed))
        return {};
    if (beyondOwed != nullptr)
        *beyondOwed = true;
    return RacunPlacajBanka::beyondOwedText (amount, owed);
}

/** Books the payment on document `racunId` and links the transaction in one scope, the document
    read as stored under the write lock; a refusal or a failed link leaves neither written. */
RacunPlacajBanka::Outcome bookAndLink (SqlitetoXml& db, int transakcijaId, int racunId, Amount dobro, Amount breme,
                                      const juce::String& datum, bool nameDocument, RacunPlacajBanka::BeyondOwed beyond)
{
    const char* method = "Racun::Placaj::placajRacun";
    DbTransaction booking;
    if (! booking.isActive())
        return refused (TRANS (kNotBooked));
    RacunRecord racun;
    if (const int found = findDocuments (db, "WHERE r.id=?", { racunId }, racun); found != 1)
    {
        booking.rollback();
        return found == kUnread ? unread() : refused (TRANS ("placilu ustreza vec racunov"));
    }
    // Asked again inside the scope: a search elsewhere may have linked it since the question.
    if (isLinked (db, transakcijaId))
    {
        booking.rollback();
        return refused (TRANS ("nakazilo ze zabelezeno"));
    }
    const auto amount = RacunPlacajBanka::amountFor (racun.tip, dobro, breme);
    // What the document owes as stored now: another entry or the payment dialog may have paid it
    // since the person was asked.
    bool beyondOwed = false;
    if (const auto why = whyNotOwed (db, racun, amount, beyond, &beyondOwed); why.isNotEmpty())
    {
        booking.rollback();
        vlog (method, "racun " + juce::String (racun.id) + ": " + why);
        auto out = refused (nameDocument ? naming (why, racun) : why);
        out.beyondOwed = beyondOwed;
        return out;
    }
    racun.datumplacila = datum;
    const auto label = racun.oznaka;
    RacunPlacajBanka::Outcome out = RacunPlacaj::placajRacun (racun, amount.toDouble());
    if (! out.ok)
    {
        booking.rollback();
        if (nameDocument)
        {
            racun.oznaka = label;
            out.error = naming (out.error, racun);
        }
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

namespace
{
// The database keeps the compared form beside every stored reference, indexed: one entry's
// look-up reads its documents only, however many years of documents there are.
const juce::String& referenceLookupSqlTail()
{
    static const juce::String tail ("WHERE r.sklicnorm=? LIMIT 2");
    return tail;
}
} // namespace

const juce::String& RacunPlacajBanka::referenceLookupSql()
{
    static const juce::String sql (documentsSql() + referenceLookupSqlTail());
    return sql;
}

namespace
{
int findByReference (SqlitetoXml& db, const juce::String& sklic, RacunRecord& found)
{
    const auto wanted = normaliseReference (sklic);
    return wanted.isEmpty() ? 0 : findDocuments (db, referenceLookupSqlTail(), { wanted }, found);
}
} // namespace

int RacunPlacajBanka::findByReference (const juce::String& sklic, RacunRecord& found)
{
    SQLtoXml db;
    return ::findByReference (db, sklic, found);
}

int RacunPlacajBanka::findByReference (SqlitetoXml& db, const juce::String& sklic, RacunRecord& found)
{
    return ::findByReference (db, sklic, found);
}

RacunPlacajBanka::Outcome RacunPlacajBanka::placajRacun (int transakcijaId, const juce::String& sklic, double dobro, double breme,
                                                        const juce::String& datum, const Confirm& confirm)
{
    SQLtoXml db;
    RacunRecord racun;
    // Bound as a value: a reference read from a bank file is compared as text, quotes and all,
    // but as references are written (no white space, capitals), however a bank or a person spaced it.
    const int found = ::findByReference (db, sklic, racun);
    if (found == kUnread)
        return unread();
    if (found == 0)
        return refused (TRANS ("ni racuna s tem sklicem") + " '" + sklic + "'");
    if (found > 1)
        return refused (TRANS ("placilu ustreza vec racunov"));
    if (isLinked (db, transakcijaId))
        return refused (TRANS ("nakazilo ze zabelezeno"));
    if (racun.status >= 60)
        return refused (TRANS ("Racun ze placan"));
    const auto amount = amountFor (racun.tip, Amount::fromStoredDoubleOrZero (dobro), Amount::fromStoredDoubleOrZero (breme));
    const auto asked = stillOwed (db, racun);
    if (confirm == nullptr || ! confirm (racun.oznaka, amount, asked))
        return refused (TRANS ("placilo ni potrjeno"));
    // The question showed what is owed: a Yes to an amount beyond it is the person's word for it;
    // an amount within it is measured again under the lock, against what is owed by then.
    return bookAndLink (db, transakcijaId, racun.id, Amount::fromStoredDoubleOrZero (dobro), Amount::fromStoredDoubleOrZero (breme), datum,
                        false, isBeyond (racun.tip, amount, asked) ? BeyondOwed::agreed : BeyondOwed::refused);
}

RacunPlacajBanka::Outcome RacunPlacajBanka::placajRacun (int transakcijaId, const juce::String& sklic, int racunId, double dobro,
                                                        double breme, const juce::String& datum, BeyondOwed beyond)
{
    SQLtoXml db;
    DbTransaction booking;
    if (! booking.isActive())
        return refused (TRANS ("Ni uspelo shraniti placila"));
    // The person agreed to a document found before: a document given or renamed this reference
    // since, or the reference taken off it, makes the answer stale.
    RacunRecord racun;
    const int found = ::findByReference (db, sklic, racun);
    if (found == kUnread)
    {
        booking.rollback();
        return unread();
    }
    if (found != 1 || racun.id != racunId)
    {
        booking.rollback();
        return refused (found == 0 ? TRANS ("ni racuna s tem sklicem") + " '" + sklic + "'" : TRANS ("placilu ustreza vec racunov"));
    }
    auto out = bookAndLink (db, transakcijaId, racun.id, Amount::fromStoredDoubleOrZero (dobro), Amount::fromStoredDoubleOrZero (breme),
                            datum, false, beyond);
    if (! out.ok || ! booking.commit())
    {
        booking.rollback();
        if (out.ok)
            return refused (TRANS (kNotLinked));
    }
    return out;
}

RacunPlacajBanka::Outcome RacunPlacajBanka::placajRacun (int transakcijaId, const RacunRecord& chosen, double dobro, double breme,
                                                        const juce::String& datum, BeyondOwed beyond)
{
    SQLtoXml db;
    return bookAndLink (db, transakcijaId, chosen.id, Amount::fromStoredDoubleOrZero (dobro), Amount::fromStoredDoubleOrZero (breme), datum,
                        true, beyond);
}

RacunPlacajBanka::Outcome RacunPlacajBanka::zbrisiPlacajRacun (int transakcijaId, const RacunRecord& linked, double dobro, double breme,
                                                              const juce::String& datum)
{
    const char* method = "RacunPlacajBanka::zbrisiPlacajRacun";
    if (linked.id < 1)
    {
        Outcome nothing;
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
    if (! paysAsGiven (db, transakcijaId, linked.id, Amount::fromStoredDoubleOrZero (dobro), Amount::fromStoredDoubleOrZero (breme)))
    {
        booking.rollback();
        vlog (method, "transakcija " + juce::String (transakcijaId) + " ne placuje vec racuna " + juce::String (linked.id));
        return refused (TRANS (kEntryChangedMeanwhile));
    }
    racun.datumplacila = datum;
    const auto label = racun.oznaka;
    // A cancelled document gives its payment back too: the entry is then free to pay the document
    // issued in its place.
    Outcome out = RacunPlacaj::zbrisiPlacajRacun (racun, amountFor (racun.tip, Amount::fromStoredDoubleOrZero (dobro), Amount::fromStoredDoubleOrZero (breme)).toDouble());
    if (! out.ok)
    {
        booking.rollback();
        racun.oznaka = label;
        out.error = naming (out.error, racun);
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

juce::String RacunPlacajBanka::checkPayable (int racunId, double dobro, double breme, BeyondOwed beyond, bool* beyondOwed)
{
    SQLtoXml db;
    RacunRecord racun;
    const int found = findDocuments (db, "WHERE r.id=?", { racunId }, racun);
    if (found == kUnread)
        return TRANS (kNotBooked);
    if (found != 1)
        return TRANS ("placilu ustreza vec racunov");
    const auto amount = amountFor (racun.tip, Amount::fromStoredDoubleOrZero (dobro), Amount::fromStoredDoubleOrZero (breme));
    auto why = whyNeverPays (racun, amount);
    if (why.isEmpty())
        why = whyNotOwed (db, racun, amount, beyond, beyondOwed);
    return why.isEmpty() ? why : naming (why, racun);
}

juce::String RacunPlacajBanka::whyNeverPays (const RacunRecord& racun, Amount amount)
{
    if (! RacunPlacaj::signedAsKind (racun.tip, amount))
        return TRANS ("Znesek za placilo ni podan");
    if (racun.status == DocumentState::kCancelledStatus)
        return TRANS ("Racun je storniran");
    if (racun.status < 30)
        return TRANS ("Racun ni izdan");
    if (racun.status >= 60)
        return TRANS ("Racun ze placan");
    return {};
}

Amount RacunPlacajBanka::stillOwed (SqlitetoXml& db, const RacunRecord& racun)
{
    const auto owed = RacunPlacaj::getZaPlacat (racun, &db) - racun.placanavrednost;
    // An overpaid document owes nothing, in either direction.
    return RacunPlacaj::direction (racun.tip) > 0 ? (owed.isNegative() ? Amount() : owed) : (owed > Amount() ? Amount() : owed);
}

bool RacunPlacajBanka::isBeyond (int tip, Amount amount, Amount owed)
{
    return RacunPlacaj::direction (tip) > 0 ? amount > owed : amount < owed;
}

juce::String RacunPlacajBanka::beyondOwedText (Amount amount, Amount owed)
{
    return TRANS (kBeyondOwed) + " " + amount.toText() + ", " + TRANS (kStillOwes) + " " + owed.toText();
}

const juce::String& RacunPlacajBanka::linkedEntriesSql()
{
    static const juce::String sql ("SELECT t.dobro AS dobro,t.breme AS breme,b.oznaka AS izpisek FROM transakcija AS t "
                                   "LEFT JOIN bizpisek AS b ON b.id=t.bizpisek WHERE t.racun=? ORDER BY t.id");
    return sql;
}

juce::String RacunPlacajBanka::whyTakenBackFromEntries (SqlitetoXml& db, int racunId, int tip, Amount paidAfter)
{
    auto tree = db.sqlFetch (linkedEntriesSql(), { racunId });
    // Unread, the entries cannot be told covered: the change is refused rather than let through.
    auto* data = tree != nullptr ? tree->getChildByName ("DATA") : nullptr;
    if (data == nullptr)
        return TRANS ("Ni uspelo shraniti placila");
    if (data->getNumChildElements() == 0)
        return {};
    Amount held;
    juce::StringArray statements;
    for (auto* row : data->getChildIterator())
    {
        held += amountFor (tip, Amount::fromColumn (*row, "dobro"), Amount::fromColumn (*row, "breme"));
        statements.addIfNotAlreadyThere (row->getStringAttribute ("izpisek"));
    }
    statements.removeEmptyStrings();
    const bool below = RacunPlacaj::direction (tip) > 0 ? paidAfter < held : paidAfter > held;
    if (! below)
        return {};
    vlog ("RacunPlacajBanka::whyTakenBackFromEntries", "racun " + juce::String (racunId) + ": placano po spremembi " + paidAfter.toSql()
                                                  + " manj kot placila transakcij " + held.toSql());
    return TRANS (kPaidByEntries) + " " + statements.joinIntoString (", ");
}
