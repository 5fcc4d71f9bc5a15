// Opening stock and corrections of a wine through the saves the stock windows run, on a real
// database: the cases of each kind of correction, the checks that refuse before anything is
// written, every write made to fail in turn, and stock conserved over many random saves.
#include "core/TextHelpers.h"
#include "operations/UrediZalogSave.h"
#include "cellar/VinoRecord.h"
#include "operations/VnosZalogSave.h"
#include "operations/WineBookingFixture.h"

#include <random>

using vindoro::Litres;

namespace
{
// The tables of a wine booking plus those for opening stock and written-off wine. Dumps and
// injected faults both use this list, so a table left out would be neither compared nor made to
// fail.
juce::StringArray stockTables()
{
    auto tables = optest::wineBookingTables();
    tables.addArray ({ "starovino", "razknjizenjevino" });
    return tables;
}

// Keeps the many expected refusals of the random test out of the log.
struct SilentLogger : juce::Logger
{
    void logMessage (const juce::String&) override {}
};
} // namespace

// Builds the forms as the windows would and runs the saves. The helpers share the member entry:
// enter() and edit() set it, and sumOf() reads the rows of that booking, so a sum refers to the
// latest save made through them.
class WineStockSave : public optest::WineBookingFixture
{
protected:
    void SetUp() override
    {
        // Comes first, since the updates below change vessels that it puts in place.
        WineBookingFixture::SetUp();
        // Vessel 8 large enough for the long quantities; every vessel with a VAT rate.
        ASSERT_TRUE (exec ("UPDATE posoda SET volumen=20000 WHERE id=8; UPDATE posoda SET ddv=3, cena=1.5;"));
    }

    // An entry that is complete except for a declaration. Tests that mix varieties in a vessel
    // have to fill that in themselves.
    VnosZalogForm entryForm (int vessel, int sorta, const juce::String& kolicina, int letnik = 2016)
    {
        VnosZalogForm f;
        // The parameter hides the method of the same name, hence this->.
        f.vessel = this->vessel (vessel);
        f.sorta.id = sorta;
        f.letnik = letnik;
        f.kolicina = kolicina;
        f.parcela = 2;
        f.datum = "2017-10-20 10:00:00";
        return f;
    }

    /** Enters opening stock and returns the wine it went to. */
    int enter (int vessel, int sorta, const juce::String& kolicina, int letnik = 2016)
    {
        juce::String error;
        EXPECT_TRUE (VnosZalogSave::save (db, entryForm (vessel, sorta, kolicina, letnik), nullptr, error, &entry)) << error;
        // The save hands back the booking and not the wine, so the wine is looked up through the
        // opening stock row of that booking.
        return value ("SELECT vino FROM starovino WHERE glavna=" + juce::String (entry)).getIntValue();
    }

    /** The editor opened on the wine, its quantity shown as the window shows it. */
    UrediZalogForm editForm (int vessel, int vino)
    {
        UrediZalogForm f;
        // loadedVessel and loaded keep what the editor saw when it opened, while vessel and wine
        // are what the user changes. The save needs both sides to tell a move or a new identity
        // from a plain correction, and to notice stock that has changed since.
        f.loadedVessel = this->vessel (vessel);
        f.vessel = f.loadedVessel;
        f.loaded = listed (vessel, vino);
        f.wine = f.loaded;
        // An untouched form carries this text back into the save, so it has to read as the same
        // litres or an unchanged wine would be booked.
        f.kolicina = f.loaded.volumen.toText();
        f.datum = "2017-11-02 09:00:00";
        return f;
    }

    // After a successful save entry holds the id of the booking, or -1 if there was nothing to
    // book.
    bool edit (const UrediZalogForm& f, juce::String& error) { return UrediZalogSave::save (db, f, nullptr, error, &entry); }

    // The extra condition has to start with " AND", as it is appended to the WHERE clause. With no
    // matching rows, as for entry -1, the result is "0.00".
    juce::String sumOf (const juce::String& table, const juce::String& where = {})
    {
        return value ("SELECT printf('%.2f',IFNULL(SUM(volumen),0)) FROM " + table + " WHERE glavna=" + juce::String (entry) + where);
    }

    juce::StringArray dumpStock() const { return vtest::dumpTables (file(), stockTables()); }

    int entry = 0;
};

