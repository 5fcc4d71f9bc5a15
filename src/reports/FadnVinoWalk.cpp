/*
 * Books a period's wine and bottle movements into report rows while carrying the stock of each
 * vessel and storage entry along. The run reads the entries, loads the opening stocks, whose reads
 * also hand over the movements of those entries, and then books entry after entry by operation.
 * The order matters: a row's opening litres are whatever the rows before it left in the shared
 * stock. A row that should not show is flagged as deleted, not removed, and what it booked stays
 * in the stock. At the end the kept rows are numbered and written as XML, and the carried stock
 * goes back into the models for the closing totals.
 */
#include "reports/FadnVinoWalk.h"

#include "core/DateTime.h"
#include "core/Log.h"
#include "db/SQLtoXml.h"
#include "ledger/Opravilo.h"
#include "reports/FadnVinoFacts.h"
#include "reports/ZalogaVina.h"
#include "warehouse/ZalogaArtiklov.h"

#include <algorithm>
#include <cstdint>
#include <type_traits>
#include <unordered_map>
#include <vector>

using vindoro::Litres;
using vindoro::Quantity;
using Op = OperationType;

namespace
{
constexpr int kIssuedInvoice = 0;
constexpr int kIssuedCorrective = 2;
constexpr int kNotBottledWine = 2;

using Row = FadnVinoWalk::Row;
// kNone as the in or out column means the operation has no column for that direction: the amount
// then goes, with its sign turned, into the other one, or nowhere when both are kNone.
constexpr int kZacetno = Row::zacetno, kPridelano = Row::pridelano, kProdano = Row::prodano, kPredelava = Row::predelava,
              kKalo = Row::kalo, kKoncno = Row::koncno, kNone = Row::kNoColumn;

// The methods of the lines written per movement and per entry, under names made once.
const juce::String kLogPretok ("PorociloFADNVino::dodajPretok"), kLogPrenos ("PorociloFADNVino::dodajPrenos"),
    kLogRacun ("PorociloFADNVino::dodajRacun");

void log (const char* method, const juce::String& message)
{
    vindoro::vlog (juce::String ("PorociloFADNVino::") + method, message);
}

// A null list gives no rows, so a stock model without data needs no check at the callers.
std::vector<juce::XmlElement*> itemsOf (const juce::XmlElement* list)
{
    std::vector<juce::XmlElement*> rows;
    if (list != nullptr)
        for (auto* row : list->getChildWithTagNameIterator ("ITEM"))
            rows.push_back (row);
    return rows;
}

/** Operations described by the varieties in their vessels (an invoice only for its wine). */
bool isDescribedByVessels (int oid)
{
    return oid == Op::wineTransfer || oid == Op::loss || oid == Op::openingWine || oid == Op::wineCare || oid == Op::wineWriteOff
        || FadnVinoWalk::isInvoiceOperation (oid);
}

/** Count x litres per piece, both with four decimals, to hundredths of a litre (halves away from zero). */
Litres litresOf (Quantity count, Quantity perPiece)
{
    // The product is taken in 128 bits because two four-decimal counts multiplied can pass 64
    // bits. 12 pieces of 0.75 l are 120000 * 7500 = 900000000, which becomes 900 hundredths, or
    // 9.00 l.
    const __int128 product = (__int128) count.count() * perPiece.count();   // 10^-8 litres
    // Integer division cuts towards zero, so the half must carry the product's sign. One piece of
    // 0.005 l gives 500000 + 500000 and so 0.01 l; taken out, -500000 - 500000 gives -0.01 l.
    const __int128 half = product < 0 ? -500000 : 500000;
    return Litres::fromHundredths ((std::int64_t) ((product + half) / 1000000));
}

/** Every how many rows the progress window is told where the walk stands: often enough to move
    smoothly, seldom enough that a year's rows do not each build a status text. */
int progressStep (int rows)
{
    // At least 1, since callers take a remainder by it: 300 rows give 1, 5000 rows give 10.
    return std::max (1, rows / 500);
}

// Decides the column an invoice's movements go to: prodano for these two kinds, pridelano for the
// others (see dodajRacun).
bool isSale (int invoiceKind)
{
    return invoiceKind == kIssuedInvoice || invoiceKind == kIssuedCorrective;
}

/** Keeps the newest movement of each walked entry as an opening stock hands the movements over.
    An entry's movements come together: it is looked up once, at its first. */
class NewestOfEntry
{
public:
    // The newest ids are indexed by the entry's number in the order read, so that list must
    // already be long enough and must not be resized while movements are handed over: heard keeps
    // a pointer into it.
    NewestOfEntry (const std::unordered_map<int, std::uint32_t>& walkedEntries, std::vector<std::int64_t>& newestByEntry)
        : walked (&walkedEntries), newest (&newestByEntry)
    {
    }

