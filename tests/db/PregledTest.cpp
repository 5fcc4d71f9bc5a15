/*
 * Looks up rows by an integer reference in a hand-built result tree, so no database is opened.
 */
#include "support/TestSupport.h"
#include "db/Pregled.h"

#include <gtest/gtest.h>

namespace
{
struct Model : Pregled
{
    Model() : Pregled (nullptr) {}
    bool reloadPregled() override { return true; }
};
} // namespace

TEST (PregledTest, RowsAreFoundByTheirReferenceNumber)
{
    auto tree = std::make_unique<juce::XmlElement> ("SQLITE_DATA");
    tree->createNewChildElement ("COLUMNS");
    auto* data = tree->createNewChildElement ("DATA");
    for (auto* v : { "7", "12abc", "12" })
        data->createNewChildElement ("ITEM")->setAttribute ("vino", v);

    Model m;
    vtest::LogCapture log;
    EXPECT_EQ (m.getRowByReference ("vino", 7), nullptr); // no intermediate result yet
    // The move hands over the tree, not a copy of it, so data still points into the rows searched
    // below.
    m.setScratch (new SQLtoXml (std::move (tree)));
    // "12abc" at index 1 reads as the integer 12 and comes before the exact "12" at index 2.
    EXPECT_EQ (m.getRowByReference ("vino", 12), data->getChildElement (1)); // the first that reads as 12
    EXPECT_EQ (m.getRowByReference ("vino", 3), nullptr);
    EXPECT_TRUE (log.contains ("WARNING: nisem nasel vrednosti 3 v stolpcu vino"));
}
