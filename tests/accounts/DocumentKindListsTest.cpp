// The kind lists of the document lists in the shipped Slovenian texts (the three lists and the
// pairs standing for two kinds), and the state names read from table racunstatus, also when the
// table cannot be read.
#include "accounts/DocumentKindLists.h"
#include "support/FaultInjection.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace
{
class DocumentKindLists : public ::testing::Test
{
protected:
    void SetUp() override
    {
        juce::LocalisedStrings::setCurrentMappings (
            new juce::LocalisedStrings (vtest::resourcesFolder().getChildFile ("slovensko.txt"), true));
    }
    void TearDown() override { juce::LocalisedStrings::setCurrentMappings (nullptr); }

    static juce::Array<int> codesOf (const ChoiceTable& table)
    {
        juce::Array<int> out;
        for (const auto& code : table.codes)
            out.add ((int) code);
        return out;
    }

    vtest::FreshDatabase db;
};
} // namespace

TEST_F (DocumentKindLists, ListsHoldTheirKindsInOrderWithTranslatedTexts)
{
    const auto t = [] (const char* key) { return juce::translate (key); };
    ASSERT_NE (t ("Invoice2"), "Invoice2"); // the Slovenian file is loaded, so texts are not keys

    const struct
    {
        const char* name;
        void (*fill) (ChoiceTable&);
        juce::Array<int> codes;
    } lists[] = {
        { "all", makeAllRacunTipChoices, { 0, 1, 2, 6, 10, 12, 3, 13 } },
        { "issued", makeRacunTipFilterChoices, { 0, 1, 2, 3 } },
        { "received", makePRacunTipFilterChoices, { 10, 12, 13 } },
    };
    const juce::String issuedPair = t ("Invoice") + " & " + t ("OtherInvoice");
    const juce::String receivedPair = t ("Invoice2") + " & " + t ("OtherInvoice2");
    for (const auto& list : lists)
    {
        SCOPED_TRACE (list.name);
        ChoiceTable table;
        list.fill (table);
        EXPECT_EQ (codesOf (table), list.codes);
        ASSERT_EQ (table.texts.size(), table.codes.size());
        if (list.codes.contains (3))
            EXPECT_EQ (table.getText (3), issuedPair);
        if (list.codes.contains (13))
            EXPECT_EQ (table.getText (13), receivedPair);
        if (list.codes.contains (6))
            EXPECT_EQ (table.getText (6), t ("Prenosnica"));
    }

    // The received filter decodes 13 by its third text and knows nothing of the issued pair.
    ChoiceTable received;
    makePRacunTipFilterChoices (received);
    EXPECT_EQ (received.texts[2], receivedPair);
    EXPECT_EQ (received.getText (13), received.texts[2]);
    EXPECT_EQ (received.getText (3), "");
}

TEST_F (DocumentKindLists, StatusTextsComeFromTheActiveShippedRows)
{
    // One row switched off, one with blanks around its name: the first is left out, the second trimmed.
    ASSERT_TRUE (vtest::execOn (db.file(), "UPDATE racunstatus SET active=0 WHERE id=61;"
                                            "UPDATE racunstatus SET ime='  izdan  ' WHERE id=30;"));
    juce::StringArray texts;
    juce::Array<juce::var> ids;
    loadRacunStatusTexts (texts, ids);

    const auto shipped = vtest::rowsOf (db.file(), "SELECT id FROM racunstatus WHERE active=1");
    ASSERT_EQ (ids.size(), shipped.size());
    ASSERT_EQ (texts.size(), ids.size());
    EXPECT_FALSE (ids.contains (61));
    EXPECT_EQ (texts[ids.indexOf (30)], juce::translate ("RacunStatus_izdan"));
    EXPECT_EQ (texts[ids.indexOf (30)], "izdan");
    // A name with letters beyond ASCII finds its key as well.
    EXPECT_EQ (texts[ids.indexOf (51)], juce::String (juce::CharPointer_UTF8 ("delno pla\xc4\x8d" "an, \xc4\x8d" "aka potrditev")));

    // Appended, not replaced: the caller's lists keep what they held.
    loadRacunStatusTexts (texts, ids);
    EXPECT_EQ (ids.size(), 2 * shipped.size());
}

TEST_F (DocumentKindLists, AFailingStatusQueryLeavesTheListsEmpty)
{
    ASSERT_TRUE (vtest::execOn (db.file(), "ALTER TABLE racunstatus RENAME TO racunstatus_gone"));
    juce::StringArray texts;
    juce::Array<juce::var> ids;
    loadRacunStatusTexts (texts, ids);
    EXPECT_TRUE (texts.isEmpty());
    EXPECT_TRUE (ids.isEmpty());
}
