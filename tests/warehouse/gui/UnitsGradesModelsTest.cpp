// The choosers of units, quality grades and bottle models over a real database: which units a
// field's mask offers, the grades in the table's order, models with and without a unit row,
// withdrawn models, the unit cell's combo and what it writes (and leaves alone), and the VAT cell.
#include "db/SQLtoXml.h"
#include "vat/DDV.h"
#include "support/TestSupport.h"
#include "support/WidgetTestSupport.h"
#include "cellar/EnotaList.h"
#include "warehouse/gui/EnotaCombo.h"
#include "cellar/gui/KvalitetaChoicePropertyComponent.h"
#include "cellar/gui/ModelChoicePropertyComponent.h"
#include "warehouse/gui/PregledBazeModel.h"
#include "warehouse/gui/RefreshDDVCombo.h"
#include "cellar/gui/ValUnitRow.h"

#include <gtest/gtest.h>

using wtest::pump;

namespace
{
// Base for the chooser tests: the unit, grade and model tests use it directly, and UnitCellDb adds
// its own models on top. The database is a member, so it exists before SetUp runs and is destroyed
// after TearDown.
class GoodsChoosersDb : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // JUCE takes ownership of the mappings object, so nothing here deletes it. The flag makes
        // the lookup of texts ignore case.
        juce::LocalisedStrings::setCurrentMappings (
            new juce::LocalisedStrings (vtest::resourcesFolder().getChildFile ("slovensko.txt"), true));
    }
    // The mappings are global to the process. Setting null deletes the loaded ones, so tests that
    // run afterwards do not see Slovenian texts.
    void TearDown() override { juce::LocalisedStrings::setCurrentMappings (nullptr); }

    // ASSERT_TRUE needs a function returning void and leaves just this function: after a failed
    // statement the calling test goes on, already marked as failed.
    static void run (const juce::String& sql)
    {
        SQLtoXml q;
        ASSERT_TRUE (q.sqlQueryNA (sql)) << q.lastError << " in " << sql;
    }

    // Texts in the combo's own order, so an index found in the array can be handed straight to
    // setSelectedItemIndex.
    static juce::StringArray itemTexts (juce::ComboBox& combo)
    {
        juce::StringArray texts;
        for (int i = 0; i < combo.getNumItems(); ++i)
            texts.add (combo.getItemText (i));
        return texts;
    }

    /** The grades the test sets: in the table's order, which is not the order of their labels. */
    static void grades()
    {
        // Creating the table if it is absent and then emptying it gives the same three rows
        // whether or not the database already had grades.
        run ("CREATE TABLE IF NOT EXISTS `kvaliteta` (`id` integer NOT NULL PRIMARY KEY AUTOINCREMENT, `oznaka` varchar(64))");
        run ("DELETE FROM kvaliteta");
        // Sorted by label the list would begin with Kakovostno, id 3. By id it begins with
        // Vrhunsko, so a chooser that sorted its labels would be noticed.
        run ("INSERT INTO kvaliteta(id,oznaka) VALUES (1,'Vrhunsko'),(2,'Namizno'),(3,'Kakovostno')");
    }

    vtest::FreshDatabase database;
};

// A unit row together with the two values it edits. Members are built in the order of declaration,
// so amount and unit exist when createValUnitRow receives them, and row, declared last, is
// destroyed before them. Keep row last.
struct TestedUnitRow
{
    TestedUnitRow (int mask) : row (createValUnitRow (amount, unit, "Kolicina", mask, 0.3)) {}
    juce::Value amount { juce::var ("1,5") };
    juce::Value unit { juce::var (0) };
    std::unique_ptr<ValUnitPropertyComponent> row;
};
} // namespace

// Pins the boundary: 1025 is the last mask that filters, and from 1026 the query has no WHERE at
// all. The texts are compared literally, down to the double blank before WHERE and the trailing
// one.
TEST (EnotaListText, MaskUpTo1025FiltersAndAboveOffersAll)
{
    EXPECT_EQ (EnotaList::selectSQL (64), "SELECT * FROM enota  WHERE quantity & 64");
    EXPECT_EQ (EnotaList::selectSQL (1025), "SELECT * FROM enota  WHERE quantity & 1025");
    EXPECT_EQ (EnotaList::selectSQL (1026), "SELECT * FROM enota ");
    EXPECT_EQ (EnotaList::selectSQL (2048), "SELECT * FROM enota ");
}

