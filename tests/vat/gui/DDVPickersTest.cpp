// The two rate pickers over the loaded list: the combo of an item row's VAT cell (what it writes
// into its row, what it leaves alone, the arrow keys it lets through) and the choice row.
#include "vat/DDVTestParts.h"
#include "vat/gui/DDVChoicePropertyComponent.h"
#include "vat/gui/DDVCombo.h"
#include "widgets/PregledBaze.h"

using namespace ddvtest;

namespace
{
// Runs the JUCE message loop for `ms` milliseconds, because notifications that are posted rather
// than sent synchronously reach their callbacks only while it runs. Without this wait, a check
// that nothing was written could pass simply because the callback had not come yet.
void pump (int ms = 40)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (ms);
}

class ComboFixture : public RatesDatabase
{
protected:
    void SetUp() override
    {
        RatesDatabase::SetUp();
        // The ids 3 and 7 leave gaps, so an item numbered by its position instead of by its rate
        // id would show up in the tests.
        replaceRates ("(3, 22.0, 'Splosna', 1, 1), (7, 9.5, 'Nizja', 2, 1)");
        SQLtoXml q;
        // The text "staro" matches no label of the list, so any rewrite of the DDV column can be
        // seen. The three rows cover a listed rate (3), a rate that is not in the list (99) and no
        // rate at all (NULL).
        ASSERT_TRUE (q.sqlQueryNA ("CREATE TABLE vrstica_test (id INTEGER PRIMARY KEY, opis TEXT, ddvid INTEGER, DDV TEXT)"));
        ASSERT_TRUE (q.sqlQueryNA ("INSERT INTO vrstica_test (opis, ddvid, DDV) VALUES ('vino', 3, 'staro'), ('stari', 99, 'staro'),"
                                   " ('brez', NULL, NULL)"));
    }

    // The order by id fixes the positions the tests use: row 0 is "vino", row 1 "stari", row 2
    // "brez".
    static const char* query() { return "SELECT id, opis, ddvid, DDV FROM vrstica_test ORDER BY id"; }
};
} // namespace

TEST_F (ComboFixture, ItemsAreNotSelectedThenEachRateUnderItsIdPlusOne)
{
    PregledBaze items (query(), true, TableColumnSpec());
    DDVCombo combo (items);
    EXPECT_EQ (combo.getWidth(), 10);
    EXPECT_EQ (combo.getHeight(), 24);
    EXPECT_FALSE (combo.isTextEditable());
    ASSERT_EQ (combo.getNumItems(), 3);
    // JUCE keeps item id 0 for "nothing selected", so the ids are shifted by one: 1 is "Ni
    // izbrano", rate 3 becomes item 4 and rate 7 becomes item 8.
    EXPECT_EQ (combo.getItemId (0), 1);
    EXPECT_EQ (combo.getItemText (0), "Ni izbrano");
    EXPECT_EQ (combo.getItemId (1), 4);
    EXPECT_EQ (combo.getItemText (1), "22,0 - Splosna - 22,0%");
    EXPECT_EQ (combo.getItemId (2), 8);
    EXPECT_EQ (combo.getItemText (2), "9,5 - Nizja - 9,5%");
}

TEST_F (ComboFixture, ChoosingARateWritesTheRowAndShowingOneWritesNothing)
{
    PregledBaze items (query(), true, TableColumnSpec());
    DDVCombo combo (items);
    auto* vino = items.rowAt (0);
    ASSERT_NE (vino, nullptr);

    // The row holds ddvid 3, so binding to it must select item 3 + 1 = 4.
    combo.setRowAndColumn (0, 3);
    EXPECT_EQ (combo.getRow(), 0);
    EXPECT_EQ (combo.getColumn(), 3);
    EXPECT_EQ (combo.getSelectedId(), 4);
    pump();   // the notification of showing the row's own rate
    EXPECT_FALSE (SqlitetoXml::isModified (vino));
    EXPECT_EQ (vino->getStringAttribute ("DDV"), "staro");

    // The synchronous notification runs the callback before the call returns, so no pump is
    // needed. Item 8 goes back to rate 8 - 1 = 7, and the label replaces "staro" along with the
    // id.
    combo.setSelectedId (8, juce::sendNotificationSync);
    EXPECT_EQ (vino->getIntAttribute ("ddvid"), 7);
    EXPECT_EQ (vino->getStringAttribute ("DDV"), "9,5 - Nizja - 9,5%");
    EXPECT_TRUE (SqlitetoXml::isModified (vino));

    combo.setSelectedId (DDVCombo::kNotSelectedItem, juce::sendNotificationSync);
    // Read as text on purpose: a missing attribute would also give 0 as a number, while here an
    // explicit "0" has to be stored.
    EXPECT_EQ (vino->getStringAttribute ("ddvid"), "0");
    EXPECT_EQ (vino->getStringAttribute ("DDV"), "Ni izbrano");

    // A row without a rate shows "Not selected"; choosing it again changes nothing.
    auto* brez = items.rowAt (2);
    // Remembered as it was loaded, so the test does not depend on how a NULL arrives in the row.
    const auto stored = brez->getStringAttribute ("ddvid");
    combo.setRowAndColumn (2, 3);
    EXPECT_EQ (combo.getSelectedId(), DDVCombo::kNotSelectedItem);
    pump();
    EXPECT_FALSE (SqlitetoXml::isModified (brez));
    EXPECT_EQ (brez->getStringAttribute ("ddvid"), stored);
}

