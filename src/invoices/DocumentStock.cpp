/*
 * Checks the lines of a document against stock and books their goods and bulk wine out of or into
 * storage entries and vessels, or undoes such a booking. Rows come from the XML list; the
 * movements are written by ItemTransfer and WineTransfer under the ledger entry glavna, inside one
 * DbTransaction per operation, so a document moves whole or not at all. A refusal returns false
 * and may leave its reason in why. A correction runs in two steps: reverse() puts wine back beside
 * the sale's movements, then bookOut() or keepPutBack() settles both. The helpers that move wine
 * open no transaction of their own and rely on the caller to roll back.
 */
#include "invoices/DocumentStock.h"

#include "core/Log.h"
#include "db/DbTransaction.h"
#include "db/SQLtoXml.h"
#include "ledger/ItemTransfer.h"
#include "ledger/WineTransfer.h"
#include "warehouse/ZalogaArtiklov.h"

#include <algorithm>

using vindoro::Litres;
using vindoro::Quantity;
using vindoro::vlog;

namespace
{
// The first three values are compared with a row's atip, the kind of article; kTransferNote is
// compared with its rtip, the kind of document, and with the tip a caller passes.
constexpr int kGoods = 2;
constexpr int kGoodsSet = 3;
constexpr int kBulkWine = 4;
constexpr int kTransferNote = 6;

// A missing or non-numeric attribute reads as 0, which the callers take as no link, no document or
// no entry; that is why they test for values below 1 or above 0.
int readInt (const juce::XmlElement& row, const char* name)
{
    return row.getStringAttribute (name).getIntValue();
}

// Both kinds are booked in whole pieces on a storage entry, whereas bulk wine is booked in litres
// on a vessel.
bool isGoods (int atip) { return atip == kGoods || atip == kGoodsSet; }

/** A quantity of bulk wine in the hundredths the vessels hold, halves away from zero. */
Litres toLitres (Quantity q)
{
    // A count is a hundred times finer than a hundredth of a litre. Integer division cuts towards
    // zero, so the negative side is rounded as a positive number and negated again: 12345 gives
    // 123, 12350 gives 124 and -12350 gives -124.
    const auto c = q.count();
    const auto h = c >= 0 ? (c + 50) / 100 : -((-c + 50) / 100);
    return Litres::fromHundredths (h);
}

juce::String str (int v) { return juce::String (v); }
} // namespace

// A claim is exempt from the whole-piece check in whyNotBookable() and from the withdrawn-article
// and stock tests in checkRow().
DocumentStock::DocumentStock (SQLtoXml& l, bool isClaim) : list (l), claim (isClaim) {}

// One live row with the transfer note's rtip is enough to make the whole document a note;
// reverse() then drops the wine rows on the strength of it.
bool DocumentStock::isTransferNote() const
{
    for (auto* row : liveRowsLastFirst())
        if (readInt (*row, "rtip") == kTransferNote)
            return true;
    return false;
}

// Only a list that is a TransferNoteLines knows a receiving warehouse. For other lists the answer
// is 0, which the callers treat like a warehouse not yet chosen.
int DocumentStock::receivingWarehouse() const
{
    auto* note = dynamic_cast<const TransferNoteLines*> (&list);
    return note != nullptr ? note->receivingWarehouse() : 0;
}

// The remainder after dividing by one whole unit tells a fraction: 3 pieces leave nothing, 2,5
// leave half a unit, and a negative quantity works the same way. A quantity that cannot be read
// counts as not fractional, so this check does not report it.
bool DocumentStock::isFractionalCount (const juce::XmlElement& row, const juce::String& quantity)
{
    if (! isGoods (readInt (row, "atip")))
        return false;
    const auto q = Quantity::fromColumn (quantity);
    return q.has_value() && q->count() % Quantity::fromUnits (1).count() != 0;
}

// Returns an empty string when the document may be booked, otherwise a text that says why not. It
// only reads the rows, so it can be asked before anything is numbered or moved. The whole-piece
// rule skips tip 1, for which undoIssue() has no stock to undo either.
juce::String DocumentStock::whyNotBookable (int tip) const
{
    // A goods line is booked in whole pieces: 2,5 bottles would move 2 out of stock unsaid.
    if (! claim && tip != 1)
        for (auto* row : liveRowsLastFirst())
            if (isFractionalCount (*row, row->getStringAttribute ("Kolicina")))
            {
                vlog ("PregledBazePostavka::razknjiziZaloge", "ERROR: necelo stevilo kosov v vrstici " + row->getStringAttribute ("Naziv"));
                return kFractionalCount;
            }
    if (tip != kTransferNote)
        return {};
    // A note whose receiving warehouse was never chosen (or was lost by reopening it before it was
    // issued) would be numbered and journalled with nothing moved.
    if (receivingWarehouse() < 1)
    {
        vlog ("PregledBazePostavka::razknjiziZaloge", juce::String::formatted (kNoReceivingWarehouse, receivingWarehouse()));
        return "prenosnica_izberi_skladisce";
    }
    for (auto* row : liveRowsLastFirst())
        if (readInt (*row, "atip") == kBulkWine)
        {
            vlog ("PregledBazePostavka::razknjiziZaloge", juce::String::formatted (kNoWineOnNote, row->getStringAttribute ("Naziv").toRawUTF8()));
            return "prenosnica_ni_za_vino";
        }
    return {};
}

