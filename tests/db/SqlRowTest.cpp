// Reading rows as they are stepped: every cell must give the very figure the row tree's text gives
// (a cent decided differently would split a report from its documents), and a read that breaks
// off half-way must be a failure, never a shorter pass.
#include "DbFixture.h"
#include "core/UnitPrice.h"
#include "db/SqlRow.h"

using vindoro::Percent;
using vindoro::Quantity;
using vindoro::SqlRow;
using vindoro::UnitPrice;

namespace
{
class SqlRowReading : public dbtest::DbFixture
{
};

struct Cell
{
    juce::String tree;
    Quantity quantity;
    Percent percent;
    UnitPrice price;
    std::optional<double> key;
};
} // namespace

TEST_F (SqlRowReading, EveryCellReadsAsItsTextInTheRowTree)
{
    // Halves as stored just below or above themselves, signs, exponents, whole numbers, number
    // texts, text that is no number and NULL, in one untyped column so each keeps its class.
    run ("INSERT INTO test_mixed(id,v) VALUES (1,1.005),(2,0.125),(3,-0.125),(4,7),(5,'2.50'),(6,NULL),(7,'abc'),"
         "(8,2.87),(9,1e-5),(10,123456.789012345),(11,7.0),(12,-0.00005),(13,'1e3'),(14,22)");
    SqlitetoXml q;
    auto tree = q.sqlFetch ("SELECT id,v FROM test_mixed ORDER BY id");
    ASSERT_NE (tree, nullptr) << q.lastError;
    std::map<int, Cell> fromTree, stepped;
    for (auto* row : tree->getChildByName ("DATA")->getChildIterator())
    {
        const auto text = row->getStringAttribute ("v");
        fromTree[row->getIntAttribute ("id")] = { text, Quantity::fromColumn (text).value_or (Quantity()),
                                                  Percent::fromColumn (text).value_or (Percent()),
                                                  UnitPrice::fromColumn (text).value_or (UnitPrice()), {} };
    }
    ASSERT_TRUE (q.sqlEachRow ("SELECT id,v FROM test_mixed ORDER BY id", [&] (const SqlRow& row)
    {
        stepped[(int) row.integer (0)] = { row.text (1), row.decimal<Quantity> (1), row.decimal<Percent> (1),
                                           UnitPrice::fromColumn (row.text (1)).value_or (UnitPrice()), row.number (1) };
    })) << q.lastError;

    ASSERT_EQ (stepped.size(), fromTree.size());
    for (const auto& [id, cell] : stepped)
    {
        SCOPED_TRACE ("id " + std::to_string (id) + ", stored " + fromTree[id].tree.toStdString());
        const auto& expected = fromTree[id];
        if (id != 6) // the tree writes a NULL as the first row's kind reads it ("0"); the row leaves it empty
            EXPECT_EQ (cell.tree, expected.tree);
        EXPECT_EQ (cell.quantity.count(), expected.quantity.count());
        EXPECT_EQ (cell.percent.count(), expected.percent.count());
        EXPECT_EQ (cell.price.count(), expected.price.count());
    }
    // A number is the same exactly for the cells whose texts are the same; text and NULL have none.
    EXPECT_EQ (stepped[4].key, stepped[11].key);
    EXPECT_NE (stepped[4].key, stepped[14].key);
    EXPECT_NE (stepped[2].key, stepped[3].key);
    for (int id : { 5, 6, 7, 13 })
        EXPECT_FALSE (stepped[id].key.has_value()) << id;
}

TEST_F (SqlRowReading, AReadThatBreaksOffHalfWayFails)
{
    run ("INSERT INTO test_log(id,besedilo) VALUES (1,'a'),(2,'b'),(3,'c'),(4,'d')");
    SqlitetoXml q;
    int seen = 0;
    // The third row overflows an integer: the library stops there with an error.
    EXPECT_FALSE (q.sqlEachRow ("SELECT CASE WHEN id=3 THEN abs(-9223372036854775807-1) ELSE id END FROM test_log ORDER BY id",
                                [&] (const SqlRow&) { ++seen; }));
    EXPECT_EQ (seen, 2);
    EXPECT_FALSE (q.ok);
    EXPECT_TRUE (q.lastError.contains ("overflow")) << q.lastError;

    EXPECT_FALSE (q.sqlEachRow ("SELECT missing FROM nowhere", [&] (const SqlRow&) { ++seen; }));
    EXPECT_TRUE (q.lastError.contains ("no such")) << q.lastError;
    EXPECT_EQ (seen, 2);
}
