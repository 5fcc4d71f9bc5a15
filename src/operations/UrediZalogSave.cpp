#include "operations/UrediZalogSave.h"

#include "cellar/PosodaOps.h"
#include "core/Amount.h"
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
constexpr const char* kMethod = "UrediZalog::save";

bool refuse (juce::String& error, const char* key, const juce::String& log = {})
{
    if (log.isNotEmpty())
        vindoro::vlog (kMethod, log);
    error = TRANS (key);
    return false;
}

const char* const kStockChanged = "Vsebina posode se je med urejanjem spremenila. Preverite kolicine.";

/** The vessel and the variety are chosen; no parcel means parcel 1 and a negative quantity 0. */
bool checkCorrectionForm (const UrediZalogForm& form, VinoRecord& wine, Litres& volume, juce::String& error)
{
    if (form.vessel.id < 1)
        return refuse (error, "Posoda ni izbrana", "ERROR: posoda not set");
    if (wine.sorta.id < 1)
        return refuse (error, "Sorta ni izbrana", "ERROR: sorta id is " + juce::String (wine.sorta.id));
    if (wine.parcela.id < 0)
    {
        wine.parcela.id = 1;
        vindoro::vlog (kMethod, "INFO: parcela postavljena na id 1");
    }
    volume = Litres::fromTypedText (form.kolicina).value_or (Litres());
    if (volume.isNegative())
    {
        volume = Litres();
        vindoro::vlog (kMethod, "INFO: volumen pretoka postavljen na 0");
    }
    return true;
}

/** Both vessels and the edited wine's litres are still what the window read. */
bool checkStoredLitres (SQLtoXml& db, const UrediZalogForm& form, PosodaListener* window, bool moved, juce::String& error)
{
    if (PosodaOps::reloadCompareSet (form.vessel, &db, window, 1))
        return refuse (error, kStockChanged);
    // The outflow of a move takes the litres the list showed, so the vessel they leave must still
    // hold exactly them.
    if (moved && PosodaOps::reloadCompareSet (form.loadedVessel, &db, nullptr, 1))
        return refuse (error, kStockChanged);
    const auto loadedVolume = form.loaded.volumen;
    const auto held = db.sqlQueryString ("SELECT volumen FROM zaloga WHERE posoda=" + juce::String (form.loadedVessel.id)
                                         + " AND vino=" + juce::String (form.loaded.id));
    if ((db.ok ? Litres::fromColumn (held).value_or (Litres()) : Litres()) != loadedVolume)
        return refuse (error, kStockChanged, "WARNING: vino " + juce::String (form.loaded.id) + " ni vec " + loadedVolume.toSql() + " L");
    return true;
}

/** The declaration the vessel keeps or gets with the edited wine in it. */
bool declareWithEditedWine (SQLtoXml& db, const UrediZalogForm& form, const VinoRecord& wine, posoda& changed, juce::String& error)
{
    const auto& vessel = form.vessel;
    // The edited wine itself does not count: its litres keep the variety chosen now.
    if (const auto* refusal = declareFromForm (form, otherVarietiesIn (db, vessel.id, wine.sorta.id, form.loaded.id), changed.tipizacija))
        return refuse (error, refusal, "WARNING: tipizacija id is " + juce::String (form.tipSorta.id));
    return true;
}

/** Where a renamed wine's litres go. A new identity rewrites the wine only while this vessel alone
    holds it and no other wine has that identity; otherwise the litres go over to the wine of the
    new identity (0: made inside the booking), so the other vessels and the booked history keep
    the wine they had. */