    /** Whether movement `id` of entry `gid` belongs to a walked entry (its newest is kept then). */
    bool heard (int gid, std::int64_t id)
    {
        // The flag is needed because entry starts as 0, which a first movement of entry 0 would
        // match without ever being looked up.
        if (first || gid != entry)
        {
            first = false;
            entry = gid;
            const auto found = walked->find (gid);
            current = found != walked->end() ? &(*newest)[found->second] : nullptr;
        }
        // An entry outside the walk keeps a null pointer, so the rest of its movements are turned
        // down without another look-up.
        if (current == nullptr)
            return false;
        *current = std::max (*current, id);
        return true;
    }

private:
    const std::unordered_map<int, std::uint32_t>* walked;
    std::vector<std::int64_t>* newest;
    int entry = 0;
    bool first = true;
    std::int64_t* current = nullptr;
};

/** The rows of one entry, one per written movement: the first movement goes into the entry's
    own row, every later one into a fresh row of the entry, appended behind the last, so the
    entry's rows stay together and the walk goes on behind them. */
class RowSequence
{
public:
    RowSequence (Row& entryRow, FadnVinoWalk::Rows& reportRows) : current (&entryRow), data (reportRows) {}

    // Gives the row the next movement is booked into. A fresh row is appended only when one is
    // asked for after a written movement, so nothing empty is left behind the last one. Pointers
    // to earlier rows stay in use after the append, so Rows must be a container that keeps its
    // elements in place as it grows.
    Row* row()
    {
        if (pending)
        {
            current = &data.emplace_back (current->entry, *current->entryOznaka, current->gid, current->oid);
            pending = false;
        }
        return current;
    }

    // A movement that was not written leaves its row to the next one. With movements written,
    // failed, written, the first takes the entry's own row, the second is offered a fresh row, and
    // the third uses that same row.
    void wrote (bool written)
    {
        if (! written)
            return;
        rows.push_back (current);
        pending = true;
    }

    std::vector<Row*> rows;

private:
    Row* current;
    FadnVinoWalk::Rows& data;
    bool pending = false;
};

} // namespace

FadnVinoWalk::FadnVinoWalk (SqlitetoXml& database) : db (database) {}

FadnVinoWalk::~FadnVinoWalk() = default;

// The opening stock is the stock one second before the period, so that movements at the very start
// count as the period's own. A start at midnight on 2024-01-01 gives 2023-12-31 23:59:59. An empty
// start stays empty and means there is no opening moment.
juce::String FadnVinoWalk::openingMoment (const juce::String& startDate)
{
    if (startDate.isEmpty())
        return startDate;
    DateTime start;
    start = startDate;
    return (start.time - juce::RelativeTime::seconds (1)).formatted ("%Y-%m-%d %H:%M:%S");
}

// The difference is before minus after, so a stock that went from 100 l to 80 l shows as 20, and
// one that grew shows as negative.
juce::String FadnVinoWalk::footerText (const Totals& t)
{
    return "\n" + TRANS ("porocilofadnvino_zalogepred") + ": " + t.before().toText() + "\n" + TRANS ("porocilofadnvino_zalogepo")
           + ": " + t.after().toText() + "\n" + TRANS ("porocilofadnvino_zalogerazlika") + ": " + (t.before() - t.after()).toText();
}

// The models go before the facts, because the observers given to them hold a plain pointer into
// the facts. The vessel and storage stocks point at the models' rows, so they must not be used
// once this has begun. The totals are kept apart and outlive it.
void FadnVinoWalk::releaseModels()
{
    wine.reset();
    bottles.reset();
    facts.reset();
}


// Finds the carried stock of a vessel, asking the model only the first time. A vessel the model
// does not know gets a row there, so that its movements reach the closing total. The returned
// pointer stays valid when other vessels are added, as an unordered_map does not move its
// elements.
FadnVinoWalk::VesselStock* FadnVinoWalk::vesselStock (ZalogaVina& stock, int posoda)
{
    if (facts == nullptr)
        return nullptr;
    if (const auto found = facts->vessels.find (posoda); found != facts->vessels.end())
        return &found->second;
    auto* s = stock.findPosoda (posoda);
    if (s == nullptr)
        s = stock.addPosoda (posoda, {});
    if (s == nullptr)
        return nullptr;
    return &facts->vessels.emplace (posoda, VesselStock { s, ZalogaVina::volumeOf (*s) }).first->second;
}