TEST_F (ComboFixture, UnknownRateSelectsNothingAndIsKept)
{
    PregledBaze items (query(), true, TableColumnSpec());
    DDVCombo combo (items);
    auto* stari = items.rowAt (1);

    combo.setRowAndColumn (1, 3);
    // Rate 99 would be item 100, which the list does not have. The result is 0, JUCE's empty
    // selection, and not kNotSelectedItem, which would claim that the item has no rate.
    EXPECT_EQ (combo.getSelectedId(), 0);
    EXPECT_EQ (combo.getText(), "");
    pump();
    // An inactive rate of an old item is only shown, never replaced.
    EXPECT_EQ (stari->getIntAttribute ("ddvid"), 99);
    EXPECT_EQ (stari->getStringAttribute ("DDV"), "staro");
    EXPECT_FALSE (SqlitetoXml::isModified (stari));
}

TEST_F (ComboFixture, RowsThatAreNotThereAreLoggedAndLeftAlone)
{
    vtest::LogCapture log;
    // The condition `WHERE 0` is false for each row, so the table is loaded but has no rows.
    PregledBaze none ("SELECT id, opis, ddvid, DDV FROM vrstica_test WHERE 0", true, TableColumnSpec());
    DDVCombo empty (none);
    empty.setRowAndColumn (0, 3);
    EXPECT_TRUE (log.contains ("<DDVCombo::setRowAndColumn> ni podatkov"));

    PregledBaze items (query(), true, TableColumnSpec());
    DDVCombo combo (items);
    // Row 5 is past the last of three rows, a different case from a table without data, and it has
    // its own log line.
    combo.setRowAndColumn (5, 3);
    EXPECT_TRUE (log.contains ("<DDVCombo::setRowAndColumn> ni vrstice"));
    combo.setSelectedId (4, juce::sendNotificationSync);   // bound to no row: nothing to write
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE (SqlitetoXml::isModified (items.rowAt (i)));
}

TEST_F (ComboFixture, ArrowKeysPassToTheTable)
{
    PregledBaze items (query(), true, TableColumnSpec());
    DDVCombo combo (items);
    // Item 4 stands in the middle of the list, with a neighbour on both sides, so a step in either
    // direction would change the selection.
    combo.setRowAndColumn (0, 3);
    vtest::LogCapture log;
    for (int key : { juce::KeyPress::leftKey, juce::KeyPress::upKey, juce::KeyPress::rightKey, juce::KeyPress::downKey })
    {
        // Returning false tells JUCE that the key was not used, and it then offers the key to the
        // parent components.
        EXPECT_FALSE (combo.keyPressed (juce::KeyPress (key))) << key;
        EXPECT_EQ (combo.getSelectedId(), 4) << key;   // the combo did not step to another rate
    }
    EXPECT_TRUE (log.contains ("<DDVCombo::keyPressed> not consuming this key"));
    pump();
    EXPECT_FALSE (SqlitetoXml::isModified (items.rowAt (0)));
}

TEST_F (RatesDatabase, ChoiceRowOffersNotSelectedAndTheLabelsAndWritesTheRateId)
{
    // Rate 5 ends in 0 and must be left out of the list. The spaces around "Splosna" must not
    // appear in its label.
    replaceRates ("(3, 22.0, ' Splosna ', 1, 1), (5, 8.0, 'Stara', 3, 0), (7, 9.5, 'Nizja', 2, 1)");
    juce::Value chosen (juce::var (0));
    // loadAndCreate returns a raw pointer, and the unique_ptr takes over its deletion.
    std::unique_ptr<DDVChoicePropertyComponent> row (DDVChoicePropertyComponent::loadAndCreate (chosen, "DDV"));
    ASSERT_NE (row, nullptr);
    EXPECT_EQ (row->getName(), "DDV");
    row->setSize (400, 24);

    juce::ComboBox* combo = nullptr;
    // The combo is reached through the row's children. The failed cast of a last child leaves the
    // pointer null, which the assertion below catches.
    for (auto* child : row->getChildren())
        if ((combo = dynamic_cast<juce::ComboBox*> (child)) != nullptr)
            break;
    ASSERT_NE (combo, nullptr);
    row->refresh();
    ASSERT_EQ (combo->getNumItems(), 3);
    EXPECT_EQ (combo->getItemText (0), "Ni izbrano");
    EXPECT_EQ (combo->getItemText (1), "Splosna - 22,0%");
    EXPECT_EQ (combo->getItemText (2), "Nizja - 9,5%");
    EXPECT_EQ (combo->getSelectedItemIndex(), 0);

    // This is a position, not an id: index 2 is rate 7 because the skipped rate 5 takes no place.
    // Index 0 writes 0 back.
    combo->setSelectedItemIndex (2, juce::sendNotificationSync);
    EXPECT_EQ ((int) chosen.getValue(), 7);
    combo->setSelectedItemIndex (0, juce::sendNotificationSync);
    EXPECT_EQ ((int) chosen.getValue(), 0);

    chosen = 3;
    // A juce::Value tells its listeners of a change asynchronously, so the combo follows the new
    // value only after the loop has run.
    pump();
    EXPECT_EQ (combo->getSelectedItemIndex(), 1);
}

TEST_F (RatesDatabase, ChoiceRowOverAnEmptyTableOffersOnlyNotSelected)
{
    replaceRates ({});
    juce::Value chosen (juce::var (0));
    std::unique_ptr<DDVChoicePropertyComponent> row (DDVChoicePropertyComponent::loadAndCreate (chosen, "DDV"));
    ASSERT_NE (row, nullptr);
    juce::ComboBox* combo = nullptr;
    for (auto* child : row->getChildren())
        if ((combo = dynamic_cast<juce::ComboBox*> (child)) != nullptr)
            break;
    ASSERT_NE (combo, nullptr);
    row->refresh();
    // With no rates to list, the row must still be created and keep its one way of saying "no
    // rate".
    ASSERT_EQ (combo->getNumItems(), 1);
    EXPECT_EQ (combo->getItemText (0), "Ni izbrano");
}