// Inserting at the front turns the list round, so the last row is handled first. Deleted rows are
// left out, and a list without data gives an empty vector. The pointers lead into the list's own
// XML, so they hold only while that tree stays loaded.
std::vector<juce::XmlElement*> DocumentStock::liveRowsLastFirst() const
{
    std::vector<juce::XmlElement*> rows;
    if (auto* data = list.getData())
        for (auto* row : data->getChildIterator())
            if (! SQLtoXml::isDeleted (row))
                rows.insert (rows.begin(), row);
    return rows;
}

// Besides answering, this keeps the row's nizaloge mark up to date: set to 1 on a refusal, removed
// on a pass. A null row passes, as there is nothing to check.
bool DocumentStock::checkRow (juce::XmlElement* row)
{
    if (row == nullptr)
        return true;
    const char* method = "PregledBazePostavka::preveriZaloge";
    // A counter document puts back the wines its sale took, and a correction takes them again out
    // of the vessel they went back into, whatever became of the vessel's bulk-wine article since
    // (the booking refuses taking more than the sale took from such a vessel, with its reason).
    if (readInt (*row, "atip") == kBulkWine && ! claim && isArtikelInactive (readInt (*row, "artikel"), &list) && cancelledEntry() < 1
        && ! correctionPutBackInto (readInt (*row, "link")))
    {
        row->setAttribute ("nizaloge", 1);
        return false;
    }
    const int rtip = readInt (*row, "rtip");
    const int link = readInt (*row, "link");
    // Rows of rtip 2 and 10, claims and rows without a link pass without a comparison with stock.
    if (rtip != 2 && rtip != 10 && ! claim && link > 0)
    {
        const int artikel = readInt (*row, "artikel");
        // The need is summed over the live rows that draw the same article from the same link,
        // this row included. Two lines of 6 against a stock of 10 each pass alone, but together
        // they need 12, so both are refused. Quantities under rtip 12 carry the opposite sign and
        // are turned round first.
        Quantity need;
        for (auto* other : liveRowsLastFirst())
            if (readInt (*other, "artikel") == artikel && readInt (*other, "link") == link)
            {
                const auto q = Quantity::fromColumn (*other, "Kolicina");
                need += rtip == 12 ? -q : q;
            }
        const double loaded = row->getDoubleAttribute ("zaloga", 0.0);
        // A stock too large for a count (the free rows' "no limit") covers any need.
        const auto stock = Quantity::fromStoredDouble (loaded);
        vlog (method, juce::String::formatted ("opis:%s na zalogi:%f  rabimo:%f", row->getStringAttribute ("Naziv").toRawUTF8(),
                                               loaded, need.toDouble()));
        if (stock.has_value() && need > *stock)
        {
            row->setAttribute ("nizaloge", 1);
            return false;
        }
    }
    // Clears the mark of an earlier check, so a row whose quantity was lowered since does not stay
    // marked.
    row->removeAttribute ("nizaloge");
    return true;
}

// Goes on after a failure so that every short row gets its mark, and returns how many failed; 0
// means the stock covers the document.
int DocumentStock::checkAll()
{
    vlog ("PregledBazePostavka::preveriZaloge", "preverjam zaloge");
    int failed = 0;
    for (auto* row : liveRowsLastFirst())
        if (! checkRow (row))
            ++failed;
    return failed;
}

// Gives goods rows that have no link yet a storage entry for their warehouse, article and bill of
// materials. Rows already linked, and bulk wine, are left alone, so a second call finds nothing to
// do for rows linked by the first.
bool DocumentStock::prepareForSaving()
{
    // The entries are collected here and written to the rows after the commit. Written at once, a
    // rollback would leave rows linked to entries that were never kept.
    std::vector<std::pair<juce::XmlElement*, int>> links;
    {
        DbTransaction placing;
        if (! placing.isActive())
            return false;
        // The entry number is 0 because only storage entries are looked up or placed here; no
        // quantity moves yet.
        ItemTransfer engine (0, &list);
        for (auto* row : liveRowsLastFirst())
        {
            if (! isGoods (readInt (*row, "atip")) || readInt (*row, "link") >= 1)
                continue;
            const int entry = engine.getHrambaIDN (readInt (*row, "skladisce"), readInt (*row, "artikel"), readInt (*row, "kosovnica"));
            if (entry < 1 || placing.hasFailed())
            {
                vlog ("PregledBazePostavka::prepareForSaving", kGoodsFailed);
                placing.rollback();
                return false;
            }
            links.emplace_back (row, entry);
        }
        if (! placing.commit())
            return false;
    }
    // The rows learn their entries only once the entries are there.
    for (auto& [row, entry] : links)
    {
        row->setAttribute ("link", entry);
        SQLtoXml::setModified (row);
    }
    return true;
}

