/*
 * Drives the wine engine against a database and compares the stock table zaloga and the movement
 * table pretok with the rows expected. An entry is posted first and the engine is made with its
 * id; a transfer then changes the vessel's stock and adds a movement under that entry, and the
 * reversals work back from those movements and remove them. Volumes reach the engine as exact
 * hundredths of a litre. A refusal is checked by the result, by a database left as it was and, in
 * places, by the text in the log.
 */
#include "operations/OperationsFixture.h"
#include "ledger/WineTransfer.h"

using optest::OperationsFixture;
using vindoro::Litres;

namespace
{
juce::String n (int v) { return juce::String (v); }
} // namespace

class WineTransferTest : public OperationsFixture
{
protected:
    // The rows come as vessel|wine|direction|volume in the order of their ids; printf fixes two
    // decimals so that volumes can be compared as text.
    juce::StringArray movements (int entry) const
    {
        return rows ("SELECT posoda,vino,smer,printf('%.2f',volumen) FROM pretok WHERE glavna=" + n (entry) + " ORDER BY id");
    }
};

TEST_F (WineTransferTest, OneMovementOnTheStock)
{
    struct Case
    {
        const char* name;
        const char* stockBefore;   // SQL values of zaloga(posoda,vino,volumen), or ""
        // Direction 1 is an inflow and 2 an outflow; the engine refuses 3.
        int smer, posoda;
        // A plain double, so that a case can hold more than two decimals, a negative volume or
        // nan.
        double kolicina;
        int vino;
        bool allowZero;
        // The result expected of the conversion to Litres and the transfer taken together.
        bool booked;
        juce::StringArray stockAfter;
        juce::StringArray moved;   // this entry's pretok rows
        // For a refused case an empty text is a check too: the log must then hold no line from
        // transfer.
        const char* logged;        // a fragment of the log, or ""
    };
    // Hundredths decide the outcome: 0.125 is booked as 0.13 and brings 20.50 to 20.63, while
    // 0.004 becomes zero, which adds a movement but no stock row. An outflow removes the stock row
    // only at exactly zero, so 100.02 less 100 keeps a row with 0.02.
    const Case cases[] = {
        { "inflow into an empty vessel in hundredths", "", 1, 5, 100.004, 7, true, true,
          { "5|7|100.00" }, { "5|7|1|100.00" }, "" },
        { "inflow adds to the wine's row", "(5,7,20.5)", 1, 5, 0.125, 7, true, true,
          { "5|7|20.63" }, { "5|7|1|0.13" }, "" },
        { "inflow of another wine makes its own row", "(5,7,20)", 1, 5, 3, 8, true, true,
          { "5|7|20.00", "5|8|3.00" }, { "5|8|1|3.00" }, "" },
        { "outflow of all of it removes the row", "(5,7,100)", 2, 5, 100, 7, true, true,
          {}, { "5|7|2|100.00" }, "" },
        { "outflow leaves the remainder", "(5,7,100.02)", 2, 5, 100, 7, true, true,
          { "5|7|0.02" }, { "5|7|2|100.00" }, "" },
        { "a hundredth left is still wine", "(5,7,10.01)", 2, 5, 10, 7, true, true,
          { "5|7|0.01" }, { "5|7|2|10.00" }, "" },
        { "outflow above the stock is refused", "(5,7,10.01)", 2, 5, 10.02, 7, true, false,
          { "5|7|10.01" }, {}, "ERROR: ni vina 7 v posodi 5 ki bi ga rad odtocil" },
        { "outflow of a wine not in the vessel is refused", "(5,7,10)", 2, 5, 3, 9, true, false,
          { "5|7|10.00" }, {}, "ERROR: vina 9 ni v posodi 5 in ga zelimo tocit ven" },
        { "wrong direction", "(5,7,10)", 3, 5, 3, 7, true, false, { "5|7|10.00" }, {}, "ERROR:wrong direction :3" },
        { "negative volume", "(5,7,10)", 1, 5, -1, 7, true, false, { "5|7|10.00" }, {}, "ERROR:quantity is negative" },
        { "a volume that is no number never reaches the engine", "", 1, 5, std::nan (""), 7, true, false, {}, {}, "" },
        { "zero inflow of a present wine books its row only", "(5,7,10)", 1, 5, 0, 7, true, true,
          { "5|7|10.00" }, { "5|7|1|0.00" }, "" },
        { "zero inflow of a new wine makes no stock row", "", 1, 5, 0.004, 7, true, true,
          {}, { "5|7|1|0.00" }, "" },
        { "zero outflow books its row only", "(5,7,10)", 2, 5, 0, 7, true, true,
          { "5|7|10.00" }, { "5|7|2|0.00" }, "" },
        { "zero refused when zero is not allowed", "(5,7,10)", 2, 5, 0, 7, false, false, { "5|7|10.00" }, {}, "" },
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The cases share one database, so stock left by the case before would change the sums of
        // this one.
        ASSERT_TRUE (exec ("DELETE FROM zaloga; DELETE FROM pretok;"));
        if (juce::String (c.stockBefore).isNotEmpty())
            ASSERT_TRUE (exec ("INSERT INTO zaloga(posoda,vino,volumen) VALUES " + juce::String (c.stockBefore)));
        const int entry = post();
        // Capturing starts after the setup, so only what is logged from here on is searched.
        vtest::LogCapture log;
        WineTransfer engine (entry, &db);
        // Decides whether a volume of zero is booked as a movement or refused; the last case runs
        // with false and expects no movement row.
        engine.allowZero = c.allowZero;
        // The engine takes exact litres: a volume is brought to hundredths before it gets there.
        const auto litres = Litres::fromStoredDouble (c.kolicina);
        // For nan the conversion gives no value, and the && then stops before *litres is read, so
        // the engine is not called at all.
        EXPECT_EQ (litres.has_value() && engine.transfer (c.smer, c.posoda, *litres, c.vino), c.booked);
        EXPECT_EQ (stock(), c.stockAfter);
        EXPECT_EQ (movements (entry), c.moved);
        if (juce::String (c.logged).isNotEmpty())
            EXPECT_TRUE (log.contains (c.logged)) << log.lines().joinIntoString ("\n");
        else if (! c.booked)
            EXPECT_FALSE (log.contains ("<WineTransfer::transfer>"));
    }
}

