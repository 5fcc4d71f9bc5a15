#pragma once
// The FADN wine report: reads the period's journal entries (the report's query, one row per entry,
// all quantities 0), books each entry's wine and bottle movements into the FADN columns,
// carrying the wine per vessel and the bottled wine per storage entry forward from the period's
// start, so every row shows its vessel's or storage entry's stock before and after the entry.
// The entries are read as cells, not rows; the stocks are carried as numbers and the rows booked
// as records, and the result's rows are built once, when the walk ends: a year moves a hundred
// thousand times, and a row tree built, copied and rewritten per movement cost far more than the
// accounting.
// What the entries need (descriptions, colours, losses) is read before the walk in a few queries
// over the entries' dates; the wine and bottles they moved come with the two opening stocks' own
// reads of the movements after their moment, so a year's movements are read once, not again per
// entry. Runs on the report's worker thread through the report's query object and touches no
// window; owns the two stock models only while a walk runs. Litres are exact hundredths, written
// into the rows as SQL number text.
#include "core/Amount.h"
#include "print/PorociloPogoj.h"

#include <deque>
#include <memory>
#include <span>
#include <vector>

class SqlitetoXml;
class ZalogaVina;
class ZalogaArtiklov;

class FadnVinoWalk
{
public:
    /** Opening and closing stock of the period, wine in vessels and bottled wine apart. */
    struct Totals
    {
        vindoro::Litres wineBefore, bottledBefore, wineAfter, bottledAfter;
        vindoro::Litres before() const { return wineBefore + bottledBefore; }
        vindoro::Litres after() const { return wineAfter + bottledAfter; }
    };

    /** One entry's wine moved into or out of one vessel (direction `smer`: 1 in, 2 out), with the
        losses booked on the outflow; `rtip` the kind of the entry's document, -1 without one. */
    struct WineMovement
    {
        int posoda = 0, smer = 0, rtip = -1;
        vindoro::Litres volumen, kalo;
    };
    /** One entry's bottles moved into or out of one storage entry; `vol1` litres per bottle. */
    struct GoodsMovement
    {
        int hramba = 0, smer = 0, rtip = -1;
        vindoro::Quantity kolicina, vol1;
    };
    /** The movements of one entry, in the order of their vessel or storage entry and direction. */
    using WineMovements = std::span<const WineMovement>;
    using GoodsMovements = std::span<const GoodsMovement>;

    /** One row of the report as the walk books it, written into the result once the walk ends
        (the walk's own record, defined with its facts). */
    struct Row;
    using Rows = std::deque<Row>;

    static constexpr const char* kEntriesFailed = "ERROR: the period's entries could not be read; the walk does not start";
    static constexpr const char* kModelFailed = "ERROR: the opening stock could not be read; the walk does not start";
    static constexpr const char* kFactsFailed = "ERROR: the period's movements could not be read; the walk does not start";

    /** Reads through `db` (not owned), the report's own query object. */
    explicit FadnVinoWalk (SqlitetoXml& db);
    ~FadnVinoWalk();

    /** What the report asks for: its own conditions, the period (either bound may be empty) and
        its row limit (-1 for none). */
    struct Request
    {
        juce::StringArray conditions;
        juce::String startDate, endDate;
        int limit = -1;
    };
    /** Reads the period's entries and walks them. The result tree of the report's query (its
        entries, in its order, up to its limit) when the walk ran to its end, its rows booked,
        numbered and the deleted ones left out, and the totals set. Null when stopped, or when the
        entries, an opening stock or the period's movements could not be read (logged): the
        closing totals stay 0. The stock models are released either way. */
    std::unique_ptr<juce::XmlElement> run (const Request& request, PorociloPogoj::Progress& thread);

    const Totals& getTotals() const { return totals; }
    /** Whether a stock model is still held (only while a walk runs). */
    bool holdsStockModels() const { return wine != nullptr || bottles != nullptr; }