// Splits a quantity over the wines in proportion to their share of the loaded stock. Every wine
// but the first gets its rounded share and the first gets what is left, so the shares add up to
// the quantity exactly. Taking 10,00 l from a stock of 30,00 l made of 20,00 and 10,00 gives the
// second wine 3,33 and the first 6,67. No wines, or a stock of zero or less, gives no shares and
// avoids a division by zero.
std::vector<DocumentStock::WineShare> DocumentStock::splitBulkWine (Litres quantity, Litres loadedStock,
                                                                     const std::vector<std::pair<int, Litres>>& wines,
                                                                     Litres* roundedBy)
{
    std::vector<WineShare> shares;
    if (wines.empty() || loadedStock.count() <= 0)
        return shares;
    Litres booked;
    // The decrement sits in the condition, so the index runs from the last wine down to 1 and
    // leaves out 0. With a single wine the loop does not run and that wine gets the whole
    // quantity.
    for (size_t i = wines.size(); i-- > 1;)
    {
        const auto share = wines[i].second.scaledBy (quantity.count(), loadedStock.count());
        shares.push_back ({ wines[i].first, share });
        booked += share;
    }
    const auto rest = quantity - booked;
    // Reports how far the first wine's remainder lies from its own proportional share;
    // bookWineSplit() writes that to the log.
    if (roundedBy != nullptr)
        *roundedBy = rest - wines[0].second.scaledBy (quantity.count(), loadedStock.count());
    shares.push_back ({ wines[0].first, rest });
    return shares;
}

// Moves a quantity of wine in either direction in the proportion the vessel holds its wines now.
// The stock to divide by comes from the row as it was loaded, while the wines themselves are read
// from the database.
bool DocumentStock::bookWineSplit (int smer, int glavna, const juce::XmlElement& row, Litres quantity)
{
    const int posoda = readInt (row, "link");
    const auto loaded = Litres::fromStoredDouble (row.getDoubleAttribute ("zaloga", 0.0));
    if (! loaded.has_value() || loaded->count() <= 0)
    {
        // No stock was loaded with the row, so no proportion of the vessel's wines can be had.
        vlog ("PregledBazePostavka::zaloga", "ERROR: vino v posodi " + str (posoda) + " brez zaloge");
        // Booked in, the user can name the wines instead; booked out, the stock check tells it.
        if (smer == Transfer::kInto)
            why = kEmptyVessel;
        return false;
    }
    // Largest volume first matters: splitBulkWine() gives the rounding remainder to the first
    // wine, where it weighs least.
    auto tree = list.sqlFetch ("SELECT * FROM zaloga WHERE posoda=" + str (posoda) + " ORDER BY volumen DESC");
    if (tree == nullptr)
        return false;
    std::vector<std::pair<int, Litres>> wines;
    if (auto* data = tree->getChildByName ("DATA"))
        for (auto* wine : data->getChildIterator())
            wines.emplace_back (readInt (*wine, "vino"), Litres::fromColumn (*wine, "volumen"));
    Litres roundedBy;
    const auto shares = splitBulkWine (quantity, *loaded, wines, &roundedBy);
    WineTransfer engine (glavna, &list);
    for (size_t i = 0; i < shares.size(); ++i)
    {
        // The last share is the first wine's, the one that absorbed the rounding, so the
        // difference is logged just before that movement.
        if (i + 1 == shares.size())
            vlog ("PregledBazePostavka::zaloga", juce::String::formatted (smer == Transfer::kOutOf ? "Zaokrozil odtok vino za %e"
                                                                                                     : "Zaokrozil dotok vino za %e",
                                                                          roundedBy.toDouble()));
        if (! engine.transfer (smer, posoda, shares[i].volumen, shares[i].vino))
            return false;
    }
    return true;
}

// Books wine in by the composition listed under the row's article: child articles of the bulk-wine
// kind name the wine in link and its litres in cena. When the article has no children, the row's
// quantity is spread over the wines the vessel already holds.
bool DocumentStock::bookWineComposition (int glavna, const juce::XmlElement& row)
{
    const int posoda = readInt (row, "link");
    auto tree = list.sqlFetch ("SELECT link,cena,(SELECT COUNT(DISTINCT v1.sorta) FROM zaloga AS z1 LEFT JOIN vino AS v1 ON "
                               "z1.vino=v1.id WHERE z1.volumen>0 AND z1.posoda = "
                               + str (posoda) + " AND v1.sorta!=v2.sorta) AS nsort FROM artikel LEFT JOIN vino AS v2 ON "
                                                "v2.id=artikel.link WHERE tip="
                               + str (kBulkWine) + " AND parent=" + str (readInt (row, "artikel")));
    auto* data = tree != nullptr ? tree->getChildByName ("DATA") : nullptr;
    if (data == nullptr)
        return false;
    if (data->getNumChildElements() == 0)
    {
        auto q = Quantity::fromColumn (row, "Kolicina");
        // Rows of rtip 2 carry the quantity with the opposite sign, so it is turned round before
        // booking in, as bookIn() does for goods.
        if (readInt (row, "rtip") == 2)
            q = -q;
        return bookWineSplit (Transfer::kInto, glavna, row, toLitres (q));
    }
    WineTransfer engine (glavna, &list);
    for (auto* child : data->getChildIterator())
    {
        if (! engine.transfer (Transfer::kInto, posoda, Litres::fromColumn (*child, "cena"), readInt (*child, "link")))
            return false;
        // nsort counts the varieties in the vessel that differ from this wine's. Above zero, the
        // wine makes a blend, and the vessel's bulk-wine article no longer describes its contents,
        // so it is withdrawn.
        if (readInt (*child, "nsort") > 0 && ! engine.deactivatePosodaArtikel (posoda))
            return false;
    }
    return true;
}