TEST_F (WineTransferTest, EngineWithoutEntryBooksNothing)
{
    vtest::LogCapture log;
    const auto before = dump();
    // An entry id of 0 means that nothing was posted: the transfer and the reversals must all
    // refuse it and leave the database unchanged.
    WineTransfer engine (0, &db);
    EXPECT_FALSE (engine.transfer (1, 5, Litres::fromStoredDouble (10.0).value(), 7));
    EXPECT_FALSE (engine.reverseInTransfer (5));
    EXPECT_FALSE (engine.reverseOutTransfer (5));
    EXPECT_FALSE (engine.tryReverseOutTransfer (5));
    EXPECT_EQ (dump(), before);
    EXPECT_TRUE (log.contains ("<WineTransfer::transfer> ERROR:glavna id:0"));
    EXPECT_TRUE (log.contains ("<WineTransfer::reverseInTransfer> ERROR:glavna id:0"));
}

TEST_F (WineTransferTest, ExactVolumesBookAsTheyAre)
{
    const int entry = post();
    WineTransfer engine (entry, &db);
    // 1001 hundredths in and 1000 out leave exactly one, so the following outflow of two is
    // refused. No double takes part, so no rounding can blur that limit.
    EXPECT_TRUE (engine.transfer (1, 5, Litres::fromHundredths (1001), 7));
    EXPECT_TRUE (engine.transfer (2, 5, Litres::fromHundredths (1000), 7));
    EXPECT_FALSE (engine.transfer (2, 5, Litres::fromHundredths (2), 7));
    EXPECT_EQ (stock(), juce::StringArray ({ "5|7|0.01" }));
}

TEST_F (WineTransferTest, EngineWithoutQueryObjectMakesOneForEachOperation)
{
    const int entry = post();
    // Without a query object from the caller an operation makes its own and gives it up before it
    // returns, which is why db is null again after the calls below.
    WineTransfer engine (entry);
    EXPECT_TRUE (engine.transfer (1, 5, Litres::fromStoredDouble (10.0).value(), 7));
    EXPECT_EQ (engine.db, nullptr);
    EXPECT_FALSE (engine.ownsDb);
    EXPECT_TRUE (engine.transfer (1, 6, Litres::fromStoredDouble (4.0).value(), 7));
    // This entry has no outflow from vessel 5, so there is nothing to put back, and that counts as
    // success.
    EXPECT_TRUE (engine.tryReverseOutTransfer (5));
    EXPECT_EQ (engine.db, nullptr);
    EXPECT_TRUE (engine.reverseInTransfer (6));
    EXPECT_TRUE (engine.deactivatePosodaArtikel (5));
    EXPECT_EQ (engine.db, nullptr);
    // The 4 litres in vessel 6 were taken back with their inflow; the 10 in vessel 5 stay, since
    // only outflows were reversed there.
    EXPECT_EQ (stock(), juce::StringArray ({ "5|7|10.00" }));

    WineTransfer given (entry, &db);
    EXPECT_TRUE (given.transfer (1, 5, Litres::fromStoredDouble (1.0).value(), 7));
    EXPECT_EQ (given.db, &db);   // a caller's query object stays the caller's
}