TEST_F (GoodsChoosersDb, UnitRowOffersTheUnitsOfItsMask)
{
    // A count of -1 means the number of units is not checked. The texts in some are samples that
    // must be present, not the whole list.
    struct Case { int mask; int count; juce::StringArray some; };
    // A unit is offered when it shares at least one bit with the mask. For example hl has quantity
    // 66, which is 64 + 2: it matches 64, and 15 through the bit 2, but not 45 or 4. The mask 1024
    // still filters and finds nothing, while 2048 is above 1025 and gives all 36.
    const Case cases[] = {
        { 2048, 36, { "l", "steklenica", "vol %", "g/l" } },   // every unit
        { 64, -1, { "kos", "steklenica", "l", "kg" } },           // article quantities
        { 45, -1, { "vol %", "g/l", "mg/l", "ml/l" } },            // alcohol
        { 269, -1, { "g/l", juce::String::fromUTF8 ("\xc2\xb0Oe") } },   // residual sugar
        { 4, -1, { "g/l", "mg/l", "%" } },                        // analysis values
        { 15, -1, { "g", "ml", "g/hl", "ml/hl" } },               // agent amounts
        { 16, 0, {} },                                            // a kind no unit serves
        { 1024, 0, {} },
    };
    for (const auto& c : cases)
    {
        TestedUnitRow tested (c.mask);
        ASSERT_NE (tested.row, nullptr);
        auto& combo = tested.row->getComboBox();
        const auto texts = itemTexts (combo);
        if (c.count >= 0)
            EXPECT_EQ (texts.size(), c.count) << c.mask;
        for (const auto& s : c.some)
            EXPECT_TRUE (texts.contains (s)) << c.mask << " lacks " << s;
        const auto units = EnotaList::forMask (c.mask);
        // Above 1025 nothing is filtered, so a unit there need not share a bit with the mask.
        // Below that, each listed unit must.
        for (const auto& e : units)
            EXPECT_TRUE (c.mask > 1025 || (e.quantity & c.mask) != 0) << e.oznaka;
        EXPECT_EQ ((int) units.size(), texts.size());
    }
    // Alcohol in vol % is never offered for an article quantity, a bottle never for alcohol.
    EXPECT_FALSE (itemTexts (TestedUnitRow (64).row->getComboBox()).contains ("vol %"));
    // The temporary row lives until the end of the full expression, so the combo is still there
    // while its texts are read.
    EXPECT_FALSE (itemTexts (TestedUnitRow (45).row->getComboBox()).contains ("steklenica"));
}

TEST_F (GoodsChoosersDb, UnitRowWritesTheChosenUnitId)
{
    TestedUnitRow tested (64);
    // Without a size the row has no layout, and the comparison of widths below would mean nothing.
    tested.row->setSize (400, 24);
    auto& combo = tested.row->getComboBox();
    const int index = itemTexts (combo).indexOf ("steklenica");
    // indexOf gives -1 for a missing text; stop here rather than select nothing and fail later
    // with a less clear message.
    ASSERT_GE (index, 0);
    combo.setSelectedItemIndex (index, juce::sendNotificationSync);
    // The value receives the unit's id from the table, 32 for steklenica, not its position in the
    // filtered list.
    EXPECT_EQ ((int) tested.unit.getValue(), 32);
    EXPECT_EQ (tested.row->getLabel().getText(), "1,5");
    // The combo takes 30 % of the row's content.
    EXPECT_LT (combo.getWidth(), tested.row->getLabel().getWidth());

    // Mask 16 offers no units, so unit 7 cannot be shown and the combo stays at 0, which in JUCE
    // means nothing selected. Value listeners are told asynchronously, hence the pump before the
    // check.
    TestedUnitRow none (16);
    none.unit = 7;
    pump();
    EXPECT_EQ (none.row->getComboBox().getSelectedId(), 0);
}

