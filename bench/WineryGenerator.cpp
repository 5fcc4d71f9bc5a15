#include "WineryGenerator.h"
#include "invoices/RacunTotals.h"
#include "invoices/StoredDocumentTotals.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <random>
#include <vector>

namespace winerygen
{
namespace
{
// The fixed ids of the shipped database the rows refer to.
constexpr int kHome = 185, kAustria = 40, kCroatia = 92, kUnitedStates = 215;
constexpr int kVatGeneral = 7, kVatLower = 3, kVatFlat = 4, kVatNotSubject = 5, kVatEuSupply = 6;
constexpr int kCheque = 1, kCash = 2, kCard = 3, kTransfer = 5;
constexpr int kLitre = 7, kGramsPerHectolitre = 12;
/** The varieties the vineyards grow; `sorta.tip` 1 is white, 0 red. */
constexpr struct
{
    const char* name;
    const char* shortName;
    int tip;
} kVarieties[] = { { "Rebula", "REB", 1 },      { "Sauvignon", "SAU", 1 }, { "Chardonnay", "CHA", 1 }, { "Malvazija", "MAL", 1 },
                   { "La\xc5\xa1ki rizling", "LR", 1 }, { "Merlot", "MER", 0 },    { "Refo\xc5\xa1k", "REF", 0 },   { "Modri pinot", "MP", 0 } };
constexpr int kBottledWine = 2, kOtherGoods = 3;   // the article kinds the stock counts
constexpr int kOpHarvest = 1, kOpTransfer = 6, kOpBottling = 11, kOpLoss = 12, kOpInvoice = 14, kOpQuotation = 15, kOpTransferNote = 17,
              kOpReceived = 21, kOpGoodsWriteOff = 23, kOpOpeningWine = 26, kOpOpeningGoods = 27, kOpGoodsMove = 29, kOpWineCare = 30,
              kOpWineWriteOff = 31;
constexpr int kDraft = 10, kCancelled = 26, kIssued = 30, kPartlyPaid = 50, kPaid = 60;

/** One prepared statement, bound by position and stepped once per row. */
class GenStatement
{
public:
    GenStatement (sqlite3* db, const char* sql)
    {
        if (sqlite3_prepare_v2 (db, sql, -1, &st, nullptr) != SQLITE_OK)
            failure = juce::String ("prepare: ") + sqlite3_errmsg (db) + " in " + sql;
    }
    ~GenStatement() { sqlite3_finalize (st); }

    GenStatement& i (juce::int64 v) { sqlite3_bind_int64 (st, ++at, v); return *this; }
    GenStatement& d (double v) { sqlite3_bind_double (st, ++at, v); return *this; }
    GenStatement& t (const juce::String& v)
    {
        sqlite3_bind_text (st, ++at, v.toRawUTF8(), -1, SQLITE_TRANSIENT);
        return *this;
    }
    GenStatement& null() { sqlite3_bind_null (st, ++at); return *this; }

