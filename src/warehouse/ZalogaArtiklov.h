#pragma once
// The article stock of a past day: starts from the storage entries as they are now and undoes
// every goods movement booked after the end of that day (summed per entry as one cursor reads them,
// so the work follows the movements and the memory the entries). Owned by the stock report
// that combines it with its browser, or by a report thread that reads the rows right after the
// reload. One object serves one thread at a time; each reload replaces the previous result.
#include "print/PorociloPogoj.h"
#include "print/ProgressSteps.h"
#include "warehouse/SkladisceListener.h"
#include "db/Pregled.h"

#include <cstdint>
#include <functional>
#include <unordered_set>
#include <vector>

class StockRows;

class ZalogaArtiklov : public Pregled,
                       public PorociloPogoj,
                       public SkladisceListener
{
public:
    static constexpr const char* kNoDatabase =
        "ERROR: ni baze podatkov. Verjetno si pozabil nekje dolocit db = , ali pa si klical konstruktor brez baze";
    static constexpr const char* kNoResult = "ERROR zaloge niso se nalozene";
    static constexpr const char* kMovementsFailed = "ERROR: the goods movements after the day could not be read";
    static constexpr const char* kStockFailed = "ERROR: the storage entries could not be read";
    /** Stands in the base query for the FROM part of each use. */
    static constexpr const char* kFromMarker = "{from table as h}";
    /** The article kinds the stock counts: bottled wine and other goods. */
    static constexpr const char* kStockKinds = "2,3";

    /** Works through `db` (not owned; may be null, and then every reload fails). */
    explicit ZalogaArtiklov (SqlitetoXml* db);
    ~ZalogaArtiklov() override;

    /** Computes the stock at the start-date text; false (no result kept) when it cannot. */
    bool reloadPregled() override;

    /** Adds the conditions of the stock query (active entries of the kinds counted) and joins them all. */
    juce::String getPogoj() override;
    /** The title of the stock at the period's day, for the warehouse picked last. */
    juce::String composeTitle() override;
    /** Counts only the storage entries of bottled wine from the next reload on (the stock in litres
        the FADN walk carries): the movements of other goods are then read only for an observer. */
    void countOnlyBottledWine();

    /** One goods movement after the day, as a reload reads it; `counted` when the stock counts
        its storage entry's kind. */
    struct MovementAfter
    {
        int gid = 0;
        juce::String datum;
        int hramba = 0, smer = 0;
        double kolicina = 0;
        bool counted = true;
        std::int64_t id = 0;   // the movement's own
    };
    using MovementObserver = std::function<void (const MovementAfter&)>;
    /** Hands the goods movements after the day that the next reloads read to `onEach` (on the
        reloading thread, while the read holds the connection: it must not query), so that a
        caller that needs the same movements reads them once: those the stock counts, and those of
        every other kind dated before `everyKindBefore` (all of them when it is empty). An empty
        function stops it. */
    void observeMovementsAfter (MovementObserver onEach, const juce::String& everyKindBefore = {});
    bool usesSkladisce() const override { return true; }

    /** Litres of all result rows; 0, logged, without a result. */
    double getTotalVolume();
    /** Appends a row holding only `hid` and `stevilo`; null without a result. */
    juce::XmlElement* addHramba (int hid, double stevilo);
    /** The result row of the storage entry, or null. */
    juce::XmlElement* findHramba (int hid);

    /** The result of the last reload (owned here), or null. */
    SQLtoXml* getStock() const { return scratch.get(); }
    /** Hands the result over to the caller; this object has none until the next reload. */
    std::unique_ptr<SQLtoXml> takeResult() { return std::move (scratch); }

    /** The base query with its FROM marker, built once. */
    static const juce::String& baseQuery();
    /** Every goods movement after `startDate` (and dated from `from` and before `before`, when
        given) of a storage entry of an article of `kinds` (a list of article kinds, by default 2
        and 3; every movement when empty), in the journal's order: `hid`, `smer`, `kolicina`, the
        entry `gid` and its `datum`, and the movement's `id`. */
    static juce::String movementsAfterQuery (const juce::String& startDate, const juce::String& kinds = kStockKinds,
                                             const juce::String& from = {}, const juce::String& before = {});
    /** The ids of the storage entries of articles of `kinds`. */
    static juce::String storageEntriesQuery (const juce::String& kinds);
    /** The present names of these storage entries of `kinds`, and `unitlitres` (litres of one piece). */
    static juce::String changedEntriesQuery (const std::vector<int>& storageEntries, const juce::String& kinds = kStockKinds);
    /** The storage entries under `conditions`, by warehouse and article name. */
    static juce::String stockQuery (const juce::String& conditions);

protected:
    /** The steps of a reload, shown on the progress window a caller attaches for one run. */
    ProgressSteps steps { 3, "porocilozalogartiklov_naslov_porocila" };

private:
    void writeTitle (const SkladisceRecord& warehouse);
    juce::String titleFor (const SkladisceRecord& warehouse) const;
    /** The active entries of kinds 2 and 3 now, under the conditions; null, logged, when unread. */
    std::unique_ptr<StockRows> loadPresentStock();
    /** Adds to each row what left after the day and takes off what came in; an entry with no row
        now comes back as a row of its own. False, logged, when the movements cannot be read. */
    bool undoMovementsAfter (StockRows& rows, const juce::String& day);
    /** The reads of the movements after the day, in booking order one after the other: those of
        the kinds counted, and for an observer those of every kind up to its bound. */
    juce::StringArray movementReads (const juce::String& day) const;
    /** The ids of the storage entries of the kinds counted; false, logged, when unread. */
    bool readStorageEntriesCounted (std::unordered_set<int>& counted);
    /** Rows of no pieces (logged by their entry) and rows of other warehouses go. */
    void dropEmptyAndOtherWarehouses (SQLtoXml& rows, int warehouseId);

    juce::String kinds { kStockKinds };
    MovementObserver observer;
    juce::String everyKindBefore;
};

/** Whether the article is withdrawn, missing, or cannot be read (through `db`, or a query object
    of its own when null); false only for an article read as active. */
bool isArtikelInactive (int artikelId, SqlitetoXml* db);
