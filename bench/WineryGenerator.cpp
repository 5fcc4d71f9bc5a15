#include "WineryGenerator.h"

#include <sqlite3.h>

#include <algorithm>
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
constexpr int kWhite = 1, kRed = 2;
constexpr int kOpHarvest = 1, kOpTransfer = 6, kOpInvoice = 14, kOpQuotation = 15, kOpTransferNote = 17, kOpReceived = 21;
constexpr int kDraft = 10, kCancelled = 26, kIssued = 30, kPaid = 60;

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

/** Half away from zero to cents, as the documents' totals round. */
double toCents (double x)
{
    return std::round (x * 100.0 + (x < 0 ? -1e-9 : 1e-9)) / 100.0;
}

juce::String stamp (int year, int dayOfYear, int secondOfDay)
{
    const auto t = juce::Time (year, 0, 1, 0, 0, 0, 0, false) + juce::RelativeTime::days (dayOfYear)
                 + juce::RelativeTime::seconds (secondOfDay);
    return t.formatted ("%Y-%m-%d %H:%M:%S");
}

struct GenLine
{
    int article;
    int itemKind;
    double quantity, price, discount;
    int vat;
    double rate;
};

/** The gross of a document by its VAT method, from its lines as the lists compute it. */
double grossOf (const std::vector<GenLine>& lines, double documentDiscount, int method)
{
    double net = 0, vatPerLine = 0, unrounded = 0;
    std::map<int, std::pair<double, double>> perRate;   // vat id: rounded nets, rate
    for (const auto& l : lines)
    {
        const double n = l.quantity * l.price * (1.0 - documentDiscount * 1e-2) * (1.0 - l.discount * 1e-2);
        net += toCents (n);
        vatPerLine += toCents (n * l.rate * 1e-2);
        unrounded += n * l.rate * 1e-2;
        perRate[l.vat].first += toCents (n);
        perRate[l.vat].second = l.rate;
    }
    if (method == 1)
        return toCents (net + toCents (unrounded));
    if (method == 2)
    {
        double vat = 0;
        for (const auto& [id, sum] : perRate)
            vat += toCents (sum.first * sum.second * 1e-2);
        return toCents (net + vat);
    }
    return toCents (net + vatPerLine);
}

/** Everything the generator keeps while it writes: stock per store entry and vessel, numbers. */
class WineryWriter
{
public:
    WineryWriter (sqlite3* database, const Size& s, juce::uint32 seed) : db (database), size (s), random (seed) {}

    bool write (juce::String& error)
    {
        if (! base (error))
            return false;
        for (int y = 0; y < size.years && error.isEmpty(); ++y)
            year (size.firstYear + y, error);
        if (error.isNotEmpty())
            return false;
        // The stores' counts are what their movements leave.
        return execSql (db, "UPDATE hramba SET stevilo=IFNULL((SELECT SUM(CASE WHEN p.smer=1 THEN p.kolicina ELSE -p.kolicina END) "
                            "FROM prenos AS p WHERE p.hramba=hramba.id),0) WHERE id>=" + juce::String (firstStore),
                        error);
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
        storeId = store.t ("Glavno skladišče").run (db, error);
        GenStatement cellar (db, "INSERT INTO klet(ime,active) VALUES (?,1)");
        const juce::int64 cellars[] = { cellar.t ("Stara klet").run (db, error), cellar.t ("Nova klet").run (db, error) };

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
            parties.push_back (party.run (db, error));
            countries.push_back (country);
        }

        GenStatement article (db, "INSERT INTO artikel(ime,tip,cena,ddv,active) VALUES (?,1,?,?,1)");
        GenStatement entry (db, "INSERT INTO hramba(skladisce,artikel,stevilo,active) VALUES (?,?,0,1)");
        for (int k = 0; k < size.articles; ++k)
        {
            const double price = pick (150, 4000) / 100.0;
            const int vat = k % 5 == 0 ? kVatLower : kVatGeneral;
            const auto id = article.t ("Artikel " + juce::String (k + 1)).d (price).i (vat).run (db, error);
            articles.push_back ({ id, price, vat });
            const auto held = entry.i (storeId).i (id).run (db, error);
            if (firstStore == 0)
                firstStore = held;
            stock.push_back ({ held, 0.0 });
        }