// Finds the ledger entry of the sale that this document cancels, or a value below 1 when it
// cancels none. The document comes from cancels when that is set, otherwise from the izvorni of
// the first row found with a racun, provided that racun is of tip 2. The answer is kept, so a
// later change of the rows does not alter it.
int DocumentStock::cancelledEntry()
{
    if (cancelled.has_value())
        return *cancelled;
    int document = cancels;
    if (document < 1)
        for (auto* row : liveRowsLastFirst())
            if (const int racun = readInt (*row, "racun"); racun > 0)
            {
                document = (int) list.sqlQueryInt ("SELECT IFNULL(izvorni,0) FROM racun WHERE tip=2 AND id=" + str (racun));
                break;
            }
    cancelled = document > 0 ? (int) list.sqlQueryInt ("SELECT IFNULL(glavna,0) FROM racun WHERE id=" + str (document)) : 0;
    return *cancelled;
}

// Reads the litres of each wine an entry took out of one vessel, largest first. True with an empty
// list means the entry took nothing there; false means the query gave no data. Wines are appended,
// so pass an empty list.
bool DocumentStock::readTaken (int glavna, int posoda, Wines& taken)
{
    auto tree = list.sqlFetch ("SELECT vino,SUM(volumen) AS volumen FROM pretok WHERE smer=" + str (Transfer::kOutOf) + " AND glavna="
                               + str (glavna) + " AND posoda=" + str (posoda) + " GROUP BY vino ORDER BY SUM(volumen) DESC,vino");
    auto* data = tree != nullptr ? tree->getChildByName ("DATA") : nullptr;
    if (data == nullptr)
        return false;
    for (auto* wine : data->getChildIterator())
        taken.emplace_back (readInt (*wine, "vino"), Litres::fromStoredDouble (wine->getDoubleAttribute ("volumen")).value_or (Litres()));
    return true;
}

// Lists the vessels an entry moved wine into. For a sale's entry such movements are the trace of a
// correction that put wine back, which is how bookOut() and keepPutBack() know what is still to be
// settled.
bool DocumentStock::readPutBackVessels (int glavna, std::vector<int>& vessels)
{
    auto tree = list.sqlFetch ("SELECT DISTINCT posoda FROM pretok WHERE smer=" + str (Transfer::kInto) + " AND glavna=" + str (glavna)
                               + " ORDER BY posoda");
    auto* data = tree != nullptr ? tree->getChildByName ("DATA") : nullptr;
    if (data == nullptr)
        return false;
    for (auto* row : data->getChildIterator())
        vessels.push_back (readInt (*row, "posoda"));
    return true;
}

// Finds the entry of the document under correction. Only a racun with popravek set and tip 0, 6 or
// 12 counts, the same types that undoIssue() puts back into stock.
int DocumentStock::correctedEntry()
{
    if (corrected.has_value())
        return *corrected;
    // Set before the search so that finding nothing is remembered as well, and the query is not
    // repeated for each row checked.
    corrected = 0;
    for (auto* row : liveRowsLastFirst())
        if (const int racun = readInt (*row, "racun"); racun > 0)
        {
            corrected = (int) list.sqlQueryInt ("SELECT IFNULL(glavna,0) FROM racun WHERE popravek<>0 AND tip IN (0,6,12) AND id="
                                                + str (racun));
            break;
        }
    return *corrected;
}

// True only when this document is being corrected and its correction put wine into this vessel. A
// failed read answers false, so checkRow() then applies its ordinary test for a withdrawn article.
bool DocumentStock::correctionPutBackInto (int posoda)
{
    std::vector<int> vessels;
    const int entry = correctedEntry();
    return entry > 0 && readPutBackVessels (entry, vessels) && std::find (vessels.begin(), vessels.end(), posoda) != vessels.end();
}

