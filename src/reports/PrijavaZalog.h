#pragma once
// The wine stock declaration's figures: the query that gathers all wine held now (bottles in the
// warehouses, bottles inside gift packs, wine in the vessels) by origin, class, vintage and
// colour, and the tables the printed declaration is filled from (home stock by class and
// vintage, EU and outside-EU stock). Plain functions on value types; any thread.
#include "core/Amount.h"

#include <juce_core/juce_core.h>

#include <array>
#include <functional>
#include <vector>

namespace stockdeclaration
{
/** The words and settings the query puts into its text. */
struct Words
{
    juce::String white, red;              // the colour words the rows carry
    juce::String inCellar, inWarehouse;   // the place words of a row's description
    int whiteNoVariety = 1, redNoVariety = 1;   // the variety ids that stand for "no variety name"

    /** The translations of the language in force and the user settings (1 each when unset). */
    static Words fromLanguage();
};

/** The storage query of single bottles, with its placeholders; built once. */
const juce::String& storageQuery();
/** The storage query of the bottle lines of gift packs and other bills of materials. */
const juce::String& packStorageQuery();
/** The query of the wine in the vessels, one row per stock row. */
const juce::String& cellarQuery();
/** The three storage conditions: bottle articles, active entries, entries holding something. */
juce::StringArray storageConditions();

/** The whole stock query, ungrouped: the three parts joined, `conditions` (the storage
    conditions and any others, joined with " AND ") applied to both storage parts. The words
    are put in with their single quotes doubled. Append a GROUP BY to sum it. */
juce::String stockQuery (const Words& words, const juce::String& conditions);

/** The home classes in the declaration's column order. */
inline constexpr std::array<int, 4> kHomeClasses { 2, 4, 1, 0 };
/** The origin of all bottled wine and of home vessel wine; the two foreign origins. */
inline constexpr const char* kHome = "SI";
inline constexpr const char* kEu = "EU";
inline constexpr const char* kOutsideEu = "izven EU";

struct ClassColumn
{
    std::vector<int> vintages;                 // in order of first appearance
    std::vector<vindoro::Litres> white, red;   // parallel to vintages
};

struct Table
{
    std::array<ClassColumn, 4> home;   // in the order of kHomeClasses
    int rowCount = 0;                  // the most vintages of one class
    std::array<vindoro::Litres, 4> euWhite, euRed;   // only the last column is ever filled
    vindoro::Litres outsideWhite, outsideRed;
};

/** Fills the declaration's tables from the rows of the stock query grouped by origin, class,
    vintage and colour (attributes trg, kakovostid, leto, barva, volumen). Rows of the same
    class, vintage and colour are added together. Rows of an unknown colour or origin are
    handed to `log` and left out. */
Table buildTable (const std::vector<const juce::XmlElement*>& rows, const juce::String& white, const juce::String& red,
                  const std::function<void (const juce::String&)>& log);
} // namespace stockdeclaration