// Works as vesselStock does, but carries pieces and litres side by side: the rows' opening and
// closing litres come from the pieces, while the litres go back to the model.
FadnVinoWalk::StorageStock* FadnVinoWalk::storageStock (ZalogaArtiklov& bottled, int hramba)
{
    if (facts == nullptr)
        return nullptr;
    if (const auto found = facts->storage.find (hramba); found != facts->storage.end())
        return &found->second;
    auto* h = bottled.findHramba (hramba);
    if (h == nullptr)
        h = bottled.addHramba (hramba, 0.0);
    if (h == nullptr)
        return nullptr;
    return &facts->storage.emplace (hramba, StorageStock { h, Quantity::fromColumn (*h, "stevilo"), Litres::fromColumn (*h, "volumen") })
                .first->second;
}

// Until this runs the models still hold the opening stock, as bookings change only the carried
// figures. It must therefore come after the last booking and before the closing totals are asked
// for. Rows without a booking are left untouched.
void FadnVinoWalk::writeStocks()
{
    if (facts == nullptr)
        return;
    for (auto& [posoda, s] : facts->vessels)
        if (s.changed)
            ZalogaVina::setVolume (*s.row, s.volume);
    for (auto& [hramba, h] : facts->storage)
        if (h.changed)
        {
            h.row->setAttribute ("stevilo", h.count.toSql());
            h.row->setAttribute ("volumen", h.volume.toSql());
        }
}

// Returns null when the run was cancelled or a read failed; the totals may then be filled only in
// part. The facts must exist before the entries are read, and the entries must be known before the
// opening stocks load, because the observers look movements up among them.
std::unique_ptr<juce::XmlElement> FadnVinoWalk::run (const Request& request, PorociloPogoj::Progress& thread)
{
    totals = {};
    facts = std::make_unique<Facts>();
    if (thread.threadShouldExit())
        return {};
    thread.setStatusMessage (TRANS ("Loading") + " " + TRANS ("porocilofadnvino_naslov_porocila"));
    auto result = readEntries (request);
    auto* data = result != nullptr ? result->getChildByName ("DATA") : nullptr;
    const auto moment = openingMoment (request.startDate);
    bool finished = data != nullptr && ! thread.threadShouldExit() && loadOpeningStocks (moment, request.endDate, thread) && ! thread.threadShouldExit();
    // The newest wine movements are gathered only when there is an opening moment, so without one
    // the entries are left as read.
    if (finished && moment.isNotEmpty())
        keepMovedEntries (*result, request.limit);
    // The check on finished also guards the dereference: it is false when the result had no DATA
    // element. The models are released on success and failure alike, as the result does not depend
    // on them.
    finished = finished && walkRows (*data, thread);
    releaseModels();
    if (! finished)
        return {};
    return result;
}