// Fills vessel 5 step by step up to exactly its capacity. The refusals in between must leave no
// trace, or the last amount would no longer fit.
TEST_F (WineStockSave, OpeningStockFindsOrMakesTheWineAndRefusesWhatDoesNotFit)
{
    const int wine = enter (5, 3, "600");
    ASSERT_GT (wine, 10);
    EXPECT_EQ (rows ("SELECT parcela,sorta,letnik FROM vino WHERE id=" + juce::String (wine)), juce::StringArray ({ "2|3|2016" }));
    EXPECT_EQ (value ("SELECT opravilo FROM glavna WHERE id=" + juce::String (entry)), "26");
    EXPECT_EQ (sumOf ("pretok", " AND smer=1"), "600.00");
    EXPECT_EQ (sumOf ("starovino"), "600.00");
    // One hundredth of a litre, the smallest amount stored. It brings the vessel to 600.01 l.
    EXPECT_EQ (enter (5, 3, formatDecimal2 (0.01)), wine) << "the same identity reuses its row";
    EXPECT_EQ (value ("SELECT COUNT(*) FROM vino WHERE sorta=3"), "1");

    struct Case { const char* name; std::function<void (VnosZalogForm&)> change; const char* key; };
    // Each case spoils one thing in an entry of 300 l that would otherwise fit. With 600.01 of
    // 1000 l taken, 399.99 is free, so 400 is over by a single hundredth. In the last case the
    // form's vessel is 1 l short of the stored one.
    const Case cases[] = {
        { "nothing typed", [] (VnosZalogForm& f) { f.kolicina = "0"; }, "Volumen pretoka ni dolocen" },
        { "no variety", [] (VnosZalogForm& f) { f.sorta = SortaRecord::empty(); }, "Sorta ni izbrana" },
        { "no vessel", [] (VnosZalogForm& f) { f.vessel = posoda(); }, "Posoda ni izbrana" },
        { "beyond the free space", [] (VnosZalogForm& f) { f.kolicina = "400"; }, "Volumen pretoka je vecji od placa" },
        { "a second variety, undeclared", [] (VnosZalogForm& f) { f.sorta.id = 2; f.kolicina = "10"; }, "Tipizacija ni izbrana" },
        { "vessel changed meanwhile", [] (VnosZalogForm& f) { f.vessel.zaloga -= Litres::fromUnits (1); },
          "Vsebina posode se je med urejanjem spremenila. Preverite kolicine." },
    };
    const auto before = dumpStock();
    for (auto& c : cases)
    {
        auto f = entryForm (5, 3, "300");
        c.change (f);
        juce::String error;
        EXPECT_FALSE (VnosZalogSave::save (db, f, nullptr, error)) << c.name;
        EXPECT_EQ (error, TRANS (c.key)) << c.name;
        EXPECT_EQ (dumpStock(), before) << c.name;
    }
    // What is exactly free still fits, and the vessel handed back carries it.
    auto f = entryForm (5, 3, formatDecimal2 (399.99));
    posoda raised;
    juce::String error;
    ASSERT_TRUE (VnosZalogSave::save (db, f, nullptr, error, &entry, &raised)) << error;
    // 600.01 + 399.99 = 1000.00 l, or 100000 hundredths. The record handed back and the vessel
    // read again must both say so.
    EXPECT_EQ (raised.zaloga, Litres::fromHundredths (100000));
    EXPECT_EQ (vessel (5).zaloga, Litres::fromHundredths (100000));
}

