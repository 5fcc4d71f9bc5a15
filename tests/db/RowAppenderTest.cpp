// Appending to a row tree: the rows keep their order behind the list's own, and the work grows
// with the rows, not with their square (counted in elements handled, never timed).
#include "db/RowAppender.h"

#include <gtest/gtest.h>

namespace
{
juce::StringArray idsOf (const juce::XmlElement& list)
{
    juce::StringArray ids;
    for (auto* row : list.getChildIterator())
        ids.add (row->getStringAttribute ("id"));
    return ids;
}
} // namespace

TEST (RowAppender, RowsGoBehindTheListsOwnInTheirOrder)
{
    juce::XmlElement list ("DATA");
    list.createNewChildElement ("ITEM")->setAttribute ("id", "a");
    list.createNewChildElement ("ITEM")->setAttribute ("id", "b");
    {
        vindoro::RowAppender appender (list);
        appender.append ("ITEM")->setAttribute ("id", "c");
        appender.append ("ITEM")->setAttribute ("id", "d");
        appender.finish();
        EXPECT_EQ (idsOf (list), juce::StringArray ({ "a", "b", "c", "d" }));
        appender.append ("ITEM")->setAttribute ("id", "e");
    }   // what is still aside joins when the appender ends
    EXPECT_EQ (idsOf (list), juce::StringArray ({ "a", "b", "c", "d", "e" }));

    juce::XmlElement empty ("DATA");
    {
        vindoro::RowAppender appender (empty);
        appender.append ("ITEM")->setAttribute ("id", "x");
    }
    EXPECT_EQ (idsOf (empty), juce::StringArray ({ "x" }));
}

TEST (RowAppender, AppendingGrowsWithTheRowsNotTheirSquare)
{
    for (const int n : { 1000, 20000 })
    {
        juce::XmlElement list ("DATA");
        for (int i = 0; i < n; ++i)
            list.prependChildElement (new juce::XmlElement ("ITEM"));
        vindoro::RowAppender appender (list);
        for (int i = 0; i < n; ++i)
            appender.append ("ITEM");
        appender.finish();
        EXPECT_EQ (list.getNumChildElements(), 2 * n);
        // Each row held is handled twice (taken out, put back), each appended row twice (made,
        // put in): one by one at the end of the list, the same rows would take n * 1.5n steps.
        EXPECT_LE (appender.steps(), (size_t) (4 * n)) << n;
    }
}
