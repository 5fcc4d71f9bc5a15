/*
 * Books one harvest into a vessel as a single transaction. The typed texts are turned into exact
 * quantities and checked before the database is touched; the stored vessel is then re-read inside
 * the transaction, and the writes follow. The journal entry is written first because its id is
 * handed to the wine transfer, the declaration change, the harvest row and the extras. Refusals
 * reach the caller as a translated text in `error` with a false return, and once the transaction
 * is active each refusal before the commit rolls it back.
 */
#include "operations/TrgatevSave.h"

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

using vindoro::Amount;
using vindoro::Litres;

namespace
{
constexpr const char* kMethod = "Trgatev::saveTrgatev";

// Typed text by the typed-text rule of the exact types: no double on the way.
template <typename Exact>
Exact typed (const juce::String& text)
{
    // Text that gives no value becomes a default quantity, which the must and grapes checks refuse
    // but the price check accepts.
    return Exact::fromTypedText (text).value_or (Exact());
}

// Returns false in every case, so a check can set the error and leave in one return statement. The
// log line is written untranslated, and an empty one is skipped.
bool refuse (juce::String& error, const char* key, const juce::String& log = {})
{
    if (log.isNotEmpty())
        vindoro::vlog (kMethod, log);
    error = TRANS (key);
    return false;
}

/** The typed quantities of a harvest once they passed their checks. */
struct Harvest
{
    Litres must, grapes;
    Amount price;
};

// Stops at the first failing check, so `harvest` may be only partly filled on false and is to be
// used only after true.
bool checkHarvestForm (const TrgatevForm& form, Harvest& harvest, juce::String& error)
{
    if (form.vessel.id < 1)
        return refuse (error, "Posoda ni izbrana", "WARNING: posoda not set");
    if (form.sorta.id < 1)
        return refuse (error, "Sorta ni izbrana", "WARNING: sorta id is " + juce::String (form.sorta.id));
    // Parcel 0 passes, unlike a vessel or variety id of 0; the form's default of -1 is what counts
    // as not chosen.
    if (form.parcela < 0)
        return refuse (error, "Parcela ni izbrana", "WARNING: parcela id is " + juce::String (form.parcela));
    harvest.must = typed<Litres> (form.mosta);
    if (harvest.must <= Litres())
        return refuse (error, "Volumen pretoka ni dolocen", "WARNING: volumen pretoka is " + harvest.must.toSql());
    harvest.grapes = typed<Litres> (form.grozdja);
    if (harvest.grapes <= Litres())
        return refuse (error, "Masa grozdja ni dolocena", "WARNING: masa pretoka je " + harvest.grapes.toSql());
    harvest.price = typed<Amount> (form.cena);
    if (harvest.price.isNegative())
        return refuse (error, "Cena artikla ni podana!");
    return true;
}

/** The vessel is still as it was picked, the must fits in its free space and its declaration
    allows the harvest's variety beside the `otherVarieties` it holds. Run under the booking's
    write lock, so no other workstation's booking on the vessel can come between these checks and
    the writes. */
bool mustFitsTheStoredVessel (SQLtoXml& db, const TrgatevForm& form, Litres must, PosodaListener* window, posoda& changed,
                              int& otherVarieties, juce::String& error)
{
    const auto& vessel = form.vessel;
    // True means the vessel differs from the picked one. Past this line the form's copy can be
    // used for the free space below.
    if (PosodaOps::reloadCompareSet (vessel, &db, window, 1))
        return refuse (error, "Vsebina posode se je med urejanjem spremenila. Preverite kolicine.");

    const auto capacity = vessel.volumen;
    const auto stock = vessel.zaloga;
    // With a capacity of 500 and a stock of 420, 80 litres of must just fit and 81 are refused.
    if (must > capacity - stock)
        return refuse (error, "Volumen pretoka je vecji od placa");

    // The count is handed back as well, since the caller needs it again after the transfer.
    otherVarieties = otherVarietiesIn (db, vessel.id, form.sorta.id);
    if (const auto* refusal = declareFromForm (form, otherVarieties, changed.tipizacija))
        return refuse (error, refusal, "WARNING: tipizacija id is " + juce::String (form.tipSorta.id));
    return true;
}

/** The wine of the harvest's parcel, variety and vintage, made when there is none yet; -1 when
    making it failed. */
int harvestWine (SQLtoXml& db, const TrgatevForm& form)
{
    const auto where = "parcela=" + juce::String (form.parcela) + " AND sorta=" + juce::String (form.sorta.id)
                       + " AND letnik=" + juce::String (form.letnik);
    auto wine = (int) db.sqlQueryInt ("SELECT id FROM vino WHERE " + where);
    if (db.ok)
        return wine;
    // The id comes from the INSERT itself, so a failed INSERT never books under another row.
    wine = (int) db.sqlInsert ("INSERT INTO vino(parcela,sorta,letnik) VALUES('" + juce::String (form.parcela) + "','"
                               + juce::String (form.sorta.id) + "','" + juce::String (form.letnik) + "')");
    // Folds every id below 1 into -1, so the caller's test for a negative wine also catches 0.
    return wine < 1 ? -1 : wine;
}
} // namespace

