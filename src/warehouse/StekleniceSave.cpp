/*
 * Turns a filled-in bottling form into one booked entry. The form is checked first and yields
 * bottles, litres, loss and price; then the batch's article is looked up, and only afterwards does
 * the transaction open. Inside it the picked vessel and batch are compared with the stored ones
 * and the vessel's wine rows are split into shares, before the writes that refer to the article id
 * and the entry id. Each step hands back a Failure, empty on success, and the first filled one
 * ends the save. Volumes are computed in whole millionths of a litre and kept in hundredths.
 */
#include "warehouse/StekleniceSave.h"

#include "cellar/PosodaOps.h"
#include "cellar/SerijaListener.h"
#include "cellar/SerijaStore.h"
#include "core/Log.h"
#include "core/TextHelpers.h"
#include "db/DbTransaction.h"
#include "db/SQLtoXml.h"
#include "ledger/Glavna.h"
#include "ledger/ItemTransfer.h"
#include "ledger/Opravilo.h"
#include "ledger/TransferShares.h"
#include "ledger/WineTransfer.h"
#include "operations/analiza.h"

#include <cmath>
#include <limits>

using juce::String;
using vindoro::Amount;
using vindoro::Litres;

namespace
{
constexpr const char* kArticleKind = "2";
// A hundredth of a litre is 10,000 millionths, so a 0.75 l bottle is 750,000 millionths or 75
// hundredths.
constexpr std::int64_t kMillionthsPerHundredth = 10000;

/** A refusal: the translated key as the error, an optional log line. */
StekleniceResult refuse (const String& error, const String& log = {})
{
    if (log.isNotEmpty())
        vindoro::vlog (StekleniceSave::kMethod, log);
    StekleniceResult r;
    r.error = error;
    return r;
}

String sixDigits (double x)
{
    // Six significant digits, not six decimals: 1234567 is written as 1.23457e+06.
    return String::formatted ("%g", x);
}

/** The question's and the refusal's text around the batch's lot, "L <vintage>-<label>". */
String similarBatch (const SerijaRecord& batch, const String& translatedEnding)
{
    return TRANS ("Podobna serija ") + "L " + String (batch.letnik) + "-" + batch.oznaka + translatedEnding;
}
} // namespace

// The volume's count is in ten-thousandths of the model's unit, which leaves a factor of 100,000
// to reach millionths of a litre. A model of 0.75 in litres (SI 0.001) gives 7500 * 0.001 * 100000
// = 750000.
std::int64_t StekleniceSave::bottleMillionths (const SerijaRecord& batch)
{
    if (batch.id < 1)
        return 0;
    // The unit's SI factor turns the model's volume into m³; a litre is 0.001 m³.
    const double millionths = (double) batch.model.volumen.count() * batch.model.enota.SI * 1.0e5;
    // Under half a millionth would round to 0 anyway, and the upper bound keeps the rounded value
    // well inside 64 bits. The finite test has to stand beside the comparisons, because a NaN
    // passes both of them.
    if (! std::isfinite (millionths) || millionths < 0.5 || millionths > 1.0e15)
        return 0;
    return (std::int64_t) std::llround (millionths);
}

Litres StekleniceSave::volumeOf (std::int64_t bottles, std::int64_t bottle)
{
    if (bottles <= 0 || bottle <= 0)
        return Litres();
    // The product can outgrow 64 bits: up to 10^12 bottles of up to 10^15 millionths make 10^27.
    // Adding half a hundredth before the division rounds halves up, so three bottles of 0.375 l
    // are 1125000 millionths and become 1.13 l.
    const __int128 product = (__int128) bottles * bottle;
    const __int128 hundredths = (product + kMillionthsPerHundredth / 2) / kMillionthsPerHundredth;
    // A volume too large is capped at a quarter of the 64-bit range instead of wrapping, which
    // leaves room to add or subtract further volumes. In checkForm such a value then fails against
    // the vessel's stock.
    if (hundredths > (__int128) std::numeric_limits<std::int64_t>::max() / 4)
        return Litres::fromHundredths (std::numeric_limits<std::int64_t>::max() / 4);
    return Litres::fromHundredths ((std::int64_t) hundredths);
}

