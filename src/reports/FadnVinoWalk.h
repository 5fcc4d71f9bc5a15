#pragma once
// The FADN wine report's second pass: walks the period's journal entries (the report's rows, one
// per entry, all quantities 0), reads each entry's wine and bottle movements and books them into
// the FADN columns, carrying the wine per vessel and the bottled wine per storage entry forward
// from the period's start, so every row shows its vessel's or storage entry's stock before and
// after the entry. Runs on the report's worker thread through the report's query object and
// touches no window; owns the two stock models only while a walk runs. Litres are exact
// hundredths, written into the rows as SQL number text.
#include "core/Amount.h"
#include "print/PorociloPogoj.h"

#include <memory>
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

    static constexpr const char* kModelFailed = "ERROR: the opening stock could not be read; the walk does not start";

    /** Reads through `db` (not owned), the report's own query object. */
    explicit FadnVinoWalk (SqlitetoXml& db);
    ~FadnVinoWalk();

    /** Walks the rows of `result` (the report's result tree) for the period starting at
        `startDate`. True when the walk ran to its end: the rows are booked, numbered and the
        deleted ones removed, and the totals set. False when stopped or when an opening stock
        could not be read: the closing totals stay 0. The stock models are released either way. */
    bool run (juce::XmlElement& result, const juce::String& startDate, PorociloPogoj::Progress& thread);

    const Totals& getTotals() const { return totals; }
    /** Whether a stock model is still held (only while a walk runs). */
    bool holdsStockModels() const { return wine != nullptr || bottles != nullptr; }

    /** The moment both opening stocks stand at: one second before the period's start, so that an
        entry stamped at the start is not in the opening stock and is booked once, by the walk. */
    static juce::String openingMoment (const juce::String& startDate);

    /** The report's query up to its WHERE, built once. */
    static const juce::String& baseQuery();
    /** The WHERE tail for the period: `conditions` (the report's own list), entries that moved
        wine or goods, the period bounds when given, then grouping, order and `limitText`. */
    static juce::String periodConditions (juce::StringArray conditions, const juce::String& startDate,
                                          const juce::String& endDate, const juce::String& limitText);
    /** The entry's bottle movements, by storage entry and direction, litres per bottle in `vol1`. */
    static juce::String goodsMovementQuery (int gid);
    /** The entry's wine movements, by vessel and direction, with the losses of the outflows. */
    static juce::String wineMovementQuery (int gid);

    /** The footer under the printed table: stock before, after and their difference. */
    static juce::String footerText (const Totals& totals);

    // ---- The accounting of one entry; `rows` is the report's rows in order so far, the entry's
    // own row last, and every further row of the entry is appended behind it.
    void dodajTrgatev (juce::XmlElement* row, ZalogaVina* stock, juce::XmlElement* wineMovements);
    void dodajSteklenicenje (juce::XmlElement* row, ZalogaVina* stock, ZalogaArtiklov* bottled,
                             juce::XmlElement* goodsMovements, juce::XmlElement* wineMovements, std::vector<juce::XmlElement*>& rows);
    void dodajPretok (juce::XmlElement* row, ZalogaVina* stock, juce::XmlElement* wineMovements, std::vector<juce::XmlElement*>& rows);
    void dodajRacun (juce::XmlElement* row, ZalogaVina* stock, ZalogaArtiklov* bottled, juce::XmlElement* goodsMovements,
                     juce::XmlElement* wineMovements, std::vector<juce::XmlElement*>& rows);
    void dodajPrenos (juce::XmlElement* row, ZalogaArtiklov* bottled, juce::XmlElement* goodsMovements, std::vector<juce::XmlElement*>& rows);

    /** Writes one wine movement into `row` (the quantity into column `in` or `out`; empty for
        none) and applies it to the vessel's stock; false without a row, movement or stock. */
    bool dodajPretok (const juce::String& in, const juce::String& out, juce::XmlElement* row,
                      const juce::XmlElement* movement, ZalogaVina* stock);
    /** Writes one bottle movement into `row` and applies it to the storage entry's stock. */
    bool dodajPrenos (const juce::String& in, const juce::String& out, juce::XmlElement* row,
                      const juce::XmlElement* movement, ZalogaArtiklov* bottled);

    /** The entry's description: its wine, its article, or the variety in its vessels. */
    juce::String getOznaka (int gid, int oid, int hramba);
    /** The colour code of the entry's wine: 1 white, 0 red, 2 goods that are not bottled wine. */
    int getVrstaVina (int gid, int oid);

private:
    void releaseModels();

    SqlitetoXml& db;
    Totals totals;
    std::unique_ptr<ZalogaVina> wine;
    std::unique_ptr<ZalogaArtiklov> bottles;
};
