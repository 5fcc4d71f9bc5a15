// The batch register without a window: which save the dialog's values lead to (new, revived,
// refused twin), the edit's rewrite, the batch text, the field-by-field compare, and the
// composition rows bottling adds to, with a failing insert injected by a trigger.
#include "cellar/SerijaFixture.h"
#include "db/DbTransaction.h"

using celltest::SerijaFixture;

namespace
{
/** Litres as the ledger hands them on, from the stored value a test writes. */
vindoro::Litres litres (const char* stored)
{
    // Goes through a double as a value read from the database does. value() throws if the number
    // cannot be taken as litres, so a bad test value does not pass silently.
    return vindoro::Litres::fromStoredDouble (juce::String (stored).getDoubleValue()).value();
}

// Fills the five values that identify a batch (label, vintage, variety, model, grade) and the
// count. The id stays as the empty record has it, so a test that edits must set it.
SerijaRecord values (const juce::String& oznaka, int letnik, int sorta, int model, int kvaliteta, juce::int64 stevilo = 0)
{
    auto r = SerijaStore::empty();
    r.oznaka = oznaka;
    r.letnik = letnik;
    r.sorta.id = sorta;
    r.model.id = model;
    r.kvalitetaid = kvaliteta;
    r.stevilo = stevilo;
    return r;
}
} // namespace

// Adds nothing to the fixture; TEST_F uses the class name as the suite name, so this gives the
// tests here a suite of their own.
class SerijaStoreTest : public SerijaFixture
{
};