std::int64_t StekleniceSave::bottlesIn (Litres litres, std::int64_t bottle)
{
    if (bottle <= 0 || litres <= Litres())
        return 0;
    // The division drops the rest, so only full bottles count: 10 l is 10,000,000 millionths, and
    // with 750,000 per bottle that makes 13.
    return (std::int64_t) (((__int128) litres.hundredths() * kMillionthsPerHundredth) / bottle);
}

String StekleniceSave::articleName (const SerijaRecord& batch, const posoda& vessel)
{
    // The year is the vessel's, while similarBatch shows the batch's own. The text is not escaped
    // here, so SQL that uses it must do that itself.
    return batch.sorta.sorta + " " + String (vessel.letnik);
}

namespace
{
/** A refusal or failure of a step: the translated text for the window and a line for the log. */
struct Failure
{
    String text, log;
    // The text alone decides: a default Failure means the step succeeded, and a log line without a
    // text would count as success.
    bool happened() const { return text.isNotEmpty(); }
};

/** The quantities the form gives once they passed their checks. */
struct Bottling
{
    std::int64_t bottles = 0;
    Litres volume, loss;
    Amount price;
};

// Stops at the first refusal, so the order of the checks decides which message the operator sees.
// `out` is filled along the way and is complete only when the returned Failure is empty.
Failure checkForm (const StekleniceInput& in, Bottling& out)
{
    const auto& vessel = in.vessel;
    if (vessel.id < 1)
        return { TRANS ("Posoda ni izbrana") };
    if (in.batch.id < 1)
        return { TRANS ("Serija ni izbrana") };

    // Part bottles are dropped: "12.7" books 12, and "0.5" becomes 0 and is refused. The upper
    // limit keeps the cast within range, and a NaN fails both comparisons and ends as 0 too.
    const double typedBottles = std::floor (parseDecimal (in.stevilo));
    out.bottles = typedBottles > 0 && typedBottles < 1.0e12 ? (std::int64_t) typedBottles : 0;
    if (out.bottles <= 0)
        return { TRANS ("Stevilo steklenic ni doloceno"), "ERROR: stevilo steklenic is  " + sixDigits (typedBottles) };

    // A batch without a usable bottle size gives 0 millionths and so a volume of 0, which the next
    // test refuses.
    out.volume = StekleniceSave::volumeOf (out.bottles, StekleniceSave::bottleMillionths (in.batch));
    if (out.volume <= Litres())
        return { TRANS ("Volumen pretoka ni dolocen"), "WARNING: volumen pretoka is  " + out.volume.toSql() };

    // A loss that cannot be turned into litres counts as no loss.
    out.loss = Litres::fromStoredDouble (in.kalo).value_or (Litres());
    const auto stock = vessel.zaloga;
    if (out.loss > stock || out.loss.isNegative())
        return { TRANS ("Kalo je vecji od zaloge") };
    // Bottles and loss must both fit into the stock: 100.00 l less 75.00 l bottled and 1.00 l lost
    // leaves 24.00 l, but 99.50 l bottled with the same loss leaves -0.50 l and is refused.
    const auto remainder = stock - out.volume - out.loss;
    if (remainder.isNegative())
        return { TRANS ("Volumen pretoka je vecji od zaloge") };
    if (remainder < Litres::fromHundredths (1))
    {
        // In hundredths this is only ever 0: kept so the log shows the vessel was meant to end empty.
        out.loss += remainder;
        vindoro::vlog (StekleniceSave::kMethod, "Kalo sem povecal za " + sixDigits (remainder.toDouble()) + " da bo prazna posoda.");
    }

    if (in.warehouse.id < 1)
        return { TRANS ("Skladisce ni podano!") };
    // Party 1 marks an own warehouse, so a higher id means the goods would lie with a consignment
    // party.
    if (in.warehouse.konsig.id > 1)
        return { TRANS ("Skladisce ne sme bit konsig") };
    // A price that cannot be parsed becomes zero and is refused like a missing one. Price and VAT
    // are demanded even when the bottles go to an existing article, which keeps the values it has.
    out.price = Amount::fromTypedText (in.cena.trim()).value_or (Amount());
    if (out.price <= Amount())
        return { TRANS ("Cena artikla ni podana!") };
    if (in.ddv < 1)
        return { TRANS ("DDV artikla ni podan!") };
    // An analysis that cannot be stored would fail the booking after all its other writes.
    if (in.analize != nullptr)
        if (auto refusal = in.analize->checkNumbers(); refusal.isNotEmpty())
            return { refusal };
    return {};
}

/** The batch's bottled-wine article when it has one and the user adds to it; 0 for a new one. */
Failure findArticle (SQLtoXml& db, const StekleniceInput& in, const String& name, int& article)
{
    const auto& batch = in.batch;
    // These four conditions mirror what save writes when it inserts an article: kind, batch id in
    // link, unit and parent 1. Change one side alone and the next bottling of the batch no longer
    // finds its article.
    const auto lookup = db.sqlFetch ("SELECT id FROM artikel WHERE tip = '" + String (kArticleKind) + "' AND link = '"
                                     + String (batch.id) + "' AND enota = '" + String (StekleniceSave::kBottledWineUnit)
                                     + "' AND parent=1");
    auto* lookupRows = lookup != nullptr ? lookup->getChildByName ("DATA") : nullptr;
    // Not knowing whether the batch has its article, inserting one could make it a second.
    if (lookupRows == nullptr)
        return { TRANS ("Napaka pri kreiranju artikla z imenom ") + name, "ERROR: iskanje artikla serije " + String (batch.id) + " ni uspelo" };
    const int found = lookupRows->getNumChildElements() > 0 ? lookupRows->getChildElement (0)->getIntAttribute ("id") : 0;
    article = 0;
    if (found > 0)
    {
        vindoro::vlog (StekleniceSave::kMethod, String::formatted ("Artikel z imenom %s ze obstaja!", name.toRawUTF8()));
        const auto question = similarBatch (batch, TRANS (" ze obstaja!\nZelis povecati stevilo serije?"));
        // save calls this before it opens the transaction, so none is held open while the user
        // thinks. Without a function to ask, the answer counts as no.
        if (! in.addToExistingArticle || ! in.addToExistingArticle (question))
            return { similarBatch (batch, TRANS (" ze obstaja!\nSpremeni serijo")), "going back to fix the problem" };
        article = found;
    }
    return {};
}

void registerTables (SQLtoXml& db)
{
    WineTransfer::addTables (&db);
    Glavna::addTables (&db);
    db.addTable ("steklenicenje");
    db.addTable ("kompozicija");
    for (auto* table : { "serija", "sorta", "model", "enota", "kvaliteta" })
        db.addTable (table);
    db.addTable ("hramba");
    db.addTable ("prenos");
}

/** Refuses when the vessel or the batch changed since the window read them. */
Failure storedChange (SQLtoXml& db, const StekleniceInput& in)
{
    // Runs inside the transaction and before its first write. The form was checked against the
    // stock the window showed, so a vessel that differs by now makes those checks worthless.
    if (PosodaOps::reloadCompareSet (in.vessel, &db, in.vesselWindow, 1))
        return { TRANS ("Vsebina posode se je med urejanjem spremenila. Preverite kolicine.") };
    // A copy is reloaded so that the picked batch stays as it was for the comparison.
    auto fresh = in.batch;
    const bool read = SerijaStore::reloadSerija (fresh, &db);
    // A failed read refuses the booking just as a difference does, but only a batch that was
    // really read is handed to the window. bookBottles adds to the picked batch's count and relies
    // on this check.
    if (! read || ! SerijaStore::compare (in.batch, fresh))
    {
        if (read && in.batchWindow != nullptr)
            in.batchWindow->setSerijaIDN (fresh, 1);
        return { TRANS ("Serija se je med urejanjem spremenila. Preverite.") };
    }
    return {};
}

/** Each wine's part of the bottled volume and of the loss. The shares are taken of the wine rows
    themselves, so the outflows empty exactly what is there. */
Failure shareOfWines (SQLtoXml& db, int vessel, const Bottling& b, std::vector<WineShare>& shares, double& bottledShare)
{
    std::vector<std::pair<int, Litres>> wines;
    // Largest wine first, with the row id settling ties, so the same stock gives the same order on
    // each run.
    auto rows = db.sqlFetch ("SELECT vino,volumen FROM zaloga WHERE posoda=" + String (vessel) + " ORDER BY volumen DESC, id");
    if (rows == nullptr || rows->getChildByName ("DATA") == nullptr)
        return { TRANS ("belezenje steklenicenja ni uspela"), "ERROR: zaloge posode ni mogoce prebrati" };
    for (auto* row : rows->getChildByName ("DATA")->getChildIterator())
        wines.emplace_back (row->getIntAttribute ("vino"), Litres::fromColumn (*row, "volumen"));
    // The total comes from the wine rows, not from the vessel's stock that checkForm used, so the
    // limits are tested again below against what the rows hold.
    Litres held;
    for (auto& w : wines)
        held += w.second;
    const double s = held.toDouble();
    // With 100 l held, 75 l bottled and 1 l lost the ratios are 0.75, 0.01 and 0.76. They serve
    // the messages and the log; the shares themselves are made from the litres. When nothing is
    // held the quotient is meaningless and ends up only in the refusal's text.
    bottledShare = b.volume.toDouble() / s;
    const double lossShare = b.loss.toDouble() / s, outShare = (b.volume + b.loss).toDouble() / s;
    const auto ratioError = TRANS ("Error at the calculation of wine ratio:");
    if (held.isZero() || b.volume > held)
        return { ratioError + sixDigits (bottledShare), "NAPAKA: razmerje je " + sixDigits (bottledShare) };
    if (b.loss > held)
        return { ratioError + sixDigits (lossShare), "NAPAKA: razmerjekalo je " + sixDigits (lossShare) };
    // Volume and loss may each fit alone and still be too much together, such as 60 l and 50 l out
    // of 100 l.
    if (b.volume + b.loss > held)
        return { ratioError + sixDigits (outShare), "NAPAKA: razmerjeodtok je " + sixDigits (outShare) };
    shares = shareTransfer (wines, b.volume, b.loss);
    return {};
}

/** The wine out of the vessel into the batch, wine by wine, with each wine's loss. */
Failure moveWineIntoBatch (SQLtoXml& db, int entry, const StekleniceInput& in, const std::vector<WineShare>& shares)
{
    WineTransfer wine (entry, &db);
    wine.allowZero = true;
    const auto movementFailed = TRANS ("belezenje pretok ni uspela");
    // Smallest wine first, as the cellar book has always listed them.
    for (auto share = shares.rbegin(); share != shares.rend(); ++share)
    {
        // Three records per wine: the outflow leaves the vessel, the loss gets its own row under
        // the same entry, and the inflow joins the batch's composition. A failure midway returns
        // at once and leaves it to save to roll back the wines already moved.
        if (! wine.transfer (Transfer::kOutOf, in.vessel.id, share->outflow, share->vino))
            return { movementFailed, "ERROR:Pretok ni uspel. Nismo uspeli odtociti iz  posode.(sprememba tabele zaloga)" };
        if (share->loss > Litres()
            && ! db.sqlQueryNA ("INSERT INTO kalo(glavna,vino,volumen) VALUES('" + String (entry) + "'" + ",'" + String (share->vino) + "'"
                                + ",'" + share->loss.toSql() + "'" + ");"))
            return { movementFailed, "Pretok ni uspel. Nismo uspeli odtociti iz  posode.(sprememba tabele zaloga)" };
        if (! SerijaStore::dodajVino (in.batch.id, share->vino, share->inflow, in.vessel.id, &db))
            return { TRANS ("Pretok ni uspel. Nismo uspeli napolniti serije iz posode. (vnos v tabelo kompozicija)"),
                     "Pretok ni uspel. Nismo uspeli sprazniti vina iz posode. (vnos v tabelo pretok)" };
    }
    return {};
}

/** The bottles counted to the batch and into the warehouse as the article, and the bottling row. */
Failure bookBottles (SQLtoXml& db, int entry, const StekleniceInput& in, const Bottling& b, int article, const String& name)
{
    const auto& batch = in.batch;
    vindoro::vlog (StekleniceSave::kMethod, "stevilo " + String (batch.stevilo) + " " + String (b.bottles));
    // The count is written as a finished sum, not added by the database: a picked batch of 100
    // bottles with 500 more is stored as 600. That is right only while the stored batch equals the
    // picked one, which storedChange has just checked.
    if (! db.sqlQueryNA ("UPDATE serija SET stevilo='" + String (b.bottles + batch.stevilo) + "' WHERE id=" + String (batch.id)))
        return { TRANS ("Pretok ni uspel. Nismo uspeli napolniti serije. (vnos v tabelo serija)"),
                 "Pretok ni uspel. Nismo uspeli sprazniti vina iz posode. (vnos v tabelo pretok)" };

    ItemTransfer goods (entry, &db);
    goods.allowZero = true;
    if (! goods.transfer (Transfer::kInto, in.warehouse.id, b.bottles, article, 0))
        return { TRANS ("Napaka pri dodajanju artikla z imenom ") + name + TRANS (" v skladisce ") + in.warehouse.ime };

    // Ties the journal entry to the batch, warehouse, bottle count and article in one row, so the
    // article must have its id by now.
    if (! db.sqlQueryNA ("INSERT INTO steklenicenje(glavna,serija,skladisce,stevilo,artikel) VALUES(" + String (entry) + ","
                         + String (batch.id) + "," + String (in.warehouse.id) + "," + String (b.bottles) + "," + String (article) + ")"))
        return { TRANS ("belezenje steklenicenja ni uspela") };
    return {};
}
} // namespace