bool pickTarget (SQLtoXml& db, const UrediZalogForm& form, const VinoRecord& wine, int& target, bool& rewrite, juce::String& error)
{
    const auto identity = "parcela=" + juce::String (wine.parcela.id) + " AND sorta=" + juce::String (wine.sorta.id)
                          + " AND letnik=" + juce::String (wine.letnik);
    const auto elsewhere = db.sqlQueryInt ("SELECT COUNT(*) FROM zaloga WHERE vino=" + juce::String (form.loaded.id)
                                           + " AND posoda!=" + juce::String (form.loadedVessel.id));
    if (! db.ok)
        return refuse (error, "Urejanja ni uspelo shraniti", "ERROR: " + db.lastError);
    const auto twin = db.sqlQueryInt ("SELECT id FROM vino WHERE " + identity + " AND id!=" + juce::String (form.loaded.id)
                                      + " ORDER BY id LIMIT 1");
    const bool hasTwin = db.ok && twin > 0;
    rewrite = elsewhere == 0 && ! hasTwin;
    if (hasTwin)
        target = (int) twin;
    else if (! rewrite)
        target = 0;
    return true;
}

/** The wine row rewritten in place or made for the new identity; the log line when it failed. */
juce::String writeWine (SQLtoXml& db, const UrediZalogForm& form, const VinoRecord& wine, bool rewrite, int& target)
{
    if (rewrite)
    {
        if (! db.sqlQueryNA ("UPDATE vino SET parcela='" + juce::String (wine.parcela.id) + "',sorta='" + juce::String (wine.sorta.id)
                             + "',letnik='" + juce::String (wine.letnik) + "',active=1 WHERE id=" + juce::String (form.loaded.id)))
            return "ERROR: vina ni bilo mogoce popraviti";
    }
    else if (target == 0)
    {
        target = (int) db.sqlInsert ("INSERT INTO vino(parcela,sorta,letnik) VALUES('" + juce::String (wine.parcela.id) + "','"
                                     + juce::String (wine.sorta.id) + "','" + juce::String (wine.letnik) + "');");
        if (target < 1)
            return "ERROR: vina ni bilo mogoce zapisati";
    }
    return {};
}

/** The litres moved, written off or opened under the journal entry `id`. */
bool bookLitres (SQLtoXml& db, int id, int type, const UrediZalogForm& form, Litres volume, int target)
{
    const auto loadedVolume = form.loaded.volumen;
    const auto& vessel = form.vessel;
    WineTransfer engine (id, &db);
    engine.allowZero = true;
    bool booked = true;
    if (type == OperationType::wineTransfer)
    {
        vindoro::vlog (kMethod, "PRESTAVLJAMO VINO");
        booked = engine.transfer (Transfer::kOutOf, form.loadedVessel.id, loadedVolume, form.loaded.id)
                 && engine.transfer (Transfer::kInto, vessel.id, volume, target);
        vindoro::vlog (kMethod, "PRESTAVLJAMO VINO DONE");
    }
    else if (type == OperationType::wineWriteOff)
    {
        const auto off = loadedVolume - volume;
        booked = engine.transfer (Transfer::kOutOf, vessel.id, off, target)
                 && db.sqlQueryNA ("INSERT INTO razknjizenjevino(glavna,vino,volumen) VALUES(" + juce::String (id) + ","
                                   + juce::String (target) + "," + off.toSql() + ")");
    }
    else
    {
        const auto more = volume - loadedVolume;
        booked = engine.transfer (Transfer::kInto, vessel.id, more, target)
                 && db.sqlQueryNA ("INSERT INTO starovino(glavna,vino,volumen,active) VALUES(" + juce::String (id) + ","
                                   + juce::String (target) + "," + more.toSql() + ",1)");
    }
    return booked && engine.deactivatePosodaArtikel (vessel.id);
}
/** What a correction books, settled against the stored rows. */
struct Correction
{
    posoda changed;     // the vessel with the declaration it keeps or gets
    int target = 0;     // the wine the litres are booked under (0: made inside the booking)
    bool rewrite = true;
    int type = 0;       // the journal entry's type; 0 when nothing needs one
};

/** Every check against the stored rows and what they settle. Run under the booking's write lock,
    so no other workstation's booking on either vessel can come between these checks and the
    writes. */
