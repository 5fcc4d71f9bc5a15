// The article stock of a past day replayed from the present storage entries on a real database:
// the day's bounds, entries that emptied, withdrew or live in other warehouses, the consignment
// owner's name, bottle litres, the row limit and failing queries; then random bookings checked
// against the stock summed forward from the first movement.
#include "warehouse/StockFixture.h"

#include "db/DbTransaction.h"

#include <map>
#include <optional>

using stocktest::kBox;
using stocktest::kService;
using stocktest::kWine;

namespace
{
// One goods movement in the argument order of book(), so a table row reads time, smer, warehouse,
// count, article. The count is positive in both directions; smer 1 brings goods in and smer 2
// takes them out.
struct Booking
{
    const char* when;
    int smer, warehouse, count, article;
};
} // namespace

class ZalogaArtiklovTest : public stocktest::StockFixture
{
protected:
    // Lets one test run several sets of bookings on the same database. The journal row with id 1
    // stays, and so do warehouses, batches and articles, so whatever a withdrawal did to an
    // article's active flag is not reset here. The return type is void because ASSERT_TRUE can
    // leave only a void function.
    void clearBookings()
    {
        ASSERT_TRUE (exec ("DELETE FROM prenos; DELETE FROM hramba; DELETE FROM glavna WHERE id>1;"));
    }
};