    /** The moment both opening stocks stand at: one second before the period's start, so that an
        entry stamped at the start is not in the opening stock and is booked once, by the walk. */
    static juce::String openingMoment (const juce::String& startDate);

    /** The report's query up to its WHERE, built once. */
    static const juce::String& baseQuery();
    /** The WHERE tail for the period: `conditions` (the report's own list), entries that moved
        wine or goods, the period bounds when given, then the order (by date, then entry) and `limitText`. */
    static juce::String periodConditions (juce::StringArray conditions, const juce::String& startDate,
                                          const juce::String& endDate, const juce::String& limitText);
    /** How a walk with a start reads its entries' own columns: every entry of the period, in the
        report's order, without the look-ups that find whether an entry moved anything and its
        newest wine movement (NULL here), as the opening stock's read of the movements holds both. */
    static juce::String entriesQuery (const juce::StringArray& conditions, const juce::String& startDate, const juce::String& endDate);
    /** The entries the walk reads for: dated from `first` to `last`, both included; no bound
        when either is empty. */
    struct Dates
    {
        juce::String first, last;
    };
    /** Every wine movement of the entries, in booking order: its vessel, direction, wine, litres,
        and whether it is active (an inactive one still names what was in the vessel, but moved
        nothing). */
    static juce::String movedWinesQuery (const Dates& dates);
    /** The wines with these ids: the variety (0 for none), "variety vintage" and the colour. */
    static juce::String winesQuery (const std::vector<int>& wines);
    /** The vessels with these ids that exist. */
    static juce::String vesselsQuery (const std::vector<int>& vessels);
    /** The losses booked with the entries, by entry and wine, in booking order. */
    static juce::String lossesQuery (const Dates& dates);
    /** The kind of every document booked with these entries, by entry in the documents' order. */
    static juce::String entryDocumentsQuery (const std::vector<int>& entries);
    /** Every vessel declaration of a real variety up to the last date, per vessel in booking order. */
    static juce::String declarationsQuery (const Dates& dates);
    /** The harvests' wines and the bottlings' articles of these entries, by entry in booking order. */
    static juce::String harvestsQuery (const std::vector<int>& entries);
    static juce::String bottlingsQuery (const std::vector<int>& entries);
    /** The description and litres per bottle (`vol1`, NULL for other goods) of the storage
        entries with these ids. */
    static juce::String storageEntriesQuery (const std::vector<int>& storageEntries);

    /** Whether the operation books an invoice or another document, whose kind tells a sale. */
    static bool isInvoiceOperation (int oid);

    /** The footer under the printed table: stock before, after and their difference. */
    static juce::String footerText (const Totals& totals);

    /** The entry's description: its wine, its article, or the variety in its vessels; read from
        what the walk loaded for its entries (empty for an entry it did not load). */
    juce::String getOznaka (int gid, int oid, int hramba);
    /** The colour code of the entry's wine: 1 white, 0 red, 2 goods that are not bottled wine. */
    int getVrstaVina (int gid, int oid);

private:
    struct Facts;
    struct VesselStock;
    struct StorageStock;

    // ---- The accounting of one entry; `rows` is the report's rows in order so far, the entry's
    // own row last, and every further row of the entry is appended behind it. A column is an
    // index of the row's litres (kNoColumn for none).
    void dodajTrgatev (Row* row, ZalogaVina* stock, WineMovements wineMovements);
    void dodajSteklenicenje (Row* row, ZalogaVina* stock, ZalogaArtiklov* bottled, GoodsMovements goodsMovements,
                             WineMovements wineMovements, Rows& rows);
    void dodajPretok (Row* row, ZalogaVina* stock, WineMovements wineMovements, Rows& rows);
    void dodajRacun (Row* row, ZalogaVina* stock, ZalogaArtiklov* bottled, GoodsMovements goodsMovements,
                     WineMovements wineMovements, Rows& rows);
    void dodajPrenos (Row* row, ZalogaArtiklov* bottled, GoodsMovements goodsMovements, Rows& rows);

