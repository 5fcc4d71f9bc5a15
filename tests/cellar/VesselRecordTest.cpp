/*
 * Covers how a vessel record is filled from the database or from a bare XML row, and how two
 * records are compared. The query tests run the shared SQL against the fixture's vessels 5 to 8
 * and follow the joined declaration, contents, cellar and VAT into the record's nested fields. The
 * remaining tests need no database: they build records in memory to pin the default values, the
 * comparison tolerances and the logged difference.
 */
#include "cellar/CellarFixture.h"
#include "cellar/VesselQuery.h"

using celltest::CellarFixture;

namespace
{
struct Shown
{
    int id;
    double zaloga;
    const char* sorta;
    int letnik;
    int barva;
    int declaredSorta;
    const char* grade;
};
} // namespace

TEST_F (CellarFixture, TheSharedQueryShowsDeclarationOrContents)
{
    // A real declaration wins over the wine in the vessel: 6 shows Sauvignon 2019 although its
    // contents differ. Where the declared variety id is 0 or 1, name, vintage and colour come from
    // the contents, as in 7 and 8, or stay blank when there are none, as in 5.
    const Shown cases[] = {
        { 5, 0.0, "", 0, 0, 1, "dezelno vino PGO" },            // empty, undeclared
        { 6, 300.0, "Sauvignon", 2019, 16777011, 3, "kakovostno vino ZGP" }, // declared, holds red
        { 7, 150.5, "Rdeče", 2016, 13369344, 0, "" },            // dangling declaration
        { 8, 1200.0, "Belo", 2016, 16777011, 1, "dezelno vino PGO" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        const auto p = read (c.id);
        EXPECT_EQ (p.id, c.id);
        EXPECT_DOUBLE_EQ (p.zaloga.toDouble(), c.zaloga);
        EXPECT_EQ (p.sorta, juce::String::fromUTF8 (c.sorta));
        EXPECT_EQ (p.letnik, c.letnik);
        EXPECT_EQ (p.barva, c.barva);
        EXPECT_EQ (p.tipizacija.sorta.id, c.declaredSorta);
        EXPECT_EQ (p.tipizacija.kvalitetaOznaka, juce::String::fromUTF8 (c.grade));
        EXPECT_EQ (p.klet.id, 1);
        EXPECT_TRUE (p.active);
    }
    const auto declared = read (6);
    EXPECT_EQ (declared.tipizacija.id, 20);
    EXPECT_EQ (declared.tipizacija.sorta.sorta, "Sauvignon");
    EXPECT_EQ (declared.tipizacija.sorta.barva, 16777011);
    EXPECT_EQ (declared.ddv.id, 7);
    EXPECT_DOUBLE_EQ (declared.cena.toDouble(), 2.5);
    EXPECT_EQ (declared.pozz, 1);
}

TEST_F (CellarFixture, TheCanvasQueryGivesOneRowPerActiveVesselInStackingOrder)
{
    // Vessel 8 must drop out as inactive, and raising 5 to pozz 2 must put it behind vessel 6,
    // which has pozz 1. Without that change the row order could pass by id alone.
    ASSERT_TRUE (exec ("UPDATE posoda SET active=0 WHERE id=8; UPDATE posoda SET pozz=2 WHERE id=5;"));
    auto tree = db.sqlFetch (PosodaOps::cellarVesselsSql (1));
    ASSERT_NE (tree, nullptr);
    juce::StringArray ids;
    for (auto* row : tree->getChildByName ("DATA")->getChildIterator())
        ids.add (row->getStringAttribute ("id") + ":" + row->getStringAttribute ("zaloga"));
    EXPECT_EQ (ids.joinIntoString (" "), "7:150.5 6:300 5:0");
}

TEST (VesselRecord, MissingColumnsAndEmptyRecordTakeTheirDefaults)
{
    juce::XmlElement bare ("ITEM");
    // A row that lacks every column differs from no row at all: most numbers become -99 here,
    // while the null pointer below gives the ids -1. The type is 2 in both.
    const posoda p (&bare);
    EXPECT_EQ (p.id, -99);
    EXPECT_EQ (p.klet.id, -99);
    EXPECT_EQ (p.volumen.toDouble(), -99.0);
    EXPECT_EQ (p.zaloga.toDouble(), -99.0);
    EXPECT_EQ (p.pozx, -99.0);
    EXPECT_EQ (p.pozy, -99.0);
    EXPECT_EQ (p.pozz, -99);
    EXPECT_EQ (p.cena.toDouble(), -99.0);
    EXPECT_EQ (p.ddv.id, -99);
    EXPECT_EQ (p.tipizacija.id, 1);
    EXPECT_EQ (p.tipizacija.sorta.id, 1);
    EXPECT_EQ (p.tipizacija.kvaliteta, 2);
    EXPECT_EQ (p.tip, 2);
    EXPECT_EQ (p.letnik, 0);
    EXPECT_FALSE (p.active);

    const posoda none (nullptr);
    EXPECT_EQ (none.id, -1);
    EXPECT_EQ (none.tipizacija.id, -1);
    EXPECT_EQ (none.tipizacija.kvaliteta, -1);
    EXPECT_EQ (none.ddv.id, -1);
    EXPECT_EQ (none.tip, 2);

    // One element serves all five texts, since setting the attribute again replaces its earlier
    // value.
    juce::XmlElement flags ("ITEM");
    for (auto [text, expected] : { std::pair { "1", true }, { "true", true }, { "yes", true }, { "0", false }, { "no", false } })
    {
        flags.setAttribute ("active", text);
        EXPECT_EQ (posoda (&flags).active, expected) << text;
    }
}

TEST (VesselRecord, CompareHonoursTolerancesAndLogsOnlyTheFirstDifference)
{
    posoda a;
    a.id = 6;
    a.oznaka = "Sod";
    a.volumen = vindoro::Litres::fromUnits (1000);
    a.pozx = 10;
    a.cena = vindoro::Amount::fromHundredths (250);

    struct Case
    {
        const char* name;
        std::function<void (posoda&)> change;
        bool equal;
        const char* logged;
    };
    // The position tolerance lies between 0.0005 and 0.002, whereas one cent on the price already
    // counts. In "several" the type, capacity and active flag all differ but the capacity is
    // reported, so it is compared before the other two. The cellar's name plays no part in
    // equality.
    const Case cases[] = {
        { "cellar name", [] (posoda& b) { b.klet.ime = "Druga"; }, true, nullptr },
        { "price a cent", [] (posoda& b) { b.cena += vindoro::Amount::fromHundredths (1); }, false, "cena does not match a:2.50 b:2.51" },
        { "position 0.0005", [] (posoda& b) { b.pozx += 0.0005; }, true, nullptr },
        { "position 0.002", [] (posoda& b) { b.pozx += 0.002; }, false, "id posode:6 pozx does not match a:10 b:10.002" },
        { "label case", [] (posoda& b) { b.oznaka = "sod"; }, false, "oznaka does not match a:Sod b:sod" },
        { "several", [] (posoda& b) { b.tip = 5; b.volumen = vindoro::Litres::fromUnits (900); b.active = true; }, false, "volumen does not match a:1000.00 b:900.00" },
        { "active", [] (posoda& b) { b.active = true; }, false, "active does not match a:0 b:1" },
        { "ddv", [] (posoda& b) { b.ddv.id = 7; }, false, "ddv.id does not match a:-1 b:7" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A new capture per case keeps lines logged by earlier cases out of the count.
        vtest::LogCapture log;
        auto b = a;
        c.change (b);
        EXPECT_EQ (posoda::compare (a, b), c.equal);
        int lines = 0;
        for (auto& line : log.lines())
            if (line.contains ("<posoda::compare>"))
                ++lines;
        // Lines are counted by their tag, so a second reported difference would fail even when the
        // expected text is present.
        EXPECT_EQ (lines, c.equal ? 0 : 1);
        if (c.logged != nullptr)
            EXPECT_TRUE (log.contains (c.logged)) << log.lines().joinIntoString ("\n");
    }
}
