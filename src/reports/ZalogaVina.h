#pragma once
// The wine in every vessel at a past moment: starts from the wine in the vessels now and undoes
// every wine movement booked after the moment (summed per vessel and wine as one cursor reads
// them, so the work follows the movements and the memory the wines), then keeps one row per vessel
// with the declaration that was in force then. Owned by the wine stock report, which shows the rows,
// or by the FADN wine walk, which carries the rows forward entry by entry on its worker thread.
// One object serves one thread at a time; each reload replaces the previous result. Volumes are
// exact hundredths of a litre, written into the rows as SQL number text.
#include "cellar/KletListener.h"
#include "core/Amount.h"
#include "db/Pregled.h"
#include "print/PorociloPogoj.h"
#include "print/ProgressSteps.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

class StockRows;

class ZalogaVina : public Pregled,
                   public PorociloPogoj,
                   public KletListener
{
public:
    static constexpr const char* kMethod = "ZalogaVina::reloadPregled";
    static constexpr const char* kNoDatabase =
        "ERROR: ni baze podatkov. Verjetno si pozabil nekje dolocit db = , ali pa si klical konstruktor brez baze";
    static constexpr const char* kNoResult = "ERROR zaloge niso se nalozene";
    static constexpr const char* kQueryFailed = "ERROR: the wine stock could not be read:";
    /** Stands in the base query for the FROM part of each use. */
    static constexpr const char* kFromMarker = "{from table as z}";

    /** Works through `db` (not owned; may be null, and then every reload fails). */
    explicit ZalogaVina (SqlitetoXml* db);
    ~ZalogaVina() override;

    void setDatabase (SqlitetoXml* db) { target = db; }

    /** Computes the stock at the start-date text. False when a vessel ends below zero (the rows
        are kept) or when the stock cannot be read (no rows are kept). */
    bool reloadPregled() override;

    /** The report's conditions and the active vessels, joined with " AND ". */
    juce::String getPogoj() override;
    bool usesKlet() const override { return true; }
    /** The title of the stock at the period's day, for the cellar picked last. */
    juce::String composeTitle() override;

    /** Litres of all result rows; 0, logged, without a result. */
    vindoro::Litres getTotalVolume();
    /** The result row of the vessel, or null. */
    juce::XmlElement* findPosoda (int posodaId);
    /** Appends a row holding only `posodaid` and `volumen`; null without a result. */
    juce::XmlElement* addPosoda (int posodaId, vindoro::Litres volume);

    /** The result of the last reload (owned here), or null when it failed. */
    SQLtoXml* getStock() const { return scratch.get(); }
    /** Hands the result over to the caller; this object has none until the next reload. */
    std::unique_ptr<SQLtoXml> takeResult() { return std::move (scratch); }

    /** The litres a row holds (0 without a volume). */
    static vindoro::Litres volumeOf (const juce::XmlElement& row);
    static void setVolume (juce::XmlElement& row, vindoro::Litres volume);

    /** The base query with its FROM marker and colour placeholders, built once. */
    static const juce::String& baseQuery();
    /** The colour placeholders replaced by the language's words, quotes doubled for SQL. */
    static juce::String withColours (const juce::String& sql);
    /** One wine movement after the moment, as a reload reads it (a NULL vessel or wine reads as 0). */
    struct MovementAfter
    {
        int gid = 0, posoda = 0, vino = 0, smer = 0;
        double volumen = 0;
        bool active = false;
        std::int64_t id = 0;   // the movement's own
    };
    using MovementObserver = std::function<void (const MovementAfter&)>;
    /** Hands every movement the next reloads read to `onEach`, in booking order (on the reloading
        thread, while the read holds the connection: it must not query), so that a caller that
        needs the same movements reads them once; an empty function stops it. */
    void observeMovementsAfter (MovementObserver onEach);

    /** What the movements after the moment did to one vessel and wine. */
    struct NetMovement
    {
        static constexpr std::int64_t kNull = std::numeric_limits<std::int64_t>::min();   // a NULL vessel or wine
        std::int64_t posoda = kNull, vino = kNull;
        /** Hundredths of a litre to add to the present stock to stand at the moment: what came in
            (direction 1) taken off, what left (2) added back, each movement rounded half away from zero. */
        std::int64_t undo = 0;
        int odd = 0;   // movements of no known direction
        /** The newest date, and its first movement in booking order and that movement's entry. */
        juce::String datum;
        std::int64_t id = 0, gid = 0;
    };
    /** Every wine movement after `moment`, in booking order (by date, then entry, then movement):
        vessel, wine, direction, litres, movement id, entry id, its date, and whether it is active. */
    static juce::String movementsAfterQuery (const juce::String& moment);
    /** The pairs whose movements do not cancel out (or that moved in an unknown direction), newest
        date first, then by vessel and wine. */
    static std::vector<NetMovement> changedPairs (std::vector<NetMovement> sums);
    /** Per changed pair, in the given order: the present names, `undo`, `odd` and the newest entry `gid`. */
    static juce::String namedChangesQuery (const std::vector<NetMovement>& changes);
    /** The wine in the vessels now under `conditions`, by cellar and vessel, with the limit text. */
    static juce::String stockQuery (const juce::String& conditions, const juce::String& limitText);
    /** Per vessel the declaration of the latest journal entry at or before `moment`. */
    static juce::String declarationQuery (const juce::String& moment);

protected:
    /** The steps of a reload, shown on the progress window a caller attaches for one run. */
    ProgressSteps steps { 3, "porocilozalogvina_naslov_porocila" };

private:
    void writeTitle (const KletRecord& cellar);
    juce::String titleFor (const KletRecord& cellar) const;
    /** The wine in the active vessels now, under the report's conditions; null, logged, when unread. */
    std::unique_ptr<StockRows> loadPresentStock();
    /** Adds to each row what moved out after the moment and takes off what came in; a wine with no
        row now comes back as a row of its own. False, logged, when the movements cannot be read. */
    bool undoMovementsAfter (StockRows& rows, const juce::String& moment);
    /** The movements after the moment summed per vessel and wine, handed to the observer as read;
        false, logged, when they cannot be read. */
    bool sumMovementsAfter (const juce::String& moment, std::vector<NetMovement>& sums);

    MovementObserver observer;
    void keepCellar (SQLtoXml& rows, int cellarId);
    void dropEmptyWines (SQLtoXml& rows);
    void foldByVessel (SQLtoXml& rows);
    /** The declaration in force at the moment, else the vessel's wines. False when unread. */
    bool applyDeclarations (SQLtoXml& rows, const juce::String& moment);
};
