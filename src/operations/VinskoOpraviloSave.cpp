#include "operations/VinskoOpraviloSave.h"

#include "cellar/PosodaOps.h"
#include "core/Amount.h"
#include "core/Globals.h"
#include "core/Log.h"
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
const char* const kMethod = "VinskoOpravilo::saveVinskoOpravilo";

struct WineShare
{
    int vino = 0;
    Litres volumen;
    Litres loss;
};

/** A typed amount: the language's or either separator, digits past the hundredths cut; an empty
    or unreadable text is 0, as the number rows read it. */
template <typename T>
T typed (const juce::String& text)
{
    if (auto v = T::fromTypedText (text.trim()))
        return *v;
    return T();
}

void setSetting (const juce::String& key, const juce::var& value)
{
    if (auto* user = getUserSettings())
        user->setValue (key, value);
}

/** What stops a step: the key of the window's text and the log line. */
struct Stop
{
    const char* key = nullptr;
    juce::String log;
    bool happened() const { return key != nullptr; }
};

/** The declaration the vessel gets: the section's when it is open, else the vessel's own kept
    only while it names no variety. */
Stop declareFromSection (const VinskoOpraviloInput& in, const posoda& unchanged, posoda& changed)
{
    auto& declared = changed.tipizacija;
    if (! in.declarationOpen)
    {
        declared.id = unchanged.tipizacija.sorta.id == 1 ? unchanged.tipizacija.id : 1;
        return {};
    }
    const char* refusal = nullptr;
    const auto declaration = declarationFromSection (in.declaredVariety, in.declaredVintage, in.declaredGrade,
                                                     unchanged.tipizacija, refusal);
    if (! declaration)
        return { refusal, in.declaredVariety.id < 2 ? "WARNING: tipizacija brez sorte" : "WARNING: tipizacija brez letnika" };
    declared = *declaration;
    return {};
}

/** The vessel's wines, largest first, each with its share of the loss. The wines are read once,
    under the write lock before anything is written, so that the loss shares are settled in
    hundredths and the leftover hundredths go to the wines that hold most. */
Stop shareLoss (SQLtoXml& db, int vessel, const juce::String& typedLoss, std::vector<WineShare>& wines, Litres& stock)
{
    const auto rows = db.sqlFetch ("SELECT vino,volumen FROM zaloga WHERE posoda=" + juce::String (vessel) + " ORDER BY volumen DESC, id");
    const auto* data = rows != nullptr ? rows->getChildByName ("DATA") : nullptr;
    if (data == nullptr)
        return { "belezenje vinopravilo ni uspela", "ERROR: zaloge posode ni mogoce prebrati" };
    for (auto* row : data->getChildIterator())
    {
        WineShare w;
        w.vino = row->getIntAttribute ("vino");
        w.volumen = Litres::fromColumn (*row, "volumen");
        wines.push_back (w);
    }
    vindoro::vlog (kMethod, "Iz posode id:" + juce::String (vessel) + " bomo obdelali " + juce::String ((int) wines.size()) + " vin");

    std::vector<Litres> weights;
    for (const auto& w : wines)
    {
        stock += w.volumen;
        weights.push_back (w.volumen);
    }
    if (wines.empty() || ! (stock > Litres()))
        return { "Opravilo prazna posoda", "WARNING: volumen pretoka is " + stock.toSql() };

    const auto loss = typed<Litres> (typedLoss);
    if (loss > stock || loss.isNegative())
        return { "Kalo je vecji od zaloge", "WARNING: kalo " + loss.toSql() + " je vecje od volumna " + stock.toSql() };
    const auto shares = vindoro::splitLargestRemainder (loss, weights);
    for (size_t i = 0; i < wines.size(); ++i)
        wines[i].loss = shares[i];
    return {};
}

/** Each wine's loss out of the vessel and its row of the operation. */
Stop bookWines (SQLtoXml& db, int glavna, int vessel, const std::vector<WineShare>& wines)
{
    WineTransfer transfer (glavna, &db);
    for (const auto& w : wines)
    {
        if (w.loss > Litres())
        {
            transfer.allowZero = false;
            if (! transfer.transfer (2, vessel, w.loss, w.vino))
                return { "belezenje vinopravilo ni uspela",
                         "ERROR:Pretok ni uspel. Nismo uspeli odtociti iz  posode.(sprememba tabele zaloga)" };
            if (! db.sqlQueryNA ("INSERT INTO kalo(glavna,vino,volumen) VALUES('" + juce::String (glavna) + "','"
                                 + juce::String (w.vino) + "','" + w.loss.toSql() + "');"))
                return { "belezenje vinopravilo ni uspela",
                         "ERROR: Pretok ni uspel. Nismo uspeli odtociti iz  posode.(sprememba tabele kalo)" };
        }
        if (! db.sqlQueryNA ("INSERT INTO vinopravilo(glavna,posoda,volumen,vino) VALUES(" + juce::String (glavna) + ","
                             + juce::String (vessel) + "," + w.volumen.toSql() + "," + juce::String (w.vino) + ")"))
            return { "belezenje vinopravilo ni uspela", "ERROR Vinsko opravilo ni uspel -  vnos v tabelo vinopravilo" };
    }
    return {};
}
} // namespace