bool FadnVinoWalk::loadOpeningStocks (const juce::String& moment, const juce::String& endDate, PorociloPogoj::Progress& thread)
{
    thread.setStatusMessage (TRANS ("Loading") + " " + TRANS ("porocilozalogvina_naslov_porocila"));
    // The observer has to be in place before reloadPregled, since the movements are handed over
    // during that read.
    wine = std::make_unique<ZalogaVina> (&db);
    // The walked entries' wine movements come with the opening stock's read of the movements after
    // the moment, as the bottles below do: the period's movements are read once. Without a moment
    // the stock reads every movement ever booked, and the walk reads its own.
    if (moment.isNotEmpty())
        wine->observeMovementsAfter ([f = facts.get(), entry = NewestOfEntry (facts->walkedEntries, facts->newestWine)] (
                                         const ZalogaVina::MovementAfter& m) mutable {
            if (entry.heard (m.gid, m.id))
                f->wineAfter.push_back (m);
        });
    wine->setStartDate (moment);
    wine->reloadPregled();   // a vessel below zero is logged there; the walk carries it all the same
    if (wine->getStock() == nullptr)
    {
        log ("runThread", kModelFailed);
        return false;
    }
    // Set only after the stock loaded, it tells that wineAfter was gathered: an empty list then
    // means no movements, not an unread one.
    if (moment.isNotEmpty())
        facts->wineMoment = moment;
    // Taken now, because writeStocks later changes the rows of this same model.
    totals.wineBefore = wine->getTotalVolume();

    thread.setStatusMessage (TRANS ("Loading") + " " + TRANS ("porocilozalogartiklov_naslov_porocila"));
    bottles = std::make_unique<ZalogaArtiklov> (&db);
    // Only bottled wine has litres: the stock counts its storage entries alone.
    bottles->countOnlyBottledWine();
    // The walked entries' goods movements come with the opening stock's own read of the movements
    // after the moment, which holds them all: the bottled ones are booked, and all of them tell
    // which entries moved goods. The period's movements are read once; after its end only the
    // bottles the stock counts.
    bottles->observeMovementsAfter ([f = facts.get(), entry = NewestOfEntry (facts->walkedEntries, facts->newestGoods)] (
                                        const ZalogaArtiklov::MovementAfter& m) mutable {
        // The order of the two tests matters: heard must run for uncounted goods too, as it
        // records that the entry moved something. Only counted ones are summed, per entry, storage
        // entry and direction, so 6 and 12 bottles into one storage entry become one movement of
        // 18.
        if (entry.heard (m.gid, m.id) && m.counted)
            // Counted as the stored quantity each, in Quantity: a sum of doubles could move a digit.
            f->goodsSums[{ m.gid, m.hramba, m.smer }] += Quantity::fromStoredDouble (m.kolicina).value_or (Quantity());
    }, endDate);
    bottles->setStartDate (moment);
    if (! bottles->reloadPregled() || bottles->getStock() == nullptr)
    {
        log ("runThread", kModelFailed);
        return false;
    }
    totals.bottledBefore = Litres::fromStoredDouble (bottles->getTotalVolume()).value_or (Litres());
    return true;
}

bool FadnVinoWalk::walkRows (juce::XmlElement& data, PorociloPogoj::Progress& thread)
{
    // Must come before the first booking, which takes its movements and descriptions from the
    // facts.
    if (! loadFacts())
        return false;
    // The stock of each vessel and storage entry starts from the models' first row of it, as
    // their own look-ups find it.
    for (auto* row : itemsOf (wine->getStock()->getData()))
        if (const int posoda = row->getIntAttribute ("posodaid", 0); ! facts->vessels.contains (posoda))
            facts->vessels.emplace (posoda, VesselStock { row, ZalogaVina::volumeOf (*row) });
    for (auto* row : itemsOf (bottles->getStock()->getData()))
        if (const int hramba = row->getIntAttribute ("hid", 0); ! facts->storage.contains (hramba))
            facts->storage.emplace (hramba, StorageStock { row, Quantity::fromColumn (*row, "stevilo"), Litres::fromColumn (*row, "volumen") });

    Rows rows;
    const auto& entries = facts->queried;
    const int n = (int) entries.count();
    const auto preparing = TRANS ("Preparing") + " ";
    const auto ofRows = "/" + juce::String (n);
    const int step = progressStep (n);
    for (int i = 0; i < n; ++i)
    {
        if (i == 0 || (i + 1) % step == 0 || i + 1 == n)
        {
            thread.setProgress ((i + 1) / (double) n);
            thread.setStatusMessage (preparing + juce::String (i + 1) + ofRows);
        }
        if (thread.threadShouldExit())
            return false;
        const auto k = (size_t) i;
        // The entry's own row goes in first and bookEntry appends its further rows right behind
        // it, before the next entry starts. writeRows relies on this, as it sets an entry's cells
        // only when the entry number changes.
        auto& row = rows.emplace_back ((std::uint32_t) k, entries.cell (k, entries.oznaka), entries.gids[k], entries.oids[k]);
        bookEntry (&row, rows);
    }
    if (thread.threadShouldExit())
        return false;

    // Numbering waits until everything is booked, because a later step of an entry may still
    // delete one of its rows.
    numberRows (rows, thread);
    thread.setProgress (-1.0);
    thread.setStatusMessage (TRANS ("Finishing"));
    if (thread.threadShouldExit())
        return false;

    // Children are a singly linked list: prepending in reverse keeps building linear in the row count.
    const auto written = writeRows (rows);
    // The data element takes ownership of the rows here. Until then they have no owner, so nothing
    // may return between writeRows and this loop.
    for (auto it = written.rbegin(); it != written.rend(); ++it)
        data.prependChildElement (*it);
    // Must precede the two closing totals below, which would otherwise repeat the opening ones.
    writeStocks();
    totals.wineAfter = wine->getTotalVolume();
    totals.bottledAfter = Litres::fromStoredDouble (bottles->getTotalVolume()).value_or (Litres());
    return true;
}