StekleniceResult StekleniceSave::save (SQLtoXml& db, const StekleniceInput& in)
{
    Bottling bottling;
    // Refusals up to registerTables return through refuse, since there is no transaction to undo
    // yet; later ones must go through fail.
    if (const auto refusal = checkForm (in, bottling); refusal.happened())
        return refuse (refusal.text, refusal.log);
    const auto name = articleName (in.batch, in.vessel);
    int article = 0;
    if (const auto refusal = findArticle (db, in, name, article); refusal.happened())
        return refuse (refusal.text, refusal.log);

    registerTables (db);
    DbTransaction transaction;
    StekleniceResult result;
    // Rolls back first, then logs and fills in the error. The entry and article ids are put into
    // the result only after the commit, so a failed save reports 0 for both.
    auto fail = [&] (const Failure& failure)
    {
        transaction.rollback();
        if (failure.log.isNotEmpty())
            vindoro::vlog (kMethod, failure.log);
        result.error = failure.text;
        return result;
    };
    const auto notBooked = TRANS ("belezenje steklenicenja ni uspela");
    if (! transaction.isActive())
        return fail ({ notBooked, "ERROR: " + transaction.getLastError() });

    if (const auto changed = storedChange (db, in); changed.happened())
        return fail (changed);
    std::vector<WineShare> shares;
    double bottledShare = 0;
    // The shares are taken before any write, while the wine rows still show the full stock; the
    // outflows below change it.
    if (const auto failed = shareOfWines (db, in.vessel.id, bottling, shares, bottledShare); failed.happened())
        return fail (failed);

    // Only a new article takes its name, price and VAT from the form. Being inserted inside the
    // transaction, it disappears again if a later step fails.
    if (article == 0)
    {
        const auto sql = "INSERT INTO artikel(ime,link,link2,cena,ddv,enota,tip,parent,datumkreiranja,active) VALUES('" + sqlEscape (name)
                         + "'," + String (in.batch.id) + ",0," + bottling.price.toSql() + "," + String (in.ddv) + ","
                         + String (kBottledWineUnit) + "," + kArticleKind + ",1,'" + in.datum.time.formatted ("%Y-%m-%d %H:%M:%S") + "',1)";
        if (! db.sqlQueryNA (sql))
            return fail ({ TRANS ("Napaka pri kreiranju artikla z imenom ") + name });
        // Has to be read right after the insert, because the journal entry below would replace the
        // last inserted id.
        article = (int) db.lastInsertedID();
    }

    Glavna glavna;
    // The entry comes before the movements because its id goes into the outflows, losses, goods
    // inflow, bottling row and analysis.
    const int entry = glavna.vknjizi (&db, in.datum, OperationType::bottling, in.opombe);
    if (entry < 1)
        return fail ({ notBooked });
    vindoro::vlog (kMethod, "Iz posode id:" + String (in.vessel.id) + " bomo pretocili vina v razmerju " + String (bottledShare, 2));
    if (const auto failed = moveWineIntoBatch (db, entry, in, shares); failed.happened())
        return fail (failed);
    if (const auto failed = bookBottles (db, entry, in, bottling, article, name); failed.happened())
        return fail (failed);
    // Only -2 is taken as a failure to store; a null analysis skips the step.
    if (in.analize != nullptr && analiza::storeToDB (*in.analize, entry).id == -2)
        return fail ({ notBooked, "ERROR: analize ni bilo mogoce shraniti" });

    // Until this succeeds nothing is booked, so a failed commit is reported like any failed step
    // and the success fields are set after it.
    if (! transaction.commit())
        return fail ({ notBooked, "ERROR: " + transaction.getLastError() });
    result.ok = true;
    result.glavna = entry;
    result.artikel = article;
    return result;
}