bool settleCorrection (SQLtoXml& db, const UrediZalogForm& form, const VinoRecord& wine, Litres volume, PosodaListener* window,
                       Correction& correction, juce::String& error)
{
    const auto& vessel = form.vessel;
    const auto loadedVolume = form.loaded.volumen;
    const bool moved = vessel.id != form.loadedVessel.id;
    const bool renamed = wine.sorta.id != form.loaded.sorta.id || wine.parcela.id != form.loaded.parcela.id
                         || wine.letnik != form.loaded.letnik;

    if (! checkStoredLitres (db, form, window, moved, error))
        return false;
    // A move books the litres out and in again; a quantity changed with it would be booked nowhere.
    if ((moved || renamed) && volume != loadedVolume)
        return refuse (error, "UrediZalog premik s kolicino",
                       "WARNING: premik " + loadedVolume.toSql() + " L s kolicino " + volume.toSql());
    const auto free = vessel.volumen - vessel.zaloga + (moved ? Litres() : loadedVolume);
    if (volume > free)
        return refuse (error, "Volumen pretoka je vecji od placa",
                       "WARNING: volumen " + volume.toSql() + " je vecje od prostora " + free.toSql());
    correction.changed = vessel;
    if (! declareWithEditedWine (db, form, wine, correction.changed, error))
        return false;
    correction.target = form.loaded.id;
    correction.rewrite = ! renamed;
    if (renamed && ! pickTarget (db, form, wine, correction.target, correction.rewrite, error))
        return false;

    if (moved || (renamed && ! correction.rewrite))
        correction.type = OperationType::wineTransfer;
    else if (volume > loadedVolume)
        correction.type = OperationType::openingWine;
    else if (volume < loadedVolume)
        correction.type = OperationType::wineWriteOff;
    return true;
}
} // namespace

bool UrediZalogSave::save (SQLtoXml& db, const UrediZalogForm& form, PosodaListener* window, juce::String& error,
                           int* entry)
{
    const auto& vessel = form.vessel;
    auto wine = form.wine;
    Litres volume;
    if (! checkCorrectionForm (form, wine, volume, error))
        return false;

    WineTransfer::addTables (&db);
    Glavna::addTables (&db);
    db.addTable ("razknjizenjevino");
    db.addTable ("starovino");

    DbTransaction transaction;
    auto fail = [&] (const juce::String& log)
    {
        vindoro::vlog (kMethod, log);
        transaction.rollback();
        error = TRANS ("Urejanja ni uspelo shraniti");
        return false;
    };
    if (! transaction.isActive())
        return fail ("ERROR: " + transaction.getLastError());

    Correction correction;
    if (! settleCorrection (db, form, wine, volume, window, correction, error))
    {
        transaction.rollback();
        return false;
    }
    auto& changed = correction.changed;
    const auto type = correction.type;
    auto target = correction.target;

    int id = -1;
    if (type != 0)
    {
        Glavna glavna;
        id = glavna.vknjizi (&db, form.datum, type, form.opombe);
        if (id < 1)
            return fail ("ERROR: belezenje ni uspelo");
    }
    if (const auto failed = writeWine (db, form, wine, correction.rewrite, target); failed.isNotEmpty())
        return fail (failed);
    if (type != 0 && ! bookLitres (db, id, type, form, volume, target))
        return fail ("ERROR: premik vina ni uspel");

    juce::String declarationError;
    if (! PosodaOps::prenosPosode (&db, vessel, changed, form.opombe, id, &declarationError))
        return fail ("ERROR: Spememba tipizacije ni uspela");
    // A vessel that never had a VAT rate keeps none rather than the record's placeholder id.
    const auto ddv = vessel.ddv.id > 0 ? juce::String (vessel.ddv.id) : juce::String ("ddv");
    if (! db.sqlQueryNA ("UPDATE posoda SET cena=" + vessel.cena.toSql() + ",ddv=" + ddv + " WHERE id=" + juce::String (vessel.id)))
        return fail ("ERROR: Spememba tipizacije ni uspela");

    if (! transaction.commit())
    {
        vindoro::vlog (kMethod, "ERROR: " + transaction.getLastError());
        error = TRANS ("Urejanja ni uspelo shraniti");
        return false;
    }
    if (entry != nullptr)
        *entry = id;
    return true;
}