// Rebooks what a corrected sale takes from one vessel, where quantity is the new total. If the
// sale took 6,00 l of one wine and 4,00 l of another, a new total of 5,00 takes 3,00 and 2,00. A
// total of 12,00 takes the old 10,00 as before and the other 2,00 by the vessel's present
// contents. Zero only removes the old movements, and the wine stays in the vessel. It must run
// inside the caller's transaction, because a refusal can come after movements were already
// reversed.
bool DocumentStock::takeAsSold (int glavna, int posoda, Litres quantity, bool mayTakeMore)
{
    const char* method = "DocumentStock::takeAsSold";
    Wines sold;
    if (! readTaken (glavna, posoda, sold))
        return false;
    std::vector<Litres> weights;
    Litres took;
    for (auto& wine : sold)
    {
        weights.push_back (wine.second);
        took += wine.second;
    }
    if (quantity.isNegative())
    {
        vlog (method, "ERROR: iz posode " + str (posoda) + " bi vzeli " + quantity.toSql() + " l");
        return false;
    }
    // The caller forbids taking more when the bulk-wine article was withdrawn: the vessel's
    // contents have changed, so extra litres would be a different wine from the one sold.
    if (quantity > took && ! mayTakeMore)
    {
        vlog (method, "ERROR: iz posode " + str (posoda) + " bi vzeli " + quantity.toSql() + " l, prodaja je vzela " + took.toSql()
                          + " l, vino v posodi se je spremenilo");
        why = kChangedVesselMore;
        return false;
    }

    // The sale's movements and what the correction put back cancel out in the vessel's stock: both
    // go, and the lines are taken out afresh.
    WineTransfer engine (glavna, &list);
    if (! engine.reverseOutTransfer (posoda) || ! engine.reverseInTransfer (posoda))
        return false;

    // Up to what the sale took, its wines in its proportion; the rest, a sale of its own, as the
    // vessel holds its wines now.
    const auto asSold = quantity > took ? took : quantity;
    // Wines whose share comes to zero are dropped, so no empty movement is written for them.
    Wines going;
    const auto shares = vindoro::splitLargestRemainder (asSold, weights);
    for (size_t i = 0; i < sold.size(); ++i)
        if (shares[i] > Litres())
            going.emplace_back (sold[i].first, shares[i]);
    for (auto& [vino, volumen] : going)
    {
        // The wine put back may have been moved on since, so each wine is checked against what the
        // vessel still holds of it. The sold wines are grouped, each appearing once, so the
        // transfers made earlier in this loop do not disturb the check.
        const auto held = Litres::fromStoredDouble (list.sqlQueryDouble ("SELECT IFNULL(SUM(volumen),0) FROM zaloga WHERE posoda="
                                                                         + str (posoda) + " AND vino=" + str (vino)))
                              .value_or (Litres());
        if (volumen > held)
        {
            vlog (method, "ERROR: v posodi " + str (posoda) + " ni vec " + volumen.toSql() + " l vina " + str (vino) + ", le " + held.toSql()
                              + " l");
            why = kSoldWineGone;
            return false;
        }
        if (! engine.transfer (Transfer::kOutOf, posoda, volumen, vino))
            return false;
    }
    // Read after the transfers above, so the extra litres are divided by what remains in the
    // vessel once the sold part is out.
    if (quantity > took)
    {
        Wines now;
        auto tree = list.sqlFetch ("SELECT vino,volumen FROM zaloga WHERE posoda=" + str (posoda) + " ORDER BY volumen DESC,vino");
        auto* data = tree != nullptr ? tree->getChildByName ("DATA") : nullptr;
        if (data == nullptr)
            return false;
        std::vector<Litres> held;
        for (auto* wine : data->getChildIterator())
        {
            now.emplace_back (readInt (*wine, "vino"), Litres::fromColumn (*wine, "volumen"));
            held.push_back (now.back().second);
        }
        const auto more = vindoro::splitLargestRemainder (quantity - took, held);
        for (size_t i = 0; i < now.size(); ++i)
            if (more[i] > Litres() && ! engine.transfer (Transfer::kOutOf, posoda, more[i], now[i].first))
                return false;
        // Without wines the loop above moves nothing; the extra litres are refused here so that
        // they do not go unbooked with a result of true.
        if (now.empty())
        {
            vlog (method, "ERROR: posoda " + str (posoda) + " je prazna");
            return false;
        }
    }
    return true;
}

// Tells whether a vessel can receive these wines. It must be asked before they move, since room
// and varieties are judged from the vessel's present contents. When blends comes back true, the
// caller has to withdraw the vessel's bulk-wine article after the transfer.
bool DocumentStock::vesselTakes (int posoda, const Wines& back, bool& blends)
{
    const char* method = "DocumentStock::vesselTakes";
    Litres incoming;
    juce::StringArray wines;
    for (auto& [vino, volumen] : back)
    {
        incoming += volumen;
        wines.add (str (vino));
    }
    blends = false;
    // Nothing coming in needs no room and makes no blend. It also keeps an empty list of wines
    // from reaching the IN clauses of the query.
    if (incoming <= Litres())
        return true;
    // The room a racking into the vessel would have, its declaration, the varieties it would hold
    // and how many of them it does not hold now.
    const auto held = "(SELECT v2.sorta FROM zaloga AS z2 JOIN vino AS v2 ON v2.id=z2.vino WHERE z2.posoda=p.id AND z2.volumen>0)";
    const auto going = "(" + wines.joinIntoString (",") + ")";
    // sort counts the varieties after the wine is in, novih those that are new to the vessel, and
    // a blend needs both. Adding B to a vessel of A gives sort 2 and novih 1, a blend. Adding A to
    // a vessel that already holds A and B gives sort 2 and novih 0, so nothing changes. A and B
    // together into an empty vessel give 2 and 2, also a blend.
    auto tree = list.sqlFetch ("SELECT IFNULL(p.volumen,-1) AS prostornina,(SELECT IFNULL(SUM(z.volumen),0) FROM zaloga AS z WHERE "
                               "z.posoda=p.id) AS zaloga,IFNULL(t.sorta,1) AS sorta,(SELECT COUNT(DISTINCT v.sorta) FROM vino AS v "
                               "WHERE v.id IN " + going + " OR v.sorta IN " + held + ") AS sort,(SELECT COUNT(DISTINCT v.sorta) FROM "
                               "vino AS v WHERE v.id IN " + going + " AND v.sorta NOT IN " + held + ") AS novih FROM posoda AS p "
                               "LEFT JOIN tipizacija AS t ON t.id=p.tipizacija WHERE p.id=" + str (posoda));
    auto* data = tree != nullptr ? tree->getChildByName ("DATA") : nullptr;
    auto* vessel = data != nullptr ? data->getFirstChildElement() : nullptr;
    if (vessel == nullptr)
    {
        vlog (method, "ERROR: posode " + str (posoda) + " ni");
        return false;
    }
    // A vessel without a recorded volume comes back as -1, and a negative capacity skips the room
    // test. Filling exactly to capacity is allowed: with 95,00 l in a vessel of 100,00, 5,00 fits
    // and 5,01 is refused.
    const auto capacity = Litres::fromStoredDouble (vessel->getDoubleAttribute ("prostornina"));
    const auto stock = Litres::fromStoredDouble (vessel->getDoubleAttribute ("zaloga")).value_or (Litres());
    if (capacity.has_value() && ! capacity->isNegative() && stock + incoming > *capacity)
    {
        vlog (method, "ERROR: v posodi " + str (posoda) + " ni prostora za " + incoming.toSql() + " l, zaloga " + stock.toSql()
                          + " prostornina " + capacity->toSql());
        why = kNoRoomForWineBack;
        return false;
    }
    // Wine of a variety the vessel does not hold changes what it holds, as a racking of it would.
    blends = readInt (*vessel, "sort") > 1 && readInt (*vessel, "novih") > 0;
    // An undeclared vessel holds one variety: a racking that would blend more is refused too.
    if (blends && readInt (*vessel, "sorta") < 2)
    {
        vlog (method, "ERROR: posoda " + str (posoda) + " brez tipizacije bi imela vino vec sort");
        why = kUndeclaredBlend;
        return false;
    }
    return true;
}