TEST_F (GoodsChoosersDb, GradesInTheTablesOrderAndAnUnknownGradeIsMinusOne)
{
    grades();
    juce::Value chosen (juce::var (2));
    std::unique_ptr<KvalitetaChoicePropertyComponent> row (KvalitetaChoicePropertyComponent::loadAndCreate (chosen, "Kvaliteta"));
    ASSERT_NE (row, nullptr);
    row->setSize (400, 24);
    row->refresh();
    auto* combo = wtest::findChild<juce::ComboBox> (*row);
    ASSERT_NE (combo, nullptr);
    EXPECT_EQ (itemTexts (*combo), juce::StringArray ({ "Vrhunsko", "Namizno", "Kakovostno" }));
    EXPECT_EQ (combo->getText(), "Namizno");
    EXPECT_EQ (row->getID(), 2);

    // The synchronous notification brings the choice to the value before the next line, so no pump
    // is needed. Index 2 is the third grade, Kakovostno, with id 3.
    combo->setSelectedItemIndex (2, juce::sendNotificationSync);
    EXPECT_EQ ((int) chosen.getValue(), 3);
    EXPECT_EQ (row->getID(), 3);

    // The capture has to start before the value changes, so that the warning is caught whenever
    // the lookup runs. No grade has id 9.
    vtest::LogCapture log;
    chosen = 9;
    pump();
    EXPECT_EQ (row->getID(), -1);
    EXPECT_TRUE (log.contains ("<KvalitetaChoicePropertyComponent::getID> WARNING: index not found"));

    // With an empty table the chooser is still created, without items. The held 2 then matches
    // nothing and getID gives -1, as for an unknown grade.
    run ("DELETE FROM kvaliteta");
    juce::Value empty (juce::var (2));
    std::unique_ptr<KvalitetaChoicePropertyComponent> none (KvalitetaChoicePropertyComponent::loadAndCreate (empty, "Kvaliteta"));
    none->refresh();
    EXPECT_EQ (wtest::findChild<juce::ComboBox> (*none)->getNumItems(), 0);
    EXPECT_EQ (none->getID(), -1);
}

TEST_F (GoodsChoosersDb, ModelsOfferedWithTheirUnitsAndWithdrawnOnesNowhere)
{
    // Bordo and Sod name real units. Brez enote points to unit 99, which has no unit row, and must
    // still be offered. Umaknjen is inactive.
    run ("INSERT INTO model(id,oznaka,volumen,enota,active) VALUES (2,'Bordo',0.75,7,1),(3,'Brez enote',2,99,1),"
         "(4,'Umaknjen',1,7,0),(5,'Sod',2.25,8,1)");
    juce::Value chosen (juce::var (5));
    std::unique_ptr<ModelChoicePropertyComponent> row (ModelChoicePropertyComponent::loadAndCreate (chosen, "Steklenica"));
    ASSERT_NE (row, nullptr);
    row->refresh();
    auto* combo = wtest::findChild<juce::ComboBox> (*row);
    ASSERT_NE (combo, nullptr);
    // The placeholder 1 and the withdrawn model are not offered; labels alone, in the table's order.
    EXPECT_EQ (itemTexts (*combo), juce::StringArray ({ "Bordo", "Brez enote", "Sod" }));

    // getIDN returns the whole model with its unit filled in, not just the id: Sod holds 2.25 of
    // unit 8, hl.
    auto m = row->getIDN();
    EXPECT_EQ (m.id, 5);
    EXPECT_EQ (m.volumen.toSql(), "2.2500");
    EXPECT_EQ (m.enota.id, 8);
    EXPECT_EQ (m.enota.oznaka, "hl");
    EXPECT_DOUBLE_EQ (m.enota.SI, 0.1);
    EXPECT_EQ (m.enota.quantity, 66);
    EXPECT_TRUE (m.active);

    combo->setSelectedItemIndex (1, juce::sendNotificationSync);
    EXPECT_EQ ((int) chosen.getValue(), 3);
    m = row->getIDN();
    EXPECT_EQ (m.id, 3);
    EXPECT_EQ (m.enota.id, 99);
    EXPECT_EQ (m.enota.oznaka, "");
    EXPECT_DOUBLE_EQ (m.enota.SI, 0.0);   // its bottle holds 0 l
    // The volume in litres is volume times SI divided by 0.001. For Sod that is 2.25 * 0.1 / 0.001
    // = 225; here it is 2 * 0 / 0.001 = 0.
    EXPECT_DOUBLE_EQ (m.volumen.toDouble() * m.enota.SI / 0.001, 0.0);

    // Both ids exist in the table but not in the chooser: 4 is withdrawn and 1 is the placeholder.
    // A value holding either gives id -1 and an empty label. The capture is new for each id, so
    // the warning of the first cannot satisfy the second.
    for (int held : { 4, 1 })
    {
        vtest::LogCapture log;
        chosen = held;
        pump();
        EXPECT_EQ (row->getIDN().id, -1) << held;
        EXPECT_EQ (row->getIDN().oznaka, "");
        EXPECT_TRUE (log.contains ("<ModelChoicePropertyComponent::getIDN> WARNING: index not found"));
    }

    PregledBazeModel register_ (0);
    juce::StringArray listed;
    // rowAt gives null past the last row, which ends the loop.
    for (int i = 0; auto* r = register_.rowAt (i); ++i)
        listed.add (r->getStringAttribute ("oznaka"));
    EXPECT_EQ (listed, juce::StringArray ({ "Bordo", "Brez enote", "Sod" }));
    EXPECT_EQ (register_.rowAt (1)->getStringAttribute ("enota"), "");
}