// Lowering the quantity writes wine off, raising it books opening stock, and leaving it alone
// books nothing. Each case starts with a single wine in vessel 8.
TEST_F (WineStockSave, CorrectionsInTheSameVessel)
{
    struct Case
    {
        const char* name;
        const char* first;       // the wine's litres when the editor opens
        // nullptr leaves the text the editor put there itself, which is how the unchanged cases
        // are made.
        const char* typed;       // "Quantity" as typed
        const char* type;        // the entry booked, "" for none
        const char* writtenOff;  // razknjizenjevino of the entry
        const char* opening;     // starovino of the entry
        // Empty when the stock row is expected to be gone, not kept with 0.00.
        juce::StringArray after; // the wine's stock row
    };
    // The entry books the difference and not the new quantity: from 100 to 60 writes off 40.00,
    // from 60 to 100 opens 40.00. A quantity below 0 counts as 0, so -5 writes off the whole
    // 100.00 and no more.
    const Case cases[] = {
        { "100 to 60", "100", "60", "31", "40.00", "0.00", { "60.00" } },
        { "60 to 100", "60", "100", "26", "0.00", "40.00", { "100.00" } },
        { "to nothing", "100", "0", "31", "100.00", "0.00", {} },
        { "below nothing", "100", "-5", "31", "100.00", "0.00", {} },
        { "unchanged", "100", nullptr, "", "0.00", "0.00", { "100.00" } },
        { "unchanged, two decimals", "123.45", nullptr, "", "0.00", "0.00", { "123.45" } },
        { "unchanged, long", "12345.67", nullptr, "", "0.00", "0.00", { "12345.67" } },
    };
    for (auto& c : cases)
    {
        // The rows of glavna and vino stay. That is why the journal is counted again for each case
        // and the sums are limited to one entry.
        ASSERT_TRUE (exec ("DELETE FROM zaloga; DELETE FROM pretok; DELETE FROM starovino; DELETE FROM razknjizenjevino;"));
        // The table writes its figures with a point, so they are put into the user's number format
        // first. The longest, 12345.67, fits because vessel 8 was enlarged to 20000 l.
        const int wine = enter (8, 3, formatDecimal2 (juce::String (c.first).getDoubleValue()));
        const auto journal = value ("SELECT COUNT(*) FROM glavna");
        auto f = editForm (8, wine);
        if (c.typed != nullptr)
            f.kolicina = c.typed;
        const auto before = dumpStock();
        // Cleared so that the -1 expected below can come from this save alone.
        entry = 0;
        juce::String error;
        ASSERT_TRUE (edit (f, error)) << c.name << ": " << error;
        if (juce::String (c.type).isEmpty())
        {
            EXPECT_EQ (entry, -1) << c.name;
            EXPECT_EQ (value ("SELECT COUNT(*) FROM glavna"), journal) << c.name;
            EXPECT_EQ (dumpStock(), before) << c.name << ": an unchanged save books nothing";
        }
        else
            EXPECT_EQ (value ("SELECT opravilo FROM glavna WHERE id=" + juce::String (entry)), c.type) << c.name;
        // For an unchanged save entry is -1, which matches no rows, so both sums come out as the
        // "0.00" in the table.
        EXPECT_EQ (sumOf ("razknjizenjevino"), c.writtenOff) << c.name;
        EXPECT_EQ (sumOf ("starovino"), c.opening) << c.name;
        EXPECT_EQ (rows ("SELECT printf('%.2f',volumen) FROM zaloga WHERE vino=" + juce::String (wine)), c.after) << c.name;
    }
}

