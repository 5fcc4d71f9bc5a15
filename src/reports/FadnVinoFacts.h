#pragma once
// What the FADN wine walk reads before it starts (FadnVinoWalk's private part, shared by the walk
// and the reads that fill it): by entry its movements,
// the wines it moved, the vessels' declarations, the harvests' and bottlings' descriptions; and the
// stock models' rows by vessel and storage entry, so that carrying a movement costs the same
// whatever the number of vessels and storage entries. Lives only while a walk runs.
#include "db/SqlitetoXml.h"
#include "reports/FadnVinoWalk.h"
#include "reports/ZalogaVina.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <vector>

struct FadnVinoWalk::VesselStock
{
    juce::XmlElement* row = nullptr;
    vindoro::Litres volume;
    bool changed = false;
};

struct FadnVinoWalk::StorageStock
{
    juce::XmlElement* row = nullptr;
    vindoro::Quantity count;
    vindoro::Litres volume;
    bool changed = false;
};

/** A report row as booked: what the walk wrote into it, over its entry's cells as the query gave them. */
struct FadnVinoWalk::Row
{
    /** The litres columns, in the order of kLitresColumns. */
    enum Column
    {
        zacetno,
        pridelano,
        prodano,
        predelava,
        kalo,
        koncno,
        columns
    };
    static constexpr int kNoColumn = -1;

    Row (std::uint32_t entryNumber, const juce::String& queryOznaka, int entryId, int operation)
        : entry (entryNumber), entryOznaka (&queryOznaka), gid (entryId), oid (operation)
    {
    }

    /** The row's description as it stands: the entry's until one is written. */
    const juce::String& oznakaText() const { return described ? oznaka : *entryOznaka; }
    vindoro::Litres litresIn (int column) const { return litres[(size_t) column]; }
    void set (int column, vindoro::Litres value)
    {
        litres[(size_t) column] = value;
        written |= 1u << column;
    }
    void add (int column, vindoro::Litres amount)
    {
        if (column != kNoColumn)
            set (column, litres[(size_t) column] + amount);
    }

    std::uint32_t entry;   // the entry's number in the order read; its cells start every row of it
    const juce::String* entryOznaka;   // the entry's description as the query gave it
    int gid, oid;
    bool deleted = false;
    juce::String oznaka;
    bool described = false;
    int vrstavina = 0;
    bool coloured = false;
    std::array<vindoro::Litres, columns> litres {};
    unsigned written = 0;   // a bit per column written; the others keep the query's text
    int posoda = 0, hramba = 0;
    bool hasPosoda = false, hasHramba = false, hrambaFirst = false;
    int number = 0;
};

struct FadnVinoWalk::Facts
{
    /** The period's entries as the report's query gives them, in its order: the result's columns,
        each entry's own cells (those read for it; every other column holds the text it has in
        every row), the entry and operation of each, and the columns the walk reads and writes
        (-1 for one the query has not). */
    struct Entries
    {
        std::vector<juce::Identifier> names;
        std::vector<juce::String> shared;   // per column: its text in every row, unless read per entry
        std::vector<int> own;               // per column: its place among the entry's own cells, -1 for none
        SqlitetoXml::Cells cells;           // cells.names.size() per entry
        std::vector<int> gids, oids;
        int gid = -1, oid = -1, datum = -1, oznaka = -1, opravilo = -1, pvmax = -1, pamax = -1;

        size_t count() const { return gids.size(); }
        /** The text of `column` (of the result) in the row of `entry`. */
        const juce::String& cell (size_t entry, int column) const;
    };

    struct Described
    {
        juce::String text;
        int colour = 0;
    };
    /** A moved wine's variety (0 for none), "variety vintage" and colour: kept once per wine, as
        a year moves the same few hundred wines a hundred thousand times. */
    struct Wine
    {
        int sortaid = 0, colour = 0;
        juce::String name;
    };
    /** One wine movement of an entry, active or not; its wine and vessel are looked up when the
        entry is described. */
    struct MovedWine
    {
        int posoda = 0, smer = 0, vino = 0;
    };
    struct Declaration
    {
        juce::String datum, name;
        int colour = 0;
    };
    /** A slice of one of the flat lists below: an entry's movements lie side by side, as they
        are read grouped by entry. */
    struct Slice
    {
        std::uint32_t from = 0, count = 0;
    };
    /** What the walk knows of one of its entries. */
    struct Entry
    {
        // The entry's date among the cells read, which outlive every description the walk makes.
        const juce::String* datum = nullptr;
        Slice moved, wine, goods;
        // The kind of the entry's first document (for its bottles) and its largest (for its wine).
        bool hasDocuments = false;
        int firstDocument = 0;
        std::optional<int> largestDocument;
    };

    WineMovements wineOf (int gid) const
    {
        const auto found = entries.find (gid);
        return found != entries.end() ? WineMovements (wineMovements).subspan (found->second.wine.from, found->second.wine.count)
                                      : WineMovements();
    }
    GoodsMovements goodsOf (int gid) const
    {
        const auto found = entries.find (gid);
        return found != entries.end() ? GoodsMovements (goodsMovements).subspan (found->second.goods.from, found->second.goods.count)
                                      : GoodsMovements();
    }

    /** The entry's description by the varieties in its vessels, and its colour: worked out once per entry. */
    const Described& byVessels (int gid);
    /** The vessel's declaration in force at `date`, or null: a binary search of its declarations. */
    const Declaration* declarationInForce (int posoda, const juce::String& date) const;

    Entries queried;
    /** The entries read, by id: each one's number in the order read. */
    std::unordered_map<int, std::uint32_t> walkedEntries;
    /** The summed bottles the walked entries moved per entry, storage entry and direction (in the
        order the movements were read), and per entry read its newest wine and goods movement (of
        any kind; 0 for none), gathered while the opening stocks read the movements after their moment. */
    std::map<std::tuple<int, int, int>, vindoro::Quantity> goodsSums;
    std::vector<std::int64_t> newestWine, newestGoods;
    /** The wine movements of the walked entries, in booking order, gathered the same way while the
        opening wine stock reads the movements after `wineMoment` (empty when it read none for the walk). */
    std::vector<ZalogaVina::MovementAfter> wineAfter;
    juce::String wineMoment;

    /** The walked entries by id; each one's movements are a slice of the lists below. */
    std::unordered_map<int, Entry> entries;
    std::vector<WineMovement> wineMovements;
    std::vector<GoodsMovement> goodsMovements;
    std::vector<MovedWine> movedWines;
    std::unordered_map<int, Wine> wines;
    std::unordered_set<int> existingVessels;
    std::unordered_map<int, std::vector<Declaration>> declarations;   // by vessel, by date, then in booking order
    std::unordered_map<int, Described> harvests, bottlings;
    std::unordered_map<int, juce::String> storageEntries;
    /** The stock carried per vessel and storage entry, each from the model's first row of it. */
    std::unordered_map<int, VesselStock> vessels;
    std::unordered_map<int, StorageStock> storage;

    int describedEntry = 0;
    Described described;
};
