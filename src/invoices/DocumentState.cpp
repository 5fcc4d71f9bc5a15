/*
 * Decides what a document window may do and turns the record it holds into a new, renumbered or
 * counter document. The refusals judge only the record's fields and the mode flags, while the
 * methods that make documents change the record in memory and store nothing. In those the order
 * matters: the number is asked for once the record's other fields are set, and the label and
 * delivery note are built after the number. Whether the document is a claim is the one answer
 * looked up in the database, and it is then remembered.
 */
#include "invoices/DocumentState.h"

#include "core/Globals.h"
#include "core/Log.h"
#include "db/SqlitetoXml.h"
#include "invoices/RacunNumbering.h"

namespace
{
int documentSettingInt (const char* key, int fallback)
{
    // Without user settings the caller's fallback is used, so a document can still be made.
    auto* settings = getUserSettings();
    return settings != nullptr ? settings->getIntValue (key, fallback) : fallback;
}

juce::String documentSettingText (const char* key)
{
    auto* settings = getUserSettings();
    return settings != nullptr ? settings->getValue (key) : juce::String();
}
} // namespace

// Only a window on a stored document starts undecided; for the others isClaimOrLiability answers
// no without a query, unless claimKind is set from outside.
DocumentState::DocumentState (int kind)
    : windowKind (kind), claimKind (kind == kStoredDocument ? kClaimUndecided : kNoClaim)
{
}

juce::String DocumentState::writeRefusal() const
{
    return editable ? juce::String() : kLockedKey;
}

juce::String DocumentState::printRefusal() const
{
    return correctMode ? "v correctmode print ne dela" : "";
}

juce::String DocumentState::saveButtonRefusal() const
{
    return correctMode ? "v correctmode save ne dela" : "";
}

juce::String DocumentState::headerRefusal() const
{
    if (record.tip != kTransferNoteKind && (record.nacinplacila < 1 || record.nacinplacila > 7))
        return "Racun ni nacin placila";
    // Ids 0 and 1 count as no party; both the invoiced and the delivery party need an id of 2 or
    // more.
    if (record.kupecracun < 2 || record.kupecdostava < 2)
        return "Racun ni kupca";
    return {};
}

juce::String DocumentState::reissueRefusal() const
{
    if (correctMode)
        return {};
    // The higher limit is tested first: status 30 and above gets its own text, 20 to 29 (a
    // cancelled 26 among them) the locked one.
    if (record.status >= kFinalStatus)
        return "Racuna ni mogoce ponovno izdati";
    if (record.status >= kIssuedStatus)
        return kLockedKey;
    return {};
}

juce::String DocumentState::correctionRefusal (bool claim) const
{
    // Only kinds 0 and 2 outside claims are held back. An invoice with status 30 and an unreported
    // payment method may be corrected; with status 20, or with a reported method, it may not.
    if (! claim && (record.tip == 0 || record.tip == 2) && (record.nacinplacilafurs || record.status < kFinalStatus))
        return "FURS correct";
    return {};
}

juce::String DocumentState::cancellationRefusal() const
{
    // A cancelled document has status 26, below the final 30, so it cannot be cancelled twice. A
    // glavna below 1 means there is no journal entry to take back.
    if (record.glavna < 1 || record.status < kFinalStatus || (record.nacinplacilafurs && record.tip != 0))
        return "FURS storno";
    return {};
}

bool DocumentState::asksWhetherPaid() const
{
    const int tip = record.tip;
    return (tip == 0 || tip == 2 || tip == 10 || tip == 12) && record.nacinplacilafurs;
}