// Vessel 5 holds 100 l, and vessel 6 holds 950 l of another vintage. Each case changes a freshly
// opened form in one way that has to be refused, and the stock tables must stay as they were.
TEST_F (WineStockSave, ChecksRefuseBeforeAnythingIsWritten)
{
    const int wine = enter (5, 3, "100");
    enter (6, 3, "950", 2015);
    struct Case { const char* name; std::function<void (UrediZalogForm&)> change; const char* key; };
    // Vessel 6 has 50 l free, too little for the 100 l moved there. A quantity may not change
    // together with the vessel or the identity. In the last case 99 is both loaded and typed,
    // which looks like no change, yet the stored 100 l must still be noticed.
    const Case cases[] = {
        { "beyond the vessel", [] (UrediZalogForm& f) { f.kolicina = formatDecimal2 (1000.01); }, "Volumen pretoka je vecji od placa" },
        { "moved where it does not fit", [this] (UrediZalogForm& f) { f.vessel = vessel (6); }, "Volumen pretoka je vecji od placa" },
        { "moved with another quantity", [this] (UrediZalogForm& f) { f.vessel = vessel (7); f.kolicina = "90"; },
          "UrediZalog premik s kolicino" },
        { "renamed with another quantity", [] (UrediZalogForm& f) { f.wine.letnik = 2014; f.kolicina = "90"; },
          "UrediZalog premik s kolicino" },
        { "no variety", [] (UrediZalogForm& f) { f.wine.sorta = SortaRecord::empty(); }, "Sorta ni izbrana" },
        { "picked vessel changed meanwhile", [] (UrediZalogForm& f) { f.vessel.zaloga = Litres::fromUnits (99); },
          "Vsebina posode se je med urejanjem spremenila. Preverite kolicine." },
        { "left vessel changed meanwhile", [this] (UrediZalogForm& f) { f.loadedVessel.zaloga = Litres::fromUnits (99); f.vessel = vessel (7); },
          "Vsebina posode se je med urejanjem spremenila. Preverite kolicine." },
        { "the wine's litres changed meanwhile", [] (UrediZalogForm& f) { f.loaded.volumen = Litres::fromUnits (99); f.kolicina = "99"; },
          "Vsebina posode se je med urejanjem spremenila. Preverite kolicine." },
    };
    // Puts another variety into vessel 7, which the declaration check at the end of this test
    // needs.
    ASSERT_TRUE (exec ("INSERT INTO vino(id,parcela,sorta,letnik) VALUES (20,2,2,2016); INSERT INTO zaloga(posoda,vino,volumen) VALUES (7,20,10)"));
    // With 2000 l there is ample room in vessel 7, so capacity cannot be what refuses a move into
    // it.
    ASSERT_TRUE (exec ("UPDATE posoda SET volumen=2000 WHERE id=7"));
    const auto before = dumpStock();
    for (auto& c : cases)
    {
        // Opened anew each time, so that the change of one case does not carry over into the next.
        auto f = editForm (5, wine);
        c.change (f);
        juce::String error;
        EXPECT_FALSE (edit (f, error)) << c.name;
        EXPECT_EQ (error, TRANS (c.key)) << c.name;
        EXPECT_EQ (dumpStock(), before) << c.name;
    }
    auto f = editForm (5, wine);
    // The quantity is untouched and the room is sufficient, which leaves the undeclared mixture of
    // varieties 3 and 2 as the reason to refuse.
    f.vessel = vessel (7);
    juce::String error;
    EXPECT_FALSE (edit (f, error));
    EXPECT_EQ (error, TRANS ("Tipizacija ni izbrana")) << "a move beside another variety wants a declaration";
    EXPECT_EQ (dumpStock(), before);
}

// A move is a single booking with two movements of the same amount, out of the old vessel and into
// the new one.
TEST_F (WineStockSave, AMoveBooksOutWhatItBooksIn)
{
    const int wine = enter (5, 3, "100");
    auto f = editForm (5, wine);
    f.vessel = vessel (7);
    juce::String error;
    ASSERT_TRUE (edit (f, error)) << error;
    EXPECT_EQ (value ("SELECT opravilo FROM glavna WHERE id=" + juce::String (entry)), "6");
    EXPECT_EQ (sumOf ("pretok", " AND smer=1 AND posoda=7"), "100.00");
    EXPECT_EQ (sumOf ("pretok", " AND smer=2 AND posoda=5"), "100.00");
    // Vessel 5 must be gone from the list: its stock row is removed and not left at 0.00.
    EXPECT_EQ (stock(), juce::StringArray ({ "7|" + juce::String (wine) + "|100.00" }));
}