        GenStatement vessel (db, "INSERT INTO posoda(klet,volumen,oznaka,tip,active) VALUES (?,?,?,2,1)");
        for (int k = 0; k < size.vessels; ++k)
        {
            const double capacity = pick (10, 200) * 100.0;
            vessels.push_back ({ vessel.i (cellars[k % 2]).d (capacity).t (juce::String (k + 1)).run (db, error), capacity, 0.0 });
        }
        return error.isEmpty();
    }

    struct Event
    {
        int day, second, kind;   // kind: -1 harvest, -2 transfer, otherwise a document kind
    };

    void year (int y, juce::String& error)
    {
        GenStatement wine (db, "INSERT INTO vino(letnik,active,sorta) VALUES (?,1,?)");
        const juce::int64 wines[] = { wine.i (y).i (kWhite).run (db, error), wine.i (y).i (kRed).run (db, error) };

        std::vector<Event> events;
        const int documents = size.documentsPerYear;
        for (int k = 0; k < documents; ++k)
        {
            const int roll = pick (0, 99);
            const int kind = roll < 55 ? 0 : roll < 58 ? 2 : roll < 88 ? 10 : roll < 90 ? 12 : roll < 95 ? 6 : 1;
            events.push_back ({ pick (0, 363), pick (7 * 3600, 19 * 3600), kind });
        }
        const int harvests = std::max (1, size.wineOperationsPerYear / 100);
        for (int k = 0; k < harvests; ++k)
            events.push_back ({ pick (250, 290), pick (6 * 3600, 20 * 3600), -1 });
        for (int k = harvests; k < size.wineOperationsPerYear; ++k)
            events.push_back ({ pick (0, 363), pick (6 * 3600, 20 * 3600), -2 });
        std::stable_sort (events.begin(), events.end(),
                          [] (const Event& a, const Event& b) { return a.day != b.day ? a.day < b.day : a.second < b.second; });

        numbers.clear();
        for (const auto& e : events)
        {
            if (error.isNotEmpty())
                return;
            const auto when = stamp (y, e.day, e.second);
            if (e.kind == -1)
                harvest (when, wines[pick (0, 1)], error);
            else if (e.kind == -2)
                transfer (when, error);
            else
                document (y, e, when, error);
        }
    }

    juce::int64 entry (int operation, const juce::String& when, juce::int64 party, juce::String& error)
    {
        return journal.i (operation).t (when).t (when).i (party).run (db, error);
    }

    void harvest (const juce::String& when, juce::int64 wine, juce::String& error)
    {
        auto& v = vessels[(size_t) pick (0, (int) vessels.size() - 1)];
        const double room = v.capacity - v.volume;
        if (room < 100)
            return;
        const double litres = std::min (room, pick (5, 60) * 100.0);
        const auto g = entry (kOpHarvest, when, 1, error);
        harvestRow.i (g).i (wine).d (litres).run (db, error);
        wineMove.i (g).i (v.id).i (wine).i (1).d (litres).run (db, error);
        v.volume += litres;
        v.wine = wine;
    }

    void transfer (const juce::String& when, juce::String& error)
    {
        for (int attempt = 0; attempt < 4; ++attempt)
        {
            auto& from = vessels[(size_t) pick (0, (int) vessels.size() - 1)];
            auto& to = vessels[(size_t) pick (0, (int) vessels.size() - 1)];
            if (&from == &to || from.volume < 50 || to.capacity - to.volume < 50)
                continue;
            const double litres = std::floor (std::min (from.volume, to.capacity - to.volume) * pick (20, 100) / 100.0);
            if (litres <= 0)
                continue;
            const double loss = chance (0.2) ? std::floor (litres * 0.005 * 100) / 100 : 0.0;
            const auto g = entry (kOpTransfer, when, 1, error);
            wineMove.i (g).i (from.id).i (from.wine).i (2).d (litres).run (db, error);
            wineMove.i (g).i (to.id).i (from.wine).i (1).d (litres - loss).run (db, error);
            if (loss > 0)
                lossRow.i (g).i (from.wine).d (loss).run (db, error);
            from.volume -= litres;
            to.volume += litres - loss;
            to.wine = from.wine;
            return;
        }
    }

    void document (int y, const Event& e, const juce::String& when, juce::String& error)
    {
        const bool issued = e.kind == 0 || e.kind == 2 || e.kind == 6 || e.kind == 1;
        const bool received = e.kind == 10 || e.kind == 12;
        const bool corrective = e.kind == 2 || e.kind == 12;
        const int partyIndex = pick (0, (int) parties.size() - 1);
        const int country = countries[(size_t) partyIndex];
        const int roll = pick (0, 99);
        int status = roll < 1 ? kDraft : roll < 3 ? kCancelled : (y < size.firstYear + size.years - 1 || roll < 60) ? kPaid : kIssued;
        if (e.kind == 1)
            status = kIssued;
        const bool booked = status >= kIssued;
        const int method = pick (0, 2);
        const int payment = e.kind == 0 && chance (0.3) ? (chance (0.7) ? kCash : kCard) : chance (0.05) ? kCheque : kTransfer;
        const double documentDiscount = chance (0.1) ? 5.0 : 0.0;

        const int operation = received ? kOpReceived : e.kind == 6 ? kOpTransferNote : e.kind == 1 ? kOpQuotation : kOpInvoice;
        const auto g = entry (operation, when, parties[(size_t) partyIndex], error);

        std::vector<GenLine> lines;
        const int count = pick (3, 7);
        for (int k = 0; k < count; ++k)
        {
            const auto& a = articles[(size_t) pick (0, (int) articles.size() - 1)];
            int vat = a.vat;
            if (issued && country != kHome)
                vat = country == kUnitedStates ? kVatNotSubject : kVatEuSupply;
            else if (received && chance (0.1))
                vat = kVatFlat;
            const double rate = vat == kVatGeneral ? 22.0 : vat == kVatLower ? 9.5 : vat == kVatFlat ? 8.0 : 0.0;
            const double quantity = (corrective ? -1.0 : 1.0) * pick (1, 24);
            // Item kinds as the VAT books group them: goods and services sold, goods and services bought.
            const int itemKind = received ? (k % 2 == 0 ? 101 : 103) : (k % 2 == 0 ? 2 : 3);
            lines.push_back ({ (int) a.id, itemKind, quantity, received ? toCents (a.price * 0.6) : a.price, chance (0.15) ? 10.0 : 0.0, vat, rate });
        }
        const double gross = grossOf (lines, documentDiscount, method);

        const int group = received ? 10 : e.kind == 2 ? 0 : e.kind;
        const int number = booked || status == kCancelled ? ++numbers[group] : 0;
        const auto dueDate = stamp (y, std::min (e.day + 30, 364), 0);
        const bool paid = status == kPaid;
        document_.i (e.kind).i (y).i (number).i (registerId).i (g).i (status).t (when).t (when).t (dueDate);
        if (paid)
            document_.t (dueDate);
        else
            document_.null();
        document_.i (parties[(size_t) partyIndex]).d (documentDiscount).i (1).i (parties[(size_t) partyIndex]).i (payment);
        document_.d (paid ? gross : 0.0).t ("SI00 " + juce::String (y) + "-" + juce::String (number)).i (premiseId);
        if (received)
            document_.t (when);
        else
            document_.null();
        document_.t (juce::String (y) + "-" + juce::String (group) + "-" + juce::String (number)).i (method);
        const auto r = document_.run (db, error);

        for (const auto& l : lines)
            line.i (r).i (l.itemKind).i (l.article).t ("A" + juce::String (l.article)).t ("Artikel " + juce::String (l.article)).d (l.quantity)
                .t ("kos").d (l.price).d (l.discount).i (l.vat).run (db, error);

        if (booked && e.kind != 1)
        {
            for (const auto& l : lines)
            {
                auto& s = stock[(size_t) (l.article - articles.front().id)];
                const bool in = received != corrective;   // a receipt or an issued correction brings goods back
                const double count_ = std::abs (l.quantity);
                if (! in && s.count < count_)
                    continue;   // nothing leaves a store it is not in
                s.count += in ? count_ : -count_;
                goodsMove.i (g).i (s.entry).i (in ? 1 : 2).d (count_).run (db, error);
            }
            // Some sales are of bulk wine, out of a vessel that holds it.
            if (e.kind == 0 && chance (0.1))
                for (int attempt = 0; attempt < 4; ++attempt)
                {
                    auto& v = vessels[(size_t) pick (0, (int) vessels.size() - 1)];
                    if (v.volume < 100)
                        continue;
                    const double litres = std::floor (v.volume * pick (10, 60) / 100.0);
                    wineMove.i (g).i (v.id).i (v.wine).i (2).d (litres).run (db, error);
                    v.volume -= litres;
                    break;
                }
            if (e.kind == 0 && (payment == kCash || payment == kCard))
            {
                const int records = chance (0.05) ? 2 : 1;   // a re-submission adds a newer record
                for (int k = 0; k < records; ++k)
                    fiscal.t ("12345678").i (premiseId).i (r).d (gross).d (gross).t (when).t (juce::String::toHexString ((juce::int64) r * 7919 + k).paddedLeft ('0', 32))
                        .t (juce::String::toHexString ((juce::int64) r).paddedLeft ('0', 36)).run (db, error);
            }
        }
    }

    sqlite3* db;
    const Size size;
    std::mt19937 random;
    juce::int64 premiseId = 0, registerId = 0, storeId = 0, firstStore = 0;
    std::vector<juce::int64> parties;
    std::vector<int> countries;
    struct Article
    {
        juce::int64 id;
        double price;
        int vat;
    };
    std::vector<Article> articles;
    struct Held
    {
        juce::int64 entry;
        double count;
    };
    std::vector<Held> stock;
    struct Vessel
    {
        juce::int64 id;
        double capacity, volume;
        juce::int64 wine = 1;
    };
    std::vector<Vessel> vessels;
    std::map<int, int> numbers;

    GenStatement journal { db, "INSERT INTO glavna(opravilo,datum,dt,stranka,host) VALUES (?,?,?,?,1)" };
    GenStatement harvestRow { db, "INSERT INTO trgatev(glavna,vino,volumen,active) VALUES (?,?,?,1)" };
    GenStatement wineMove { db, "INSERT INTO pretok(glavna,posoda,vino,smer,volumen,active) VALUES (?,?,?,?,?,1)" };
    GenStatement lossRow { db, "INSERT INTO kalo(glavna,vino,volumen) VALUES (?,?,?)" };
    GenStatement goodsMove { db, "INSERT INTO prenos(glavna,hramba,smer,kolicina) VALUES (?,?,?,?)" };
    GenStatement document_ { db, "INSERT INTO racun(tip,leto,zaporedna,blagajna,glavna,status,datum,datumopravila,datumvalute,"
                                 "datumplacila,kupecracun,popust,avtor,kupecdostava,nacinplacila,placanavrednost,sklic,fubprem,"
                                 "datumprejeto,oznaka,metoda) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)" };
    GenStatement line { db, "INSERT INTO postavka(racun,tip,artikel,ident,opis,kolicina,enota,cena,popust,ddv) VALUES (?,?,?,?,?,?,?,?,?,?)" };
    GenStatement fiscal { db, "INSERT INTO fuinvoice(taxnumber,bpremid,racunid,skupniznesek,placilo,invt,ZOI,EOR) VALUES (?,?,?,?,?,?,?,?)" };
};

