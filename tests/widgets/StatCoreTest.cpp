/*
 * Checks how StatCore turns table rows into one totals record. Each test feeds the calls in the
 * order the class expects: initMeasures takes the measures from a TableColumnSpec and sets the
 * title, addRow accumulates ITEM elements, and writeStats puts the results into an output element
 * as attributes. Composite measures (ratio, difference) are written as name:arg1:arg2 and computed
 * from other measures, so the tests also cover operand order, unknown operands and loops. The last
 * test fixes how amount columns are totalled and printed to the cent.
 */
#include "widgets/StatCore.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace
{
// Builds a spec through the raw-array constructor, with hidden columns, columns, types and widths
// left empty so that just the measures matter. Names end at "" and kinds at 0, so both terminators
// are appended here. The vectors n and k die on return, so the spec must hold its own copies of
// what they contain.
TableColumnSpec statsSpec (std::initializer_list<const char*> names, std::initializer_list<int> kinds)
{
    std::vector<const char*> n (names);
    n.push_back ("");
    std::vector<int> k (kinds);
    k.push_back (0);
    static const char* const none[] = { "" };
    static const int noInts[] = { 0 };
    return TableColumnSpec ("p_", none, none, noInts, noInts, n.data(), k.data());
}

// An attribute that is not listed is absent from the element, not empty; the average test depends
// on that difference.
juce::XmlElement row (std::initializer_list<std::pair<const char*, const char*>> attributes)
{
    juce::XmlElement r ("ITEM");
    for (auto& [name, value] : attributes)
        r.setAttribute (name, value);
    return r;
}
} // namespace

TEST (StatCoreTest, SumsRatioAndTitle)
{
    StatCore core;
    juce::String title;
    // Kind 2 supplies the title and is not counted as a measure, so five names give a size of 4.
    // The title is the prefix, "stats_" and the column name. The fourth part of pct, 100, is a
    // factor on the ratio.
    core.initMeasures (statsSpec ({ "kmgmid", "masa", "volumen", "ratio:volumen:masa", "pct:volumen:masa:100" }, { 2, 3, 3, 8, 8 }), title);
    EXPECT_EQ (title, "p_stats_kmgmid");
    EXPECT_EQ (core.size(), 4);

    auto a = row ({ { "masa", "100" }, { "volumen", "70" } });
    auto b = row ({ { "masa", "50" }, { "volumen", "30" } });
    // The two flagged rows carry a masa of 1000 so that counting either one would push the
    // expected 150 to at least 1150.
    auto skipped = row ({ { "masa", "1000" }, { "ign_stats", "1" } });
    auto gone = row ({ { "masa", "1000" }, { "deleted", "1" } });
    for (auto* r : { &a, &b, &skipped, &gone })
        core.addRow (r);
    juce::XmlElement out ("ITEM");
    core.writeStats (out);
    EXPECT_DOUBLE_EQ (out.getDoubleAttribute ("masa"), 150.0);
    EXPECT_DOUBLE_EQ (out.getDoubleAttribute ("volumen"), 100.0);
    EXPECT_NEAR (out.getDoubleAttribute ("ratio"), 100.0 / 150.0, 1e-12);
    EXPECT_NEAR (out.getDoubleAttribute ("pct"), 100.0 * 100.0 / 150.0, 1e-9) << "a percentage ratio is scaled like its rows";

    // Resetting clears the sums but keeps the measures, so no second initMeasures is needed. The
    // next row has no masa, which makes the divisor 0. As out still holds the earlier ratio of
    // about 0.667, the 0 has to be written over it.
    core.resetValues();
    auto zero = row ({ { "volumen", "5" } });
    core.addRow (&zero);
    core.writeStats (out);
    EXPECT_EQ (out.getDoubleAttribute ("ratio"), 0.0); // division by a zero sum gives 0
}

TEST (StatCoreTest, AveragesAndExtremesOverMissingAndNone)
{
    StatCore core;
    juce::String title;
    core.initMeasures (statsSpec ({ "v", "lo", "hi" }, { 4, 5, 6 }), title);
    juce::XmlElement out ("ITEM");
    // Written before a row has been added. The default of -1 in the reads below tells a stored 0
    // from a missing attribute.
    core.writeStats (out);
    EXPECT_EQ (out.getDoubleAttribute ("lo", -1), 0.0); // none counted
    EXPECT_EQ (out.getDoubleAttribute ("hi", -1), 0.0);

    // Kind 4 averages, 5 takes the minimum and 6 the maximum. For v the result is (2 + 4 + 0) / 3
    // = 2; leaving out the row without v would give 3.
    auto r1 = row ({ { "v", "2" }, { "lo", "5" }, { "hi", "5" } });
    auto r2 = row ({ { "v", "4" }, { "lo", "3" }, { "hi", "3" } });
    auto r3 = row ({ { "lo", "8" }, { "hi", "8" } });
    for (auto* r : { &r1, &r2, &r3 })
        core.addRow (r);
    core.writeStats (out);
    EXPECT_DOUBLE_EQ (out.getDoubleAttribute ("v"), 2.0); // the row without v counts as 0
    EXPECT_DOUBLE_EQ (out.getDoubleAttribute ("lo"), 3.0);
    EXPECT_DOUBLE_EQ (out.getDoubleAttribute ("hi"), 8.0);
}

