// Storing a rate from the editor: the checks in their order before anything is written, the rate
// read with a decimal comma or point and never cut, quotes kept, and failed statements reported.
#include "vat/DDVStore.h"
#include "vat/DDVTestParts.h"

using namespace ddvtest;

namespace
{
// The rate itself is left at its default, because save takes it as separate text and not from the
// record. The id -1 marks a record that has no row yet.
DDVRecord rate (const juce::String& opis, int tip, int id = -1)
{
    DDVRecord r;
    r.id = id;
    r.opis = opis;
    r.tip = tip;
    return r;
}
} // namespace

TEST_F (RatesDatabase, TypedRateIsReadWhollyOrNotAtAll)
{
    struct Case { const char* typed; const char* read; };   // the rate as stored, or nullptr for a refusal
    // A separator may lead or trail, so ",5" reads as 0.50 and "8," as 8.00, but a third decimal
    // is refused instead of rounded: "8,125" would have to become 8.12 or 8.13. "-1" is readable
    // here, and it is save that turns a negative rate down.
    const Case cases[] = {
        { "9,5", "9.50" }, { "9.5", "9.50" }, { " 22 ", "22.00" }, { "0", "0.00" }, { "22,0", "22.00" }, { ",5", "0.50" },
        { "8,", "8.00" }, { "-1", "-1.00" }, { "100", "100.00" }, { "9,55", "9.55" },
        { "8,125", nullptr }, { "9,5x", nullptr }, { "", nullptr }, { "   ", nullptr }, { "x", nullptr },
        { "1.000,5", nullptr }, { "9,5,1", nullptr }, { "-", nullptr }, { ",", nullptr },
        { "1e3", nullptr }, { "--1", nullptr }, { "9 5", nullptr },
    };
    for (const auto& c : cases)
    {
        const auto read = DDVStore::readStopnja (c.typed);
        EXPECT_EQ (read.has_value(), c.read != nullptr) << "'" << c.typed << "'";
        // An empty optional must not be dereferenced, so the text is compared only where both
        // sides have a rate. The line above has already caught a mismatch.
        if (read && c.read)
            EXPECT_EQ (read->toSql(), c.read) << "'" << c.typed << "'";
    }

    // SetUp put the Slovene file in force. The switch needs no undoing here, because TearDown
    // clears the mappings.
    useLanguage ("english.txt");   // a point separator: the comma is no decimal mark there
    EXPECT_EQ (DDVStore::readStopnja ("9.5").value_or (vindoro::Percent()).toSql(), "9.50");
    EXPECT_FALSE (DDVStore::readStopnja ("9,5").has_value());
}

TEST_F (RatesDatabase, RateIsWrittenInItsShortestForm)
{
    // Unlike toSql, which writes 950 hundredths as "9.50", this form drops trailing zeros and
    // gives "9.5". Zeros inside the number stay, so 5 hundredths become "0.05".
    struct Case { std::int64_t hundredths; const char* text; };
    for (const Case& c : { Case { 2200, "22" }, Case { 950, "9.5" }, Case { 0, "0" }, Case { 812, "8.12" },
                           Case { 10000, "100" }, Case { 5, "0.05" } })
        EXPECT_EQ (DDVStore::stopnjaSqlText (vindoro::Percent::fromHundredths (c.hundredths)), c.text) << c.hundredths;
}

TEST_F (RatesDatabase, RefusalsComeInTheirOrderAndWriteNothing)
{
    // One string stands for the whole table: the count shows an added row, the sum a changed rate
    // and the joined descriptions a renamed one.
    const auto before = peek ("SELECT COUNT(*) || '/' || TOTAL(stopnja) || '/' || GROUP_CONCAT(opis) FROM ddv");

    struct Case { const char* opis; const char* typed; int tip; const char* message; };
    const Case cases[] = {
        { "", "22", 1, "Stopnja DDV nima opisa" },
        { "", "abc", 0, "Stopnja DDV nima opisa" },            // the description is checked first
        { "x", "-1", 1, "Stopnja DDV je napačna" },
        { "x", "9,5x", 1, "Stopnja DDV je napačna" },
        { "x", "", 1, "Stopnja DDV je napačna" },
        { "x", "abc", 0, "Stopnja DDV je napačna" },           // then the rate
        { "x", "22", 0, "Tip stopnje DDV je napačen" },
        { "x", "22", 7, "Tip stopnje DDV je napačen" },         // exempt rows cannot be saved as they are
        { "x", "22", -3, "Tip stopnje DDV je napačen" },
    };
    // Each refusal is tried as an insert and as an update of row 7, which exists, so only the
    // checks can be what stops the update.
    for (bool create : { true, false })
        for (const auto& c : cases)
        {
            auto record = rate (c.opis, c.tip, create ? -1 : 7);
            EXPECT_EQ (DDVStore::save (record, c.typed, create), juce::String::fromUTF8 (c.message))
                << "'" << c.opis << "' '" << c.typed << "' " << c.tip << (create ? " insert" : " update");
            // A refused save must leave the id alone, so the caller can correct the input and save
            // the same record again.
            EXPECT_EQ (record.id, create ? -1 : 7);
        }
    EXPECT_EQ (peek ("SELECT COUNT(*) || '/' || TOTAL(stopnja) || '/' || GROUP_CONCAT(opis) FROM ddv"), before);
}