    /** Runs the bound row; the new row's id. */
    juce::int64 run (sqlite3* db, juce::String& error)
    {
        at = 0;
        if (st == nullptr)
        {
            if (error.isEmpty())
                error = failure;
            return 0;
        }
        const int rc = sqlite3_step (st);
        sqlite3_reset (st);
        if (rc != SQLITE_DONE && error.isEmpty())
            error = juce::String ("step: ") + sqlite3_errmsg (db);
        return sqlite3_last_insert_rowid (db);
    }

private:
    sqlite3_stmt* st = nullptr;
    int at = 0;
    juce::String failure;
};

bool execSql (sqlite3* db, const juce::String& sql, juce::String& error)
{
    char* message = nullptr;
    if (sqlite3_exec (db, sql.toRawUTF8(), nullptr, nullptr, &message) == SQLITE_OK)
        return true;
    error = juce::String (message != nullptr ? message : "?") + " in " + sql.substring (0, 200);
    sqlite3_free (message);
    return false;
}

juce::int64 scalar (sqlite3* db, const char* sql)
{
    sqlite3_stmt* st = nullptr;
    juce::int64 value = -1;
    if (sqlite3_prepare_v2 (db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step (st) == SQLITE_ROW)
        value = sqlite3_column_int64 (st, 0);
    sqlite3_finalize (st);
    return value;
}

juce::String stamp (int year, int dayOfYear, int secondOfDay)
{
    const auto t = juce::Time (year, 0, 1, 0, 0, 0, 0, false) + juce::RelativeTime::days (dayOfYear)
                 + juce::RelativeTime::seconds (secondOfDay);
    return t.formatted ("%Y-%m-%d %H:%M:%S");
}

/** Litres as the cellar books them: whole hundredths. */
double litres (juce::int64 hundredths)
{
    return (double) hundredths / 100.0;
}

/** A line as it is stored: the texts are what the columns read back, so the totals the generator
    pays are the totals the program computes from the stored row. */
struct GenLine
{
    int article;
    int itemKind;
    int quantity;
    juce::int64 priceCents;
    int discount;   // whole percent
    int vat;
    const char* rate;

    vindoro::RacunTotals::Line totalsLine() const
    {
        vindoro::RacunTotals::Line l;
        l.kolicina = vindoro::Quantity::fromColumn (juce::String (quantity)).value_or (vindoro::Quantity());
        l.cena = vindoro::UnitPrice::fromColumn (juce::String ((double) priceCents / 100.0, 2)).value_or (vindoro::UnitPrice());
        l.rabat = vindoro::Percent::fromColumn (juce::String (discount)).value_or (vindoro::Percent());
        l.stopnja = vindoro::Percent::fromColumn (juce::String (rate)).value_or (vindoro::Percent());
        l.ddvId = vat;
        l.ddvTip = vat == kVatGeneral ? 1 : vat == kVatLower ? 2 : vat == kVatFlat ? 3 : vat == kVatEuSupply ? 4 : 5;
        return l;
    }
};

/** One bank entry of a day's statement: a payment of a document, or one that pays none of them. */
struct BankEntry
{
    int day;
    juce::int64 racun;   // 0: linked to no document
    juce::int64 account; // the counterparty's account
    bool debit;
    vindoro::Amount amount;   // positive
    juce::String sklic, opis;
};

/** Everything the generator keeps while it writes: stock per store entry and vessel, numbers. */
class WineryWriter
{
public:
    WineryWriter (sqlite3* database, const Size& s, juce::uint32 seed) : db (database), size (s), random (seed) {}

    bool write (juce::String& error)
    {
        if (! base (error))
            return false;
        openingStocks (error);
        for (int y = 0; y < size.years && error.isEmpty(); ++y)
            year (size.firstYear + y, error);
        if (error.isNotEmpty())
            return false;
        // The stores' counts and the vessels' wines are what their movements left, kept beside
        // the movements as the program keeps them.
        GenStatement count (db, "UPDATE hramba SET stevilo=? WHERE id=?");
        for (const auto& held : stock)
            for (int s = 0; s < 2; ++s)
                count.i (held.count[s]).i (held.entry[s]).run (db, error);
        GenStatement holds (db, "INSERT INTO zaloga(vino,posoda,volumen) VALUES (?,?,?)");
        GenStatement declared (db, "UPDATE posoda SET tipizacija=? WHERE id=?");
        for (const auto& v : vessels)
        {
            if (v.volume > 0)
                holds.i (v.wine).i (v.id).d (litres (v.volume)).run (db, error);
            if (v.declaration > 0)
                declared.i (v.declaration).i (v.id).run (db, error);
        }
        // A batch counts the bottles filled into it and keeps, per wine and vessel, what it took.
        GenStatement filled (db, "UPDATE serija SET stevilo=? WHERE id=?");
        for (const auto& [batch, bottles] : batchBottles)
            filled.i (bottles).i (batch).run (db, error);
        GenStatement composed (db, "INSERT INTO kompozicija(serija,vino,posoda,volumen) VALUES (?,?,?,?)");
        for (const auto& [key, hundredths] : composition)
            composed.i (key[0]).i (key[1]).i (key[2]).d (litres (hundredths)).run (db, error);
        return error.isEmpty();
    }

private:
    int pick (int from, int to) { return std::uniform_int_distribution<int> (from, to) (random); }
    bool chance (double p) { return std::uniform_real_distribution<double> (0, 1) (random) < p; }

    bool base (juce::String& error)
    {
        GenStatement premise (db, "INSERT INTO fubprem(oznakapp,taxnumber,tip,prijava,status,active) VALUES (?,?,?,1,1,1)");
        premiseId = premise.t ("PP1").t ("12345678").t ("A").run (db, error);
        GenStatement register_ (db, "INSERT INTO blagajna(oznaka,prostor,active) VALUES (?,?,1)");
        registerId = register_.t ("B1").i (premiseId).run (db, error);
        GenStatement store (db, "INSERT INTO skladisce(ime,active,konsig) VALUES (?,1,0)");
        const juce::int64 stores[] = { warehouse = store.t (juce::String (juce::CharPointer_UTF8 ("Glavno skladi\xc5\xa1\xc4\x8d" "e"))).run (db, error), store.t ("Trgovina").run (db, error) };
        GenStatement cellar (db, "INSERT INTO klet(ime,active) VALUES (?,1)");
        const juce::int64 cellars[] = { cellar.t ("Stara klet").run (db, error), cellar.t ("Nova klet").run (db, error) };

        // The company's own account, and one account per party its payments come from or go to.
        GenStatement account (db, "INSERT INTO iban(stranka,banka,iban,active) VALUES (?,1,?,1)");
        ownAccount = account.i (1).t ("SI56020100000000001").run (db, error);

        GenStatement party (db, "INSERT INTO stranka(ime,dolgoime,ulica,naselje,postnast,drzava,davcna,tipdavka,tipstranke,active) "
                                "VALUES (?,?,?,?,?,?,?,?,?,1)");
        for (int k = 0; k < size.parties; ++k)
        {
            const int roll = pick (0, 99);
            const int country = roll < 80 ? kHome : roll < 88 ? kAustria : roll < 95 ? kCroatia : kUnitedStates;
            const bool registered = chance (0.6);
            const auto name = "Stranka " + juce::String (k + 1);
            party.t (name).t (name + " d.o.o.").t ("Ulica " + juce::String (k % 300 + 1)).t ("Kraj " + juce::String (k % 120));
            party.t (juce::String (1000 + k % 8000)).i (country);
            if (registered)
                party.t ((country == kHome ? "SI" : "") + juce::String (10000000 + k));
            else
                party.null();
            party.i (registered ? 1 : 0).i (k % 10 == 0 ? 2 : 8);
            const auto id = party.run (db, error);
            parties.push_back (id);
            countries.push_back (country);
            if (country == kHome)
                homeParties.push_back (k);
            accounts.push_back (account.i (id).t ("SI5603" + juce::String (k + 1).paddedLeft ('0', 13)).run (db, error));
        }
        if (homeParties.empty())
            homeParties.push_back (0);

        // The varieties, before the batches of bottled wine that name them, and the sulphur that
        // the treatments add.
        GenStatement variety (db, "INSERT INTO sorta(sorta,okrajsano,tip,active) VALUES (?,?,?,1)");
        for (const auto& v : kVarieties)
            varieties.push_back (variety.t (juce::String (juce::CharPointer_UTF8 (v.name))).t (v.shortName).i (v.tip).run (db, error));
        GenStatement agent (db, "INSERT INTO sredstvo(oznaka,opis,tip,active) VALUES (?,?,16,1)");
        sulphur = agent.t ("SO2").t (juce::String (juce::CharPointer_UTF8 ("\xc5\xbdveplov dioksid"))).run (db, error);

        // A seventh of the articles are bottled wine: each the bottles of a batch of its own, of one
        // wine (a variety and a vintage, spread over the years from the one before the first) in
        // 0.75 l or 1 l bottles.
        GenStatement model (db, "INSERT INTO model(oznaka,volumen,enota,active) VALUES (?,?,?,1)");
        const juce::int64 models[] = { model.t ("0,75 l").d (0.75).i (kLitre).run (db, error), model.t ("1 l").d (1.0).i (kLitre).run (db, error) };
        const int bottleHundredths[] = { 75, 100 };
        GenStatement batch (db, "INSERT INTO serija(oznaka,letnik,sorta,model,kvaliteta,stevilo,datum,active) VALUES (?,?,?,?,2,0,?,1)");
        GenStatement article (db, "INSERT INTO artikel(ime,tip,cena,ddv,link,active) VALUES (?,?,?,?,?,1)");
        GenStatement entry (db, "INSERT INTO hramba(skladisce,artikel,stevilo,active) VALUES (?,?,0,1)");
        const int bottledArticles = size.articles > 3 ? (size.articles - 4) / 7 + 1 : 0;
        const int kinds = (int) std::size (kVarieties);
        const int groups = std::max (1, (bottledArticles + kinds - 1) / kinds);
        for (int k = 0; k < size.articles; ++k)
        {
            const int price = pick (150, 4000);
            Article a { 0, price, k % 5 == 0 ? kVatLower : kVatGeneral };
            if (k % 7 == 3)
            {
                const int j = (int) bottledIndex.size();
                a.vat = kVatGeneral;
                a.vintage = size.firstYear - 1 + (j / kinds) * size.years / groups;
                a.variety = j % kinds;
                const int bottle = j % 3 == 1 ? 1 : 0;   // a third in litre bottles
                a.bottle = bottleHundredths[bottle];
                const auto label = juce::String (juce::CharPointer_UTF8 (kVarieties[a.variety].name)) + " " + juce::String (a.vintage);
                a.batch = batch.t (label + "/" + juce::String (j + 1)).i (a.vintage).i (varieties[(size_t) a.variety]).i (models[bottle])
                              .t (stamp (size.firstYear, 0, 0)).run (db, error);
                a.id = article.t (label + " " + (bottle == 0 ? "0,75 l" : "1 l") + " " + juce::String (k + 1)).i (kBottledWine)
                           .d (price / 100.0).i (a.vat).i (a.batch).run (db, error);
                bottledIndex.push_back ((size_t) k);
            }
            else
                a.id = article.t ("Artikel " + juce::String (k + 1)).i (kOtherGoods).d (price / 100.0).i (a.vat).null().run (db, error);
            articles.push_back (a);
            Held held;
            for (int s = 0; s < 2; ++s)
                held.entry[s] = entry.i (stores[s]).i (a.id).run (db, error);
            stock.push_back (held);
        }

        GenStatement vessel (db, "INSERT INTO posoda(klet,volumen,oznaka,tip,active) VALUES (?,?,?,2,1)");
        for (int k = 0; k < size.vessels; ++k)
        {
            const juce::int64 capacity = pick (10, 200) * 10000;
            vessels.push_back ({ vessel.i (cellars[k % 2]).d (litres (capacity)).t (juce::String (k + 1)).run (db, error), capacity, 0, 0 });
        }
        return error.isEmpty();
    }

    struct Event
    {
        // kind: -1 harvest, -2 wine transfer, -3 restocking, -4 bottling, -5 wine care, -6 a loss, -7 goods
        // written off, -8 wine written off, otherwise a document kind
        int day, second, kind;
    };

    void year (int y, juce::String& error)
    {
        const auto wines = winesOfVintage (y, error);

        std::vector<Event> events;
        const int documents = size.documentsPerYear;
        for (int k = 0; k < documents; ++k)
        {
            const int roll = pick (0, 99);
            const int kind = roll < 55 ? 0 : roll < 58 ? 2 : roll < 88 ? 10 : roll < 90 ? 12 : roll < 95 ? 6 : 1;
            events.push_back ({ pick (0, 363), pick (7 * 3600, 19 * 3600), kind });
        }
        const int harvests = std::max (1, size.wineOperationsPerYear / 40);
        for (int k = 0; k < harvests; ++k)
            events.push_back ({ pick (250, 290), pick (6 * 3600, 20 * 3600), -1 });
        for (int k = harvests; k < size.wineOperationsPerYear; ++k)
            events.push_back ({ pick (0, 363), pick (6 * 3600, 20 * 3600), -2 });
        for (int k = 0; k < size.storeTransfersPerYear; ++k)
            events.push_back ({ pick (0, 363), pick (6 * 3600, 8 * 3600), -3 });
        for (int k = 0; k < size.bottlingsPerYear; ++k)
            events.push_back ({ pick (0, 363), pick (6 * 3600, 20 * 3600), -4 });
        const std::pair<int, int> cellarWork[] = { { size.wineCaresPerYear, -5 }, { size.lossesPerYear, -6 },
                                                    { size.goodsWriteOffsPerYear, -7 }, { size.wineWriteOffsPerYear, -8 } };
        for (const auto& [count, kind] : cellarWork)
            for (int k = 0; k < count; ++k)
                events.push_back ({ pick (0, 363), pick (6 * 3600, 20 * 3600), kind });
        std::stable_sort (events.begin(), events.end(),
                          [] (const Event& a, const Event& b) { return a.day != b.day ? a.day < b.day : a.second < b.second; });

        numbers.clear();
        bank.clear();
        for (const auto& e : events)
        {
            if (error.isNotEmpty())
                return;
            const auto when = stamp (y, e.day, e.second);
            if (e.kind == -1)
                harvest (when, wines[(size_t) pick (0, (int) wines.size() - 1)], error);
            else if (e.kind == -2)
                transfer (when, error);
            else if (e.kind == -3)
                restock (when, error);
            else if (e.kind == -4)
                bottle (when, error);
            else if (e.kind == -5)
                wineCare (when, error);
            else if (e.kind == -6)
                loss (when, error);
            else if (e.kind == -7)
                writeOffGoods (when, error);
            else if (e.kind == -8)
                writeOffWine (when, error);
            else
                document (y, e, when, error);
        }
        statements (y, error);
    }

    juce::int64 entry (int operation, const juce::String& when, juce::int64 party, juce::String& error)
    {
        return journal.i (operation).t (when).t (when).i (party).run (db, error);
    }

    struct Vessel
    {
        juce::int64 id;
        juce::int64 capacity, volume;   // hundredths of a litre
        juce::int64 wine;               // 0 while empty
        juce::int64 declaredWine = 0, declaration = 0;   // the wine its last declaration names, and that declaration
    };

    Vessel& anyVessel() { return vessels[(size_t) pick (0, (int) vessels.size() - 1)]; }

    /** A vessel for `wine` with `room` to spare, none of `besides`: one declared for that wine (holding
        it or empty), as a cellar keeps a wine in its own vessels; only when they are full an empty
        vessel declared for another wine, which then takes this one. Null when none was found. */
    Vessel* vesselFor (juce::int64 wine, juce::int64 room, const std::vector<Vessel*>& besides)
    {
        const auto usable = [&] (Vessel& v) {
            return (v.wine == 0 || v.wine == wine) && v.capacity - v.volume >= room
                && std::find (besides.begin(), besides.end(), &v) == besides.end();
        };
        auto& own = declaredFor[wine];
        // A vessel declared since for another wine stays on this list; it is passed over, and
        // dropped when the list is walked.
        std::erase_if (own, [&] (size_t k) { return vessels[k].declaredWine != wine; });
        const size_t start = own.empty() ? 0 : (size_t) pick (0, (int) own.size() - 1);
        for (size_t k = 0; k < own.size(); ++k)
            if (auto& v = vessels[own[(start + k) % own.size()]]; usable (v))
                return &v;
        for (int attempt = 0; attempt < 8; ++attempt)
            if (auto& v = anyVessel(); v.wine == 0 && usable (v))
                return &v;
        return nullptr;
    }

    void move (juce::int64 g, Vessel& v, juce::int64 wine, bool in, juce::int64 hundredths, juce::String& error)
    {
        wineMove.i (g).i (v.id).i (wine).i (in ? 1 : 2).d (litres (hundredths)).run (db, error);
        // A vessel that takes another wine is declared for it in the same entry, as the cellar books it.
        if (in && wine != v.declaredWine)
        {
            const auto& w = wineInfo.at (wine);
            v.declaration = declaration.i (g).i (w.first).i (w.second).i (v.id).run (db, error);
            v.declaredWine = wine;
            declaredFor[wine].push_back ((size_t) (&v - vessels.data()));
        }
        v.volume += in ? hundredths : -hundredths;
        v.wine = v.volume > 0 ? wine : 0;
    }

    void harvest (const juce::String& when, juce::int64 wine, juce::String& error)
    {
        // Into an empty vessel or one of the same wine: a vessel holds one wine at a time.
        auto* v = vesselFor (wine, 10000, {});
        if (v == nullptr)
            return;
        const auto amount = std::min (v->capacity - v->volume, (juce::int64) pick (5, 60) * 10000);
        const auto g = entry (kOpHarvest, when, 1, error);
        harvestRow.i (g).i (wine).d (litres (amount)).run (db, error);
        move (g, *v, wine, true, amount, error);
    }

    /** Racking a vessel into one to six others that are empty or hold the same wine; a fifth of
        the rackings lose half a percent, booked as the entry's loss. */
    void transfer (const juce::String& when, juce::String& error)
    {
        for (int attempt = 0; attempt < 4; ++attempt)
        {
            auto& from = anyVessel();
            if (from.volume < 5000)
                continue;
            std::vector<Vessel*> targets;
            const int wanted = pick (1, 6);
            targets.push_back (&from);   // never its own target
            for (int k = 0; k < wanted; ++k)
                if (auto* to = vesselFor (from.wine, 5000, targets))
                    targets.push_back (to);
            targets.erase (targets.begin());
            if (targets.empty())
                continue;
            // Whole litres, shared out over the targets as far as each has room; what would stay
            // behind under a hectolitre goes too, so vessels empty and take other wines.
            auto left = (from.volume * pick (30, 100) / 100) / 100 * 100;
            if (from.volume - left < 10000)
                left = from.volume;
            std::vector<juce::int64> shares;
            for (size_t k = 0; k < targets.size(); ++k)
            {
                const auto room = targets[k]->capacity - targets[k]->volume;
                const auto share = std::min (room, k + 1 == targets.size() ? left : left / 100 / (juce::int64) (targets.size() - k) * 100);
                shares.push_back (share);
                left -= share;
            }
            juce::int64 out = 0;
            for (auto s : shares)
                out += s;
            if (out <= 0)
                continue;
            const juce::int64 loss = chance (0.2) ? out / 200 : 0;
            const auto wine = from.wine;
            const auto g = entry (kOpTransfer, when, 1, error);
            move (g, from, wine, false, out, error);
            for (size_t k = 0; k < targets.size(); ++k)
            {
                const auto in = shares[k] - (k + 1 == targets.size() ? loss : 0);
                if (in > 0)
                    move (g, *targets[k], wine, true, in, error);
            }
            if (loss > 0)
                lossRow.i (g).i (wine).d (litres (loss)).run (db, error);
            return;
        }
    }

    /** A batch's bottles filled from a vessel that holds its wine, into the warehouse: the wine out
        of the vessel is the bottles' litres, to the hundredth. */
    void bottle (const juce::String& when, juce::String& error)
    {
        for (int attempt = 0; attempt < 4 && ! bottledIndex.empty(); ++attempt)
        {
            const size_t index = bottledIndex[(size_t) pick (0, (int) bottledIndex.size() - 1)];
            const auto& a = articles[index];
            const auto wine = winesOf.find ({ a.vintage, a.variety });
            if (wine == winesOf.end())
                continue;   // its vintage is not made yet
            Vessel* from = nullptr;
            const int first = pick (0, (int) vessels.size() - 1);
            for (size_t k = 0; k < vessels.size() && from == nullptr; ++k)
            {
                auto& v = vessels[((size_t) first + k) % vessels.size()];
                if (v.wine == wine->second && v.volume >= a.bottle)
                    from = &v;
            }
            if (from == nullptr)
                continue;
            const juce::int64 bottles = std::min<juce::int64> (pick (300, 3000), from->volume / a.bottle);
            const auto g = entry (kOpBottling, when, 1, error);
            composition[{ a.batch, wine->second, from->id }] += bottles * a.bottle;
            move (g, *from, wine->second, false, bottles * a.bottle, error);
            auto& s = stock[index];
            s.count[0] += (int) bottles;
            goodsMove.i (g).i (s.entry[0]).i (1).i (bottles).run (db, error);
            bottlingRow.i (g).i (a.batch).i (warehouse).i (bottles).i (a.id).run (db, error);
            batchBottles[a.batch] += bottles;
            // Less than a bottle, or the lees under a hectolitre, is not kept: it is booked as a loss,
            // and the vessel is free for another wine.
            if (from->volume > 0 && from->volume < 10000)
            {
                const auto rest = from->volume;
                const auto lees = entry (kOpLoss, when, 1, error);
                move (lees, *from, wine->second, false, rest, error);
                lossRow.i (lees).i (wine->second).d (litres (rest)).run (db, error);
            }
            return;
        }
    }

    /** The wine of each variety of a vintage, made once. */
    std::vector<juce::int64> winesOfVintage (int vintage, juce::String& error)
    {
        GenStatement wine (db, "INSERT INTO vino(letnik,active,sorta) VALUES (?,1,?)");
        std::vector<juce::int64> made;
        for (size_t k = 0; k < varieties.size(); ++k)
        {
            const auto id = wine.i (vintage).i (varieties[k]).run (db, error);
            winesOf[{ vintage, (int) k }] = id;
            wineInfo[id] = { varieties[k], vintage };
            made.push_back (id);
        }
        return made;
    }

    /** What the cellar and the stores held when the winery started with the program, booked as
        its opening stock on the first day, before any other entry: wine of the two vintages before
        the first year in a third of the vessels, each declared, and the goods of the warehouse
        (bottled wine of a vintage already made). */
    void openingStocks (juce::String& error)
    {
        std::vector<juce::int64> old;
        for (int back = 2; back >= 1; --back)
            for (const auto id : winesOfVintage (size.firstYear - back, error))
                old.push_back (id);
        int second = 5 * 3600;
        for (auto& v : vessels)
        {
            if (! chance (1.0 / 3.0))
                continue;
            const auto wine = old[(size_t) pick (0, (int) old.size() - 1)];
            const auto amount = v.capacity * pick (30, 90) / 100 / 100 * 100;
            const auto g = entry (kOpOpeningWine, stamp (size.firstYear, 0, second++), 1, error);
            move (g, v, wine, true, amount, error);
            oldWineRow.i (g).i (wine).d (litres (amount)).run (db, error);
        }
        const auto g = entry (kOpOpeningGoods, stamp (size.firstYear, 0, second), 1, error);
        oldGoodsRow.i (g).run (db, error);
        for (size_t k = 0; k < articles.size(); ++k)
        {
            const auto& a = articles[k];
            if (a.batch != 0 && a.vintage >= size.firstYear)
                continue;   // its wine is not made yet
            const int count = a.batch != 0 ? pick (60, 600) : pick (12, 240);
            stock[k].count[0] += count;
            goodsMove.i (g).i (stock[k].entry[0]).i (1).i (count).run (db, error);
        }
    }

    /** A vessel that holds wine, or null when a few tries found none. */
    Vessel* vesselWithWine (juce::int64 atLeast)
    {
        for (int attempt = 0; attempt < 8; ++attempt)
            if (auto& v = anyVessel(); v.wine != 0 && v.volume >= atLeast)
                return &v;
        return nullptr;
    }

    /** A wine's care: its vessel's wine sulphured (the operation's and the treatment's rows), a
        tenth of them with a loss booked out of the vessel. */
    void wineCare (const juce::String& when, juce::String& error)
    {
        auto* v = vesselWithWine (10000);
        if (v == nullptr)
            return;
        const auto g = entry (kOpWineCare, when, 1, error);
        careRow.i (g).i (v->id).d (litres (v->volume)).i (v->wine).run (db, error);
        treatmentRow.i (g).i (sulphur).d (pick (2, 8)).i (kGramsPerHectolitre).d (litres (v->volume)).run (db, error);
        if (chance (0.1))
        {
            const auto wine = v->wine;
            const auto lost = std::max<juce::int64> (100, v->volume / 500 / 100 * 100);
            move (g, *v, wine, false, lost, error);
            lossRow.i (g).i (wine).d (litres (lost)).run (db, error);
        }
    }

    /** Wine lost from a vessel (evaporation, a spill), booked as a loss of its own. */
    void loss (const juce::String& when, juce::String& error)
    {
        auto* v = vesselWithWine (10000);
        if (v == nullptr)
            return;
        const auto wine = v->wine;
        const auto lost = std::max<juce::int64> (100, v->volume / 200 / 100 * 100);
        const auto g = entry (kOpLoss, when, 1, error);
        move (g, *v, wine, false, lost, error);
        lossRow.i (g).i (wine).d (litres (lost)).run (db, error);
    }

    /** A few pieces broken or spoilt in one of the stores, written off. */
    void writeOffGoods (const juce::String& when, juce::String& error)
    {
        for (int attempt = 0; attempt < 8; ++attempt)
        {
            const auto k = (size_t) pick (0, (int) stock.size() - 1);
            const int store = pick (0, 1);
            auto& s = stock[k];
            if (s.count[store] < 1)
                continue;
            const int broken = std::min (s.count[store], pick (1, 6));
            const auto g = entry (kOpGoodsWriteOff, when, 1, error);
            goodsWriteOffRow.i (g).i (articles[k].id).i (broken).run (db, error);
            goodsMove.i (g).i (s.entry[store]).i (2).i (broken).run (db, error);
            s.count[store] -= broken;
            return;
        }
    }

    /** Wine that cannot be sold, written off out of its vessel. */
    void writeOffWine (const juce::String& when, juce::String& error)
    {
        auto* v = vesselWithWine (2000);
        if (v == nullptr)
            return;
        const auto wine = v->wine;
        const auto amount = std::min (v->volume, (juce::int64) pick (20, 200) * 100);
        const auto g = entry (kOpWineWriteOff, when, 1, error);
        wineWriteOffRow.i (g).i (wine).d (litres (amount)).run (db, error);
        move (g, *v, wine, false, amount, error);
    }

    /** The shop takes goods from the warehouse: several articles the warehouse holds. */
    void restock (const juce::String& when, juce::String& error)
    {
        juce::int64 g = 0;
        const int count = pick (6, 16);
        for (int k = 0; k < count; ++k)
        {
            auto& s = stock[(size_t) pick (0, (int) stock.size() - 1)];
            const int moved = std::min (s.count[0], pick (6, 48));
            if (moved < 1)
                continue;
            if (g == 0)
                g = entry (kOpGoodsMove, when, 1, error);
            goodsMove.i (g).i (s.entry[0]).i (2).i (moved).run (db, error);
            goodsMove.i (g).i (s.entry[1]).i (1).i (moved).run (db, error);
            s.count[0] -= moved;
            s.count[1] += moved;
        }
    }

    void document (int y, const Event& e, const juce::String& when, juce::String& error)
    {
        const bool issued = e.kind == 0 || e.kind == 2 || e.kind == 6 || e.kind == 1;
        const bool received = e.kind == 10 || e.kind == 12;
        const bool corrective = e.kind == 2 || e.kind == 12;
        // Suppliers are at home: what is due on a received document is then its gross.
        const int partyIndex = received ? homeParties[(size_t) pick (0, (int) homeParties.size() - 1)] : pick (0, (int) parties.size() - 1);
        const int country = countries[(size_t) partyIndex];
        const int roll = pick (0, 99);
        const bool lastYear = y == size.firstYear + size.years - 1;
        int status = roll < 1 ? kDraft : roll < 3 ? kCancelled : (! lastYear || roll < 60) ? kPaid : kIssued;
        if (e.kind == 1 || e.kind == 6)
            status = status == kPaid ? kIssued : status;   // quotations and transfer notes are never paid
        const bool booked = status >= kIssued;
        const int method = pick (0, 2);
        const int payment = e.kind == 0 && chance (0.3) ? (chance (0.7) ? kCash : kCard) : chance (0.05) ? kCheque : kTransfer;
        const int documentDiscount = chance (0.1) ? 5 : 0;

        const int operation = received ? kOpReceived : e.kind == 6 ? kOpTransferNote : e.kind == 1 ? kOpQuotation : kOpInvoice;
        const auto g = entry (operation, when, parties[(size_t) partyIndex], error);

        std::vector<GenLine> lines;
        std::vector<vindoro::RacunTotals::Line> totalsLines;
        const int count = pick (3, 7);
        for (int k = 0; k < count; ++k)
        {
            const auto& a = articles[(size_t) pick (0, (int) articles.size() - 1)];
            int vat = a.vat;
            if (issued && country != kHome)
                vat = country == kUnitedStates ? kVatNotSubject : kVatEuSupply;
            else if (received && chance (0.1))
                vat = kVatFlat;
            const char* rate = vat == kVatGeneral ? "22" : vat == kVatLower ? "9.5" : vat == kVatFlat ? "8" : "0";
            // The winery buys by the case and sells by the piece.
            const int quantity = (corrective ? -1 : 1) * (received && ! corrective ? pick (12, 240) : pick (1, 24));
            // Item kinds as the VAT books group them: goods and services sold, goods and services bought.
            const int itemKind = received ? (k % 2 == 0 ? 101 : 103) : (k % 2 == 0 ? 2 : 3);
            const auto price = received ? (a.priceCents * 6 + 5) / 10 : a.priceCents;
            lines.push_back ({ (int) a.id, itemKind, quantity, price, chance (0.15) ? 10 : 0, vat, rate });
            totalsLines.push_back (lines.back().totalsLine());
        }
        const auto due = vindoro::finalAmount (vindoro::RacunTotals::compute (totalsLines, vindoro::Percent::fromHundredths (documentDiscount * 100),
                                                                              method));

        // The payments: on the spot for a sale over the counter, else by the bank, a tenth of them
        // in two parts; a few documents stay paid in part.
        const bool payable = booked && status != kCancelled && (e.kind == 0 || e.kind == 2 || e.kind == 10 || e.kind == 12) && ! due.isZero();
        const bool overTheCounter = e.kind == 0 && (payment == kCash || payment == kCard);
        std::vector<std::pair<int, vindoro::Amount>> paid;   // day, signed like the document
        if (payable && status == kPaid)
        {
            if (! overTheCounter && chance (0.04))
            {
                status = kPartlyPaid;
                const auto part = vindoro::Amount::fromHundredths (due.hundredths() * pick (20, 80) / 100);
                if (! part.isZero())
                    paid.push_back ({ std::min (e.day + pick (5, 40), 364), part });
                else
                    status = kIssued;
            }
            else if (! overTheCounter && chance (0.1) && std::abs (due.hundredths()) > 1)
            {
                const auto first = vindoro::Amount::fromHundredths (due.hundredths() / 2);
                const int day = std::min (e.day + pick (3, 30), 364);
                paid.push_back ({ day, first });
                paid.push_back ({ std::min (day + pick (1, 30), 364), due - first });
            }
            else
                paid.push_back ({ overTheCounter ? e.day : std::min (e.day + pick (0, 40), 364), due });
        }
        else if (status == kPaid)
            status = kIssued;
        vindoro::Amount paidSum;
        juce::String list, paidOn;
        for (size_t k = 0; k < paid.size(); ++k)
        {
            paidSum += paid[k].second;
            paidOn = stamp (y, paid[k].first, 0).substring (0, 10);
            // The payment list as a payment writes it: the completing payment with a point.
            list << (list.isEmpty() ? " " : "\n") << juce::String (juce::CharPointer_UTF8 ("Pla\xc4\x8d" "ano:")) << (paidSum == due ? paid[k].second.toSql() : paid[k].second.toText())
                 << " dne:" << paidOn;
        }

        const int group = received ? 10 : e.kind == 2 ? 0 : e.kind;
        const int number = booked || status == kCancelled ? ++numbers[group] : 0;
        const auto dueDate = stamp (y, std::min (e.day + 30, 364), 0);
        const auto label = juce::String (y) + "-" + juce::String (group) + "-" + juce::String (number);
        const auto reference = "SI00 " + juce::String (y) + "-" + juce::String (group) + "-" + juce::String (number);
        document_.i (e.kind).i (y).i (number).i (registerId).i (g).i (status).t (when).t (when).t (dueDate);
        if (paid.empty())
            document_.null();
        else
            document_.t (paidOn);
        document_.i (parties[(size_t) partyIndex]).d (documentDiscount).i (1).i (parties[(size_t) partyIndex]).i (payment);
        document_.d ((double) paidSum.hundredths() / 100.0).t (reference).i (premiseId);
        if (received)
            document_.t (when);
        else
            document_.null();
        document_.t (label).i (method);
        if (list.isEmpty())
            document_.null();
        else
            document_.t (list);
        const auto r = document_.run (db, error);

        for (const auto& l : lines)
            line.i (r).i (l.itemKind).i (l.article).t ("A" + juce::String (l.article)).t ("Artikel " + juce::String (l.article)).i (l.quantity)
                .t ("kos").d ((double) l.priceCents / 100.0).i (l.discount).i (l.vat).run (db, error);

        if (! overTheCounter)
            for (const auto& [day, amount] : paid)
            {
                // Money comes in for what the company issued, goes out for what it received; a
                // correction turns it round. The statement's amount is the payment's size.
                const bool incoming = (e.kind == 0 || e.kind == 2) != amount.isNegative();
                bank.push_back ({ day, r, accounts[(size_t) partyIndex], ! incoming, amount.isNegative() ? -amount : amount, reference,
                                  juce::String (juce::CharPointer_UTF8 ("Pla\xc4\x8d" "ilo ")) + label });
            }

        if (booked && e.kind != 1)
        {
            // A sale over the counter comes out of the shop, everything else out of or into the warehouse.
            const int from = overTheCounter ? 1 : 0;
            for (const auto& l : lines)
            {
                auto& s = stock[(size_t) (l.article - articles.front().id)];
                const bool in = received != corrective;   // a receipt or an issued correction brings goods back
                const int count_ = std::abs (l.quantity);
                if (! in && s.count[from] < count_)
                    continue;   // nothing leaves a store it is not in
                s.count[from] += in ? count_ : -count_;
                goodsMove.i (g).i (s.entry[from]).i (in ? 1 : 2).i (count_).run (db, error);
            }
            // Some sales are of bulk wine, out of a vessel that holds it.
            if (e.kind == 0 && chance (0.3))
                for (int attempt = 0; attempt < 4; ++attempt)
                {
                    auto& v = anyVessel();
                    if (v.volume < 10000)
                        continue;
                    auto sold = v.volume * pick (10, 60) / 100 / 100 * 100;
                    move (g, v, v.wine, false, v.volume - sold < 10000 ? v.volume : sold, error);
                    break;
                }
            if (overTheCounter)
            {
                const int records = chance (0.05) ? 2 : 1;   // a re-submission adds a newer record
                const double gross = (double) due.hundredths() / 100.0;
                for (int k = 0; k < records; ++k)
                    fiscal.t ("12345678").i (premiseId).i (r).d (gross).d (gross).t (when).t (juce::String::toHexString ((juce::int64) r * 7919 + k).paddedLeft ('0', 32))
                        .t (juce::String::toHexString ((juce::int64) r).paddedLeft ('0', 36)).run (db, error);
            }
        }
    }

    /** A statement for every working day that has entries, as an import of the bank's file books
        it, with a few entries that pay nothing the company issued: the bank's fees and payments
        nobody could place. */
    void statements (int y, juce::String& error)
    {
        const int unplaced = std::max (1, (int) bank.size() / 25);
        for (int k = 0; k < unplaced; ++k)
        {
            const int partyIndex = pick (0, (int) parties.size() - 1);
            const bool fee = chance (0.5);
            bank.push_back ({ pick (0, 364), 0, fee ? ownAccount : accounts[(size_t) partyIndex], fee,
                              vindoro::Amount::fromHundredths (fee ? pick (50, 900) : pick (1000, 90000)), fee ? juce::String() : "SI99 " + juce::String (k),
                              fee ? juce::String ("Provizija banke") : "Nakazilo " + juce::String (k) });
        }
        std::stable_sort (bank.begin(), bank.end(), [] (const BankEntry& a, const BankEntry& b) { return a.day < b.day; });
        juce::int64 statementId = 0;
        int statementDay = -1, entryNumber = 0, statementNumber = 0;
        for (const auto& b : bank)
        {
            const auto day = stamp (y, b.day, 0).substring (0, 10);
            if (b.day != statementDay)
            {
                statementDay = b.day;
                statementId = statement.t (juce::String (y) + "-" + juce::String (++statementNumber).paddedLeft ('0', 3))
                                  .t (day + " 00:00:00").t (stamp (y, b.day, 86400 + 8 * 3600)).i (ownAccount).run (db, error);
            }
            ++entryNumber;
            const auto key = "B\x1f" "R" + juce::String (y) + "-" + juce::String (entryNumber) + "\x1f\x1f" "0\x1f" + (b.debit ? "D" : "C") + "\x1f"
                           + juce::String (b.amount.hundredths());
            const double value = (double) b.amount.hundredths() / 100.0;
            transaction.i (statementId);
            if (b.racun > 0)
                transaction.i (b.racun);
            else
                transaction.null();
            transaction.t (b.opis).t (day).t (b.sklic).d (b.debit ? 0.0 : value).d (b.debit ? value : 0.0).i (b.account).t (key).run (db, error);
        }
    }

    sqlite3* db;
    const Size size;
    std::mt19937 random;
    juce::int64 premiseId = 0, registerId = 0, ownAccount = 0, warehouse = 0;
    std::vector<juce::int64> parties, accounts;
    std::vector<int> countries, homeParties;
    struct Article
    {
        juce::int64 id;
        int priceCents;
        int vat;
        // Bottled wine only: its batch, the batch's wine and the bottle in hundredths of a litre.
        juce::int64 batch = 0;
        int vintage = 0, variety = 0, bottle = 0;   // the variety by its place in kVarieties
    };
    std::vector<Article> articles;
    std::vector<size_t> bottledIndex;
    std::map<std::pair<int, int>, juce::int64> winesOf;   // (vintage, variety's place) -> wine
    std::map<juce::int64, std::pair<juce::int64, int>> wineInfo;   // wine -> (variety id, vintage)
    std::vector<juce::int64> varieties;
    juce::int64 sulphur = 0;
    std::map<juce::int64, std::vector<size_t>> declaredFor;   // wine -> the vessels declared for it (by place)
    std::map<juce::int64, juce::int64> batchBottles;
    std::map<std::array<juce::int64, 3>, juce::int64> composition;   // (batch, wine, vessel) -> hundredths
    /** An article's place in the warehouse (0) and in the shop (1), and what each holds. */
    struct Held
    {
        juce::int64 entry[2] {};
        int count[2] {};
    };
    std::vector<Held> stock;
    std::vector<Vessel> vessels;
    std::map<int, int> numbers;
    std::vector<BankEntry> bank;

    GenStatement journal { db, "INSERT INTO glavna(opravilo,datum,dt,stranka,host) VALUES (?,?,?,?,1)" };
    GenStatement harvestRow { db, "INSERT INTO trgatev(glavna,vino,volumen,active) VALUES (?,?,?,1)" };
    GenStatement wineMove { db, "INSERT INTO pretok(glavna,posoda,vino,smer,volumen,active) VALUES (?,?,?,?,?,1)" };
    GenStatement lossRow { db, "INSERT INTO kalo(glavna,vino,volumen) VALUES (?,?,?)" };
    GenStatement declaration { db, "INSERT INTO tipizacija(glavna,sorta,letnik,posoda,kvaliteta) VALUES (?,?,?,?,2)" };
    GenStatement oldWineRow { db, "INSERT INTO starovino(glavna,vino,volumen,active) VALUES (?,?,?,1)" };
    GenStatement oldGoodsRow { db, "INSERT INTO starezaloge(glavna) VALUES (?)" };
    GenStatement careRow { db, "INSERT INTO vinopravilo(glavna,posoda,volumen,vino) VALUES (?,?,?,?)" };
    GenStatement treatmentRow { db, "INSERT INTO zascita(glavna,sredstvo,kolicina,e_kolicina,volumen,active) VALUES (?,?,?,?,?,1)" };
    GenStatement goodsWriteOffRow { db, "INSERT INTO razknjizenje(glavna,artikel,kolicina) VALUES (?,?,?)" };
    GenStatement wineWriteOffRow { db, "INSERT INTO razknjizenjevino(glavna,vino,volumen) VALUES (?,?,?)" };
    GenStatement goodsMove { db, "INSERT INTO prenos(glavna,hramba,smer,kolicina) VALUES (?,?,?,?)" };
    GenStatement bottlingRow { db, "INSERT INTO steklenicenje(glavna,serija,skladisce,stevilo,artikel) VALUES (?,?,?,?,?)" };
    GenStatement document_ { db, "INSERT INTO racun(tip,leto,zaporedna,blagajna,glavna,status,datum,datumopravila,datumvalute,"
                                 "datumplacila,kupecracun,popust,avtor,kupecdostava,nacinplacila,placanavrednost,sklic,fubprem,"
                                 "datumprejeto,oznaka,metoda,seznamplacil) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)" };
    GenStatement line { db, "INSERT INTO postavka(racun,tip,artikel,ident,opis,kolicina,enota,cena,popust,ddv) VALUES (?,?,?,?,?,?,?,?,?,?)" };
    GenStatement fiscal { db, "INSERT INTO fuinvoice(taxnumber,bpremid,racunid,skupniznesek,placilo,invt,ZOI,EOR) VALUES (?,?,?,?,?,?,?,?)" };
    GenStatement statement { db, "INSERT INTO bizpisek(oznaka,datum,datumuvoza,iban) VALUES (?,?,?,?)" };
    GenStatement transaction { db, "INSERT INTO transakcija(bizpisek,racun,oznaka,datum,sklic,dobro,breme,iban,bankref,active) "
                                   "VALUES (?,?,?,?,?,?,?,?,?,1)" };
};

} // namespace

juce::File cacheFolder()
{
    const auto named = juce::SystemStats::getEnvironmentVariable ("VINDORO_BENCH_CACHE", {});
    if (named.isNotEmpty())
        return juce::File (named);
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".cache/vindoro-bench");
}

juce::String shippedDigest()
{
    juce::MemoryBlock bytes;
    juce::File (VINDORO_SHIPPED_DB).loadFileAsData (bytes);
    juce::uint64 fnv = 14695981039346656037ull;   // FNV-1a over the shipped file
    for (size_t k = 0; k < bytes.getSize(); ++k)
        fnv = (fnv ^ (juce::uint8) bytes[k]) * 1099511628211ull;
    return juce::String::toHexString ((juce::int64) fnv);
}

Size fullSize()
{
    Size s;
    s.name = "full";
    return s;
}

Size smallSize()
{
    Size s;
    s.name = "small";
    s.documentsPerYear = 200;
    s.parties = 100;
    s.articles = 40;
    s.vessels = 20;
    s.wineOperationsPerYear = 900;
    s.storeTransfersPerYear = 90;
    s.bottlingsPerYear = 8;
    s.wineCaresPerYear = 48;
    s.lossesPerYear = 6;
    s.goodsWriteOffsPerYear = 6;
    s.wineWriteOffsPerYear = 1;
    return s;
}

Size tinySize()
{
    Size s;
    s.name = "tiny";
    s.firstYear = 2024;
    s.years = 3;
    s.documentsPerYear = 150;
    s.parties = 40;
    // Enough bottled wine (17 articles) that some of it is of the vintages harvested in these
    // years, not only of the opening stock's, so that wine is bottled.
    s.articles = 120;
    s.vessels = 8;
    s.wineOperationsPerYear = 400;
    s.storeTransfersPerYear = 30;
    s.bottlingsPerYear = 12;
    s.wineCaresPerYear = 40;
    s.lossesPerYear = 6;
    s.goodsWriteOffsPerYear = 6;
    s.wineWriteOffsPerYear = 2;
    return s;
}

Size chosenSize()
{
    return juce::SystemStats::getEnvironmentVariable ("VINDORO_BENCH_SCALE", {}) == "full" ? fullSize() : smallSize();
}

juce::File cachedDatabase (const Size& size, juce::uint32 seed, juce::String& error)
{
    const juce::File shipped (VINDORO_SHIPPED_DB);
    // The shipped database's digest in the name: a changed schema never reuses an old file, and
    // a change of this generator's rows comes with a new revision number.
    constexpr int kRevision = 5;
    const auto digest = shippedDigest();
    const auto folder = cacheFolder();
    folder.createDirectory();
    const auto target = folder.getChildFile ("winery-" + size.name + "-" + juce::String (seed) + "-r" + juce::String (kRevision) + "-"
                                             + digest + ".db");
    if (target.existsAsFile())
        return target;

    // A name of its own for each build: another run building the same file at once must not
    // delete or write into this one. The whole file is renamed into place; the last one wins, and
    // with the same seed both are the same.
    const auto part = target.getSiblingFile (target.getFileNameWithoutExtension() + "-" + juce::Uuid().toString() + ".part");
    if (! shipped.copyFileTo (part))
    {
        error = "cannot copy " + shipped.getFullPathName() + " to " + part.getFullPathName();
        return {};
    }
    const bool ok = fill (part, size, seed, error);
    if (! ok || ! part.moveFileTo (target))
    {
        if (error.isEmpty())
            error = "cannot write " + part.getFullPathName();
        part.deleteFile();
        return {};
    }
    return target;
}

bool fill (const juce::File& database, const Size& size, juce::uint32 seed, juce::String& error)
{
    sqlite3* db = nullptr;
    bool ok = sqlite3_open (database.getFullPathName().toRawUTF8(), &db) == SQLITE_OK;
    // Nothing of a half-built file is worth keeping: written without a journal, renamed when whole.
    ok = ok && execSql (db, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; BEGIN", error);
    if (ok)
    {
        WineryWriter writer (db, size, seed);
        ok = writer.write (error) && execSql (db, "COMMIT", error);
    }
    sqlite3_close (db);
    if (! ok && error.isEmpty())
        error = "cannot write " + database.getFullPathName();
    return ok;
}

Counts countsOf (const juce::File& database)
{
    Counts c;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2 (database.getFullPathName().toRawUTF8(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK)
    {
        c.documents = scalar (db, "SELECT count(*) FROM racun");
        c.lines = scalar (db, "SELECT count(*) FROM postavka");
        c.entries = scalar (db, "SELECT count(*) FROM glavna");
        c.wineMovements = scalar (db, "SELECT count(*) FROM pretok");
        c.goodsMovements = scalar (db, "SELECT count(*) FROM prenos");
        c.declarations = scalar (db, "SELECT count(*) FROM tipizacija");
        c.fiscalRecords = scalar (db, "SELECT count(*) FROM fuinvoice");
        c.statements = scalar (db, "SELECT count(*) FROM bizpisek");
        c.statementEntries = scalar (db, "SELECT count(*) FROM transakcija");
        c.linkedEntries = scalar (db, "SELECT count(*) FROM transakcija WHERE racun IS NOT NULL");
        c.paidDocuments = scalar (db, "SELECT count(*) FROM racun WHERE status=60");
        c.partlyPaidDocuments = scalar (db, "SELECT count(*) FROM racun WHERE status=50");
    }
    sqlite3_close (db);
    return c;
}
} // namespace winerygen
