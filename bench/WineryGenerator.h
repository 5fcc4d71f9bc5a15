#pragma once
// Twenty years (2007-2026) of a large winery, written into a copy of the shipped database through
// its own tables: parties, articles in a warehouse and a shop, vessels in two cellars, every document kind and
// status under all three VAT methods with their lines, journal entries, stock movements and, for
// the cash sales, their fiscal records; besides the documents, the opening stock of wine and goods
// on the first day, harvests of eight varieties and transfers between vessels, each vessel declared
// for every wine it takes after another, wine care with its treatment (some with a loss), losses,
// goods and wine written off, goods moved between the warehouse and the shop, and bottlings of a
// vessel's wine into the bottles of a batch (a seventh of the articles are bottled wine, each of
// its own batch of one wine in 0.75 l or 1 l bottles). Wine and goods are conserved: a vessel
// holds one wine at a time, nothing leaves a vessel or a store it is not in, and a transfer's
// outflow is its inflows plus its recorded loss, a bottling's its bottles' litres. Documents are paid as the program books a
// payment (the paid sum, the date, the list and the status on the document's row), cash sales on
// the spot and the others through daily bank statements whose entries are linked to the document
// they pay, some in two parts, some paying only part, and some paying nothing the company issued.
// The amount due is the document's total as RacunTotals computes it. The same seed and size give
// the same file.
//
// The file is built once into a cache folder ($VINDORO_BENCH_CACHE, or ~/.cache/vindoro-bench)
// under a name that carries the size, the seed and the shipped database's digest, and reused by
// every later run; a half-built file is never taken for a whole one.
#include <juce_core/juce_core.h>

namespace winerygen
{
struct Size
{
    juce::String name;
    int firstYear = 2007;
    int years = 20;
    int documentsPerYear = 10000;
    int parties = 5000;
    int articles = 2000;
    int vessels = 200;
    int wineOperationsPerYear = 45000;
    /** Restockings of the shop from the warehouse, each of several articles. */
    int storeTransfersPerYear = 4500;
    /** Bottlings of a vessel's wine into the warehouse as bottled wine. */
    int bottlingsPerYear = 400;
    /** Wine care (a treatment of a vessel's wine, a tenth with a loss), losses of their own, goods and
        wine written off. */
    int wineCaresPerYear = 2400;
    int lossesPerYear = 300;
    int goodsWriteOffsPerYear = 300;
    int wineWriteOffsPerYear = 24;
};

/** The full size: ~200,000 documents, ~1,000,000 lines, ~1 M journal entries, ~5.8 M movements. */
Size fullSize();
/** A fiftieth of it, for the benchmark pass of every build. */
Size smallSize();
/** The size $VINDORO_BENCH_SCALE names ("full"), otherwise the small one. */
Size chosenSize();
/** Three years of a small winery, for the test that checks the generated rows hold together. */
Size tinySize();

/** What a generated file holds, counted from the file itself. */
struct Counts
{
    juce::int64 documents = 0, lines = 0, entries = 0, wineMovements = 0, goodsMovements = 0, declarations = 0, fiscalRecords = 0;
    juce::int64 statements = 0, statementEntries = 0, linkedEntries = 0, paidDocuments = 0, partlyPaidDocuments = 0;
};

/** Where generated databases are kept between runs: $VINDORO_BENCH_CACHE, else
    ~/.cache/vindoro-bench. */
juce::File cacheFolder();
/** A digest of the shipped database, for the names of files built from it: a changed schema
    never reuses an old one. */
juce::String shippedDigest();

/** The file of `size` and `seed`, built unless the cache already has it; an empty File (and a
    message in `error`) when it could not be built. */
juce::File cachedDatabase (const Size& size, juce::uint32 seed, juce::String& error);

/** Writes the rows of `size` and `seed` into `database`, a copy of the shipped database nothing
    else has open; false (and a message in `error`) when a write failed. */
bool fill (const juce::File& database, const Size& size, juce::uint32 seed, juce::String& error);

Counts countsOf (const juce::File& database);
} // namespace winerygen