TEST_F (ZalogaArtiklovTest, StockAtTheEndOfTheChosenDay)
{
    // The first six fields of a rowsOf() line for the wine in warehouse 1. The empty field between
    // the two bars is the owner, since this warehouse has no consignment partner. A case appends
    // the litres and pieces.
    const juce::String wine = "Frankinja|Glavno||2021-A1|Bordo|Kakovostno|";
    struct Case
    {
        const char* name;
        std::vector<Booking> bookings;
        int withdrawn;   // the article whose entry in warehouse 1 is withdrawn after the bookings, or 0
        // Passed on to reloadAt(); -1 asks for the stock of every warehouse.
        int warehouse;
        juce::StringArray expected;
        // A text the reload must log, or "" where the case makes no demand on the log.
        const char* logged;
    };
    // The chosen day is 2024-03-10 throughout, and the expected pieces are the present count with
    // later movements undone. In the first case 12 - 2 - 3 leaves 7 today; undoing the 3 taken at
    // midnight gives 10, and 10 x 0.75 l is 7.50. In the second, 7 + 3 - 10 gives 0, so the row
    // drops out. The owner's name keeps "Vinska klet " (12 characters) and "Konsigna" (8),
    // followed by the dots.
    const Case cases[] = {
        { "a movement at 23:59:59 of the day counts, one at 00:00:00 of the next is undone",
          { { "2024-03-05 10:00:00", 1, 1, 12, kWine }, { "2024-03-10 23:59:59", 2, 1, 2, kWine }, { "2024-03-11 00:00:00", 2, 1, 3, kWine } },
          0, -1, { wine + "7.50|10" }, "" },
        { "received and partly sold after the day: empty on the day, so left out",
          { { "2024-03-11 08:00:00", 1, 1, 10, kBox }, { "2024-03-12 08:00:00", 2, 1, 3, kBox } },
          0, -1, {}, " je prazen stevilo:0" },
        { "emptied and withdrawn since: back with its present names",
          { { "2024-03-05 10:00:00", 1, 1, 4, kWine }, { "2024-03-11 09:00:00", 2, 1, 4, kWine } },
          kWine, -1, { wine + "3.00|4" }, "" },
        { "other goods carry no batch, bottle, grade or litres",
          { { "2024-03-05 10:00:00", 1, 1, 5, kBox }, { "2024-03-11 09:00:00", 1, 1, 2, kBox } },
          0, -1, { "Karton|Glavno|||||0.00|5" }, "" },
        { "12 bottles of 0.75 l are 9 l",
          { { "2024-03-01 10:00:00", 1, 1, 12, kWine } }, 0, -1, { wine + "9.00|12" }, "" },
        { "a consignment owner's name: line feed a blank, cut to 20 characters",
          { { "2024-03-01 10:00:00", 1, 3, 2, kBox } }, 0, -1, { "Karton|Tuje blago|Vinska klet Konsigna...||||0.00|2" }, "" },
        { "a kind-1 article never shows, whatever moved after the day",
          { { "2024-03-05 10:00:00", 1, 1, 5, kService }, { "2024-03-11 09:00:00", 2, 1, 2, kService } }, 0, -1, {}, "" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        clearBookings();
        for (const auto& b : c.bookings)
            ASSERT_TRUE (book (b.when, b.smer, b.warehouse, b.count, b.article)) << b.when;
        // Has to follow the bookings, because withdraw() looks up the entry that they created.
        if (c.withdrawn != 0)
            ASSERT_TRUE (withdraw (1, c.withdrawn));
        // Set up after the bookings, so that the text looked for comes from the reload and not
        // from the movement engine.
        vtest::LogCapture log;
        ZalogaArtiklov stock (&db);
        ASSERT_TRUE (reloadAt (stock, "2024-03-10", c.warehouse));
        EXPECT_EQ (rowsOf (stock.getStock()), c.expected);
        if (juce::String (c.logged).isNotEmpty())
            EXPECT_TRUE (log.contains (c.logged)) << log.lines().joinIntoString ("\n");
    }
}

TEST_F (ZalogaArtiklovTest, OneWarehouseKeepsOnlyItsRowsIncludingRowsMadeFromMovements)
{
    ASSERT_TRUE (book ("2024-03-05 10:00:00", 1, 1, 6, kWine));
    ASSERT_TRUE (book ("2024-03-05 10:00:00", 1, 2, 3, kWine));
    ASSERT_TRUE (book ("2024-03-11 10:00:00", 2, 2, 3, kWine));
    ASSERT_TRUE (book ("2024-03-11 10:00:00", 2, 1, 6, kWine));
    // With both entries withdrawn there is no active entry left to start from. The 6 and 3 bottles
    // can come back only through the outflows of 11 March, which also have to carry the warehouse
    // for the filter to work.
    ASSERT_TRUE (withdraw (1, kWine));   // both emptied and withdrawn, the article too: rows from movements only
    ASSERT_TRUE (withdraw (2, kWine));
    // Makes sure that the precondition holds: the article itself is inactive by now, and its rows
    // are still expected below.
    ASSERT_EQ (value ("SELECT active FROM artikel WHERE id=" + juce::String (kWine)), "0");

    // The same object serves all three reloads, so rows or a title left over from the previous
    // warehouse would show up in the next check.
    ZalogaArtiklov stock (&db);
    ASSERT_TRUE (reloadAt (stock, "2024-03-10", 2));
    EXPECT_EQ (rowsOf (stock.getStock()), juce::StringArray ({ "Frankinja|Trgovina||2021-A1|Bordo|Kakovostno|2.25|3" }));
    EXPECT_TRUE (stock.getNaslov().contains ("\"Trgovina\""));
    // The start date was given with " 23:59:59"; the title ends with the bare day.
    EXPECT_TRUE (stock.getNaslov().endsWith ("2024-03-10"));

    ASSERT_TRUE (reloadAt (stock, "2024-03-10", 1));
    EXPECT_EQ (rowsOf (stock.getStock()), juce::StringArray ({ "Frankinja|Glavno||2021-A1|Bordo|Kakovostno|4.50|6" }));

    ASSERT_TRUE (reloadAt (stock, "2024-03-10", -1));
    EXPECT_EQ (rowsOf (stock.getStock()).size(), 2);
    // Without a chosen warehouse the title is made of the two translated texts and the day, with
    // no quoted name in between.
    EXPECT_EQ (stock.getNaslov(), TRANS ("porocilozalogartiklov_naslov_porocila") + TRANS ("Porocilo_dne") + "2024-03-10");
    // Both warehouses together: 3 x 0.75 = 2.25 and 6 x 0.75 = 4.50.
    EXPECT_DOUBLE_EQ (stock.getTotalVolume(), 6.75);
}

TEST_F (ZalogaArtiklovTest, EntryEmptyOnTheDayIsLoggedByItsId)
{
    ASSERT_TRUE (book ("2024-03-11 08:00:00", 1, 2, 10, kBox));
    ASSERT_TRUE (book ("2024-03-12 08:00:00", 2, 2, 3, kBox));
    // The entry holds 10 - 3 = 7 pieces today. Undoing both movements gives 7 + 3 - 10 = 0, which
    // is the count the log line must name.
    ASSERT_EQ (value ("SELECT stevilo FROM hramba WHERE id=" + juce::String (entryOf (2, kBox))).getIntValue(), 7);
    vtest::LogCapture log;
    ZalogaArtiklov stock (&db);
    ASSERT_TRUE (reloadAt (stock, "2024-03-10", -1));
    // A stock without rows is still a result: getStock() can be dereferenced here, unlike after a
    // failed query, where it is null.
    EXPECT_EQ (stock.getStock()->getNumRows(), 0);
    EXPECT_TRUE (log.contains ("hid:" + juce::String (entryOf (2, kBox)) + " je prazen stevilo:0"))
        << log.lines().joinIntoString ("\n");
}

TEST_F (ZalogaArtiklovTest, SecondReloadWithoutClearingRepeatsTheConditionsAndTheRows)
{
    ASSERT_TRUE (book ("2024-03-05 10:00:00", 1, 1, 12, kWine));
    ASSERT_TRUE (book ("2024-03-05 10:00:00", 1, 2, 4, kBox));
    ASSERT_TRUE (book ("2024-03-12 10:00:00", 2, 1, 5, kWine));
    ZalogaArtiklov stock (&db);
    ASSERT_TRUE (reloadAt (stock, "2024-03-10", -1));
    const auto first = rowsOf (stock.getStock());
    EXPECT_EQ (first.size(), 2);

    vtest::LogCapture log;
    // Called directly, because reloadAt() would clear the conditions first. Each reload adds its
    // own conditions to those already there, so the text checked below holds them twice; joined by
    // AND, the repetition leaves the rows as they were.
    ASSERT_TRUE (stock.reloadPregled());
    EXPECT_EQ (rowsOf (stock.getStock()), first);
    EXPECT_TRUE (log.contains ("h.active > 0 AND a.tip IN (2,3) AND h.active > 0 AND a.tip IN (2,3)"));
}

TEST_F (ZalogaArtiklovTest, RowLimitCutsTheRowsShownNotTheReplay)
{
    // The wine stands at 12 - 2 - 3 = 7 today and at 12 on the chosen day. Two later movements are
    // needed to undo it, so a limit that also cut the movements read would give a wrong count.
    ASSERT_TRUE (book ("2024-03-05 10:00:00", 1, 1, 12, kWine));
    ASSERT_TRUE (book ("2024-03-05 10:00:00", 1, 1, 5, kBox));
    ASSERT_TRUE (book ("2024-03-11 10:00:00", 2, 1, 2, kWine));
    ASSERT_TRUE (book ("2024-03-12 10:00:00", 2, 1, 3, kWine));
    ASSERT_TRUE (book ("2024-03-12 11:00:00", 1, 2, 8, kBox));   // a row of its own after the day, never shown

    ZalogaArtiklov stock (&db);
    ASSERT_TRUE (reloadAt (stock, "2024-03-10", -1));
    const auto all = rowsOf (stock.getStock());
    ASSERT_EQ (all.size(), 2);
    // With a limit of 1 the first row must be the same as without a limit. Its ending "|12" shows
    // that both later outflows were undone although one row is shown.
    ASSERT_TRUE (reloadAt (stock, "2024-03-10", -1, 1));
    EXPECT_EQ (rowsOf (stock.getStock()), juce::StringArray (all[0]));
    EXPECT_TRUE (all[0].endsWith ("|12"));
    // Zero means no rows at all, as opposed to -1, which means no limit.
    ASSERT_TRUE (reloadAt (stock, "2024-03-10", -1, 0));
    EXPECT_EQ (rowsOf (stock.getStock()), juce::StringArray());
}

TEST_F (ZalogaArtiklovTest, FailedQueriesKeepNoResult)
{
    ASSERT_TRUE (book ("2024-03-05 10:00:00", 1, 1, 12, kWine));
    ZalogaArtiklov stock (&db);
    // A successful reload comes first, so that the null pointer after the failure proves the
    // earlier result was dropped and not merely that none was ever made.
    ASSERT_TRUE (reloadAt (stock, "2024-03-10", -1));
    ASSERT_NE (stock.getStock(), nullptr);

    // With the table renamed, the query for the movements fails while the storage entries can
    // still be read.
    ASSERT_TRUE (exec ("ALTER TABLE prenos RENAME TO prenos_stari"));
    vtest::LogCapture log;
    EXPECT_FALSE (reloadAt (stock, "2024-03-10", -1));
    EXPECT_EQ (stock.getStock(), nullptr);
    EXPECT_TRUE (log.contains (ZalogaArtiklov::kMovementsFailed));
    // Asking for the total without a result gives 0 and logs kNoResult, which the next check
    // relies on.
    EXPECT_EQ (stock.getTotalVolume(), 0.0);
    EXPECT_TRUE (log.contains (ZalogaArtiklov::kNoResult));

    // The movements read, the stock not (a condition naming no column): no result either.
    ASSERT_TRUE (exec ("ALTER TABLE prenos_stari RENAME TO prenos"));
    ASSERT_TRUE (reloadAt (stock, "2024-03-10", -1));
    ASSERT_NE (stock.getStock(), nullptr);
    // The message about the movements from the first failure would otherwise still be in the log
    // and spoil the last check of this part.
    log.clear();
    stock.clearConditions();
    // Added after clearConditions() and followed by a direct reloadPregled(), since reloadAt()
    // would remove the condition again. The limit and day set by the previous reloadAt() are not
    // given anew.
    stock.addCondition ("h.nothing > 0");
    EXPECT_FALSE (stock.reloadPregled());
    EXPECT_EQ (stock.getStock(), nullptr);
    EXPECT_TRUE (log.contains (ZalogaArtiklov::kStockFailed));
    EXPECT_FALSE (log.contains (ZalogaArtiklov::kMovementsFailed));

    // A null connection must end in a false return and a logged message.
    ZalogaArtiklov withoutDatabase (nullptr);
    EXPECT_FALSE (reloadAt (withoutDatabase, "2024-03-10", -1));
    EXPECT_TRUE (log.contains (ZalogaArtiklov::kNoDatabase));
}

TEST_F (ZalogaArtiklovTest, DirectUsersAddAndFindEntries)
{
    ASSERT_TRUE (book ("2024-03-05 10:00:00", 1, 1, 12, kWine));
    ZalogaArtiklov stock (&db);
    // Entries are added to the current result, so before the first reload there is nothing to add
    // to and the call returns null.
    EXPECT_EQ (stock.addHramba (99, 3), nullptr);   // no result yet
    ASSERT_TRUE (reloadAt (stock, "2024-03-10", -1));
    const int hid = entryOf (1, kWine);
    ASSERT_NE (stock.findHramba (hid), nullptr);
    EXPECT_EQ (stock.findHramba (hid)->getDoubleAttribute ("stevilo"), 12.0);
    auto* added = stock.addHramba (99, 3);
    ASSERT_NE (added, nullptr);
    EXPECT_EQ (stock.getStock()->getNumRows(), 2);
    // The search must give back the very element that addHramba() returned, so a caller may keep
    // filling it through either pointer.
    EXPECT_EQ (stock.findHramba (99), added);
    EXPECT_EQ (stock.findHramba (98), nullptr);
    // Still 12 x 0.75 = 9.0: the added entry has been given no litres and must not change the
    // total.
    EXPECT_DOUBLE_EQ (stock.getTotalVolume(), 9.0);
}

// The answer leans towards inactive: an article marked so, an id that does not exist and a query
// that fails all give true. A null database pointer does not count as a failure, and the active
// wine is still reported as active.
TEST_F (ZalogaArtiklovTest, ArticleInactiveUnlessReadAsActive)
{
    ASSERT_TRUE (exec ("UPDATE artikel SET active=0 WHERE id=21"));
    EXPECT_FALSE (isArtikelInactive (kWine, &db));
    EXPECT_FALSE (isArtikelInactive (kWine, nullptr));
    EXPECT_TRUE (isArtikelInactive (kBox, &db));
    EXPECT_TRUE (isArtikelInactive (4711, &db));
    ASSERT_TRUE (exec ("ALTER TABLE artikel RENAME TO artikel_stari"));
    EXPECT_TRUE (isArtikelInactive (kWine, &db));
}

// Random inflows and outflows (never below zero) of several entries in two warehouses, some
// emptied and withdrawn: for every day and warehouse choice the replayed stock is the stock summed
// forward from the first movement to the end of that day.
TEST_F (ZalogaArtiklovTest, ReplayedStockEqualsStockSummedForward)
{
    // The fixed seed makes each run produce the same sequences, so a sequence number printed by a
    // failure can be reproduced.
    juce::Random random (20240310);
    const int articles[] = { kWine, kBox, stocktest::kOtherWine };
    vtest::LogCapture quiet;   // thousands of query texts stay out of the test's output
    for (int sequence = 0; sequence < 150; ++sequence)
    {
        // Drops the texts of the previous sequence, so the capture does not grow over all 150.
        quiet.clear();
        // One transaction per sequence: the bookings become savepoints, and the file is written once.
        std::optional<DbTransaction> sequenceBookings (std::in_place);
        // Runs through db, the connection used by the bookings, so that it belongs to the same
        // transaction.
        ASSERT_TRUE (db.sqlQueryNA ("DELETE FROM prenos")) << db.lastError;
        ASSERT_TRUE (db.sqlQueryNA ("DELETE FROM hramba"));
        ASSERT_TRUE (db.sqlQueryNA ("DELETE FROM glavna WHERE id>1"));
        // The delta is signed, positive for goods coming in, so the expected stock is a plain sum
        // of deltas.
        struct Move { juce::String when; int warehouse, article, delta; };
        std::vector<Move> moves;
        // Pieces held after the moves drawn so far, by warehouse and article. It decides how much
        // an outflow may take and, at the end, which entries are empty.
        std::map<std::pair<int, int>, int> now;
        // Times first, in order, so that an outflow never takes more than the entry holds then.
        juce::StringArray times;
        // Gives 4 to 17 times, spread over 1 to 8 January. The day loop below has to reach as far
        // as the last of these days.
        for (int i = 4 + random.nextInt (14); --i >= 0;)
            times.add (juce::String::formatted ("2024-01-%02d %02d:%02d:%02d", 1 + random.nextInt (8), random.nextInt (24),
                                                random.nextInt (60), random.nextInt (60)));
        // The parts are padded to a fixed width, so sorting the texts puts them in order of time.
        times.sort (false);
        for (const auto& when : times)
        {
            const int warehouse = 1 + random.nextInt (2);
            const int article = articles[random.nextInt (3)];
            // A pair met for the first time starts at 0, which makes its first move an inflow. The
            // reference stays bound to the map's value, so adding to held below updates the map.
            auto& held = now[{ warehouse, article }];
            const bool out = held > 0 && random.nextBool();
            // An outflow takes between 1 piece and everything held; with 5 held it is 1 to 5.
            // Entries can therefore run empty and be filled again later.
            const int pieces = out ? 1 + random.nextInt (held) : 1 + random.nextInt (20);
            moves.push_back ({ when, warehouse, article, out ? -pieces : pieces });
            held += out ? -pieces : pieces;
        }
        for (const auto& m : moves)
            ASSERT_TRUE (book (m.when, m.delta > 0 ? 1 : 2, m.warehouse, std::abs (m.delta), m.article));
        // Withdraws about half of the entries that ended empty, so the replay meets both empty
        // entries that are still active and withdrawn ones.
        for (const auto& [key, held] : now)
            if (held == 0 && random.nextBool())
                ASSERT_TRUE (withdraw (key.first, key.second));
        ASSERT_TRUE (sequenceBookings->commit());
        sequenceBookings.reset();

        // The ids are looked up after the commit, because entryOf() does not read through the
        // booking's connection as withdraw() does. Withdrawn entries are found as well, since the
        // lookup does not ask for active ones.
        std::map<std::pair<int, int>, int> entries;
        for (const auto& [key, held] : now)
            entries[key] = entryOf (key.first, key.second);

        ZalogaArtiklov stock (&db);
        for (int day = 0; day <= 8; ++day)
        {
            const auto date = juce::String::formatted ("2024-01-%02d", day == 0 ? 1 : day);
            // Day 0 stands for the day before the first possible movement, when every stock must
            // be empty; the date built for it above is not used.
            const auto end = day == 0 ? juce::String ("2023-12-31") : date;
            for (int warehouse : { -1, 1, 2 })
            {
                std::map<int, int> expected;   // entry -> pieces
                // Times compare as texts here too, so a movement at 23:59:59 of the day is still
                // included, just as in the reload.
                for (const auto& m : moves)
                    if (m.when <= end + " 23:59:59" && (warehouse < 0 || m.warehouse == warehouse))
                        expected[entries[{ m.warehouse, m.article }]] += m.delta;
                // The reload leaves out entries that were empty on the day, so sums of 0 must go
                // before the two maps are compared.
                std::erase_if (expected, [] (const auto& e) { return e.second == 0; });

                ASSERT_TRUE (reloadAt (stock, end, warehouse));
                std::map<int, int> got;
                for (auto* row : stock.getStock()->getData()->getChildWithTagNameIterator ("ITEM"))
                {
                    const int pieces = (int) row->getDoubleAttribute ("stevilo");
                    // Adds up instead of assigning, so an entry listed twice would show as a wrong
                    // count.
                    got[row->getIntAttribute ("hid")] += pieces;
                    const bool wine = row->getIntAttribute ("aid") != kBox;
                    // Compared as text, to check the two decimals too: 10 bottles are 10 x 75 =
                    // 750 hundredths, "7.50".
                    EXPECT_EQ (row->getStringAttribute ("volumen"),
                               wine ? vindoro::Litres::fromHundredths (pieces * 75).toSql() : juce::String ("0.00"));
                }
                ASSERT_EQ (got, expected) << "sequence " << sequence << " day " << end << " warehouse " << warehouse;
            }
        }
    }
}

// A fortnight of one bottled wine and one other article worked out by hand: received, sold, a
// return, a correction at the count, a move to the shop; the boxes sold out and withdrawn. The
// stock at the end of each day is what came in less what went out by then.
TEST_F (ZalogaArtiklovTest, StockOfSeveralDaysAsWorkedOutByHand)
{
    const std::vector<Booking> bookings = {
        { "2024-05-01 10:00:00", 1, 1, 60, kWine },   // received
        { "2024-05-02 10:00:00", 1, 2, 100, kBox },   // received in the shop
        { "2024-05-03 10:00:00", 2, 1, 18, kWine },   // sold
        { "2024-05-04 10:00:00", 1, 1, 2, kWine },    // returned by a buyer
        { "2024-05-05 10:00:00", 2, 2, 100, kBox },   // sold out
        { "2024-05-06 10:00:00", 2, 1, 1, kWine },    // one bottle short at the count
        { "2024-05-07 10:00:00", 2, 1, 10, kWine },   // moved to the shop
        { "2024-05-07 10:00:00", 1, 2, 10, kWine },
    };
    for (const auto& b : bookings)
        ASSERT_TRUE (book (b.when, b.smer, b.warehouse, b.count, b.article)) << b.when;
    // The boxes are gone from the present stock, so their rows for 2 to 4 May depend on undoing
    // the sale of 5 May.
    ASSERT_TRUE (withdraw (2, kBox));

    const juce::String main = "Frankinja|Glavno||2021-A1|Bordo|Kakovostno|";
    const juce::String shop = "Frankinja|Trgovina||2021-A1|Bordo|Kakovostno|";
    const juce::String boxes = "Karton|Trgovina|||||0.00|100";
    struct Case
    {
        const char* day;
        int warehouse;
        juce::StringArray expected;
    };
    // Forward, the wine in the main warehouse goes 60, 42, 44, 44, 43, 33. The replay goes the
    // other way: for 4 May it starts at 33 and adds back the 10 moved and the 1 missing, giving 44
    // bottles or 33.00 l. The move on 7 May leaves the sum of both warehouses at 43.
    const Case cases[] = {
        { "2024-04-30", -1, {} },
        { "2024-05-01", -1, { main + "45.00|60" } },
        { "2024-05-02", -1, { main + "45.00|60", boxes } },
        { "2024-05-03", -1, { main + "31.50|42", boxes } },
        { "2024-05-04", -1, { main + "33.00|44", boxes } },
        { "2024-05-04", 2, { boxes } },
        { "2024-05-05", -1, { main + "33.00|44" } },
        { "2024-05-06", -1, { main + "32.25|43" } },
        { "2024-05-07", -1, { main + "24.75|33", shop + "7.50|10" } },
        { "2024-05-07", 1, { main + "24.75|33" } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.day) + " warehouse " + juce::String (c.warehouse));
        ZalogaArtiklov stock (&db);
        ASSERT_TRUE (reloadAt (stock, c.day, c.warehouse));
        EXPECT_EQ (rowsOf (stock.getStock()), c.expected);
    }
}