juce::File cacheFolder()
{
    const auto named = juce::SystemStats::getEnvironmentVariable ("VINDORO_BENCH_CACHE", {});
    if (named.isNotEmpty())
        return juce::File (named);
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".cache/vindoro-bench");
}
} // namespace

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
    constexpr int kRevision = 2;
    juce::MemoryBlock bytes;
    shipped.loadFileAsData (bytes);
    juce::uint64 fnv = 14695981039346656037ull;   // FNV-1a over the shipped file
    for (size_t k = 0; k < bytes.getSize(); ++k)
        fnv = (fnv ^ (juce::uint8) bytes[k]) * 1099511628211ull;
    const auto digest = juce::String::toHexString ((juce::int64) fnv);
    const auto folder = cacheFolder();
    folder.createDirectory();
    const auto target = folder.getChildFile ("winery-" + size.name + "-" + juce::String (seed) + "-r" + juce::String (kRevision) + "-"
                                             + digest + ".db");
    if (target.existsAsFile())
        return target;

    const auto part = target.withFileExtension (".part");
    part.deleteFile();
    if (! shipped.copyFileTo (part))
    {
        error = "cannot copy " + shipped.getFullPathName() + " to " + part.getFullPathName();
        return {};
    }
    sqlite3* db = nullptr;
    bool ok = sqlite3_open (part.getFullPathName().toRawUTF8(), &db) == SQLITE_OK;
    // Nothing of the half-built file is worth keeping: written without a journal, renamed when whole.
    ok = ok && execSql (db, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; BEGIN", error);
    if (ok)
    {
        WineryWriter writer (db, size, seed);
        ok = writer.write (error) && execSql (db, "COMMIT", error);
    }
    sqlite3_close (db);
    if (! ok || ! part.moveFileTo (target))
    {
        if (error.isEmpty())
            error = "cannot write " + part.getFullPathName();
        part.deleteFile();
        return {};
    }
    return target;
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
        c.fiscalRecords = scalar (db, "SELECT count(*) FROM fuinvoice");
    }
    sqlite3_close (db);
    return c;
}
} // namespace winerygen