VinskoOpraviloResult VinskoOpraviloSave::save (SQLtoXml& db, const VinskoOpraviloInput& in)
{
    VinskoOpraviloResult result;
    auto fail = [&result] (const char* key, const juce::String& log)
    {
        vindoro::vlog (kMethod, log);
        result.error = TRANS (key);
        return result;
    };

    if (in.vessel.id == -1)
        return fail ("Posoda ni izbrana", "WARNING: out posoda not set");

    const posoda unchanged = in.vessel;
    posoda changed = in.vessel;
    if (const auto stop = declareFromSection (in, unchanged, changed); stop.happened())
        return fail (stop.key, stop.log);

    const auto price = typed<Amount> (in.cena);
    if (price.isNegative())
        return fail ("Cena artikla ni podana!", "WARNING: cena je negativna");
    if (in.ddv < 1)
        return fail ("DDV artikla ni podan!", "WARNING: ddv ni izbran");

    std::array<int, 9> agentIds {};
    for (size_t i = 0; i < agentIds.size(); ++i)
        agentIds[i] = in.agents[i].id;
    if (in.extras != nullptr)
        if (const auto reason = in.extras->checkNumbers (agentIds); reason.isNotEmpty())
        {
            vindoro::vlog (kMethod, "WARNING: " + reason);
            result.error = reason;
            return result;
        }

    WineTransfer::addTables (&db);
    Glavna::addTables (&db);
    db.addTable ("vinopravilo");

    DbTransaction transaction;
    auto abort = [&transaction, &fail] (const char* key, const juce::String& log)
    {
        transaction.rollback();
        return fail (key, log);
    };
    if (! transaction.isActive())
        return fail ("belezenje vinopravilo ni uspela", "ERROR: " + transaction.getLastError());

    // The vessel and its wines are read under the write lock: another workstation's booking on the
    // vessel cannot come between the loss shares and the writes.
    if (PosodaOps::reloadCompareSet (unchanged, &db, in.window, 1))
        return abort ("Vsebina posode se je med urejanjem spremenila. Preverite kolicine.", "WARNING: posoda se je spremenila");
    std::vector<WineShare> wines;
    Litres stock;
    if (const auto stop = shareLoss (db, unchanged.id, in.kalo, wines, stock); stop.happened())
        return abort (stop.key, stop.log);

    Glavna entry;
    const int glavna = entry.vknjizi (&db, in.datum, OperationType::wineCare, in.opombe);
    if (glavna < 1)
        return abort ("belezenje vinopravilo ni uspela", "ERROR: vknjizba ni uspela");
    if (const auto stop = bookWines (db, glavna, unchanged.id, wines); stop.happened())
        return abort (stop.key, stop.log);

    juce::String reason;
    if (! PosodaOps::prenosPosode (&db, unchanged, changed, in.opombe, glavna, &reason))
    {
        transaction.rollback();
        vindoro::vlog (kMethod, "ERROR:Spememba tipizacije ni uspela");
        result.error = reason.isNotEmpty() ? reason : TRANS ("belezenje vinopravilo ni uspela");
        return result;
    }
    if (! db.sqlQueryNA ("UPDATE posoda SET cena=" + price.toSql() + ",ddv=" + juce::String (in.ddv) + " WHERE id="
                         + juce::String (unchanged.id)))
        return abort ("belezenje vinopravilo ni uspela", "ERROR:Spememba tipizacije ni uspela");

    juce::String extrasError;
    if (in.extras != nullptr && ! in.extras->store (agentIds, stock, glavna, extrasError))
    {
        transaction.rollback();
        result.error = extrasError.isNotEmpty() ? extrasError : TRANS ("belezenje vinopravilo ni uspela");
        return result;
    }

    if (! transaction.isStillOpen() || ! transaction.commit())
        return fail ("belezenje vinopravilo ni uspela", "ERROR: " + transaction.getLastError());

    // Only a booked operation's price and VAT are offered to the next one.
    rememberPrice ("OdprtoAddArtikel:cenaizdelka", price);
    setSetting ("OdprtoAddArtikel:ddvizdelka", in.ddv);
    result.ok = true;
    result.glavna = glavna;
    return result;
}
