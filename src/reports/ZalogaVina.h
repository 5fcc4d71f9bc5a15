#pragma once
// The wine in every vessel at a past moment: starts from the wine in the vessels now and undoes
// every wine movement booked after the moment (summed per vessel and wine by the database, so the
// work follows the movements and the memory the wines), then keeps one row per vessel with the
// declaration that was in force then. Owned by the wine stock report, which shows the rows,
// or by the FADN wine walk, which carries the rows forward entry by entry on its worker thread.
// One object serves one thread at a time; each reload replaces the previous result. Volumes are
// exact hundredths of a litre, written into the rows as SQL number text.
#include "cellar/KletListener.h"
#include "core/Amount.h"
#include "db/Pregled.h"
#include "print/PorociloPogoj.h"
#include "print/ProgressSteps.h"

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
    /** Per vessel and wine whose movements after `moment` do not cancel out: the present names,
        `undo` (hundredths of a litre to add to the present stock to stand at the moment), `odd`
        (movements of no known direction) and the newest entry `gid`; newest first. */
    static juce::String netMovementQuery (const juce::String& moment);
    /** The wine in the vessels now under `conditions`, by cellar and vessel, with the limit text. */
    static juce::String stockQuery (const juce::String& conditions, const juce::String& limitText);
    /** Per vessel the declaration of the latest journal entry at or before `moment`. */
    static juce::String declarationQuery (const juce::String& moment);

protected:
    /** The steps of a reload, shown on the progress window a caller attaches for one run. */
    ProgressSteps steps { 3, "porocilozalogvina_naslov_porocila" };

private:
    void writeTitle (const KletRecord& cellar);
    /** The wine in the active vessels now, under the report's conditions; null, logged, when unread. */
    std::unique_ptr<StockRows> loadPresentStock();
    /** Adds to each row what moved out after the moment and takes off what came in; a wine with no
        row now comes back as a row of its own. False, logged, when the movements cannot be read. */
    bool undoMovementsAfter (StockRows& rows, const juce::String& moment);
    void keepCellar (SQLtoXml& rows, int cellarId);
    void dropEmptyWines (SQLtoXml& rows);
    void foldByVessel (SQLtoXml& rows);
    /** The declaration in force at the moment, else the vessel's wines. False when unread. */
    bool applyDeclarations (SQLtoXml& rows, const juce::String& moment);
};
