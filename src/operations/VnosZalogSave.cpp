/*
 * Books a quantity of wine into one vessel as opening stock. A form without a vessel, a variety or
 * a positive volume is refused before the transaction starts; the vessel is then compared with its
 * stored state inside it, and only after that is the journal entry posted. The transfer, the
 * declaration change and the starovino row all carry that entry's id, so their order after the
 * posting is fixed. The last vintage lives in the user settings, outside the transaction, and is
 * therefore written after the commit.
 */
#include "operations/VnosZalogSave.h"

#include "cellar/PosodaOps.h"
#include "core/Amount.h"
#include "core/Globals.h"
#include "core/Log.h"
#include "core/TextHelpers.h"
#include "db/DbTransaction.h"
#include "db/SQLtoXml.h"
#include "operations/DeclarationChoice.h"
#include "ledger/Glavna.h"
#include "ledger/Opravilo.h"
#include "ledger/WineTransfer.h"

using vindoro::Litres;

namespace
{
constexpr const char* kMethod = "VnosZalog::save";

// Lets a check log, set the translated text and leave in one return statement. It rolls nothing
// back, so a caller that has already begun a transaction must do that itself.
bool refuse (juce::String& error, const char* key, const juce::String& log = {})
{
    if (log.isNotEmpty())
        vindoro::vlog (kMethod, log);
    error = TRANS (key);
    return false;
}

/** The vessel is still as it was picked, the litres fit in its free space and its declaration
    allows the wine. Run under the booking's write lock, so no other workstation's booking on the
    vessel can come between these checks and the writes. */
bool fitsTheStoredVessel (SQLtoXml& db, const VnosZalogForm& form, Litres volume, PosodaListener* window, posoda& changed,
                          juce::String& error)
{
    const auto& vessel = form.vessel;
    // True means the stored vessel no longer matches the picked one. Passing this test is what
    // allows the picked copy's capacity and stock to stand for the stored ones below.
    if (PosodaOps::reloadCompareSet (vessel, &db, window, 1))
        return refuse (error, "Vsebina posode se je med urejanjem spremenila. Preverite kolicine.");

    // The slider's range is only what was free when the vessel was picked.
    const auto capacity = vessel.volumen;
    const auto stock = vessel.zaloga;
    // A volume equal to the free space is accepted: with a capacity of 1000 and a stock of 400,
    // 600 fits and 601 is refused.
    if (volume > capacity - stock)
        return refuse (error, "Volumen pretoka je vecji od placa",
                       "WARNING: volumen " + volume.toSql() + " je vecje od prostora " + (capacity - stock).toSql());

    // Null means the declaration is accepted; anything else is the text key that refuse()
    // translates. The declaration goes into changed, not into the form's vessel, because
    // prenosPosode() later needs both states.
    if (const auto* refusal = declareFromForm (form, otherVarietiesIn (db, vessel.id, form.sorta.id), changed.tipizacija))
        return refuse (error, refusal, "WARNING: tipizacija id is " + juce::String (form.tipSorta.id));
    return true;
}
} // namespace