// Returns to each vessel the wines a sale took from it. The movements to copy are read under the
// entry taken, and the new ones are written under glavna, the entry of the counter document. The
// caller holds the transaction and rolls it back on false.
bool DocumentStock::putBackTaken (int glavna, int taken, const std::vector<juce::XmlElement*>& rows)
{
    const char* method = "DocumentStock::putBackTaken";
    // What the lines put back, vessel by vessel: several lines on one vessel share what the sale
    // took out of it.
    std::vector<std::pair<int, Litres>> vessels;
    for (auto* row : rows)
    {
        if (readInt (*row, "atip") != kBulkWine)
            continue;
        auto q = Quantity::fromColumn (*row, "Kolicina");
        if (readInt (*row, "rtip") == 2)
            q = -q;
        const int posoda = readInt (*row, "link");
        // Lines on the same vessel are added up before the comparison with the sale. If the sale
        // took 6,00 l, two lines of 3,00 and 4,00 would each pass alone, but their sum of 7,00 is
        // refused.
        auto place = std::find_if (vessels.begin(), vessels.end(), [posoda] (auto& v) { return v.first == posoda; });
        if (place == vessels.end())
            vessels.emplace_back (posoda, toLitres (q));
        else
            place->second += toLitres (q);
    }
    WineTransfer engine (glavna, &list);
    for (auto& [posoda, back] : vessels)
    {
        Wines took;
        if (! readTaken (taken, posoda, took))
            return false;
        std::vector<Litres> weights;
        Litres sold;
        for (auto& wine : took)
        {
            weights.push_back (wine.second);
            sold += wine.second;
        }
        // A counter document puts wine back: lines that would sell wine are refused, not skipped.
        if (back.isNegative())
        {
            vlog (method, "ERROR: v posodo " + str (posoda) + " bi vrnili " + back.toSql() + " l");
            return false;
        }
        if (back > sold)
        {
            vlog (method, "ERROR: v posodo " + str (posoda) + " bi vrnili " + back.toSql() + " l, prodaja je vzela " + sold.toSql() + " l");
            why = kMoreThanSold;
            return false;
        }
        // A part goes back as the whole was taken: each wine its share, in hundredths that add up.
        const auto shares = vindoro::splitLargestRemainder (back, weights);
        Wines going;
        for (size_t i = 0; i < took.size(); ++i)
            if (shares[i] > Litres())
                going.emplace_back (took[i].first, shares[i]);
        bool blends = false;
        if (! vesselTakes (posoda, going, blends))
            return false;
        for (auto& [vino, volumen] : going)
            if (! engine.transfer (Transfer::kInto, posoda, volumen, vino))
                return false;
        // Done after the transfers because blends was worked out from the vessel as it stood
        // before the wine went in.
        if (blends && ! engine.deactivatePosodaArtikel (posoda))
            return false;
    }
    return true;
}