// Goes through the three outcomes of changing a wine's vintage or variety: the row is rewritten in
// place, a new row is made for the litres in one vessel, or the litres join a row that already has
// that identity.
TEST_F (WineStockSave, ANewIdentityRewritesTheWineOnlyWhenNothingElseSharesIt)
{
    // Held in vessel 5 alone: the row itself takes the new vintage, nothing is booked.
    const int alone = enter (5, 3, "100");
    auto f = editForm (5, alone);
    f.wine.letnik = 2015;
    juce::String error;
    ASSERT_TRUE (edit (f, error)) << error;
    // Rewriting the row moves no litres. The stock and movements point to the wine by its id,
    // which stays the same.
    EXPECT_EQ (entry, -1);
    EXPECT_EQ (rows ("SELECT parcela,sorta,letnik FROM vino WHERE id=" + juce::String (alone)), juce::StringArray ({ "2|3|2015" }));

    // Held in vessels 6 and 7: vessel 6's litres go to a new wine, vessel 7 keeps the old one.
    const int shared = enter (6, 2, "80", 2014);
    // The same parcel, variety and vintage in another vessel must give the same wine id, or the
    // wine would not be shared and the next step would test nothing.
    ASSERT_EQ (enter (7, 2, "20", 2014), shared);
    f = editForm (6, shared);
    f.wine.letnik = 2013;
    ASSERT_TRUE (edit (f, error)) << error;
    EXPECT_EQ (value ("SELECT opravilo FROM glavna WHERE id=" + juce::String (entry)), "6");
    EXPECT_EQ (rows ("SELECT letnik FROM vino WHERE id=" + juce::String (shared)), juce::StringArray ({ "2014" }));
    // The save does not hand back the id of the new wine, so it is found by its identity.
    const auto fresh = value ("SELECT id FROM vino WHERE sorta=2 AND letnik=2013 AND parcela=2");
    ASSERT_TRUE (fresh.isNotEmpty());
    juce::StringArray expected;
    expected.add ("5|" + juce::String (alone) + "|100.00");
    expected.add ("6|" + fresh + "|80.00");
    expected.add ("7|" + juce::String (shared) + "|20.00");
    EXPECT_EQ (stock(), expected);
    // The litres change wine within vessel 6, so what is booked out under the old wine has to
    // equal what is booked in under the new one.
    EXPECT_EQ (sumOf ("pretok", " AND smer=1"), sumOf ("pretok", " AND smer=2"));

    // Taking an identity another row has: the litres go to that row, no second row is made.
    f = editForm (5, alone);
    // Variety 2 of 2013 from parcel 2 is the identity created in the step before, now asked for by
    // the wine in vessel 5.
    f.wine.sorta.id = 2;
    f.wine.letnik = 2013;
    ASSERT_TRUE (edit (f, error)) << error;
    EXPECT_EQ (value ("SELECT COUNT(*) FROM vino WHERE sorta=2 AND letnik=2013 AND parcela=2"), "1");
    EXPECT_EQ (rows ("SELECT posoda,printf('%.2f',volumen) FROM zaloga WHERE vino=" + fresh + " ORDER BY posoda"),
               juce::StringArray ({ "5|100.00", "6|80.00" }));
    // The row left behind keeps its old identity even though no vessel holds that wine any more.
    EXPECT_EQ (rows ("SELECT letnik FROM vino WHERE id=" + juce::String (alone)), juce::StringArray ({ "2015" }));
}

// Repeats each kind of save with its first write failing, then its second and so on, until one
// attempt gets through. Every failed attempt must give a message and leave the stock tables
// unchanged.
TEST_F (WineStockSave, AFailedWriteLeavesNothingOfAnyKindOfSave)
{
    const int wine = enter (5, 3, "100");
    const int shared = enter (6, 2, "50", 2014);
    ASSERT_EQ (enter (7, 2, "20", 2014), shared);
    // writes is the least n at which the save may get through. A lower n would mean that the
    // booking wrote less than it should, or that the fault did not strike.
    struct Case { const char* name; std::function<bool (juce::String&)> save; int writes; };
    // The cases run in order on the same stock. The opening stock brings the wine in vessel 5 to
    // 110 l, which is then corrected to 130 and to 30. The move to vessel 8 takes it out of vessel
    // 5, so it has to follow the other cases there.
    const Case cases[] = {
        { "opening stock", [this] (juce::String& e) { return VnosZalogSave::save (db, entryForm (5, 3, "10"), nullptr, e); }, 4 },
        { "more", [&] (juce::String& e) { auto f = editForm (5, wine); f.kolicina = "130"; return edit (f, e); }, 4 },
        { "less", [&] (juce::String& e) { auto f = editForm (5, wine); f.kolicina = "30"; return edit (f, e); }, 4 },
        { "another vessel", [&] (juce::String& e) { auto f = editForm (5, wine); f.vessel = vessel (8); return edit (f, e); }, 6 },
        { "identity moved", [&] (juce::String& e) { auto f = editForm (6, shared); f.wine.letnik = 2013; return edit (f, e); }, 6 },
    };
    const auto tables = stockTables();
    for (auto& c : cases)
    {
        // Taken for each case, since the one before it ended with a committed save.
        const auto before = dumpStock();
        vtest::FaultInjection faults (file(), tables);
        int n = 1;
        // A save with four writes fails for n = 1 to 4 and succeeds at n = 5, where the fault is
        // no longer reached. The limit of 100 ends the loop if the save keeps failing.
        for (; n < 100; ++n)
        {
            faults.failWrite (n);
            juce::String error;
            const bool ok = c.save (error);
            faults.failWrite (0);
            if (ok)
                break;
            EXPECT_FALSE (error.isEmpty()) << c.name << " write " << n;
            EXPECT_EQ (dumpStock(), before) << c.name << " write " << n;
        }
        EXPECT_GE (n, c.writes) << c.name << ": every write of the booking was tried";
        // Shows that the last attempt really booked something, and catches the case where the loop
        // ran out without a success.
        EXPECT_NE (dumpStock(), before) << c.name;
    }
}