// Leaves through refuse() before the transaction and through fail() for the booking steps inside
// it. The entry and raised pointers may be null and are written only after a successful commit.
bool VnosZalogSave::save (SQLtoXml& db, const VnosZalogForm& form, PosodaListener* window, juce::String& error,
                          int* entry, posoda* raised)
{
    const auto& vessel = form.vessel;
    if (vessel.id < 1)
        return refuse (error, "Posoda ni izbrana", "ERROR: posoda not set");
    if (form.sorta.id < 1)
        return refuse (error, "Sorta ni izbrana", "ERROR: sorta id is " + juce::String (form.sorta.id));
    int parcela = form.parcela;
    // A parcel below 0 means none was picked, and the wine is booked on parcel 1; a 0 is passed on
    // unchanged.
    if (parcela < 0)
    {
        parcela = 1;
        vindoro::vlog (kMethod, "INFO: parcela postavljena na id 1");
    }
    // Text that yields no amount becomes the default Litres, so one test refuses it together with
    // a typed 0 or a negative amount.
    const auto volume = Litres::fromTypedText (form.kolicina).value_or (Litres());
    if (volume <= Litres())
        return refuse (error, "Volumen pretoka ni dolocen", "ERROR: volumen pretoka is  " + volume.toSql());

    WineTransfer::addTables (&db);
    Glavna::addTables (&db);
    db.addTable ("starovino");

    DbTransaction transaction;
    // Expects text that is already translated, unlike refuse(), which takes a key. The log text is
    // an argument, so a getLastError() in it is read before the rollback runs.
    auto fail = [&] (const juce::String& text, const juce::String& log)
    {
        vindoro::vlog (kMethod, log);
        transaction.rollback();
        error = text;
        return false;
    };
    if (! transaction.isActive())
        return fail (TRANS ("belezenje vnoszalog ni uspela"), "ERROR: " + transaction.getLastError());

    posoda changed = vessel;
    // The check has already set the error text, so only the rollback is left to do here; fail()
    // would need a text of its own.
    if (! fitsTheStoredVessel (db, form, volume, window, changed, error))
    {
        transaction.rollback();
        return false;
    }
    const auto stock = vessel.zaloga;

    vindoro::vlog (kMethod, "saving VnosZalog labelklet:" + vessel.klet.ime + " idparcela:" + juce::String (parcela)
                                + ", idsorta:" + juce::String (form.sorta.id) + " tipizacija:" + juce::String (form.tipSorta.id));

    Glavna glavna;
    const int id = glavna.vknjizi (&db, form.datum, OperationType::openingWine, form.opombe);
    if (id < 1)
        return fail (TRANS ("belezenje vinopravilo ni uspela"), "ERROR: belezenje vinopravilo ni uspela");

    // The lookup comes first so that bookings of the same parcel, variety and vintage share one
    // wine row; a new row is made only when it gives 0.
    auto wine = findWine (db, parcela, form.sorta.id, form.letnik);
    if (wine < 1)
    {
        // The id comes from the INSERT itself, so a failed INSERT never books under another row.
        wine = (int) db.sqlInsert ("INSERT INTO vino(parcela,sorta,letnik) VALUES('" + juce::String (parcela) + "','"
                                   + juce::String (form.sorta.id) + "','" + juce::String (form.letnik) + "');");
        if (wine < 1)
            return fail (TRANS ("belezenje vnoszalog ni uspela"), "ERROR: vina ni bilo mogoce zapisati");
    }

    WineTransfer engine (id, &db);
    engine.allowZero = true;
    // The || stops at the first failure, so deactivatePosodaArtikel() runs only after the litres
    // have gone in.
    if (! engine.transfer (Transfer::kInto, vessel.id, volume, wine) || ! engine.deactivatePosodaArtikel (vessel.id))
        return fail (TRANS ("belezenje vnoszalog ni uspela"),
                     "ERROR:Pretok ni uspel. Nismo uspeli odtociti iz  posode.(sprememba tabele zaloga)");

    juce::String declarationError;
    if (! PosodaOps::prenosPosode (&db, vessel, changed, form.opombe, id, &declarationError))
        return fail (TRANS ("belezenje vnoszalog ni uspela"), "ERROR: Spememba tipizacije ni uspela");

    // The volume is written from the parsed Litres, not from the typed text, whose decimal
    // separator depends on the language.
    if (! db.sqlQueryNA ("INSERT INTO starovino(glavna,vino,volumen,active) VALUES(" + juce::String (id) + ","
                         + juce::String (wine) + "," + volume.toSql() + ",1)"))
        return fail (TRANS ("belezenje vnoszalog ni uspela"), "belezenje vnoszalog ni uspela");

    if (! transaction.commit())
    {
        vindoro::vlog (kMethod, "ERROR: " + transaction.getLastError());
        error = TRANS ("belezenje vnoszalog ni uspela");
        return false;
    }
    // Only a booked entry's vintage is offered to the next one.
    rememberVintage (form.letnik);
    if (entry != nullptr)
        *entry = id;
    if (raised != nullptr)
    {
        *raised = changed;
        // Computed from the picked stock instead of reading the vessel again: 400 in stock and 150
        // booked give 550.
        raised->zaloga = stock + volume;
    }
    return true;
}

// Falls back to the current year both when nothing was remembered and when there are no user
// settings.
int VnosZalogSave::rememberedVintage()
{
    const int thisYear = juce::Time::getCurrentTime().getYear();
    if (auto* settings = getUserSettings())
        return settings->getIntValue ("vnoszalog:letnik", thisYear);
    return thisYear;
}

// A vintage of 0 or below leaves the remembered one in place, so an entry without a vintage does
// not wipe it.
void VnosZalogSave::rememberVintage (int letnik)
{
    if (letnik > 0)
        if (auto* settings = getUserSettings())
            settings->setValue ("vnoszalog:letnik", letnik);
}

// Should several rows match, the lowest id wins, so repeated calls settle on the same wine.
int VnosZalogSave::findWine (SQLtoXml& db, int parcela, int sorta, int letnik)
{
    const auto wine = db.sqlQueryInt ("SELECT id FROM vino WHERE parcela=" + juce::String (parcela) + " AND sorta="
                                      + juce::String (sorta) + " AND letnik=" + juce::String (letnik) + " ORDER BY id LIMIT 1;");
    return db.ok && wine > 0 ? (int) wine : 0;
}