// Books the document's lines out of stock. Vessels with wine from a correction are settled first,
// each as a whole; the row loop then handles goods and the wine of the remaining vessels. A
// transfer note's goods also go into the receiving warehouse within the same transaction.
bool DocumentStock::bookOut (int glavna)
{
    // The log lines carry this name and not the method's own, so that is the one to search the log
    // for.
    const char* method = "PregledBazePostavka::razknjiziZaloge";
    why.clear();
    DbTransaction booking;
    if (! booking.isActive())
        return false;
    const auto rows = liveRowsLastFirst();
    // Rows of rtip 12 carry the opposite sign, so they are turned round here for goods and wine
    // alike, matching checkRow().
    auto quantityOf = [] (const juce::XmlElement& row) {
        const auto q = Quantity::fromColumn (row, "Kolicina");
        return readInt (row, "rtip") == 12 ? -q : q;
    };

    // A correction put back into these vessels the wines the sale took: the lines on them take
    // those again, vessel by vessel, and a vessel no line names any more keeps them.
    std::vector<int> putBackInto;
    if (! readPutBackVessels (glavna, putBackInto))
    {
        booking.rollback();
        return false;
    }
    auto wasPutBack = [&putBackInto] (int posoda) {
        return std::find (putBackInto.begin(), putBackInto.end(), posoda) != putBackInto.end();
    };
    for (int posoda : putBackInto)
    {
        // With no line on the vessel the quantity stays zero, and takeAsSold() then only clears
        // the old movements. A single line with a withdrawn article is enough to forbid taking
        // more than the sale did.
        Litres quantity;
        bool articleStands = true;
        for (auto* row : rows)
            if (readInt (*row, "atip") == kBulkWine && readInt (*row, "link") == posoda && readInt (*row, "rtip") != kTransferNote)
            {
                quantity += toLitres (quantityOf (*row));
                articleStands = articleStands && ! isArtikelInactive (readInt (*row, "artikel"), &list);
            }
        if (! takeAsSold (glavna, posoda, quantity, articleStands) || booking.hasFailed())
        {
            vlog (method, kWineOutFailed);
            booking.rollback();
            return false;
        }
    }

    for (auto* row : rows)
    {
        const int atip = readInt (*row, "atip");
        const auto q = quantityOf (*row);
        const char* refused = nullptr;
        const bool note = readInt (*row, "rtip") == kTransferNote;
        // Repeats the transfer note rules of whyNotBookable(), so a note cannot be booked with
        // nothing moved even when that check was not asked first.
        if (note && atip == kBulkWine)
        {
            vlog (method, juce::String::formatted (kNoWineOnNote, row->getStringAttribute ("Naziv").toRawUTF8()));
            refused = kGoodsFailed;
        }
        else if (note && isGoods (atip) && receivingWarehouse() < 1)
        {
            vlog (method, juce::String::formatted (kNoReceivingWarehouse, receivingWarehouse()));
            refused = kGoodsFailed;
        }
        else if (isGoods (atip))
        {
            // Goods leave by storage entry: link already names it, so article and bill of
            // materials are 0. On the receiving side the place is a warehouse, and the article and
            // bill of materials pick the entry.
            ItemTransfer engine (glavna, &list);
            if (! engine.transfer (Transfer::kOutOf, readInt (*row, "link"), q.wholeUnits(), 0, 0))
                refused = kGoodsFailed;
            // The same count goes into the receiving warehouse's entry of that article and bill of
            // materials, placed there when the warehouse holds none yet.
            else if (note && ! engine.transfer (Transfer::kInto, receivingWarehouse(), q.wholeUnits(), readInt (*row, "artikel"),
                                                readInt (*row, "kosovnica")))
                refused = kGoodsFailed;
        }
        else if (atip == kBulkWine && ! wasPutBack (readInt (*row, "link")) && ! bookWineSplit (Transfer::kOutOf, glavna, *row, toLitres (q)))
            refused = kWineOutFailed;
        // The transaction is tested after each row as well, because a database failure may not
        // show in the engine's result. One refused row takes back the rows before it.
        if (refused != nullptr || booking.hasFailed())
        {
            vlog (method, refused != nullptr ? refused : kGoodsFailed);
            booking.rollback();
            return false;
        }
    }
    return booking.commit();
}

// Books the document's lines into stock. When the document cancels a sale, putBackTaken() handles
// all of its wine at once and the row loop moves only goods; otherwise each wine row goes in by
// its article's composition.
bool DocumentStock::bookIn (int glavna)
{
    const char* method = "PregledBazePostavka::vknjiziZaloge";
    why.clear();
    DbTransaction booking;
    if (! booking.isActive())
        return false;
    const auto rows = liveRowsLastFirst();
    // A counter document's wine is the wine its sale took, not the vessel's blend of the moment.
    const int taken = cancelledEntry();
    if (taken > 0 && (! putBackTaken (glavna, taken, rows) || booking.hasFailed()))
    {
        vlog (method, kWineInFailed);
        booking.rollback();
        return false;
    }
    for (auto* row : rows)
    {
        const int atip = readInt (*row, "atip");
        // This wine already went back through putBackTaken(); booking it here too would put it in
        // twice.
        if (atip == kBulkWine && taken > 0)
            continue;
        auto q = Quantity::fromColumn (*row, "Kolicina");
        if (readInt (*row, "rtip") == 2)
            q = -q;
        const char* refused = nullptr;
        if (isGoods (atip))
        {
            ItemTransfer engine (glavna, &list);
            // A linked row goes straight to its storage entry. Without a link, the warehouse,
            // article and bill of materials decide the entry.
            const int link = readInt (*row, "link");
            const bool ok = link >= 1 ? engine.transfer (Transfer::kInto, link, q.wholeUnits(), 0, 0)
                                      : engine.transfer (Transfer::kInto, readInt (*row, "skladisce"), q.wholeUnits(),
                                                         readInt (*row, "artikel"), readInt (*row, "kosovnica"));
            if (! ok)
                refused = kGoodsFailed;
        }
        else if (atip == kBulkWine && ! bookWineComposition (glavna, *row))
            refused = kWineInFailed;
        if (refused != nullptr || booking.hasFailed())
        {
            vlog (method, refused != nullptr ? refused : kGoodsFailed);
            booking.rollback();
            return false;
        }
    }
    return booking.commit();
}