// Random entries, corrections, moves and new vintages on vessels 5 to 8, some with a failing
// write. The total stock must remain what was entered less what was written off.
TEST_F (WineStockSave, RandomEntriesAndCorrectionsConserveStock)
{
    SilentLogger quiet;
    auto* previousLogger = juce::Logger::getCurrentLogger();
    juce::Logger::setCurrentLogger (&quiet);
    const juce::String h = "CAST(ROUND(volumen*100) AS INTEGER)";
    vtest::Reader reader (file());
    vtest::FaultInjection faults (file(), stockTables());
    // A fixed seed, so that a failing step can be repeated. The order of the draws below is part
    // of the sequence.
    std::mt19937 rng (20261211u);
    auto pick = [&] (int lo, int hi) { return std::uniform_int_distribution<int> (lo, hi) (rng); };
    auto number = [&] (const juce::String& sql) { return reader.value (sql).getLargeIntValue(); };
    int committed = 0, refused = 0;

    for (int step = 0; step < 200 && ! HasFailure(); ++step)
    {
        SCOPED_TRACE ("step " + std::to_string (step));
        const auto before = reader.dump (stockTables());
        const int v = pick (5, 8);
        const auto wines = reader.rows ("SELECT vino FROM zaloga WHERE posoda=" + juce::String (v));
        // 0.00 to 600.00 l, drawn in hundredths so that the amount has no more than two decimals,
        // then written as the user would type it.
        const auto typed = formatDecimal2 (pick (0, 60000) / 100.0);
        juce::String error;
        bool done = false;
        // An empty vessel has no wine to correct, so it can only take an entry. Otherwise 0 is an
        // entry, 1 a new quantity, 2 a new vessel and 3 a new vintage.
        int kind = wines.isEmpty() ? 0 : pick (0, 3);
        if (pick (1, 100) <= 20)
            faults.failWrite (pick (1, 8));
        if (kind == 0)
        {
            auto f = entryForm (v, pick (2, 3), typed, pick (2014, 2016));
            f.declarationOpen = true;
            f.tipSorta.id = 2;
            f.tipLetnik = "2016";
            done = VnosZalogSave::save (db, f, nullptr, error, &entry);
        }
        else
        {
            auto f = editForm (v, wines[pick (0, wines.size() - 1)].getIntValue());
            // One change at a time, because a move or a new identity together with another
            // quantity is refused. The draw may also hit the present vessel or vintage, and then
            // nothing changes.
            if (kind == 1)
                f.kolicina = typed;
            else if (kind == 2)
                f.vessel = vessel (pick (5, 8));
            else
                f.wine.letnik = pick (2014, 2016);
            f.declarationOpen = true;
            f.tipSorta.id = 2;
            f.tipLetnik = "2016";
            done = edit (f, error);
        }
        // Has to come before the next step, as a fault that did not strike would otherwise still
        // be armed.
        faults.failWrite (0);
        if (! done)
        {
            ++refused;
            EXPECT_FALSE (error.isEmpty());
            // The dump also covers the wine rows, so a wine created for a booking that then failed
            // must be gone too.
            EXPECT_EQ (reader.dump (stockTables()), before);
        }
        else
        {
            ++committed;
            const auto e = juce::String (entry);
            const auto in = number ("SELECT IFNULL(SUM(" + h + "),0) FROM pretok WHERE smer=1 AND glavna=" + e);
            const auto out = number ("SELECT IFNULL(SUM(" + h + "),0) FROM pretok WHERE smer=2 AND glavna=" + e);
            // Empty when entry is -1, after a save that booked nothing. None of the branches below
            // applies then, and the checks on the whole stock still do.
            const auto type = reader.value ("SELECT opravilo FROM glavna WHERE id=" + e);
            // An entry of type 26 only brings wine in, one of type 31 only takes it out, and each
            // must match its own table. Type 6 moves wine, so both sides have to be equal.
            if (type == "26")
            {
                EXPECT_EQ (out, 0);
                EXPECT_EQ (in, number ("SELECT IFNULL(SUM(" + h + "),0) FROM starovino WHERE glavna=" + e));
            }
            else if (type == "31")
            {
                EXPECT_EQ (in, 0);
                EXPECT_EQ (out, number ("SELECT IFNULL(SUM(" + h + "),0) FROM razknjizenjevino WHERE glavna=" + e));
            }
            else if (type == "6")
                EXPECT_EQ (in, out);
        }
        const auto total = number ("SELECT IFNULL(SUM(" + h + "),0) FROM zaloga");
        // Moves and new identities do not appear here, as they leave the total alone: 600.00
        // entered and 40.00 written off must leave 560.00, wherever it is now.
        EXPECT_EQ (total, number ("SELECT IFNULL(SUM(" + h + "),0) FROM starovino")
                              - number ("SELECT IFNULL(SUM(" + h + "),0) FROM razknjizenjevino"));
        // Each SELECT reports one broken rule as text, so no rows means all is well. The last one
        // finds two wines with the same parcel, variety and vintage, which would split one wine's
        // stock over two rows.
        const auto broken = reader.rows (
            "SELECT 'stock differs from its movements: ' || a.posoda || '/' || a.vino FROM (SELECT posoda,vino,SUM(CASE smer WHEN 1 THEN "
            + h + " ELSE -" + h + " END) AS m FROM pretok GROUP BY posoda,vino) AS a LEFT JOIN (SELECT posoda,vino,SUM(" + h
            + ") AS m FROM zaloga GROUP BY posoda,vino) AS z ON z.posoda=a.posoda AND z.vino=a.vino WHERE a.m<>IFNULL(z.m,0)"
            " UNION ALL SELECT 'above its capacity: ' || p.id FROM posoda AS p WHERE (SELECT IFNULL(SUM(" + h
            + "),0) FROM zaloga WHERE posoda=p.id) > CAST(ROUND(p.volumen*100) AS INTEGER)"
            " UNION ALL SELECT 'two rows of one identity: ' || sorta || '/' || letnik FROM vino WHERE sorta IS NOT NULL"
            " GROUP BY parcela,sorta,letnik HAVING COUNT(*)>1");
        EXPECT_TRUE (broken.isEmpty()) << broken.joinIntoString ("\n");
    }
    // JUCE holds only a pointer to quiet, which is destroyed at the end of this test.
    juce::Logger::setCurrentLogger (previousLogger);
    // Makes sure that the run saw enough saves of both outcomes for the checks above to mean
    // something.
    EXPECT_GT (committed, 60);
    EXPECT_GT (refused, 20);
}