// Chooses the booking by operation. The two lists are views into the facts, empty for an entry
// without movements, so the facts' movement lists must not change while an entry is booked. Only
// the methods that may append rows get the whole report.
void FadnVinoWalk::bookEntry (Row* row, Rows& rows)
{
    const int gid = row->gid;
    const int oid = row->oid;
    const auto goodsList = facts->goodsOf (gid);
    const auto wineList = facts->wineOf (gid);

    switch (oid)
    {
        // These three expect exactly one wine movement and so never need a second row.
        case Op::harvest:
        case Op::loss:
        case Op::wineCare:
            dodajTrgatev (row, wine.get(), wineList);
            break;
        case Op::bottling:
            dodajSteklenicenje (row, wine.get(), bottles.get(), goodsList, wineList, rows);
            break;
        case Op::wineTransfer:
        case Op::openingWine:
        case Op::wineWriteOff:
            dodajPretok (row, wine.get(), wineList, rows);
            break;
        case Op::invoice:
        case Op::receivedInvoice:
        case Op::otherDocument:
        case Op::receivedOtherDocument:
            dodajRacun (row, wine.get(), bottles.get(), goodsList, wineList, rows);
            break;
        case Op::transferNote:
        case Op::repacking:
        case Op::goodsWriteOff:
        case Op::goodsIncrease:
        case Op::goodsMove:
            dodajPrenos (row, bottles.get(), goodsList, rows);
            break;
        default:
            log ("runThread", "ERROR: ne poznam opravila ali pa opravilo nima veze z porocilom. ID opravila:" + juce::String (oid)
                                  + " ime opravila:" + facts->queried.cell (row->entry, facts->queried.opravilo) + " glavna:" + juce::String (gid));
            row->deleted = true;
            break;
    }
}

// Numbers run from 1 without gaps over the rows that stay: kept, deleted, kept become 1, none, 2.
// The row's number is what writeRows puts out, so this must run before it.
void FadnVinoWalk::numberRows (Rows& rows, PorociloPogoj::Progress& thread)
{
    int toNumber = 0;
    for (const auto& row : rows)
        toNumber += row.deleted ? 0 : 1;
    const int total = (int) rows.size();
    const auto finishing = TRANS ("Finishing") + " ";
    const auto ofTotal = "/" + juce::String (total);
    const int step = progressStep (toNumber);
    int k = 0;
    for (auto& row : rows)
        if (! row.deleted)
        {
            row.number = ++k;
            if (k == 1 || k % step == 0 || k == toNumber)
            {
                thread.setProgress (k / (double) total);
                thread.setStatusMessage (finishing + juce::String (k) + ofTotal);
            }
        }
}

//==============================================================================
bool FadnVinoWalk::dodajPretok (int in, int out, Row* row, const WineMovement* movement, ZalogaVina* stock)
{
    // Books one wine movement into a row and into the vessel's carried stock; the callers pick the
    // columns for wine coming in and going out. False means nothing was booked, and the callers
    // count only the movements that were.
    if (row == nullptr || movement == nullptr || stock == nullptr)
    {
        log ("dodajPretok", "ERROR: ni podane vrstice pretoka ali glavne ali zalogevina");
        return false;
    }
    const int gid = row->gid;
    const int oid = row->oid;
    const int posoda = movement->posoda;
    const int smer = movement->smer;
    const auto v = movement->volumen;
    const auto k = movement->kalo;
    vindoro::LogLine line;
    line << "gid:" << gid << " oid:" << oid << " posoda:" << posoda << " smer:" << smer << " kolicina:" << v << " kalo:" << k;
    vindoro::vlog (kLogPretok, line);

    // Storage entry 0 makes an invoice take its description from the vessels; with a real storage
    // entry it would get that one's text.
    row->oznaka = getOznaka (gid, oid, 0);
    row->described = true;
    row->vrstavina = getVrstaVina (gid, oid);
    row->coloured = true;

    auto* s = vesselStock (*stock, posoda);
    if (s == nullptr)
        return false;
    auto& volume = s->volume;
    // Must be read before the movement changes the volume: the row opens with what the previous
    // booking of this vessel left.
    row->set (kZacetno, volume);

    if (smer == 1)
    {
        volume += v;
        s->changed = true;
        if (in != kNone)
            row->add (in, v);
        else
            row->add (out, -v);
    }
    else if (smer == 2)
    {
        // The volume leaving the vessel includes the loss, so the loss is split off for the
        // columns. With 500 l in the vessel, a sale of 100 l with 2 l lost shows 500 at the start,
        // 98 sold, 2 lost and 400 at the end. Where the out column is itself kalo, the two parts
        // add up to the full 100.
        volume -= v;
        s->changed = true;
        if (out != kNone)
            row->add (out, v - k);
        else
            row->add (in, k - v);
        row->add (kKalo, k);
    }
    else
    {
        log ("dodajPretok", "ERROR: ne poznam smeri:" + juce::String (smer));
    }
    row->set (kKoncno, volume);

    if (! row->hasPosoda || row->posoda == posoda)
    {
        // Remembers that the storage entry was set before the first vessel, so that writeRows can
        // append the two attributes in that order.
        row->hrambaFirst = row->hrambaFirst || (row->hasHramba && ! row->hasPosoda);
        row->posoda = posoda;
        row->hasPosoda = true;
    }
    else
        log ("dodajPretok", "ERROR: belezimo pretok iz dveh razlicnih posod v isto vrstico");
    return true;
}

