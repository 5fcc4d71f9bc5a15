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
    static const juce::String sql ("SELECT id,tip,oznaka,status,opombaplacila,seznamplacil FROM racun AS r ");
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

/** A refusal about a document, followed by its label: an entry's move touches two documents, and
    the person must see which one refused. */
juce::String naming (const juce::String& why, const RacunRecord& racun)
{
    return racun.oznaka.isEmpty() ? why : why + ": " + racun.oznaka;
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
                                  const juce::String& datum, bool nameDocument)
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
    const auto label = racun.oznaka;
    auto out = RacunPlacaj::placajRacun (racun, RacunPlacajBanka::amountFor (racun.tip, dobro, breme).toDouble());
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

RacunPlacaj::Outcome RacunPlacajBanka::placajRacun (int transakcijaId, const juce::String& sklic, double dobro, double breme,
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
    const auto amount = amountFor (racun.tip, Amount::fromStoredDoubleOrZero (dobro), Amount::fromStoredDoubleOrZero (breme));
    if (confirm == nullptr || ! confirm (racun.oznaka, amount))
        return refused (TRANS ("placilo ni potrjeno"));
    return bookAndLink (db, transakcijaId, racun, Amount::fromStoredDoubleOrZero (dobro), Amount::fromStoredDoubleOrZero (breme), datum, false);
}

RacunPlacaj::Outcome RacunPlacajBanka::placajRacun (int transakcijaId, const juce::String& sklic, int racunId, double dobro,
                                                    double breme, const juce::String& datum)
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
    auto out = bookAndLink (db, transakcijaId, racun, Amount::fromStoredDoubleOrZero (dobro), Amount::fromStoredDoubleOrZero (breme), datum, false);
    if (! out.ok || ! booking.commit())
    {
        booking.rollback();
        if (out.ok)
            return refused (TRANS (kNotLinked));
    }
    return out;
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
    return bookAndLink (db, transakcijaId, racun, Amount::fromStoredDoubleOrZero (dobro), Amount::fromStoredDoubleOrZero (breme), datum, true);
}

RacunPlacaj::Outcome RacunPlacajBanka::zbrisiPlacajRacun (int transakcijaId, const RacunRecord& linked, double dobro, double breme,
                                                          const juce::String& datum)
{
    const char* method = "RacunPlacajBanka::zbrisiPlacajRacun";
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
    auto out = RacunPlacaj::zbrisiPlacajRacun (racun, amountFor (racun.tip, Amount::fromStoredDoubleOrZero (dobro), Amount::fromStoredDoubleOrZero (breme)).toDouble());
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

juce::String RacunPlacajBanka::checkPayable (int racunId, double dobro, double breme)
{
    SQLtoXml db;
    RacunRecord racun;
    const int found = findDocuments (db, "WHERE r.id=?", { racunId }, racun);
    if (found == kUnread)
        return TRANS (kNotBooked);
    if (found != 1)
        return TRANS ("placilu ustreza vec racunov");
    const auto amount = amountFor (racun.tip, Amount::fromStoredDoubleOrZero (dobro), Amount::fromStoredDoubleOrZero (breme));
    if (! RacunPlacaj::signedAsKind (racun.tip, amount))
        return naming (TRANS ("Znesek za placilo ni podan"), racun);
    if (racun.status == DocumentState::kCancelledStatus)
        return naming (TRANS ("Racun je storniran"), racun);
    if (racun.status < 30)
        return naming (TRANS ("Racun ni izdan"), racun);
    if (racun.status >= 60)
        return naming (TRANS ("Racun ze placan"), racun);
    return {};
}

juce::String RacunPlacajBanka::whyTakenBackFromEntries (SqlitetoXml& db, int racunId, int tip, Amount paidAfter)
{
    auto tree = db.sqlFetch ("SELECT t.dobro AS dobro,t.breme AS breme,b.oznaka AS izpisek FROM transakcija AS t "
                             "LEFT JOIN bizpisek AS b ON b.id=t.bizpisek WHERE t.racun=? ORDER BY t.id",
                             { racunId });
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