TEST_F (WineTransferTest, TakingBackAnInflowTakesAllOfItOrNothing)
{
    ASSERT_TRUE (exec ("INSERT INTO zaloga(posoda,vino,volumen) VALUES (5,7,50),(5,9,1)"));
    const int entry = post();
    WineTransfer engine (entry, &db);
    // After these inflows vessel 5 holds 80 litres of wine 7 and 25 of wine 8, the latter from two
    // movements that the reversal must add up. Wine 10 has a movement of zero and no stock row,
    // which must not stop the reversal.
    ASSERT_TRUE (engine.transfer (1, 5, Litres::fromStoredDouble (30.0).value(), 7));
    ASSERT_TRUE (engine.transfer (1, 5, Litres::fromStoredDouble (20.0).value(), 8));
    ASSERT_TRUE (engine.transfer (1, 5, Litres::fromStoredDouble (5.0).value(), 8));
    ASSERT_TRUE (engine.transfer (1, 5, Litres::fromStoredDouble (0.0).value(), 10));
    ASSERT_TRUE (engine.transfer (1, 6, Litres::fromStoredDouble (4.0).value(), 7));

    // Wine 8 has since dropped below the 25 l this entry brought in.
    const int later = post();
    WineTransfer other (later, &db);
    // One hundredth taken out by another entry leaves 24.99 of the 25.00 litres. That is enough to
    // block the whole reversal, including wine 7, of which there is plenty.
    ASSERT_TRUE (other.transfer (2, 5, Litres::fromStoredDouble (0.01).value(), 8));
    const auto before = dump();
    {
        vtest::LogCapture log;
        EXPECT_FALSE (engine.reverseInTransfer (5));
        EXPECT_EQ (dump(), before);
        EXPECT_TRUE (log.contains ("ERROR: ni vina 8 v posodi 5 ki bi ga rad odtocil.zaloga:2.499000e+01 quantity:2.500000e+01"));
    }

    // With the hundredth back the stock of wine 8 is 25.00 again, and the call refused above now
    // goes through.
    ASSERT_TRUE (other.reverseOutTransfer (5));
    EXPECT_TRUE (engine.reverseInTransfer (5));
    EXPECT_EQ (stock(), juce::StringArray ({ "5|7|50.00", "5|9|1.00", "6|7|4.00" }));
    EXPECT_EQ (movements (entry), juce::StringArray ({ "6|7|1|4.00" }));   // the other vessel's inflow stays
}

TEST_F (WineTransferTest, PuttingBackAnOutflowRefillsTheVessel)
{
    ASSERT_TRUE (exec ("INSERT INTO zaloga(posoda,vino,volumen) VALUES (5,7,40),(5,8,10.5)"));
    const int entry = post();
    WineTransfer engine (entry, &db);
    // Two outflows of one wine, 15 and 25 litres, use up its 40; putting them back has to restore
    // both.
    ASSERT_TRUE (engine.transfer (2, 5, Litres::fromStoredDouble (15.0).value(), 7));
    ASSERT_TRUE (engine.transfer (2, 5, Litres::fromStoredDouble (25.0).value(), 7));
    ASSERT_TRUE (engine.transfer (2, 5, Litres::fromStoredDouble (10.5).value(), 8));
    EXPECT_EQ (stock(), juce::StringArray());   // the vessel is empty: the rows are gone

    ASSERT_TRUE (exec ("INSERT INTO zaloga(posoda,vino,volumen) VALUES (5,8,1)"));   // wine 8 came back meanwhile
    // Wine 7 has no stock row any more and gets a new one with 40 litres, while wine 8 has one
    // again and is raised from 1 to 11.50.
    EXPECT_TRUE (engine.reverseOutTransfer (5));
    EXPECT_EQ (stock(), juce::StringArray ({ "5|7|40.00", "5|8|11.50" }));
    // The movements go together with the reversal; if they stayed, the second call below would add
    // the same wine once more.
    EXPECT_TRUE (movements (entry).isEmpty());
    EXPECT_TRUE (engine.reverseOutTransfer (5));   // nothing left to put back
    EXPECT_EQ (stock(), juce::StringArray ({ "5|7|40.00", "5|8|11.50" }));
}