bool FadnVinoWalk::dodajPrenos (int in, int out, Row* row, const GoodsMovement* movement, ZalogaArtiklov* bottled)
{
    // The counterpart of the wine booking for pieces in a storage entry. Litres are worked out
    // from the pieces and the movement's litres per piece, and there is no loss to split off.
    if (row == nullptr || movement == nullptr || bottled == nullptr)
    {
        log ("dodajPrenos", "ERROR: ni podane vrstice pretoka ali glavne ali zalogeartiklov");
        return false;
    }
    const int gid = row->gid;
    const int oid = row->oid;
    const int hramba = movement->hramba;
    const int smer = movement->smer;
    const auto n = movement->kolicina;
    const auto u = movement->vol1;
    const auto v = litresOf (n, u);
    vindoro::LogLine line;
    line << "gid:" << gid << " oid:" << oid << " hramba:" << hramba << " smer:" << smer << " kolicina:" << n << " volumen:" << v;
    vindoro::vlog (kLogPrenos, line);

    row->oznaka = getOznaka (gid, oid, hramba);
    row->described = true;

    auto* h = storageStock (*bottled, hramba);
    if (h == nullptr)
        return false;
    auto& count = h->count;
    auto& volume = h->volume;
    // Uses the carried pieces at this movement's litres per piece, not the carried litres. With
    // 100 bottles of 0.75 l the row opens at 75.00; 12 going out are 9.00 l, and the 88 left close
    // it at 66.00.
    row->set (kZacetno, litresOf (count, u));

    if (smer == 1)
    {
        count += n;
        volume += v;
        if (in != kNone)
            row->add (in, v);
        else
            row->add (out, -v);
    }
    else if (smer == 2)
    {
        count -= n;
        volume -= v;
        if (out != kNone)
            row->add (out, v);
        else
            row->add (in, -v);
    }
    else
    {
        log ("dodajPrenos", "ERROR: ne poznam smeri prenosa:" + juce::String (smer));
    }
    h->changed = true;
    row->set (kKoncno, litresOf (count, u));

    if (! row->hasHramba || row->hramba == hramba)
    {
        row->hramba = hramba;
        row->hasHramba = true;
    }
    else
        log ("dodajPrenos", "ERROR: belezimo prenos iz dveh razlicnih hramb v isto vrstico");
    return true;
}

//==============================================================================
void FadnVinoWalk::dodajTrgatev (Row* row, ZalogaVina* stock, WineMovements wineMovements)
{
    if (row == nullptr || stock == nullptr)
    {
        log ("dodajTrgatev", "ERROR: manjka ena tabela");
        return;
    }
    // The movements share the entry's one row, so a count other than one cannot be shown and the
    // row is dropped. What was booked stays in the vessels' stock.
    int written = 0;
    for (const auto& movement : wineMovements)
        if (dodajPretok (kPridelano, kKalo, row, &movement, stock))
            ++written;
    if (written != 1)
    {
        log ("dodajTrgatev", "ERROR: trgatev stevilo pretokov:" + juce::String (written) + " != 1.");
        row->deleted = true;
    }
}