// Covers the values a wine record takes when its row has no attributes or there is no row, and how
// the holder treats slots and repeated values.
TEST (VinoRecord, RowsAndSlots)
{
    juce::XmlElement bare ("ITEM");
    const auto fromBare = interpretVinoXml (&bare);
    EXPECT_EQ (fromBare.id, 0);
    EXPECT_EQ (fromBare.sorta.id, 1);
    EXPECT_EQ (fromBare.parcela.id, 1);
    // An id of -1 stands for no wine at all, while an element without attributes still gives a
    // record with id 0.
    EXPECT_EQ (interpretVinoXml (nullptr).id, -1);

    VinoListener holder;
    auto wine = fromBare;
    wine.id = 9;
    // Slot 3 is out of range: the call is ignored, and reading slot 3 or slot 0 gives the empty
    // record with id -1.
    holder.setIDN (wine, 3);
    EXPECT_EQ (holder.getVino (3).id, -1);
    EXPECT_EQ (holder.getVino (0).id, -1);
    holder.setIDN (wine, 1);
    EXPECT_EQ (holder.getVino (1).id, 9);
    // The return value tells whether anything changed, so a caller can skip its refresh when the
    // same variety is picked again.
    EXPECT_FALSE (holder.takeSorta (wine.sorta, 1)) << "the same variety changes nothing";
    SortaRecord other;
    other.id = 3;
    EXPECT_TRUE (holder.takeSorta (other, 1));
    EXPECT_EQ (holder.getVino (1).sorta.id, 3);
    ParcelaRecord parcel;
    parcel.id = 2;
    // No slot is named here, and the parcel ends up in the wine of slot 1. Taking the same parcel
    // a second time reports no change.
    EXPECT_TRUE (holder.takeParcela (parcel));
    EXPECT_FALSE (holder.takeParcela (parcel));
    EXPECT_EQ (holder.getVino (1).parcela.id, 2);
}