TEST_F (RatesDatabase, InsertStoresTheRateAsTypedAndGivesTheRecordItsNewId)
{
    // Read once before the first insert, so that each id handed out in the loop must lie above
    // those the table began with.
    const auto highest = peek ("SELECT MAX(id) FROM ddv").getIntValue();
    vtest::LogCapture log;

    struct Case { const char* opis; const char* typed; int tip; double stored; };
    for (const Case& c : { Case { "Dobava 'EU'", "9,5", 2, 9.5 }, Case { "   ", "0", 6, 0.0 },   // blanks are a description
                           Case { "Splošna", "22", 1, 22.0 }, Case { "Točka", "8.5", 3, 8.5 } })
    {
        auto record = rate (juce::String::fromUTF8 (c.opis), c.tip);
        // The new id goes into the queries below, so a failed save has to end the test here.
        ASSERT_EQ (DDVStore::save (record, c.typed, true), "") << c.opis;
        EXPECT_GT (record.id, highest);
        const auto where = " FROM ddv WHERE id=" + juce::String (record.id);
        EXPECT_EQ (peek ("SELECT opis" + where), juce::String::fromUTF8 (c.opis));
        EXPECT_DOUBLE_EQ (peek ("SELECT stopnja" + where).getDoubleValue(), c.stored) << c.typed;
        // The statement passes the numbers as quoted text, and the column types turn them back
        // into numbers. The three results joined without a gap read "real", "integer" and "1", the
        // last being the active flag.
        EXPECT_EQ (peek ("SELECT typeof(stopnja) || typeof(tip) || active" + where), "realinteger1");
        EXPECT_EQ (peek ("SELECT tip" + where).getIntValue(), c.tip);
    }
    // The logged statement shows the quotes in the description doubled and the typed "9,5" written
    // with a point in the shortest form.
    EXPECT_TRUE (log.contains ("INSERT INTO ddv(opis,tip,stopnja,active) VALUES('Dobava ''EU''','2','9.5','1')"));
}

TEST_F (RatesDatabase, UpdateChangesTheRowByIdAndReactivatesIt)
{
    // Row 9 has to start switched off, otherwise the 1 read after the update would prove nothing.
    ASSERT_EQ (peek ("SELECT active FROM ddv WHERE id=9"), "0");
    auto record = rate ("Nizja 'nova'", 2, 9);
    ASSERT_EQ (DDVStore::save (record, "9,5", false), "");
    EXPECT_EQ (peek ("SELECT opis || '|' || stopnja || '|' || tip || '|' || active FROM ddv WHERE id=9"), "Nizja 'nova'|9.5|2|1");
    EXPECT_EQ (record.id, 9);

    // No row has the id 4711. To SQL an update that matches nothing is a success, so save has to
    // report this case itself, and the other rows must read the same afterwards.
    const auto others = peek ("SELECT GROUP_CONCAT(opis || stopnja || tip || active) FROM ddv WHERE id<>9");
    auto missing = rate ("Nobena", 1, 4711);
    EXPECT_EQ (DDVStore::save (missing, "22", false),
               juce::String::fromUTF8 ("Ni bilo mogoče spremeniti stopnje DDV z opisom Nobena"));
    EXPECT_EQ (peek ("SELECT GROUP_CONCAT(opis || stopnja || tip || active) FROM ddv WHERE id<>9"), others);
}

TEST_F (RatesDatabase, FailedStatementsAreReportedWithTheDescription)
{
    SQLtoXml q;
    // The triggers make the database refuse statements whose input passes all the checks, which is
    // the only way to reach the messages for a failed write. They live in the test's own database
    // copy.
    ASSERT_TRUE (q.sqlQueryNA ("CREATE TRIGGER ddv_refuse_insert BEFORE INSERT ON ddv BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    ASSERT_TRUE (q.sqlQueryNA ("CREATE TRIGGER ddv_refuse_update BEFORE UPDATE ON ddv BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    const auto count = peek ("SELECT COUNT(*) FROM ddv");

    auto added = rate ("Nova", 1);
    EXPECT_EQ (DDVStore::save (added, "22", true), juce::String::fromUTF8 ("Ni bilo mogoče dodati stopnje DDV z opisom Nova"));
    // Only a successful insert gives the record an id.
    EXPECT_EQ (added.id, -1);
    auto changed = rate ("Spremenjena", 1, 7);
    EXPECT_EQ (DDVStore::save (changed, "20", false),
               juce::String::fromUTF8 ("Ni bilo mogoče spremeniti stopnje DDV z opisom Spremenjena"));
    EXPECT_EQ (peek ("SELECT COUNT(*) FROM ddv"), count);
    // The rate is a real number, so SQLite joins it to the text as "22.0". The refused update to
    // 20 has left both fields alone.
    EXPECT_EQ (peek ("SELECT opis || stopnja FROM ddv WHERE id=7"), juce::String::fromUTF8 ("Splošna stopnja22.0"));
}
