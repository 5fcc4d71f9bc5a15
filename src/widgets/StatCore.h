#pragma once
// The measures of one statistics line (sums, averages, extremes, differences, ratios) added up over
// result rows and written into a row element. Owned by the widget kit; rows flagged "deleted" or
// "ign_stats" never count, and composite measures never recurse without end.
#include "core/Amount.h"
#include "widgets/TableColumnSpec.h"

#include <vector>

struct StatMeasure
{
    juce::String name;
    juce::Identifier id; // the name as a row's attribute is found by, made once
    StatKind kind = StatKind::none;
    // A sum (or difference) of an amount column is counted in cents: a book of thousands of rows
    // must total what its rows show, which a binary double loses.
    bool exact = false;
    vindoro::Amount total;
    bool overflowed = false;
    double sum = 0.0;
    double extreme = 0.0;
    int count = 0;
    juce::String left, right;
    double scale = 1.0;   // a ratio's factor, "name:left:right:100" for a percentage
};

class StatCore
{
public:
    virtual ~StatCore() = default;

    /** Rebuilds the measures from the column spec's statistics lists; `titleKey` gets prefix + "stats_" + the
        last title entry. A spec without statistics changes nothing. */
    void initMeasures (const TableColumnSpec& spec, juce::String& titleKey);
    void resetValues();
    void addRow (const juce::XmlElement* row);
    void writeStats (juce::XmlElement& target);

    StatMeasure& getStats (const juce::String& name);
    int getIndexOfStats (const juce::String& name) const;
    bool hasStats (const juce::String& name) const;

    bool updateRatio (int index, juce::XmlElement& target);
    bool updateDif (int index, juce::XmlElement& target);

    int size() const { return measures.size(); }
    StatMeasure& operator[] (int index) { return measures.getReference (index); }
    const StatMeasure& operator[] (int index) const { return measures.getReference (index); }

private:
    // Computes composite measure `index` after its composite operands; `inProgress` marks the chain
    // being computed so that a measure referring back to itself is caught instead of recursing.
    bool updateComposite (int index, juce::XmlElement& target, StatKind wantedKind, juce::Array<int>& inProgress); // false when not computed

    /** The measure a row attribute of this pooled name counts for, kFlag for a row's "deleted" or
        "ign_stats", kNoMeasure for any other. */
    int slotOf (const char* name) const;
    static constexpr int kNoMeasure = -1, kFlag = -2;

    juce::Array<StatMeasure> measures;
    StatMeasure emptyMeasure;
    struct Place
    {
        const char* name;
        int slot;
    };
    std::vector<Place> places;               // by attribute position, of the rows seen last
    std::vector<const juce::String*> cells;  // a row's text per measure, while it is added
};
