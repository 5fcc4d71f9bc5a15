#include "operations/PretokSave.h"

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
#include "ledger/TransferShares.h"
#include "ledger/WineTransfer.h"

using vindoro::Amount;
using vindoro::Litres;

namespace
{
constexpr const char* kMethod = "Pretok::savePretok";

bool refuse (juce::String& error, const char* key, const juce::String& log = {})
{
    if (log.isNotEmpty())
        vindoro::vlog (kMethod, log);
    error = TRANS (key);
    return false;
}

Litres litres (double value)
{
    return Litres::fromStoredDouble (value).value_or (Litres());
}

/** Whether the target's declaration was settled by counting the varieties of both vessels, and
    how many there were: one variety keeps the target's article. */
struct VarietyCount
{
    bool counted = false;
    int varieties = 0;
};

/** The declaration the target gets: the section's when it is open, else the source's (when the
    user takes it over) or none. Asked before the booking takes the write lock; `varietiesDecide`
    tells that the stored varieties of both vessels decide it (transferVarieties). */
bool declareTarget (const PretokForm& form, posoda& changed, bool& varietiesDecide, juce::String& error)
{
    const auto& source = form.source;
    const auto& target = form.target;
    varietiesDecide = false;
    if (form.declarationOpen)
    {
        const char* refusal = nullptr;
        const auto declaration = declarationFromSection (form.tipSorta, form.tipLetnik, form.kvaliteta, target.tipizacija, refusal);
        if (! declaration)
            return refuse (error, refusal);
        changed.tipizacija = *declaration;
        return true;
    }
    if (target.tipizacija.sorta.id != 1)
    {
        changed.tipizacija = TipizacijaRecord();
        changed.tipizacija.id = 1;
    }
    if (source.tipizacija.sorta.id >= 2)
    {
        if (! form.copySourceDeclaration || ! form.copySourceDeclaration())
            return refuse (error, "Tipizacija ni izbrana", "WARNING: tipizacija id is " + juce::String (form.tipSorta.id));
        changed.tipizacija = source.tipizacija;
        return true;
    }
    varietiesDecide = true;
    return true;
}

/** An undeclared target takes the mixed wine only while both vessels hold one variety. */
bool transferVarieties (SQLtoXml& db, const PretokForm& form, VarietyCount& count, juce::String& error)
{
    const auto varieties = db.sqlQueryInt (
        "SELECT COUNT(DISTINCT sorta.id) FROM zaloga INNER JOIN vino ON zaloga.vino = vino.id INNER JOIN sorta ON vino.sorta = sorta.id "
        "WHERE zaloga.volumen>0 AND ( zaloga.posoda = " + juce::String (form.target.id) + " OR zaloga.posoda = " + juce::String (form.source.id) + ")");
    if (db.ok)
    {
        count.counted = true;
        count.varieties = (int) varieties;
        if (count.varieties > 1)
            return refuse (error, "Tipizacija ni izbrana", "WARNING: tipizacija id is " + juce::String (form.tipSorta.id));
    }
    return true;
}

/** The source's stock as its wines hold it, so the shares split exactly what is there; refused
    when the loss and the volume do not fit in it or the volume not in the target. */
bool readSourceWines (SQLtoXml& db, const PretokForm& form, Litres volume, Litres loss,
                      std::vector<std::pair<int, Litres>>& wines, Litres& stock, juce::String& error)
{
    auto rows = db.sqlFetch ("SELECT vino,volumen FROM zaloga WHERE posoda=" + juce::String (form.source.id) + " ORDER BY volumen DESC, id");
    if (rows == nullptr || rows->getChildByName ("DATA") == nullptr)
        return refuse (error, "belezenje pretok ni uspela", "ERROR: zaloge izvorne posode ni mogoce prebrati");
    for (auto* row : rows->getChildByName ("DATA")->getChildIterator())
        wines.emplace_back (row->getIntAttribute ("vino"), Litres::fromColumn (*row, "volumen"));
    for (auto& w : wines)
        stock += w.second;

    if (loss > stock)
        return refuse (error, "Kalo je vecji od zaloge", "WARNING: kalo " + loss.toSql() + " je vecje od volumna " + volume.toSql());
    if (stock - volume - loss < Litres())
        return refuse (error, "Volumen pretoka je vecji od zaloge",
                       "WARNING: volumen " + volume.toSql() + " je vecje od zaloge " + stock.toSql() + " in kala " + loss.toSql());
    if (volume > form.target.volumen - form.target.zaloga)
        return refuse (error, "Volumen pretoka je vecji od placa",
                       "WARNING: volumen " + volume.toSql() + " je vecje od zaloge " + stock.toSql() + " in kala " + loss.toSql());
    return true;
}

/** What a transfer books, settled against the stored rows. */
struct SettledTransfer
{
    VarietyCount count;
    std::vector<WineShare> shares;
    Litres stock;
};

/** Every check against the stored rows and the shares they settle. Run under the booking's write
    lock, so no other workstation's booking on either vessel can come between these checks and
    the writes. */
bool settleTransfer (SQLtoXml& db, const PretokForm& form, Litres volume, Litres loss, bool varietiesDecide,
                     PosodaListener* window, SettledTransfer& settled, juce::String& error)
{
    if (PosodaOps::reloadCompareSet (form.source, &db, window, 1) || PosodaOps::reloadCompareSet (form.target, &db, window, 2))
        return refuse (error, "Vsebina posode se je med urejanjem spremenila. Preverite kolicine.");
    if (varietiesDecide && ! transferVarieties (db, form, settled.count, error))
        return false;
    std::vector<std::pair<int, Litres>> wines;
    if (! readSourceWines (db, form, volume, loss, wines, settled.stock, error))
        return false;
    settled.shares = shareTransfer (wines, volume, loss);
    return true;
}

/** Each wine's share into the target, out of the source and lost; the log line when one failed. */
juce::String moveShares (SQLtoXml& db, WineTransfer& engine, int id, const PretokForm& form, const std::vector<WineShare>& shares)
{
    // Smallest wine first, as the cellar book has always listed them.
    for (auto share = shares.rbegin(); share != shares.rend(); ++share)
    {
        vindoro::vlog (kMethod, "vino " + juce::String (share->vino) + " dotok " + share->inflow.toSql() + " odtok "
                                    + share->outflow.toSql() + " kalo " + share->loss.toSql());
        if (! engine.transfer (Transfer::kInto, form.target.id, share->inflow, share->vino))
            return "ERROR Pretok ni uspel. Nismo uspeli napolniti vino v posodo. (vnos v tabelo pretok)";
        if (! engine.transfer (Transfer::kOutOf, form.source.id, share->outflow, share->vino))
            return "Pretok ni uspel. Nismo uspeli odtociti iz  posode.(sprememba tabele zaloga)";
        if (share->loss > Litres()
            && ! db.sqlQueryNA ("INSERT INTO kalo(glavna,vino,volumen) VALUES('" + juce::String (id) + "','"
                                + juce::String (share->vino) + "','" + share->loss.toSql() + "');"))
            return "Pretok ni uspel. Nismo uspeli odtociti iz  posode.(sprememba tabele kalo)";
    }
    return {};
}
} // namespace