namespace
{
// Four models whose labels sort like their ids, so row n of the register is model n + 2. Their
// units are 0, 99, 7 and -1: row 2 alone names a real unit, and the other three show what happens
// to a cell without one.
class UnitCellDb : public GoodsChoosersDb
{
protected:
    void SetUp() override
    {
        GoodsChoosersDb::SetUp();
        run ("INSERT INTO model(id,oznaka,volumen,enota,active) VALUES (2,'A brez',1,0,1),(3,'B izgubljena',1,99,1),"
             "(4,'C bordo',0.75,7,1),(5,'D minus',1,-1,1)");
    }

    // Reads the units back from the database as id:unit pairs, so the tests see what was saved and
    // not what the register holds in memory. The placeholder model 1 is left out. A failed query
    // gives an empty string, which matches no expectation.
    static juce::String storedUnits()
    {
        SQLtoXml q;
        juce::StringArray units;
        if (q.sqlQuery ("SELECT id,enota FROM model WHERE id>1 ORDER BY id") != nullptr)
            for (auto* r : q.getData()->getChildIterator())
                units.add (r->getStringAttribute ("id") + ":" + r->getStringAttribute ("enota"));
        return units.joinIntoString (",");
    }
};
} // namespace

TEST_F (UnitCellDb, ComboListsEveryUnitUnderItsIdPlusOne)
{
    PregledBazeModel models (1);
    EnotaCombo combo (models);
    EXPECT_EQ (combo.getWidth(), 10);
    EXPECT_EQ (combo.getHeight(), 24);
    EXPECT_FALSE (combo.isTextEditable());
    ASSERT_EQ (combo.getNumItems(), 36);
    // JUCE keeps item id 0 for nothing selected, so items carry the unit id plus one: l is unit 7
    // under item 8, and steklenica is unit 32 under item 33.
    EXPECT_EQ (combo.getItemId (6), 8);
    EXPECT_EQ (combo.getItemText (6), "l");
    EXPECT_EQ (combo.getItemId (31), 33);
    EXPECT_EQ (combo.getItemText (31), "steklenica");
}

// Showing a row sets the combo's selection, and that must not be taken for a choice by the user:
// otherwise merely scrolling past a model with a missing unit would overwrite its stored value.
TEST_F (UnitCellDb, RowsNamingNoUnitStayUntouchedThroughTheNextSave)
{
    PregledBazeModel models (1);
    ASSERT_EQ (models.getNumRows(), 4);
    EnotaCombo combo (models);
    for (int row = 0; row < 4; ++row)
    {
        vtest::LogCapture log;
        combo.setRowAndColumn (row, PregledBazeModel::kEnotaColumn);
        // Lets the notification of this binding arrive before the row is checked; without it a
        // late write would go unseen.
        pump();
        EXPECT_TRUE (log.contains ("<EnotaCombo::setRowAndColumn> row:" + juce::String (row) + " column:5"));
        EXPECT_FALSE (SqlitetoXml::isModified (models.rowAt (row))) << row;
    }
    EXPECT_EQ (combo.getSelectedId(), 0);   // the last row names unit -1
    combo.setRowAndColumn (2, PregledBazeModel::kEnotaColumn);
    EXPECT_EQ (combo.getSelectedId(), 8);
    pump();

    // Rebound before the notification of the last binding arrives: nothing is written either.
    combo.setRowAndColumn (0, PregledBazeModel::kEnotaColumn);
    combo.setRowAndColumn (1, PregledBazeModel::kEnotaColumn);
    pump();
    // All rows are checked, since a late notification could write to the row left or to the one
    // newly bound.
    for (int row = 0; row < 4; ++row)
        EXPECT_FALSE (SqlitetoXml::isModified (models.rowAt (row))) << row;

    // Saving must leave 0, 99 and -1 exactly as they were stored, not replace them with a default
    // unit.
    ASSERT_TRUE (models.buttonAction (ButtonCode::saveItem)) << models.lastError;
    EXPECT_EQ (storedUnits(), "2:0,3:99,4:7,5:-1");
}