bool TrgatevSave::save (SQLtoXml& db, const TrgatevForm& form, const WineOperationExtras& extras,
                        PosodaListener* window, juce::String& error, int* entry)
{
    const auto& vessel = form.vessel;
    Harvest harvest;
    if (! checkHarvestForm (form, harvest, error))
        return false;
    const auto& must = harvest.must;
    const auto& price = harvest.price;

    // A missing VAT rate is only logged; the booking goes on and stores NULL for it.
    if (form.ddv <= 0)
        vindoro::vlog (kMethod, "DDV je " + juce::String (form.ddv));

    if (auto refusal = extras.checkNumbers (form.agents); refusal.isNotEmpty())
    {
        error = refusal;
        return false;
    }

    WineTransfer::addTables (&db);
    Glavna::addTables (&db);
    db.addTable ("trgatev");

    DbTransaction transaction;
    // Takes a text that is already translated, whereas `refuse` takes a key and translates it.
    auto fail = [&] (const juce::String& text)
    {
        transaction.rollback();
        error = text;
        return false;
    };
    if (! transaction.isActive())
        return fail (TRANS ("belezenje pretok ni uspela"));

    // Starts as a full copy, and only its declaration is altered, so the two vessels passed to
    // `prenosPosode` differ in nothing else.
    posoda changed = vessel;
    int otherVarieties = 0;
    if (! mustFitsTheStoredVessel (db, form, must, window, changed, otherVarieties, error))
    {
        // The helper has already set its own reason, which `fail` would overwrite with another
        // text.
        transaction.rollback();
        return false;
    }

    vindoro::vlog (kMethod, "saving this trgatev labelklet:" + vessel.klet.ime + " idparcela:" + juce::String (form.parcela)
                                + ", idsorta:" + juce::String (form.sorta.id) + " tipizacija:" + juce::String (form.tipSorta.id)
                                + " nsort:" + juce::String (otherVarieties));

    Glavna glavna;
    const int id = glavna.vknjizi (&db, form.datum, OperationType::harvest, form.opombe);
    if (id < 1)
        return fail (TRANS ("belezenje pretok ni uspela"));

    const auto wine = harvestWine (db, form);
    if (wine < 0)
        return fail (TRANS ("belezenje pretok ni uspela"));

    WineTransfer engine (id, &db);
    engine.allowZero = true;
    // The second call runs only after a successful transfer and only when another variety is in
    // the vessel: a count of 0 skips it, a count of 2 requires it to succeed too.
    if (! engine.transfer (Transfer::kInto, vessel.id, must, wine)
        || (otherVarieties >= 1 && ! engine.deactivatePosodaArtikel (vessel.id)))
    {
        vindoro::vlog (kMethod, "ERROR: pretok ni uspel");
        return fail (TRANS ("belezenje pretok ni uspela"));
    }

    juce::String declarationError;
    if (! PosodaOps::prenosPosode (&db, vessel, changed, form.opombe, id, &declarationError))
        return fail (declarationError.isNotEmpty() ? declarationError : TRANS ("belezenje pretok ni uspela"));
    if (! db.sqlQueryNA ("UPDATE posoda SET cena=" + price.toSql() + ",ddv=" + (form.ddv > 0 ? juce::String (form.ddv) : juce::String ("NULL"))
                         + " WHERE id=" + juce::String (vessel.id)))
        return fail (TRANS ("belezenje pretok ni uspela"));

    // The volumen column takes the grapes here, not the must: 1000 kg pressed into 700 litres
    // stores 1000 in this row, while the transfer booked 700.
    if (db.sqlInsert ("INSERT INTO trgatev(glavna,vino,volumen,active) VALUES(" + juce::String (id) + "," + juce::String (wine) + ","
                      + harvest.grapes.toSql() + ",1)") < 1)
    {
        vindoro::vlog (kMethod, "ERROR:belezenje trgatev ni uspela");
        return fail (TRANS ("belezenje trgatev ni uspela"));
    }

    juce::String extrasError;
    // The extras get the litres of must as their quantity, not the grapes.
    if (! extras.store (form.agents, must, id, extrasError))
        return fail (extrasError.isNotEmpty() ? extrasError : TRANS ("belezenje pretok ni uspela"));

    if (! transaction.commit())
    {
        vindoro::vlog (kMethod, "ERROR: " + transaction.getLastError());
        error = TRANS ("belezenje pretok ni uspela");
        return false;
    }
    // Only a booked harvest's price and VAT are offered to the next one.
    rememberPrice ("Trgatev:cenamosta", price);
    // A harvest booked without a VAT rate leaves the remembered rate as it was.
    if (auto* settings = getUserSettings(); settings != nullptr && form.ddv > 0)
        settings->setValue ("OdprtoAddArtikel:ddvizdelka", form.ddv);
    // Set only after the commit, so a refused booking leaves the caller's value untouched.
    if (entry != nullptr)
        *entry = id;
    return true;
}