TEST_F (WineTransferTest, OutflowMayBeTakenBackUntilWineIsAddedAtALaterMoment)
{
    struct Case { const char* name; const char* entryDate; const char* inflowDate; bool allowed; };
    // Only an inflow later than the entry blocks the reversal. A date without a time counts as the
    // start of its day: it equals 00:00:00, comes before 08:00:00 of the same day, and as an
    // inflow lies before an entry made at 10:00:00.
    const Case cases[] = {
        { "no inflow ever", "2017-03-05", nullptr, true },
        { "inflow at the same moment", "2017-03-05", "2017-03-05 00:00:00", true },
        { "inflow the day before", "2017-03-05 10:00:00", "2017-03-04 23:59:59", true },
        { "inflow earlier the same day, by date alone", "2017-03-05 10:00:00", "2017-03-05", true },
        { "inflow later the same day", "2017-03-05", "2017-03-05 08:00:00", false },
        { "inflow the next day", "2017-03-05 10:00:00", "2017-03-06", false },
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ASSERT_TRUE (exec ("DELETE FROM pretok; DELETE FROM zaloga; INSERT INTO zaloga(posoda,vino,volumen) VALUES (6,7,100)"));
        const int entry = post (OperationType::wineTransfer, c.entryDate);
        WineTransfer engine (entry, &db);
        ASSERT_TRUE (engine.transfer (2, 6, Litres::fromStoredDouble (10.0).value(), 7));
        if (c.inflowDate != nullptr)
        {
            // The filling is a separate entry with another wine, 8 instead of 7: what counts is
            // that something was added to the vessel, not that it was the same wine.
            WineTransfer filling (post (OperationType::harvest, c.inflowDate), &db);
            ASSERT_TRUE (filling.transfer (1, 6, Litres::fromStoredDouble (5.0).value(), 8));
        }
        vtest::LogCapture log;
        EXPECT_EQ (engine.tryReverseOutTransfer (6), c.allowed);
        if (! c.allowed)
            EXPECT_TRUE (log.contains ("Vino je bilo dotoceno v posodo 6 status:true dotok:1"));
    }
}

TEST_F (WineTransferTest, FailedMovementRowLeavesTheStockAsItWas)
{
    ASSERT_TRUE (exec ("INSERT INTO zaloga(posoda,vino,volumen) VALUES (5,7,40)"));
    const int entry = post();
    const auto before = dump();
    // The fault lies on the movement table alone, so a stock change could get through by itself;
    // an unchanged dump shows that the two are kept or undone together.
    vtest::FaultInjection faults (file(), { "pretok" });
    faults.failWrite (1);
    WineTransfer engine (entry, &db);
    EXPECT_FALSE (engine.transfer (2, 5, Litres::fromStoredDouble (15.0).value(), 7));
    EXPECT_FALSE (engine.transfer (1, 5, Litres::fromStoredDouble (15.0).value(), 8));
    EXPECT_EQ (dump(), before);
}

TEST_F (WineTransferTest, BulkWineArticleOfTheVesselIsWithdrawn)
{
    WineTransfer engine (post(), &db);
    EXPECT_TRUE (engine.deactivatePosodaArtikel (5));
    // The article that belongs to vessel 5 here is 14: its row is kept with active 0 instead of
    // being deleted, and article 15 must stay active.
    EXPECT_EQ (rows ("SELECT id,active FROM artikel WHERE id IN (14,15) ORDER BY id"), juce::StringArray ({ "14|0", "15|1" }));
}

TEST_F (WineTransferTest, WineTablesAreRegisteredInOrder)
{
    WineTransfer::addTables (&db);
    // The comparison includes the order and the aliases, so a table added or moved in addTables
    // has to be changed here as well.
    const juce::StringArray expected { "zaloga", "zaloga AS z1", "zaloga AS z2", "zaloga AS z3", "vino", "vino AS v1", "vino AS v2",
                                       "vino AS v3", "sorta", "sorta AS s1", "sorta AS s2", "pretok", "artikel", "posoda", "glavna",
                                       "tipizacija", "prenosposode", "kvaliteta", "kalo" };
    EXPECT_EQ (db.getTables(), expected);
    WineTransfer engine (1, &db);
}