// Undoes what an entry moved. With out set, stock that left is put back; without it, stock that
// came in is taken out. cancelling allows wine back into a vessel whose article was withdrawn, and
// correcting keeps the sale's wine movements for takeAsSold() to read later.
bool DocumentStock::reverse (int glavna, bool out, bool cancelling, bool correcting)
{
    why.clear();
    const char* method = out ? "PregledBazePostavka::vrniZaloge" : "PregledBazePostavka::vzemiZaloge";
    const bool note = isTransferNote();
    auto rows = liveRowsLastFirst();
    // A transfer note never moved bulk wine, so its wine lines have nothing to take back.
    if (note)
        rows.erase (std::remove_if (rows.begin(), rows.end(), [] (auto* row) { return readInt (*row, "atip") == kBulkWine; }),
                    rows.end());
    // Lines whose bulk-wine article was withdrawn (other wine racked into the vessel) could not be
    // booked out again as they were: a correction is refused, a cancellation puts the wine back.
    if (out && ! cancelling)
        for (auto* row : rows)
            if (readInt (*row, "atip") == kBulkWine && isArtikelInactive (readInt (*row, "artikel"), &list))
            {
                vlog (method, "ERROR: artikel " + row->getStringAttribute ("artikel") + " ni vec aktiven");
                why = kVesselChanged;
                return false;
            }

    // Each storage entry and vessel once: the engines take back every movement the entry made
    // there, so a second line on the same place must not take it back again.
    std::vector<int> entries, vessels;
    for (auto* row : rows)
    {
        const int atip = readInt (*row, "atip");
        const int link = readInt (*row, "link");
        // Rows of any other kind are bound to vessels as well, but the test below keeps them from
        // being added. Two goods lines linked to entry 7 leave a single 7 in entries.
        auto& places = isGoods (atip) ? entries : vessels;
        if ((isGoods (atip) || atip == kBulkWine) && std::find (places.begin(), places.end(), link) == places.end())
            places.push_back (link);
    }

    DbTransaction reversal;
    if (! reversal.isActive())
        return false;
    // Logs, rolls back and yields false, so each failure below can leave the method in a single
    // return.
    auto refuse = [&] (const char* text) {
        vlog (method, text);
        reversal.rollback();
        return false;
    };
    if (out)
    {
        // What the entry put into storage entries (a transfer note's receiving side) comes out
        // again, each entry once, whatever lines led there.
        auto received = list.sqlFetch ("SELECT DISTINCT hramba FROM prenos WHERE smer=" + str (Transfer::kInto)
                                       + " AND glavna=" + str (glavna) + " ORDER BY hramba");
        auto* data = received != nullptr ? received->getChildByName ("DATA") : nullptr;
        if (data == nullptr)
            return refuse (kGoodsFailed);
        for (auto* row : data->getChildIterator())
        {
            vlog (method, "dobil sem prejhramba=" + row->getStringAttribute ("hramba"));
            ItemTransfer engine (glavna, &list);
            if (! engine.reverseInTransfer (readInt (*row, "hramba"), 0) || reversal.hasFailed())
                return refuse (kGoodsFailed);
        }
    }
    for (int entry : entries)
    {
        ItemTransfer engine (glavna, &list);
        // Zero asks for exactly what the entry's movements hold there.
        if (! (out ? engine.reverseOutTransfer (entry, 0) : engine.reverseInTransfer (entry, 0)) || reversal.hasFailed())
            return refuse (kGoodsFailed);
    }
    for (int vessel : vessels)
    {
        WineTransfer engine (glavna, &list);
        bool blends = false;
        Wines back;
        // The taken wines are read and the vessel judged before any movement: the reversal below
        // would remove the very rows this reads, and the wine going in would change the room and
        // the varieties.
        if (out && (! readTaken (glavna, vessel, back) || ! vesselTakes (vessel, back, blends)))
            return refuse (WineTransfer::kPutBackFailed);
        if (out && correcting)
        {
            // A correction puts the wine back beside the sale's movements: the entry keeps which
            // wines the sale took for when the lines are booked again.
            for (auto& [vino, volumen] : back)
                if (! engine.transfer (Transfer::kInto, vessel, volumen, vino) || reversal.hasFailed())
                    return refuse (WineTransfer::kPutBackFailed);
        }
        else if (! (out ? engine.reverseOutTransfer (vessel) : engine.reverseInTransfer (vessel)) || reversal.hasFailed())
            return refuse (out ? WineTransfer::kPutBackFailed : kWineOutFailed);
        // blends can be true only when wine was put back; taking wine out leaves it false.
        if (blends && ! engine.deactivatePosodaArtikel (vessel))
            return refuse (WineTransfer::kPutBackFailed);
    }
    return reversal.commit();
}

bool DocumentStock::putBack (int glavna, bool cancelling, bool correcting) { return reverse (glavna, true, cancelling, correcting); }

// Ends a correction without booking the lines again: in each vessel that got wine back, the sale's
// movements and the correction's are removed and the wine stays there. The quantity is zero, which
// cannot exceed what the sale took, so the last argument makes no difference.
bool DocumentStock::keepPutBack (int glavna)
{
    why.clear();
    DbTransaction booking;
    if (! booking.isActive())
        return false;
    std::vector<int> vessels;
    if (! readPutBackVessels (glavna, vessels))
        return false;
    for (int posoda : vessels)
        if (! takeAsSold (glavna, posoda, Litres(), false) || booking.hasFailed())
        {
            vlog ("PregledBazePostavka::vrniZaloge", WineTransfer::kPutBackFailed);
            booking.rollback();
            return false;
        }
    return booking.commit();
}

// The last two flags have an effect only when stock is put back, so both are false here.
bool DocumentStock::takeBack (int glavna) { return reverse (glavna, false, false, false); }

// Picks the undo by document type. Types 0, 6 and 12 put their stock back. Types 2 and 10 take it
// out again, but only when checkAll() finds no failing row; otherwise nothing moves and the rows
// keep their marks. Type 1 succeeds with no movement, and an unknown type fails.
bool DocumentStock::undoIssue (int tip, int glavna, bool cancelling, bool correcting)
{
    switch (tip)
    {
        case 0: case 6: case 12: return putBack (glavna, cancelling, correcting);
        case 2: case 10: return checkAll() == 0 && takeBack (glavna);
        case 1: return true;
        default: return false;
    }
}
