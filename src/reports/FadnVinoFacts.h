#pragma once
// What the FADN wine walk reads before it starts (FadnVinoWalk's private part, shared by the walk
// and the reads that fill it): by entry its movements (rows of two result trees kept for the walk),
// the wines it moved, the vessels' declarations, the harvests' and bottlings' descriptions; and the
// stock models' rows by vessel and storage entry, so that carrying a movement costs the same
// whatever the number of vessels and storage entries. Lives only while a walk runs.
#include "reports/FadnVinoWalk.h"

#include <memory>
#include <unordered_map>
#include <vector>

struct FadnVinoWalk::Facts
{
    struct Described
    {
        juce::String text;
        int colour = 0;
    };
    struct MovedWine
    {
        int posoda = 0, smer = 0, sortaid = 0, colour = 0;
        bool vessel = false;
        juce::String name;
    };
    struct Declaration
    {
        juce::String datum, name;
        int colour = 0;
    };

    Movements wineOf (int gid) const { return movementsOf (wine, gid); }
    Movements goodsOf (int gid) const { return movementsOf (goods, gid); }

    static Movements movementsOf (const std::unordered_map<int, std::vector<juce::XmlElement*>>& byEntry, int gid)
    {
        const auto found = byEntry.find (gid);
        return found != byEntry.end() ? Movements (found->second) : Movements();
    }

    /** The entry's description by the varieties in its vessels, and its colour: worked out once per entry. */
    const Described& byVessels (int gid);

    std::unique_ptr<juce::XmlElement> wineTree, goodsTree;
    std::unordered_map<int, std::vector<juce::XmlElement*>> wine, goods;
    std::unordered_map<int, juce::String> entryDates;
    std::unordered_map<int, std::vector<MovedWine>> movedWines;
    std::unordered_map<int, std::vector<Declaration>> declarations;   // by vessel, in booking order
    std::unordered_map<int, Described> harvests, bottlings;
    std::unordered_map<int, juce::String> storageEntries;
    std::unordered_map<int, juce::XmlElement*> vesselRows, storageRows;

    int describedEntry = 0;
    Described described;
};