TEST_F (SerijaStoreTest, TheFiveValuesDecideBetweenNewRevivedAndRefused)
{
    struct Case
    {
        const char* name;
        // Whether the stored batch is listed (1) or removed (0). Together with the grade it
        // decides the outcome: the same five values revive a removed batch but are refused against
        // a listed one.
        int existingActive;      // the stored batch 12 "A" 2017 Sauvignon Bordo grade 2, 500 bottles
        int kvaliteta;           // the dialog's grade
        SerijaStore::Saved expected;
        bool sameRow;
    };
    const Case cases[] = {
        { "removed twin is listed again", 0, 2, SerijaStore::Saved::revived, true },
        { "listed twin is refused", 1, 2, SerijaStore::Saved::twin, true },
        { "another grade is another batch", 1, 3, SerijaStore::Saved::inserted, false },
        { "another grade of a removed batch too", 0, 3, SerijaStore::Saved::inserted, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Leaves batch 12 as the only row, so the row counts below show whether the save added
        // one.
        ASSERT_TRUE (exec ("DELETE FROM serija"));
        addSerija (12, "A", 2017, 3, 2, 2, 500, c.existingActive, "2018-05-06 07:08:09");
        // Asks for 40 bottles while the stored batch has 500, so the count read back tells a
        // revived row from a new one.
        auto r = values ("A", 2017, 3, 2, c.kvaliteta, 40);
        EXPECT_EQ (SerijaStore::saveNew (r), c.expected);
        if (c.expected == SerijaStore::Saved::twin)
        {
            // A refused twin adds no row, and the remaining checks do not apply to it.
            EXPECT_EQ (value ("SELECT count(*) FROM serija"), "1");
            continue;
        }
        // The save puts the id of the row it used into the record: 12 when that batch was revived,
        // another id when a row was inserted.
        EXPECT_EQ (r.id == 12, c.sameRow);
        EXPECT_EQ (value ("SELECT count(*) FROM serija"), c.sameRow ? "1" : "2");
        // A revived batch keeps its own count and date; a new one gets the dialog's count and now.
        EXPECT_EQ (value ("SELECT stevilo||'/'||active FROM serija WHERE id=" + juce::String (r.id)), c.sameRow ? "500/1" : "40/1");
        // The stored date is compared by day only, because the save takes the time from the clock.
        const auto datum = value ("SELECT datum FROM serija WHERE id=" + juce::String (r.id));
        if (c.sameRow)
            EXPECT_EQ (datum, "2018-05-06 07:08:09");
        else
            EXPECT_TRUE (datum.startsWith (juce::Time::getCurrentTime().formatted ("%Y-%m-%d"))) << datum;
    }
}

TEST_F (SerijaStoreTest, ALabelWithAQuoteIsStoredAndFoundAsTyped)
{
    const auto label = juce::String::fromUTF8 ("Jože's");
    // The count parameter is a 64-bit integer, so 12.9 is cut to 12 on the way in, and 12 is what
    // the row holds.
    auto r = values (label, 2016, 4, 3, 1, 12.9);
    ASSERT_EQ (SerijaStore::saveNew (r), SerijaStore::Saved::inserted);
    EXPECT_EQ (value ("SELECT oznaka||'/'||stevilo FROM serija WHERE id=" + juce::String (r.id)), juce::String::fromUTF8 ("Jože's/12"));
    auto again = values (label, 2016, 4, 3, 1);
    // The search for a twin has to cope with the apostrophe as well; if it did not find the label,
    // a second identical batch would be inserted.
    EXPECT_EQ (SerijaStore::saveNew (again), SerijaStore::Saved::twin);
    EXPECT_EQ (batch (r.id).oznaka, label);
}

TEST_F (SerijaStoreTest, BatchTextHasTwoDecimalsAndNoBlankBeforeTheUnit)
{
    addSerija (5, "A", 2017, 3, 3, 2, 10);
    // The text is the variety name as passed in, the model's volume and then vintage-label. Model
    // 3 holds 1 litre, which is padded to "1.00l".
    EXPECT_EQ (formatSerija ("Sauvignon", batch (5)), "Sauvignon, 1.00l, 2017-A");
    addSerija (6, "B", 2018, 4, 2, 2, 10);
    const auto b = batch (6);
    EXPECT_EQ (formatSerija (b.sorta.sorta, b), "Modra frankinja, 0.75l, 2018-B");
}

TEST_F (SerijaStoreTest, CompareLogsTheFirstDifference)
{
    addSerija (5, "A", 2017, 3, 3, 2, 10);
    const auto a = batch (5);
    auto b = a;
    EXPECT_TRUE (SerijaStore::compare (a, b));
    // Two fields differ on purpose. The compare stops at the count, so the grade must not appear
    // in the log.
    b.stevilo = a.stevilo + 1;
    b.kvalitetaid = 9;
    vtest::LogCapture log;
    EXPECT_FALSE (SerijaStore::compare (a, b));
    EXPECT_TRUE (log.contains ("id serije:5 stevilo does not match a:10")) << log.lines().joinIntoString ("\n");
    EXPECT_FALSE (log.contains ("kvalitetaid"));
    // Starts again from an equal copy, so the unit's label inside the nested model is the one
    // difference left to find.
    b = a;
    b.model.enota.oznaka = "dl";
    EXPECT_FALSE (SerijaStore::compare (a, b));
    EXPECT_TRUE (log.contains ("model.enota.oznaka does not match a:l b:dl"));
}

TEST_F (SerijaStoreTest, AnEditWritesWhatTheDialogChangedUnlessAnotherListedBatchIsItsTwin)
{
    // Batches 5 and 6 are listed, 7 is removed; they differ in label and count but share vintage,
    // variety, model and grade.
    addSerija (5, "A", 2017, 3, 2, 2, 10, 1, "2018-01-01 00:00:00");
    addSerija (6, "B", 2017, 3, 2, 2, 20);
    addSerija (7, "C", 2017, 3, 2, 2, 30, 0);

    auto loaded = batch (5);
    auto edited = values ("Nova 'A'", 2016, 4, 3, 3, 77);
    edited.id = 5;
    // A successful edit also answers inserted, although no row is added: the result means saved,
    // not new. The row's date is set to now.
    ASSERT_EQ (SerijaStore::saveEdit (loaded, edited), SerijaStore::Saved::inserted);
    EXPECT_EQ (value ("SELECT oznaka||'/'||letnik||'/'||stevilo||'/'||sorta||'/'||model||'/'||kvaliteta||'/'||active FROM serija WHERE id=5"),
               "Nova 'A'/2016/77/4/3/3/1");
    EXPECT_TRUE (value ("SELECT datum FROM serija WHERE id=5").startsWith (juce::Time::getCurrentTime().formatted ("%Y-%m-%d")));

    // Its own values again are no twin; a listed batch's are; a removed batch's are not.
    loaded = batch (5);
    EXPECT_EQ (SerijaStore::saveEdit (loaded, edited), SerijaStore::Saved::inserted);
    // Takes over the five values of the listed batch 6. The counts differ, 77 against 20, but the
    // count plays no part in what makes a twin.
    auto asB = values ("B", 2017, 3, 2, 2, 77);
    asB.id = 5;
    EXPECT_EQ (SerijaStore::saveEdit (loaded, asB), SerijaStore::Saved::twin);
    EXPECT_EQ (value ("SELECT oznaka FROM serija WHERE id=5"), "Nova 'A'");
    // Batch 7 has the same five values but is removed, so the edit goes through and leaves batch 5
    // with a count of 1.
    auto asC = values ("C", 2017, 3, 2, 2, 1);
    asC.id = 5;
    EXPECT_EQ (SerijaStore::saveEdit (loaded, asC), SerijaStore::Saved::inserted);
    // Read again because the save just changed the row; with the older copy the next save would
    // answer changed before reaching the trigger.
    loaded = batch (5);

    // Makes any update of a batch fail inside SQLite. The save must answer failed, and the count
    // stays at the 1 written just before.
    ASSERT_TRUE (exec ("CREATE TRIGGER refuse BEFORE UPDATE ON serija BEGIN SELECT RAISE(ABORT,'refused'); END;"));
    edited = loaded;
    edited.stevilo = 5;
    EXPECT_EQ (SerijaStore::saveEdit (loaded, edited), SerijaStore::Saved::failed);
    EXPECT_EQ (value ("SELECT stevilo FROM serija WHERE id=5"), "1");
}

// A bottling booked while the dialog was open raised the count: an edit of other values keeps it,
// and a count typed over the one the dialog read is refused rather than written over the bottling.
TEST_F (SerijaStoreTest, AnEditKeepsACountBookedMeanwhile)
{
    struct Case
    {
        const char* name;
        std::function<void (SerijaRecord&)> edit;
        SerijaStore::Saved expected;
        const char* stored;   // oznaka/letnik/stevilo afterwards
    };
    // The dialog read 500 and the file now holds 600. With the count left at 500 it was not
    // edited, so the other values are saved and 600 stays. Typing 450 would overwrite the
    // bottling, so the whole edit is refused, the label included.
    const Case cases[] = {
        { "label changed", [] (SerijaRecord& r) { r.oznaka = "A2"; }, SerijaStore::Saved::inserted, "A2/2017/600" },
        { "vintage changed", [] (SerijaRecord& r) { r.letnik = 2018; }, SerijaStore::Saved::inserted, "A/2018/600" },
        { "count typed", [] (SerijaRecord& r) { r.stevilo = 450; }, SerijaStore::Saved::changed, "A/2017/600" },
        { "count and label typed", [] (SerijaRecord& r) { r.stevilo = 450; r.oznaka = "A2"; }, SerijaStore::Saved::changed, "A/2017/600" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ASSERT_TRUE (exec ("DELETE FROM serija"));
        addSerija (12, "A", 2017, 3, 2, 2, 500, 1, "2018-05-06 07:08:09");
        const auto loaded = batch (12);
        // Comes after the copy was loaded, so that copy still says 500.
        ASSERT_TRUE (exec ("UPDATE serija SET stevilo=stevilo+100 WHERE id=12"));   // the bottling
        auto edited = loaded;
        c.edit (edited);
        EXPECT_EQ (SerijaStore::saveEdit (loaded, edited), c.expected);
        EXPECT_EQ (value ("SELECT oznaka||'/'||letnik||'/'||stevilo FROM serija WHERE id=12"), c.stored);
        if (c.expected == SerijaStore::Saved::changed)
            EXPECT_EQ (value ("SELECT datum FROM serija WHERE id=12"), "2018-05-06 07:08:09");
    }

    // A batch removed meanwhile is not written back either.
    const auto loaded = batch (12);
    // The copy was read while the batch was listed. Saving it now must neither change the label
    // nor list the batch again.
    ASSERT_TRUE (exec ("UPDATE serija SET active=0 WHERE id=12"));
    auto edited = loaded;
    edited.oznaka = "B";
    EXPECT_EQ (SerijaStore::saveEdit (loaded, edited), SerijaStore::Saved::changed);
    EXPECT_EQ (value ("SELECT oznaka||'/'||active FROM serija WHERE id=12"), "A/0");
}

TEST_F (SerijaStoreTest, CompositionKeepsOneRowPerWineAndVesselHoldingTheSum)
{
    addSerija (12, "A", 2017, 3, 2, 2, 0);
    // The lambda hides the fixture's function of the same name, so the call inside needs this-> to
    // reach it.
    auto rows = [this] { return this->rows ("SELECT serija,vino,posoda,printf('%.2f',volumen) FROM kompozicija ORDER BY posoda,vino"); };

    EXPECT_TRUE (SerijaStore::dodajVino (12, 7, litres ("150.456"), 5, nullptr));
    EXPECT_EQ (rows(), juce::StringArray ({ "12|7|5|150.46" }));
    // Litres for the same wine and vessel are added to the existing row: 150.46 and 49.5 give
    // 199.96. It makes no difference that one call passes a query object and the other none.
    EXPECT_TRUE (SerijaStore::dodajVino (12, 7, litres ("49.5"), 5, &db));
    EXPECT_TRUE (SerijaStore::dodajVino (12, 7, litres ("10"), 6, nullptr));
    // Zero litres are accepted and leave the row at 10.00; just below zero the call is refused, as
    // the cases further down show.
    EXPECT_TRUE (SerijaStore::dodajVino (12, 7, litres ("0"), 6, nullptr));
    EXPECT_EQ (rows(), juce::StringArray ({ "12|7|5|199.96", "12|7|6|10.00" }));

    struct Refused
    {
        int serija, vino, posoda;
        vindoro::Litres volumen;
        const char* line;
    };
    // One bad value per case, so the logged line shows which check refused it. The ids must not be
    // 0 and the litres must not be negative.
    const Refused refused[] = {
        { 12, 7, 5, litres ("-0.01"), "ERROR: napaka volumen:-0.01" },
        { 0, 7, 5, litres ("1"), "ERROR: napaka serija:0" },
        { 12, 0, 5, litres ("1"), "ERROR: napaka vino:0" },
        { 12, 7, 0, litres ("1"), "ERROR: napaka posoda:0" },
    };
    for (const auto& r : refused)
    {
        vtest::LogCapture log;
        EXPECT_FALSE (SerijaStore::dodajVino (r.serija, r.vino, r.volumen, r.posoda, nullptr)) << r.line;
        EXPECT_TRUE (log.contains (r.line)) << r.line;
    }
    // The same rows as before the refusals: none of them added or changed anything.
    EXPECT_EQ (rows(), juce::StringArray ({ "12|7|5|199.96", "12|7|6|10.00" }));
}

// BEGIN gave up just as another writer finished: the old row must not be deleted in autocommit
// (and the litres recorded so far lost) while the caller hears of a failure.
TEST_F (SerijaStoreTest, CompositionWhoseTransactionDidNotBeginIsLeftAlone)
{
    addSerija (12, "A", 2017, 3, 2, 2, 0);
    ASSERT_TRUE (SerijaStore::dodajVino (12, 7, litres ("199.96"), 5, &db));
    // Created after the first litres are recorded, since that write needs the file free.
    vtest::RivalWriter rival (file());
    rival.letGoWhenTheProgramGivesUp (db);
    EXPECT_FALSE (SerijaStore::dodajVino (12, 7, litres ("10"), 5, &db));
    // Without this the false above could have another cause and the test would prove nothing about
    // the transaction.
    EXPECT_TRUE (rival.programGaveUp());
    EXPECT_EQ (rows ("SELECT serija,vino,posoda,printf('%.2f',volumen) FROM kompozicija"), juce::StringArray ({ "12|7|5|199.96" }));
}

TEST_F (SerijaStoreTest, AFailedInsertKeepsTheRecordedLitres)
{
    addSerija (12, "A", 2017, 3, 2, 2, 0);
    ASSERT_TRUE (SerijaStore::dodajVino (12, 7, litres ("199.96"), 5, nullptr));
    // The trigger looks at the new row's volume, not at the litres added: 900 alone would pass,
    // but 199.96 + 900 = 1099.96 is refused. The failure therefore comes after the sum is formed,
    // and the old row must survive it.
    ASSERT_TRUE (exec ("CREATE TRIGGER refuse BEFORE INSERT ON kompozicija WHEN NEW.volumen > 1000 BEGIN SELECT RAISE(ABORT,'full'); END;"));
    EXPECT_FALSE (SerijaStore::dodajVino (12, 7, litres ("900"), 5, nullptr));
    EXPECT_EQ (value ("SELECT printf('%.2f',volumen) FROM kompozicija WHERE serija=12 AND vino=7 AND posoda=5"), "199.96");

    // Inside a booking's own transaction the same failure undoes the booking as well.
    {
        // Stands for the caller's booking and is not committed. The count of 50 is written before
        // the composition fails and must be gone afterwards.
        DbTransaction booking;
        ASSERT_TRUE (db.sqlQueryNA ("UPDATE serija SET stevilo=50 WHERE id=12"));
        EXPECT_FALSE (SerijaStore::dodajVino (12, 7, litres ("900"), 5, &db));
    }
    EXPECT_EQ (value ("SELECT printf('%.2f',volumen) FROM kompozicija WHERE serija=12"), "199.96");
    // Back at the 0 the batch was created with.
    EXPECT_EQ (value ("SELECT stevilo FROM serija WHERE id=12"), "0");
}