    /** Books one wine movement into `row` (the quantity into column `in` or `out`) and applies it
        to the vessel's stock; false without a row, movement or stock. */
    bool dodajPretok (int in, int out, Row* row, const WineMovement* movement, ZalogaVina* stock);
    /** Books one bottle movement into `row` and applies it to the storage entry's stock. */
    bool dodajPrenos (int in, int out, Row* row, const GoodsMovement* movement, ZalogaArtiklov* bottled);

    void releaseModels();
    /** Both stock models at `moment`, and the totals before; the period's movements up to
        `endDate` are handed to the walk on the way. False (logged) when one could not be read. */
    bool loadOpeningStocks (const juce::String& moment, const juce::String& endDate, PorociloPogoj::Progress& thread);
    /** The result's tree without rows, the entries' cells kept in the facts: with a start, the
        report's first row (its columns and the cells every row shares) and every entry of the
        period by entriesQuery (keepMovedEntries then keeps the report's); else the report's query.
        Null (logged) when a read failed. */
    std::unique_ptr<juce::XmlElement> readEntries (const Request& request);
    /** Of the entries read by entriesQuery, keeps those the report's query gives (`result` its
        tree), as it gives them: the entries that moved wine or goods, up to `limit`, each with
        its newest wine movement. Needs the opening wine stock's read of the movements. */
    void keepMovedEntries (const juce::XmlElement& result, int limit);
    /** Books the entries read one by one, numbers the rows and writes them into `data`, the
        deleted ones left out; false when stopped or when the entries' movements could not be read. */
    bool walkRows (juce::XmlElement& data, PorociloPogoj::Progress& thread);
    /** Hands one entry's row to the accounting of its operation; `rows` is the report's rows so far. */
    void bookEntry (Row* row, Rows& rows);
    /** Numbers the rows not deleted 1, 2, 3, in order, telling the progress window every so many rows. */
    void numberRows (Rows& rows, PorociloPogoj::Progress& thread);
    /** The result's rows of the booked `rows`, in order, the deleted ones left out: each is its
        entry's cells as the query gave them, with what the walk wrote over them. */
    std::vector<juce::XmlElement*> writeRows (const Rows& rows) const;
    /** Writes the carried stocks into the models' rows, whose totals close the period. */
    void writeStocks();
    /** Reads what the entries read need; false (logged) when a query failed. */
    bool loadFacts();
    // ---- The reads of loadFacts, in their order; each false (logged) when its query failed.
    struct FactsRead;
    /** The kinds of the entries' documents. */
    bool readEntryDocuments (FactsRead& read);
    /** The losses by entry and wine. */
    bool readLosses (FactsRead& read);
    /** Every wine movement of the entries, and their active ones summed per entry, vessel and direction. */
    bool readMovedWines (FactsRead& read);
    /** The moved wines' varieties and names and whether their vessels exist, through the two reads below. */
    bool describeMovedWines (FactsRead& read);
    bool readWines (FactsRead& read, const std::vector<int>& wines);
    bool readVessels (FactsRead& read, const std::vector<int>& vessels);
    /** The vessels' declarations. */
    bool readDeclarations (FactsRead& read);
    /** The harvests' and bottlings' descriptions, in that order. */
    bool readDescriptions (FactsRead& read);
    /** The storage entries of the bottles the entries moved, and those movements by entry. */
    bool readMovedBottles (FactsRead& read);
    /** The stock the walk carries for the vessel or storage entry, starting from its model row
        (added when missing); null without a model. */
    VesselStock* vesselStock (ZalogaVina& stock, int posoda);
    StorageStock* storageStock (ZalogaArtiklov& bottled, int hramba);

    SqlitetoXml& db;
    Totals totals;
    std::unique_ptr<ZalogaVina> wine;
    std::unique_ptr<ZalogaArtiklov> bottles;
    std::unique_ptr<Facts> facts;
};
