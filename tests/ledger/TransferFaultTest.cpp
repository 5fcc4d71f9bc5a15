// Every write of every engine operation made to fail in turn: the database afterwards equals the
// one before, and the operation says it failed.
#include "db/DbTransaction.h"
#include "ledger/ItemTransfer.h"
#include "operations/OperationsFixture.h"
#include "ledger/WineTransfer.h"

#include <functional>

using optest::OperationsFixture;

// Adds to the fixture a loop that repeats one operation with the fault moved on by one write each
// time, until the fault lies beyond the operation's last write.
class TransferFaultTest : public OperationsFixture
{
protected:
    /** Fails the 1st, 2nd, ... write of `operation` until it gets through; returns how many failed. */
    int failEveryWrite (const std::function<bool()>& operation, const juce::StringArray& tables = optest::movementTables())
    {
        // Taken once, before the first attempt: a failed attempt must bring the database back to
        // this state, which is also what lets the next attempt start from the same point.
        const auto before = dump();
        vtest::FaultInjection faults (file(), tables);
        // The limit ends the loop when the operation keeps failing for some reason other than the
        // injected fault.
        for (int n = 1; n < 100; ++n)
        {
            // An operation with two writes fails at n = 1 and n = 2 and gets through at n = 3, so
            // the result is 3 - 1 = 2.
            faults.failWrite (n);
            const bool ok = operation();
            faults.failWrite (0);
            // The attempt that gets through stays booked, so the caller's next operation works on
            // its result.
            if (ok)
                return n - 1;
            EXPECT_EQ (dump(), before) << "write " << n << " failed";
        }
        ADD_FAILURE() << "the operation never got through";
        return -1;
    }
};

TEST_F (TransferFaultTest, WineOperations)
{
    ASSERT_TRUE (exec ("INSERT INTO zaloga(posoda,vino,volumen) VALUES (5,7,40),(5,8,10),(6,7,5)"));
    const int entry = post();
    WineTransfer engine (entry, &db);

    // The number in writes is a lower bound: a booking changes the stock and adds a movement row,
    // which makes at least two writes that can fail.
    struct Case { const char* name; std::function<bool()> operation; int writes; };
    // The order matters, as the cases build on each other: the reversals at the end need the
    // movements that the transfers before them left under the same entry.
    const Case cases[] = {
        { "inflow of a new wine", [&] { return engine.transfer (1, 6, vindoro::Litres::fromStoredDouble (3.0).value(), 9); }, 2 },
        { "inflow of a present wine", [&] { return engine.transfer (1, 5, vindoro::Litres::fromStoredDouble (3.0).value(), 7); }, 2 },
        { "outflow of part", [&] { return engine.transfer (2, 5, vindoro::Litres::fromStoredDouble (3.0).value(), 8); }, 2 },
        { "outflow of all", [&] { return engine.transfer (2, 6, vindoro::Litres::fromStoredDouble (5.0).value(), 7); }, 2 },
        { "taking back the inflows", [&] { return engine.reverseInTransfer (5); }, 2 },
        { "putting back the outflows", [&] { return engine.reverseOutTransfer (6); }, 2 },
        { "putting back into rows still there", [&] { return engine.reverseOutTransfer (5); }, 2 },
    };
    for (auto& c : cases)
        EXPECT_GE (failEveryWrite (c.operation), c.writes) << c.name;

    // Vessel 5 is back at 40 and 10 litres and wine 7 in vessel 6 at 5; the 3 litres of wine 9
    // remain because only the inflows of vessel 5 were taken back.
    EXPECT_EQ (stock(), juce::StringArray ({ "5|7|40.00", "5|8|10.00", "6|7|5.00", "6|9|3.00" }));
}

TEST_F (TransferFaultTest, GoodsOperations)
{
    ASSERT_TRUE (exec ("INSERT INTO hramba(id,skladisce,artikel,stevilo) VALUES (1,1,12,10),(2,1,13,4)"));
    const int entry = post (OperationType::goodsMove);
    ItemTransfer engine (entry, &db);

    struct Case { const char* name; std::function<bool()> operation; int writes; };
    // An article without a row in hramba needs one write more than one that has it, hence 3
    // against 2. The last case returns an id instead of a bool, so a result below 1 is taken as
    // the failure.
    const Case cases[] = {
        { "inflow of an article new to the warehouse", [&] { return engine.transfer (1, 1, 6, 11, 0); }, 3 },
        { "inflow", [&] { return engine.transfer (1, 1, 2, 12, 0); }, 2 },
        { "outflow", [&] { return engine.transfer (2, 1, 4, 13, 0); }, 2 },
        { "taking back the inflow", [&] { return engine.reverseInTransfer (1, 2); }, 2 },
        { "putting back the outflow", [&] { return engine.reverseOutTransfer (2, 4); }, 2 },
        { "a hidden entry for an invoice line", [&] { return engine.getHrambaIDN (2, 12, 0) >= 1; }, 2 },
    };
    for (auto& c : cases)
        EXPECT_GE (failEveryWrite (c.operation), c.writes) << c.name;
}

TEST_F (TransferFaultTest, PostingAndAWholeBooking)
{
    // A workstation that cannot be registered still posts (as the unknown one), so the writes
    // counted here are those that must fail the posting.
    const juce::StringArray mustSucceed { "glavna", "pretok", "zaloga" };
    // A name the host table does not hold yet makes posting write there too; host is not among the
    // tables given to the fault injection, so that write is not made to fail.
    workstation.id = "a-new-machine";
    EXPECT_GE (failEveryWrite ([&] {
                   Glavna entry;
                   return entry.vknjizi (&db, DateTime(), OperationType::harvest, "") >= 1;
               }, mustSucceed),
               1);
    EXPECT_EQ (value ("SELECT hash FROM host WHERE id=2"), "a-new-machine");

    ASSERT_TRUE (exec ("INSERT INTO zaloga(posoda,vino,volumen) VALUES (5,7,40),(5,8,10)"));
    workstation.id = "another-machine";
    // A transfer-like booking: an entry, and per wine an outflow and an inflow.
    const int failed = failEveryWrite ([&] {
        // The transaction is opened before the entry is posted, so any early return leaves it
        // uncommitted and the entry goes back together with the movements already made.
        DbTransaction booking;
        Glavna entry;
        if (entry.vknjizi (&db, DateTime(), OperationType::wineTransfer, "") < 1)
            return false;
        // The engine needs the id of a posted entry, so vknjizi has to succeed first.
        WineTransfer engine (entry.id, &db);
        for (int wine : { 7, 8 })
            if (! engine.transfer (2, 5, vindoro::Litres::fromStoredDouble (5.0).value(), wine) || ! engine.transfer (1, 6, vindoro::Litres::fromStoredDouble (5.0).value(), wine))
                return false;
        return booking.commit();
    }, mustSucceed);
    // One write for the entry, and for each of the two wines an outflow and an inflow of two
    // writes each: 1 + 2 * (2 + 2) = 9.
    EXPECT_GE (failed, 9);
    EXPECT_EQ (stock(), juce::StringArray ({ "5|7|35.00", "5|8|5.00", "6|7|5.00", "6|8|5.00" }));
}