void FadnVinoWalk::dodajSteklenicenje (Row* row, ZalogaVina* stock, ZalogaArtiklov* bottled, GoodsMovements goodsMovements,
                                       WineMovements wineMovements, Rows& data)
{
    if (row == nullptr || stock == nullptr || bottled == nullptr)
    {
        log ("dodajSteklenicenje", "ERROR: manjka ena tabela");
        return;
    }
    // A bottling shows as two rows: the entry's own for the wine leaving the vessel, and this one
    // for the bottles filled. For 75 l drawn into 100 bottles of 0.75 l, the first shows 75 under
    // predelava and the second 75 under pridelano.
    auto* bottleRow = &data.emplace_back (row->entry, *row->entryOznaka, row->gid, row->oid);

    int wineWritten = 0;
    for (const auto& movement : wineMovements)
        if (dodajPretok (kPridelano, kPredelava, row, &movement, stock))
            ++wineWritten;
    if (wineWritten != 1)
    {
        log ("dodajSteklenicenje", "ERROR: steklenicenje stevilo pretokov:" + juce::String (wineWritten) + " != 1.");
        return;
    }
    int goodsWritten = 0;
    for (const auto& movement : goodsMovements)
        if (dodajPrenos (kPridelano, kPredelava, bottleRow, &movement, bottled))
            ++goodsWritten;
    if (goodsWritten > 0)
        return;
    // The wine did leave its vessel: its row stays, the bottle row without bottles goes.
    log ("dodajSteklenicenje", "ERROR: steklenicenje stevilo prenosov:" + juce::String (goodsWritten) + " != 1.");
    bottleRow->deleted = true;
}

void FadnVinoWalk::dodajPretok (Row* row, ZalogaVina* stock, WineMovements wineMovements, Rows& data)
{
    if (row == nullptr || stock == nullptr)
    {
        log ("dodajPretok", "ERROR: manjka ena tabela");
        return;
    }
    // A transfer names no column, so its rows show only stocks and loss. Opening wine and
    // write-offs use pridelano for what comes in and kalo for what goes out.
    const int oid = row->oid;
    RowSequence rows (*row, data);
    for (const auto& movement : wineMovements)
    {
        bool written = false;
        if (oid == Op::wineTransfer)
            written = dodajPretok (kNone, kNone, rows.row(), &movement, stock);
        else if (oid == Op::openingWine || oid == Op::wineWriteOff)
            written = dodajPretok (kPridelano, kKalo, rows.row(), &movement, stock);
        else
            log ("dodajPretok", "ERROR: ne poznam opravila:" + juce::String (oid));
        rows.wrote (written);
    }
    const int w = (int) rows.rows.size();
    vindoro::vlog (kLogPretok, "INFO: pretok stevilo pretokov:" + juce::String (w));

    // Every transfer stays listed, with or without a loss: the vessels' rows of one wine become
    // one row, whose stocks are the sums over the vessels and whose loss is the transfer's.
    if (w > 1)
        for (size_t a = 0; a < rows.rows.size(); ++a)
        {
            auto* first = rows.rows[a];
            if (first->deleted)
                continue;
            for (size_t b = a + 1; b < rows.rows.size(); ++b)
            {
                auto* later = rows.rows[b];
                if (later->deleted || later->oznakaText() != first->oznakaText())
                    continue;
                // These are the columns the bookings above can write. Take 100 l leaving a vessel
                // of 500 with 1 l lost, and 99 l reaching one of 50: the joined row opens at 50 +
                // 500 = 550, loses 1 and closes at 400 + 149 = 549. Adding also marks a column as
                // written, so a joined transfer shows zero under pridelano instead of the query's
                // text.
                for (const int column : { kZacetno, kPridelano, kKalo, kKoncno })
                    first->add (column, later->litresIn (column));
                later->deleted = true;
                break;
            }
        }
    // Nothing was written, so no further row was appended either and only the entry's own row has
    // to go.
    if (w == 0)
        row->deleted = true;
}