bool PretokSave::save (SQLtoXml& db, const PretokForm& form, const WineOperationExtras& extras,
                       PosodaListener* window, juce::String& error, int* entry)
{
    const auto& source = form.source;
    const auto& target = form.target;
    if (source.id < 1)
        return refuse (error, "Posoda ni izbrana", "WARNING: out posoda not set");
    if (target.id < 1)
        return refuse (error, "Posoda ni izbrana", "WARNING: in posoda not set");
    const auto volume = litres (form.volumen);
    auto loss = litres (form.kalo);
    if (volume <= Litres())
        return refuse (error, "Volumen pretoka ni dolocen", "WARNING: volumen pretoka is  " + volume.toSql());
    // Racking a vessel into itself would move its wine in and out of the same place.
    if (source.id == target.id)
        return refuse (error, "Izvorna in ciljna posoda sta ista", "WARNING: izvorna in ciljna posoda sta ista id:" + juce::String (source.id));
    if (loss.isNegative())
        return refuse (error, "Kalo je vecji od zaloge");

    posoda changed = target;
    bool varietiesDecide = false;
    if (! declareTarget (form, changed, varietiesDecide, error))
        return false;

    const auto price = Amount::fromTypedText (form.cena).value_or (Amount());
    if (price.isNegative())
        return refuse (error, "Cena artikla ni podana!");
    if (form.ddv < 1)
        return refuse (error, "DDV artikla ni podan!");

    if (auto refusal = extras.checkNumbers (form.agents); refusal.isNotEmpty())
    {
        error = refusal;
        return false;
    }

    WineTransfer::addTables (&db);
    Glavna::addTables (&db);
    db.addTable ("kalo");

    DbTransaction transaction;
    auto fail = [&] (const juce::String& text)
    {
        transaction.rollback();
        error = text;
        return false;
    };
    const auto notBooked = TRANS ("belezenje pretok ni uspela");
    if (! transaction.isActive())
        return fail (notBooked);

    SettledTransfer settled;
    if (! settleTransfer (db, form, volume, loss, varietiesDecide, window, settled, error))
    {
        transaction.rollback();
        return false;
    }
    const auto& count = settled.count;
    const auto& shares = settled.shares;
    vindoro::vlog (kMethod, "saving this pretok labelklet:" + source.klet.ime);
    vindoro::vlog (kMethod, "Iz posode id:" + juce::String (source.id) + " bomo pretocili vina v razmerju "
                                + juce::String (volume.toDouble() / settled.stock.toDouble(), 2));

    Glavna glavna;
    const int id = glavna.vknjizi (&db, form.datum, OperationType::wineTransfer, form.opombe);
    if (id < 1)
        return fail (notBooked);

    WineTransfer engine (id, &db);
    engine.allowZero = true;
    if (const auto failed = moveShares (db, engine, id, form, shares); failed.isNotEmpty())
    {
        vindoro::vlog (kMethod, failed);
        return fail (notBooked);
    }
    if (! (count.counted && count.varieties == 1) && ! engine.deactivatePosodaArtikel (target.id))
        return fail (notBooked);

    juce::String declarationError;
    if (! PosodaOps::prenosPosode (&db, target, changed, form.opombe, id, &declarationError))
    {
        vindoro::vlog (kMethod, "Spememba tipizacije ni uspela");
        return fail (declarationError.isNotEmpty() ? declarationError : notBooked);
    }
    if (! db.sqlQueryNA ("UPDATE posoda SET cena=" + price.toSql() + ",ddv=" + juce::String (form.ddv) + " WHERE id=" + juce::String (target.id)))
    {
        vindoro::vlog (kMethod, "Spememba tipizacije ni uspela");
        return fail (notBooked);
    }

    juce::String extrasError;
    if (! extras.store (form.agents, volume, id, extrasError))
        return fail (extrasError.isNotEmpty() ? extrasError : notBooked);

    if (! transaction.commit())
    {
        vindoro::vlog (kMethod, "ERROR: " + transaction.getLastError());
        error = notBooked;
        return false;
    }
    // Only a booked transfer's price and VAT are offered to the next one.
    rememberPrice ("Pretok:cenavina", price);
    if (auto* settings = getUserSettings())
        settings->setValue ("OdprtoAddArtikel:ddvizdelka", form.ddv);
    if (entry != nullptr)
        *entry = id;
    return true;
}
