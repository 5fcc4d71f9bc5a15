/*
 * Checks vessel bookings, removals, canvas positions, state texts and fill levels against a real
 * database file, together with the listener slots that hold vessels and cellars for a window. A
 * booking test reads a vessel, changes a copy, hands both to the operation and then compares
 * journal, change and declaration rows with what the change should have caused. Failure tests dump
 * the booking tables before and after, with a fault or a rival writer in between, and expect no
 * difference. The fill and slot tests at the end need no database and work on records built in
 * memory.
 */
#include "cellar/CellarFixture.h"
#include "cellar/KletListener.h"
#include "db/DbTransaction.h"

using celltest::CellarFixture;

namespace
{
// The tables a booking can write. The failure tests compare dumps of all four, and one of them
// also runs through the list to place its fault.
juce::StringArray bookingTables() { return { "glavna", "prenosposode", "tipizacija", "posoda" }; }
} // namespace

// A changed vessel is booked under journal type 18 with a row in prenosposode, a changed
// declaration under type 34 with a new row in tipizacija. The cases share one database and run in
// order, so what one leaves behind is there for the next.
TEST_F (CellarFixture, ABookedChangeWritesTheRowsItsKindAsks)
{
    struct Case
    {
        const char* name;
        std::function<void (posoda&)> change;
        int journalType;          // 0: nothing booked
        // In these cases smer is 0 for a change in place, 1 for a move to another cellar and 2 for
        // a removal, and the other columns carry the changed record's values. Moving to cellar 2
        // therefore gives "2|1|B|...".
        const char* vesselChange; // expected prenosposode row "klet|smer|oznaka|volumen|cena|tip", or ""
        const char* declaration;  // expected new tipizacija row "sorta|letnik|posoda|kvaliteta", or ""
    };
    // The label case also shows trimming: "  Sod 'A' " is booked as "Sod 'A'". A declaration with
    // id 0 asks for a new row built from its variety, vintage and grade. Withdrawing, by pointing
    // at declaration 1, also writes a new row, "1|0|6|2", instead of reusing row 1.
    const Case cases[] = {
        { "nothing changed", [] (posoda&) {}, 0, "", "" },
        { "price +0.01", [] (posoda& n) { n.cena += vindoro::Amount::fromHundredths (1); }, 18, "1|0|B|1000.0|0.0|2", "" },
        { "other cellar", [] (posoda& n) { n.klet.id = 2; }, 18, "2|1|B|1000.0|0.0|2", "" },
        { "removed", [] (posoda& n) { n.active = false; }, 18, "1|2|B|1000.0|0.0|2", "" },
        { "label with apostrophe", [] (posoda& n) { n.oznaka = "  Sod 'A' "; }, 18, "1|0|Sod 'A'|1000.0|0.0|2", "" },
        { "declaration alone", [] (posoda& n) { n.tipizacija.id = 0; n.tipizacija.sorta.id = 4; n.tipizacija.letnik = 2020; n.tipizacija.kvaliteta = 1; },
          34, "", "4|2020|6|1" },
        { "declaration withdrawn", [] (posoda& n) { n.tipizacija.id = 1; }, 34, "", "1|0|6|2" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Read again for each case, so the old record is the vessel as stored at that moment,
        // including what earlier cases wrote.
        const auto old = read (6);
        auto neu = old;
        c.change (neu);
        const auto entriesBefore = value ("SELECT COUNT(*) FROM glavna").getIntValue();
        const auto lastDeclaration = value ("SELECT MAX(id) FROM tipizacija").getIntValue();
        vtest::LogCapture log;
        juce::String error;

        // With -1 the booking posts its own journal entry; a caller that already has one passes
        // its id instead.
        EXPECT_TRUE (PosodaOps::prenosPosode (&db, old, neu, "opomba", -1, &error)) << error;

        const auto entries = rows ("SELECT id,opravilo,opomba FROM glavna ORDER BY id DESC LIMIT 1");
        if (c.journalType == 0)
        {
            // No difference is a success, not a failure: the call returns true, logs the reason
            // and posts no entry.
            EXPECT_TRUE (log.contains ("Exiting - no changes observed"));
            EXPECT_EQ (value ("SELECT COUNT(*) FROM glavna").getIntValue(), entriesBefore);
            continue;
        }
        ASSERT_EQ (value ("SELECT COUNT(*) FROM glavna").getIntValue(), entriesBefore + 1);
        // The tokens are id, opravilo and opomba; the id ties the rows checked below to this one
        // entry.
        const auto entry = juce::StringArray::fromTokens (entries[0], "|", "");
        EXPECT_EQ (entry[1].getIntValue(), c.journalType);
        EXPECT_EQ (entry[2], "opomba");

        // Joining all rows of the entry checks their number too: no row gives "", and an unwanted
        // second one would add a ";" and break the comparison.
        const auto changeRows = rows ("SELECT klet,smer,oznaka,volumen,cena,tip FROM prenosposode WHERE glavna=" + entry[0]);
        EXPECT_EQ (changeRows.joinIntoString (";"), c.vesselChange);
        const auto declRows = rows ("SELECT sorta,letnik,posoda,kvaliteta FROM tipizacija WHERE glavna=" + entry[0]);
        EXPECT_EQ (declRows.joinIntoString (";"), c.declaration);
        if (juce::String (c.declaration).isNotEmpty())
        {
            // The booking writes the new declaration's id and journal entry back into the caller's
            // record, and the vessel's row points at the same declaration.
            EXPECT_GT (neu.tipizacija.id, lastDeclaration);
            EXPECT_EQ (neu.tipizacija.glavna, entry[0].getIntValue());
            EXPECT_EQ (value ("SELECT tipizacija FROM posoda WHERE id=6"), juce::String (neu.tipizacija.id));
            // Points the vessel back at the fixture's declaration 20, so the next case starts from
            // it and not from the one just booked.
            ASSERT_TRUE (exec ("UPDATE posoda SET tipizacija=20 WHERE id=6"));
        }
    }
}

TEST_F (CellarFixture, ACallersEntryIsUsedAndNoneIsPosted)
{
    const int entry = post (OperationType::wineTransfer);
    const auto old = read (6);
    auto neu = old;
    // Volume and declaration change together. Booked alone they would go under types 18 and 34;
    // here both rows must hang on the one entry passed in, so the journal count stays the same.
    neu.volumen = vindoro::Litres::fromUnits (1200);
    neu.tipizacija.id = 0;
    neu.tipizacija.sorta.id = 3;
    const auto before = value ("SELECT COUNT(*) FROM glavna");
    juce::String error;
    ASSERT_TRUE (PosodaOps::prenosPosode (&db, old, neu, "", entry, &error)) << error << entry;
    EXPECT_EQ (value ("SELECT COUNT(*) FROM glavna"), before);
    EXPECT_EQ (value ("SELECT COUNT(*) FROM prenosposode WHERE glavna=" + juce::String (entry)), "1");
    EXPECT_EQ (value ("SELECT COUNT(*) FROM tipizacija WHERE glavna=" + juce::String (entry)), "1");
}

TEST_F (CellarFixture, AFailingStepOfABookingLeavesNothingBehind)
{
    // The fault hits each table the booking writes in turn; any of them undoes the whole booking,
    // also inside a caller's own transaction.
    for (const juce::String table : bookingTables())
    {
        // Nested means that the caller has already opened a transaction, so the booking is not the
        // outermost one when it fails.
        for (bool nested : { false, true })
        {
            SCOPED_TRACE (table + (nested ? " nested" : ""));
            const auto old = read (6);
            auto neu = old;
            // The new label makes the booking write prenosposode, and the new declaration makes it
            // write tipizacija and the vessel's pointer in posoda. Without both changes some of
            // the four faults would not be met.
            neu.oznaka = "Novi";
            neu.tipizacija.id = 0;
            neu.tipizacija.sorta.id = 4;
            const auto before = dump();
            const auto tables = vtest::dumpTables (file(), bookingTables());
            vtest::FaultInjection fault (file(), { table });
            fault.failWrite (1);
            juce::String error;
            // Starts as true, so the false expected below has to come from the call.
            bool booked = true;
            if (nested)
            {
                DbTransaction outer;
                booked = PosodaOps::prenosPosode (&db, old, neu, "", -1, &error);
                // Ends the caller's transaction before the tables are dumped for the comparison.
                outer.rollback();
            }
            else
            {
                booked = PosodaOps::prenosPosode (&db, old, neu, "", -1, &error);
            }
            EXPECT_FALSE (booked);
            EXPECT_TRUE (error.isNotEmpty());
            // The caller's record must not keep the id of a declaration row that was undone; it
            // stays at 0, so the same record can be booked again.
            EXPECT_EQ (neu.tipizacija.id, 0);
            EXPECT_EQ (vtest::dumpTables (file(), bookingTables()), tables);
        }
    }
}

TEST_F (CellarFixture, TheDeclarationFailureNamesItsTable)
{
    // The message names the table that failed, the journal entry of type 34 is gone and the vessel
    // still points at declaration 20.
    const auto old = read (6);
    auto neu = old;
    neu.tipizacija.id = 0;
    neu.tipizacija.sorta.id = 4;
    vtest::FaultInjection fault (file(), { "tipizacija" });
    fault.failWrite (1);
    juce::String error;
    EXPECT_FALSE (PosodaOps::prenosPosode (&db, old, neu, "", -1, &error));
    EXPECT_EQ (error, "Tipizacija problem shranjevanje v tipizacija");
    EXPECT_EQ (value ("SELECT COUNT(*) FROM glavna WHERE opravilo=34"), "0");
    EXPECT_EQ (value ("SELECT tipizacija FROM posoda WHERE id=6"), "20");
}

TEST_F (CellarFixture, RemovingAVesselIsOneBookingAndRefusedInViewMode)
{
    using Removal = PosodaOps::Removal;
    auto p = read (5);
    // The third argument says whether changes are allowed. With false the call answers failed and
    // neither the vessel nor the change table is touched.
    EXPECT_EQ (PosodaOps::setActive (&db, p, false), Removal::failed);
    EXPECT_EQ (value ("SELECT active FROM posoda WHERE id=5"), "1");
    EXPECT_EQ (value ("SELECT COUNT(*) FROM prenosposode"), "0");

    {
        // The fault belongs to this block; the same call after it has to succeed.
        vtest::FaultInjection fault (file(), { "prenosposode" });
        fault.failWrite (1);
        EXPECT_EQ (PosodaOps::setActive (&db, p, true), Removal::failed);
        // The caller's copy is switched off only once the removal has succeeded, so after a
        // failure it still agrees with the stored row.
        EXPECT_TRUE (p.active);
        EXPECT_EQ (value ("SELECT active FROM posoda WHERE id=5"), "1");
        // Entry 1 is the shipped placeholder: no entry of this booking is left.
        EXPECT_EQ (value ("SELECT COUNT(*) FROM glavna WHERE id>1"), "0");
    }

    EXPECT_EQ (PosodaOps::setActive (&db, p, true), Removal::removed);
    EXPECT_FALSE (p.active);
    EXPECT_EQ (value ("SELECT active FROM posoda WHERE id=5"), "0");
    // The join returns a single row, so the removal is one booking: journal type 18 with direction
    // 2.
    EXPECT_EQ (rows ("SELECT g.opravilo,p.smer FROM prenosposode p JOIN glavna g ON g.id=p.glavna WHERE p.posoda=5"),
               juce::StringArray ({ "18|2" }));
}

// The caller's copy is what a canvas drew some time ago; what decides is the vessel as stored
// when the removal runs. Wine booked into it meanwhile (its wine list, a harvest in another
// window) would otherwise be locked inside a removed vessel.
TEST_F (CellarFixture, RemovingAVesselDecidesOnTheStoredVessel)
{
    using Removal = PosodaOps::Removal;
    struct Case
    {
        const char* name;
        int id;
        const char* meanwhile;   // written by "another window" after the copy was read
        Removal expected;
        const char* message;
    };
    // The comparison with the stored vessel comes before the question of wine: in the first case
    // the vessel both changed and holds wine, and the answer is changed. Vessel 6 holds the same
    // 300 l in the copy and in the file, so there the answer is holdsWine.
    const Case cases[] = {
        { "wine put in since", 5, "INSERT INTO zaloga(vino,posoda,volumen) VALUES (8,5,120)", Removal::changed,
          "Vsebina posode se je med urejanjem spremenila. Preverite kolicine." },
        { "renamed since", 5, "UPDATE posoda SET oznaka='Z' WHERE id=5", Removal::changed,
          "Vsebina posode se je med urejanjem spremenila. Preverite kolicine." },
        { "removed since", 5, "UPDATE posoda SET active=0 WHERE id=5", Removal::changed,
          "Vsebina posode se je med urejanjem spremenila. Preverite kolicine." },
        { "holding wine all along", 6, "", Removal::holdsWine, "posoda se polna ne brisem" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The copy has to be read before the other window's statement runs; read afterwards it
        // would match the file and nothing would count as changed.
        auto seen = read (c.id);
        ASSERT_TRUE (exec (c.meanwhile));
        // Taken after the other window's write, so a difference later on could only come from the
        // removal.
        const auto before = vtest::dumpTables (file(), bookingTables());
        auto p = seen;
        juce::String error;
        EXPECT_EQ (PosodaOps::setActive (&db, p, true, &error), c.expected);
        EXPECT_EQ (error, c.message);
        EXPECT_EQ (vtest::dumpTables (file(), bookingTables()), before);
        if (juce::String (c.meanwhile).startsWith ("INSERT"))
            EXPECT_EQ (p.zaloga, vindoro::Litres::fromUnits (120));   // the caller now holds the vessel as it is
        // Undoes what the cases do to vessel 5 (wine, label, active flag), since they share one
        // database.
        ASSERT_TRUE (exec ("DELETE FROM zaloga WHERE posoda=5; UPDATE posoda SET oznaka='A', active=1 WHERE id=5"));
    }
}

// BEGIN gave up just as another writer finished: the removal must not run its statements one by
// one in autocommit (the vessel switched off, the booking committed) while it answers failure.
TEST_F (CellarFixture, RemovingAVesselWhoseTransactionDidNotBeginWritesNothing)
{
    auto p = read (5);
    const auto before = vtest::dumpTables (file(), bookingTables());
    vtest::RivalWriter rival (file());
    rival.letGoWhenTheProgramGivesUp (db);
    juce::String error;
    EXPECT_EQ (PosodaOps::setActive (&db, p, true, &error), PosodaOps::Removal::failed);
    // Shows that the failure came from the transaction that could not begin and not from some
    // other refusal.
    EXPECT_TRUE (rival.programGaveUp());
    EXPECT_FALSE (error.isEmpty());
    EXPECT_TRUE (p.active);
    EXPECT_EQ (vtest::dumpTables (file(), bookingTables()), before);
}

// The answer reads as "stop": true means the vessel differs from the stored one or could not be
// read, false means the booking may go on. When the vessel differs, the slot receives the stored
// version.
TEST_F (CellarFixture, ReloadCompareSetStopsABookingOnAChangedOrUnreadableVessel)
{
    PosodaListener window (2);
    const auto seen = read (6);
    window.setPosodaIDN (seen, 2);

    {
        vtest::LogCapture log;
        // Id 0 means that no vessel is chosen. There is nothing to compare, so the answer is false
        // and no SELECT reaches the log.
        posoda none;
        none.id = 0;
        EXPECT_FALSE (PosodaOps::reloadCompareSet (none, &db, &window, 2));
        EXPECT_FALSE (log.contains ("SELECT"));
    }
    EXPECT_FALSE (PosodaOps::reloadCompareSet (seen, &db, &window, 2));

    ASSERT_TRUE (exec ("UPDATE posoda SET volumen=900 WHERE id=6"));
    // The copy says 1000 l and the file 900 l, so the booking stops and slot 2 now holds the 900 l
    // vessel.
    EXPECT_TRUE (PosodaOps::reloadCompareSet (seen, &db, &window, 2));
    EXPECT_EQ (window.getPosoda (2).volumen, vindoro::Litres::fromUnits (900));

    // A vessel that is gone cannot be confirmed: the booking stops and the slot stays.
    auto gone = seen;
    gone.id = 77;
    window.setPosodaIDN (gone, 1);
    EXPECT_TRUE (PosodaOps::reloadCompareSet (gone, &db, &window, 1));
    EXPECT_EQ (window.getPosoda (1).id, 77);

    // Without a query object of the caller's the operation makes its own.
    EXPECT_FALSE (PosodaOps::reloadCompareSet (window.getPosoda (2), nullptr, &window, 2));
}

TEST_F (CellarFixture, AnArrangementsPositionsAreWrittenWholeOrNotAtAll)
{
    std::vector<posoda> arrangement;
    for (int id : { 5, 7, 8 })
    {
        auto p = read (id);
        // Each vessel gets positions derived from its id, so mixed-up rows would show: vessel 7
        // goes to 700, 70 and 3.
        p.pozx = 100 * id;
        p.pozy = 10 * id;
        p.pozz = id - 4;
        arrangement.push_back (p);
    }
    const auto before = rows ("SELECT id,pozx,pozy,pozz FROM posoda ORDER BY id");
    // The arrangement has three vessels, so the fault strikes at the first, second and third
    // write. At the third, two vessels have already been written and must return to their old
    // positions.
    for (int failing : { 1, 2, 3 })
    {
        SCOPED_TRACE (failing);
        vtest::FaultInjection fault (file(), { "posoda" });
        fault.failWrite (failing);
        EXPECT_FALSE (PosodaOps::writePositions (&db, arrangement));
        EXPECT_EQ (rows ("SELECT id,pozx,pozy,pozz FROM posoda ORDER BY id"), before);
    }
    // An empty arrangement is a success with nothing to write.
    EXPECT_TRUE (PosodaOps::writePositions (&db, {}));
    EXPECT_TRUE (PosodaOps::writePositions (&db, arrangement));
    EXPECT_EQ (rows ("SELECT id,pozx,pozy,pozz FROM posoda WHERE id IN (5,7,8) ORDER BY id"),
               juce::StringArray ({ "5|500.0|50.0|1", "7|700.0|70.0|3", "8|800.0|80.0|4" }));
}

TEST_F (CellarFixture, TheStateTextOfAVessel)
{
    struct Case
    {
        int id;
        std::function<void (posoda&)> change;
        const char* text;
    };
    // Vessel 6 holds red wine but shows its declared variety and vintage, marked (T); vessel 8 has
    // no declaration of its own and shows the wine's. Litres are rounded to whole ones: 123456
    // hundredths are 1234.56 l, shown as 1235 L. A vintage of 98 is left out, and a vessel without
    // stock is called empty whatever else it carries.
    const Case cases[] = {
        { 5, [] (posoda&) {}, "prazna posoda" },
        { 6, [] (posoda&) {}, "Sauvignon(T) 2019 Zaloga v posodi300 L  volumen: 1000 L" },
        { 8, [] (posoda& p) { p.volumen = vindoro::Litres::fromHundredths (123456); }, "Belo 2016 Zaloga v posodi1200 L  volumen: 1235 L" },
        { 8, [] (posoda& p) { p.letnik = 98; }, "Belo Zaloga v posodi1200 L  volumen: 1000 L" },
        { 8, [] (posoda& p) { p.zaloga = vindoro::Litres(); }, "prazna posoda" },
    };
    for (const auto& c : cases)
    {
        auto p = read (c.id);
        c.change (p);
        EXPECT_EQ (PosodaOps::getStanjePosode (p), c.text) << c.id;
    }
}

TEST (VesselFill, TheRatioIsClampedAndZeroWithoutCapacity)
{
    // 1500 l in 1000 l stays at 1.0 and a negative stock gives 0. A capacity of 0 or below also
    // gives 0, so no division by it can reach the drawing.
    const std::tuple<double, double, double> cases[] = {
        { 500, 1000, 0.5 }, { 1500, 1000, 1.0 }, { 0, 1000, 0.0 }, { 10, 0, 0.0 }, { 10, -5, 0.0 }, { -3, 100, 0.0 },
    };
    for (auto [stock, capacity, ratio] : cases)
    {
        posoda p;
        p.zaloga = vindoro::Litres::fromStoredDouble (stock).value();
        p.volumen = vindoro::Litres::fromStoredDouble (capacity).value();
        EXPECT_DOUBLE_EQ (PosodaOps::fillRatio (p), ratio) << stock << "/" << capacity;
    }
}

TEST (VesselFill, ThePercentShownIsTheWholePercentOfTheExactRatio)
{
    // Every whole stock of the common vessel sizes: the percent is stock*100/capacity cut to a
    // whole number, worked out here in integers (29 l of 100 l is 29 %, not the 28 a double gives).
    for (const std::int64_t capacity : { 100, 500, 1000, 2000 })
        for (std::int64_t stock = 1; stock < capacity; ++stock)
        {
            posoda p;
            p.zaloga = vindoro::Litres::fromUnits (stock);
            p.volumen = vindoro::Litres::fromUnits (capacity);
            // Integer division cuts: 1999 l of 2000 l is 99, so a vessel that is not quite full
            // does not show 100. ASSERT ends the test at the first mismatch instead of reporting
            // thousands.
            ASSERT_EQ (PosodaOps::fillPercent (p), (int) (stock * 100 / capacity)) << stock << " l of " << capacity << " l";
        }
    // Hundredths count, the ends are clamped and a vessel without capacity shows 0.
    const std::tuple<std::int64_t, std::int64_t, int> edges[] = {
        { 2899, 10000, 28 }, { 2900, 10000, 29 }, { 10000, 10000, 100 }, { 15000, 10000, 100 }, { -300, 10000, 0 }, { 500, 0, 0 },
    };
    // Here the numbers are hundredths of a litre: 28.99 l of 100 l shows 28 and 29.00 l shows 29,
    // so the percent is cut and not rounded.
    for (auto [stock, capacity, percent] : edges)
    {
        posoda p;
        p.zaloga = vindoro::Litres::fromHundredths (stock);
        p.volumen = vindoro::Litres::fromHundredths (capacity);
        EXPECT_EQ (PosodaOps::fillPercent (p), percent) << stock << "/" << capacity;
    }
}

TEST (VesselSlots, OutOfRangeSlotsGiveTheEmptyRecordAndStoreNothing)
{
    // Slots count from 1, so 0, 3 and -1 lie outside both a window with no slots and one with two.
    // Storing there is logged and ignored, and reading gives a record with id -1.
    for (int count : { 0, 2 })
    {
        PosodaListener window (count);
        posoda p;
        p.id = 9;
        vtest::LogCapture log;
        for (int slot : { 0, 3, -1 })
        {
            window.setPosodaIDN (p, slot);
            EXPECT_EQ (window.getPosoda (slot).id, -1);
        }
        EXPECT_TRUE (log.contains ("ERROR posoda is wrong"));
    }
    PosodaListener two (2);
    posoda source, target;
    source.id = 5;
    target.id = 6;
    // Slots 1 and 2 are the valid ends of the range and keep their vessels apart.
    two.setPosodaIDN (source, 1);
    two.setPosodaIDN (target, 2);
    EXPECT_EQ (two.getPosoda (1).id, 5);
    EXPECT_EQ (two.getPosoda (2).id, 6);

    // Built without a count, the cellar listener has a single slot: slot 2 is refused with a log
    // line and slot 1 is accepted.
    KletListener cellar;
    KletRecord k;
    k.id = 3;
    vtest::LogCapture log;
    cellar.setKletIDN (k, 2);
    EXPECT_TRUE (log.contains ("ERROR klet is wrong"));
    EXPECT_EQ (cellar.getKlet().id, -1);
    cellar.setKletIDN (k, 1);
    EXPECT_EQ (cellar.getKlet().id, 3);
}