// A caller that needs every goods movement after the day hears them all, of every kind (or of the
// kinds not counted only up to a bound), each with its own id and whether the stock counts it; the
// stock is the one counted without a listener.
TEST_F (ZalogaArtiklovTest, AListenerHearsEveryKindAndTheStockCountsItsOwn)
{
    clearBookings();
    ASSERT_TRUE (book ("2024-05-01 10:00:00", 1, 1, 60, kWine));
    ASSERT_TRUE (book ("2024-05-02 10:00:00", 1, 1, 10, kBox));
    ASSERT_TRUE (book ("2024-05-03 10:00:00", 2, 1, 18, kWine));
    ASSERT_TRUE (book ("2024-05-03 11:00:00", 2, 1, 4, kBox));
    ZalogaArtiklov plain (&db);
    // Leaves the boxes out of the stock, so their movements are the ones a listener must hear
    // marked as not counted.
    plain.countOnlyBottledWine();
    ASSERT_TRUE (reloadAt (plain, "2024-05-01", -1));

    ZalogaArtiklov heard (&db);
    heard.countOnlyBottledWine();
    juce::StringArray movements;
    // The callback keeps a reference to the array, which therefore has to outlive every reload
    // made with it. The quantity comes without a sign; the direction is in smer.
    heard.observeMovementsAfter ([&movements] (const ZalogaArtiklov::MovementAfter& m) {
        movements.add (juce::String (m.id) + "|" + juce::String (m.hramba) + "|" + juce::String (m.smer) + "|" + juce::String (m.kolicina, 0)
                       + "|" + (m.counted ? "counted" : "other"));
    });
    ASSERT_TRUE (reloadAt (heard, "2024-05-01", -1));
    EXPECT_EQ (rowsOf (heard.getStock()), rowsOf (plain.getStock()));
    EXPECT_EQ (rowsOf (heard.getStock()), juce::StringArray ({ "Frankinja|Glavno||2021-A1|Bordo|Kakovostno|45.00|60" }));

    const auto box = juce::String (entryOf (1, kBox)), wine = juce::String (entryOf (1, kWine));
    // Finds a movement by the time of its journal entry, which works because no two bookings of
    // this test share a time.
    const auto idOf = [this] (const char* when) {
        return value (juce::String ("SELECT p.id FROM prenos AS p JOIN glavna AS g ON g.id=p.glavna WHERE g.datum='") + when + "'");
    };
    // In order of time. The inflow of 1 May is missing because it lies within the chosen day and
    // is not undone.
    juce::StringArray expected;
    expected.add (idOf ("2024-05-02 10:00:00") + "|" + box + "|1|10|other");
    expected.add (idOf ("2024-05-03 10:00:00") + "|" + wine + "|2|18|counted");
    expected.add (idOf ("2024-05-03 11:00:00") + "|" + box + "|2|4|other");
    EXPECT_EQ (movements, expected);

    // Bounded: the other kinds only before the bound, the counted ones all the same.
    movements.clear();
    // Replaces the first listener: if that one were still called, its longer texts would appear
    // among the movements. The box movement at 11:00 on 3 May lies past the bound and is dropped,
    // while the wine at 10:00, also past it, is still heard because the stock needs it.
    heard.observeMovementsAfter (
        [&movements] (const ZalogaArtiklov::MovementAfter& m) { movements.add (juce::String (m.id) + "|" + (m.counted ? "counted" : "other")); },
        "2024-05-03 00:00:00");
    ASSERT_TRUE (reloadAt (heard, "2024-05-01", -1));
    EXPECT_EQ (rowsOf (heard.getStock()), rowsOf (plain.getStock()));
    expected.clear();
    expected.add (idOf ("2024-05-02 10:00:00") + "|other");
    expected.add (idOf ("2024-05-03 10:00:00") + "|counted");
    EXPECT_EQ (movements, expected);
}