bool DocumentState::isClaimOrLiability (int racunId, SqlitetoXml* db)
{
    const char* method = "DocumentState::isClaimOrLiability";
    vindoro::vlog (method, "inside - m_terjatevobveznost:" + juce::String (claimKind) + " id:" + juce::String (racunId));
    if (claimKind == kNoClaim)
        return false;
    if (claimKind == kClaim)
        return true;
    if (claimKind != kClaimUndecided)
    {
        vindoro::vlog (method, juce::String::fromUTF8 ("ERROR: m_terjatevobveznost ni določena:") + juce::String (claimKind));
        return false;
    }
    // The kind stays undecided here, so a later call with a valid id can still settle it.
    if (racunId <= 0)
    {
        vindoro::vlog (method, juce::String::fromUTF8 ("ERROR: m_terjatevobveznost ni določena in id racuna je ") + juce::String (racunId));
        return false;
    }
    if (db == nullptr)
    {
        vindoro::vlog (method, "ERROR: ni tableitems za sqlquery");
        return false;
    }
    const auto opravilo = (int) db->sqlQueryInt ("SELECT g.opravilo FROM racun AS r LEFT JOIN glavna AS g ON g.id=r.glavna WHERE r.id="
                                                 + juce::String (racunId));
    vindoro::vlog (method, juce::String::formatted ("opravilo:%d", opravilo));
    // Kept for the life of this object: later calls answer from claimKind and do not query again.
    claimKind = opravilo == kClaimOperation ? kClaim : kNoClaim;
    return claimKind == kClaim;
}

void DocumentState::makeNewDocument (bool blank, int metoda, SqlitetoXml* db)
{
    // Id 0 is what makes saveDocument insert a new row instead of updating the source.
    record.id = 0;
    record.tip = windowKind;
    record.glavna = 0;
    record.leto = juce::Time::getCurrentTime().getYear();
    record.blagajnaid = documentSettingInt ("blagajnaid", 0);
    record.blagajna = documentSettingText ("blagajna");
    record.fubprem = documentSettingInt ("oznakapp.id", 0);
    record.oznakapp = documentSettingText ("oznakapp");
    // Provisional: saveDocument asks again under the write lock and renumbers if this number has
    // been taken by then.
    record.zaporedna = getNextZaporedna (record, record.tip, db);
    record.sklic = {};
    record.kopija = 0;
    // A copy is a new row: nothing of the source's stored state guards or corrects it.
    record.stamp = record.paymentStamp = {};
    // Otherwise resumesCorrection would take the copy for a correction left unfinished.
    record.popravek = 0;
    record.datum = record.datumopravila = record.datumvalute = juce::Time::getCurrentTime().formatted ("%Y-%m-%d %H:%M:%S");
    record.oznaka = makeRacunOznaka (record, true);
    record.dobavnica = getDobavnica (record);
    record.narocilnica = {};
    record.status = kNewStatus;
    record.placanavrednost = {};
    record.datumplacila = record.seznamplacil = record.opombaplacila = {};
    record.avtor = documentSettingInt ("uporabnik:id", 0);
    // A copy keeps the source's payment method, delivery method, discount and notes. The two
    // parties are not touched in either case.
    if (blank)
    {
        // Lies within the 1 to 7 that headerRefusal accepts, so a blank document already passes
        // that check.
        record.nacinplacila = 5;
        record.nacindostave = documentSettingInt ("Racun:nacindostave", 0);
        record.popust = {};
        record.besedilo = {};
    }
    record.metoda = metoda;
}

void DocumentState::renumber (bool withLabel, int metoda, SqlitetoXml* db)
{
    record.zaporedna = getNextZaporedna (record, record.tip, db);
    // The delivery note is replaced whole here, unlike in renumberRecord, which swaps only its
    // number part. Without the label, both texts keep the old number.
    if (withLabel)
    {
        record.oznaka = makeRacunOznaka (record, true);
        record.dobavnica = getDobavnica (record);
    }
    record.metoda = metoda;
}

void DocumentState::makeCounterDocument()
{
    // Must come before the id is cleared, as it is the only link back to the invoice.
    izvorniId = record.id;
    record.id = 0;
    record.glavna = 0;
    record.status = kNewStatus;
    record.tip = kCounterKind;
    record.kopija = 0;
    record.sklic = {};
    // Asked without a query object, and provisional like the number of a new document. The year,
    // register, premise, dates and parties stay those of the invoice.
    record.zaporedna = getNextZaporedna (record, kCounterKind);
    record.oznaka = makeRacunOznaka (record, true);
    record.dobavnica = {};
    record.seznamplacil = record.datumplacila = record.opombaplacila = {};
    record.placanavrednost = {};
}