void FadnVinoWalk::dodajRacun (Row* row, ZalogaVina* stock, ZalogaArtiklov* bottled, GoodsMovements goodsMovements,
                               WineMovements wineMovements, Rows& data)
{
    if (row == nullptr || stock == nullptr || bottled == nullptr)
    {
        log ("dodajRacun", "ERROR: manjka ena tabela");
        return;
    }
    // Wine and goods share one sequence: the first goods movement goes on in a fresh row behind
    // the wine rows, or takes the entry's own row when no wine was written.
    RowSequence rows (*row, data);
    for (const auto& movement : wineMovements)
    {
        // A sale has only an out column and a purchase only an in column, so what goes the other
        // way counts against it. Six bottles of 0.75 l taken back by a corrective invoice show as
        // -4.50 under prodano, and goods returned to a supplier lower pridelano in the same way.
        const bool sale = isSale (movement.rtip);
        rows.wrote (dodajPretok (sale ? kNone : kPridelano, sale ? kProdano : kNone, rows.row(), &movement, stock));
    }
    for (const auto& movement : goodsMovements)
    {
        const bool sale = isSale (movement.rtip);
        rows.wrote (dodajPrenos (sale ? kNone : kPridelano, sale ? kProdano : kNone, rows.row(), &movement, bottled));
    }
    vindoro::vlog (kLogRacun, "INFO: racun stevilo prenosov:" + juce::String ((int) rows.rows.size()));
    if (rows.rows.empty())
        row->deleted = true;
}

void FadnVinoWalk::dodajPrenos (Row* row, ZalogaArtiklov* bottled, GoodsMovements goodsMovements, Rows& data)
{
    if (row == nullptr || bottled == nullptr)
    {
        log ("dodajPrenos", "ERROR: manjka ena tabela");
        return;
    }
    const int oid = row->oid;
    RowSequence rows (*row, data);
    for (const auto& movement : goodsMovements)
    {
        bool written = false;
        if (oid == Op::repacking)
            written = dodajPrenos (kPridelano, kPredelava, rows.row(), &movement, bottled);
        else if (oid == Op::goodsWriteOff || oid == Op::goodsIncrease)
            written = dodajPrenos (kPridelano, kKalo, rows.row(), &movement, bottled);
        else if (oid == Op::transferNote || oid == Op::goodsMove)
        {
            // A move between stores changes the bottled stock but is no FADN quantity.
            auto* moved = rows.row();
            // The booking is still needed for a row that will not show, since later rows of both
            // storage entries open with the stock it leaves.
            written = dodajPrenos (kNone, kNone, moved, &movement, bottled);
            if (written)
                moved->deleted = true;
        }
        else
            log ("dodajPrenos", "ERROR: ne poznam opravila:" + juce::String (oid));
        // A hidden move counts as written too, so the next movement gets a fresh row instead of
        // one already tied to another storage entry.
        rows.wrote (written);
    }
    vindoro::vlog (kLogPrenos, "INFO: prenos stevilo prenosov:" + juce::String ((int) rows.rows.size()));
    if (rows.rows.empty())
        row->deleted = true;
}

//==============================================================================
juce::String FadnVinoWalk::getOznaka (int gid, int oid, int hramba)
{
    if (facts == nullptr)
        return {};
    // The facts keep some descriptions as plain text and others together with a colour; this reads
    // both kinds, and a missing key gives an empty text.
    const auto textOf = [] (const auto& byKey, int key) -> juce::String {
        const auto found = byKey.find (key);
        if (found == byKey.end())
            return {};
        if constexpr (std::is_same_v<std::decay_t<decltype (found->second)>, juce::String>)
            return found->second;
        else
            return found->second.text;
    };
    if (oid == Op::harvest)
        return textOf (facts->harvests, gid);
    if (oid == Op::bottling)
        return textOf (facts->bottlings, gid);
    // This test has to come before the one by vessels, which accepts invoices as well: an
    // invoice's goods are described by their storage entry, its wine by the vessels.
    if (oid == Op::transferNote || oid == Op::repacking || oid == Op::goodsWriteOff || oid == Op::goodsIncrease || oid == Op::goodsMove
        || (FadnVinoWalk::isInvoiceOperation (oid) && hramba > 0))
        return textOf (facts->storageEntries, hramba);
    if (isDescribedByVessels (oid))
        return facts->byVessels (gid).text;
    return "Neznano";
}

// Follows the same choice by operation as getOznaka, except that an invoice always takes the
// colour of its vessels, as only wine movements ask for one. A harvest or bottling without a
// description gives 0.
int FadnVinoWalk::getVrstaVina (int gid, int oid)
{
    if (facts == nullptr)
        return 0;
    const auto colourOf = [] (const std::unordered_map<int, Facts::Described>& byEntry, int key) {
        const auto found = byEntry.find (key);
        return found != byEntry.end() ? found->second.colour : 0;
    };
    if (oid == Op::harvest)
        return colourOf (facts->harvests, gid);
    if (oid == Op::bottling)
        return colourOf (facts->bottlings, gid);
    if (isDescribedByVessels (oid))
        return facts->byVessels (gid).colour;
    return kNotBottledWine;
}