TEST_F (UnitCellDb, ChoosingAUnitWritesTheRowAndTheSameUnitChangesNothing)
{
    PregledBazeModel models (1);
    EnotaCombo combo (models);
    auto* bordo = models.rowAt (2);
    ASSERT_EQ (bordo->getStringAttribute ("oznaka"), "C bordo");
    combo.setRowAndColumn (2, PregledBazeModel::kEnotaColumn);
    pump();

    // JUCE reports no change when the id is already selected, so the row stays unmodified and is
    // not saved needlessly.
    combo.setSelectedId (8, juce::sendNotificationSync);   // "l" again
    EXPECT_FALSE (SqlitetoXml::isModified (bordo));

    // Item 33 stands for unit 32. The row takes both the id and the label, so the register shows
    // the new unit without reloading.
    combo.setSelectedId (33, juce::sendNotificationSync);
    EXPECT_EQ (bordo->getIntAttribute ("enotaid"), 32);
    EXPECT_EQ (bordo->getStringAttribute ("enota"), "steklenica");
    EXPECT_TRUE (SqlitetoXml::isModified (bordo));

    // A row that names no unit takes a unit the user picks.
    auto* brez = models.rowAt (0);
    combo.setRowAndColumn (0, PregledBazeModel::kEnotaColumn);
    pump();
    combo.setSelectedId (2, juce::sendNotificationSync);
    EXPECT_EQ (brez->getIntAttribute ("enotaid"), 1);
    EXPECT_TRUE (SqlitetoXml::isModified (brez));

    ASSERT_TRUE (models.buttonAction (ButtonCode::saveItem)) << models.lastError;
    // Models 2 and 4 carry the picked units 1 and 32; the two rows nobody touched keep 99 and -1.
    EXPECT_EQ (storedUnits(), "2:1,3:99,4:32,5:-1");
}

// Follows JUCE's rule for table cells: the function is handed the cell's existing component and
// must either return it, bound to the new row, or delete it and return another. No table is
// involved here, so the test itself owns what comes back.
TEST_F (UnitCellDb, CellComponentsAreReusedOrReplaced)
{
    PregledBazeModel models (1);
    // The unit cell: an EnotaCombo is kept, anything else deleted.
    auto* first = refreshEnotaCombo (nullptr, models, 2, 5);
    EXPECT_EQ (refreshEnotaCombo (first, models, 3, 5), first);
    EXPECT_EQ (first->getRow(), 3);
    // A SafePointer turns null when its component is deleted, which is how the test sees that the
    // stranger was really freed.
    juce::Component::SafePointer<juce::Component> stranger (new juce::Label());
    std::unique_ptr<EnotaCombo> replaced (refreshEnotaCombo (stranger.getComponent(), models, 2, 5));
    EXPECT_EQ (stranger.getComponent(), nullptr);
    EXPECT_EQ (replaced->getSelectedId(), 8);
    delete first;

    // The VAT cell of an item row, over the loaded rate list.
    delete DDV::getInstanceWithoutCreating();
    run ("CREATE TABLE vrstica_test (id INTEGER PRIMARY KEY, opis TEXT, ddvid INTEGER, DDV TEXT)");
    // The rate combo also uses the id plus one: rate 3 is item 4 and rate 4 is item 5.
    run ("INSERT INTO vrstica_test (opis, ddvid, DDV) VALUES ('vino', 3, ''), ('voda', 4, '')");
    PregledBaze items ("SELECT id, opis, ddvid, DDV FROM vrstica_test ORDER BY id", true, TableColumnSpec());
    auto* ddv = refreshDDVCombo (nullptr, items, 0, 3);
    EXPECT_EQ (ddv->getSelectedId(), 4);
    EXPECT_EQ (refreshDDVCombo (ddv, items, 1, 3), ddv);
    EXPECT_EQ (ddv->getRow(), 1);
    EXPECT_EQ (ddv->getSelectedId(), 5);
    juce::Component::SafePointer<juce::Component> other (new juce::TextButton());
    std::unique_ptr<DDVCombo> fresh (refreshDDVCombo (other.getComponent(), items, 0, 3));
    EXPECT_EQ (other.getComponent(), nullptr);
    // The old combo is still alive here, so the new one cannot have its address by chance.
    EXPECT_NE (fresh.get(), ddv);
    EXPECT_EQ (fresh->getSelectedId(), 4);
    delete ddv;
    pump();
    // Row 0 was shown by both combos. After the pending notifications have run it must still be
    // unmodified.
    EXPECT_FALSE (SqlitetoXml::isModified (items.rowAt (0)));
    // Drops the shared rate list so it does not outlive this test's database. Without an instance
    // the pointer is null, and deleting it does nothing.
    delete DDV::getInstanceWithoutCreating();
}