TEST (StatCoreTest, BadCompositeSpecsAreRejectedOrLeftAlone)
{
    vtest::LogCapture log;
    StatCore core;
    juce::String title;
    // Kind 8 needs two operands, so "ratio" and "ratio:volumen" are refused and never become
    // measures. "r:nix:x" has the right form but names an operand that does not exist, so it is
    // the write that must leave r alone.
    core.initMeasures (statsSpec ({ "ratio", "ratio:volumen", "t1", "t2", "x", "r:nix:x" }, { 8, 8, 2, 2, 3, 8 }), title);
    EXPECT_FALSE (core.hasStats ("ratio"));
    EXPECT_TRUE (log.contains ("ERROR: column name:ratio is S_ratio or S_dif  and need two arguments"));
    EXPECT_EQ (title, "p_stats_t2"); // the last title wins

    juce::XmlElement out ("ITEM");
    out.setAttribute ("r", "42");
    core.writeStats (out);
    EXPECT_EQ (out.getStringAttribute ("r"), "42"); // left as it was
    EXPECT_TRUE (log.contains ("ERROR: probably typo of arg1 name:nix"));
}

TEST (StatCoreTest, CompositesFollowTheirOperandsAndLoopsAreCaught)
{
    vtest::LogCapture log;
    StatCore core;
    juce::String title;
    // The ratio depends on a difference: the difference must be computed first.
    core.initMeasures (statsSpec ({ "prejemek", "izdatek", "razlika:prejemek:izdatek", "delez:razlika:prejemek",
                                    "a:b:prejemek", "b:a:prejemek" },
                                  { 3, 3, 7, 8, 8, 7 }),
                       title);
    // razlika is 80 - 20 = 60 and delez is 60 / 80 = 0.75. A delez computed before razlika would
    // not see the 60.
    auto r = row ({ { "prejemek", "80" }, { "izdatek", "20" } });
    core.addRow (&r);
    juce::XmlElement out ("ITEM");
    // a and b each name the other as first operand, so neither can be computed first. The preset 7
    // shows whether the write touched a.
    out.setAttribute ("a", "7");
    core.writeStats (out);
    EXPECT_DOUBLE_EQ (out.getDoubleAttribute ("razlika"), 60.0);
    EXPECT_DOUBLE_EQ (out.getDoubleAttribute ("delez"), 0.75);
    EXPECT_EQ (out.getStringAttribute ("a"), "7"); // part of a loop: logged, value left
    EXPECT_TRUE (log.contains ("refers back to itself"));
}

// The totals line of a book of amounts must show what its rows add up to, to the cent: a double
// sum of many large amounts drifts past a half cent, and amounts that cancel leave a "-0.00".
TEST (StatCoreTest, AmountColumnsTotalToTheCent)
{
    // The typed form ties the cell type to the column name, and that type decides whether a sum is
    // written as text with two decimals. ostane is no column itself but is written the same way,
    // both its operands being amounts.
    const TableColumnSpec spec ("b_", { { "osnova", CellType::amountBlankZero, 10 }, { "ddv", CellType::amount, 10 },
                                        { "litri", CellType::quantity, 10 } },
                                {}, { { "osnova", StatKind::sum }, { "ddv", StatKind::sum }, { "litri", StatKind::sum },
                                      { "ostane:osnova:ddv", StatKind::dif } });
    // The expected totals are strings, because a comparison as numbers would accept "-0.00" for
    // "0.00".
    struct Case
    {
        const char* what;
        std::vector<std::pair<const char*, const char*>> rows; // osnova, ddv
        const char* osnova;
        const char* ddv;
        const char* ostane;
    };
    // In the last case osnova adds up as 1.00 + 0.13 + 0.00 + 12345678901234.50 + 0.10 =
    // 12345678901235.73, and ddv as 100.00 + 2.50 + 0.00 + 0.00 + 12.20 = 114.70.
    std::vector<Case> cases {
        { "a thousand large rows", std::vector<std::pair<const char*, const char*>> (1000, { "1234567890.12", "0.01" }),
          "1234567890120.00", "10.00", "1234567890110.00" },
        { "a correction cancelling two rows", { { "0.30", "0.10" }, { "-0.10", "0.20" }, { "-0.20", "-0.30" } }, "0.00", "0.00",
          "0.00" },
        { "empty cells count as nothing", { { "", "12.34" }, { "5.5", "" } }, "5.50", "12.34", "-6.84" },
        // Beyond plain cents a cell is read as its stored double: 1.005 is 1.00499..., a third
        // decimal rounds, an exponent and spaces are a number's, and a text no number counts nothing.
        { "cells beyond plain cents",
          { { "1.005", "1e2" }, { "0.125", " 2.5" }, { "abc", "-0.004" }, { "12345678901234.5", "-" },
            { "0.10000000000000000555", "12.199999999999999289" } },
          "12345678901235.73", "114.70", "12345678901121.03" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        StatCore core;
        juce::String title;
        core.initMeasures (spec, title);
        std::vector<juce::XmlElement> rows;
        for (const auto& [osnova, ddv] : c.rows)
            rows.push_back (row ({ { "osnova", osnova }, { "ddv", ddv }, { "litri", "0.1" } }));
        // Addresses are taken after the vector is complete, since push_back may move the elements.
        for (auto& r : rows)
            core.addRow (&r);
        juce::XmlElement out ("ITEM");
        core.writeStats (out);
        EXPECT_EQ (out.getStringAttribute ("osnova"), c.osnova);
        EXPECT_EQ (out.getStringAttribute ("ddv"), c.ddv);
        EXPECT_EQ (out.getStringAttribute ("ostane"), c.ostane);
        // A quantity column keeps its sum as a number, not cut to cents.
        EXPECT_NEAR (out.getDoubleAttribute ("litri"), 0.1 * (double) c.rows.size(), 1e-9);
    }
}
