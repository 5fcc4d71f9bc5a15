// Numbers, labels, delivery notes and payment references of documents, and the index that keeps an
// issued number single.
#include "invoices/InvoiceFixture.h"
#include "support/UpgradeTestSupport.h"

#include "invoices/RacunNumbering.h"
#include "partners/PaymentReference.h"

#include <boost/multiprecision/cpp_int.hpp>

namespace
{
// Fills only what the numbering sequence depends on: kind, year, and the ids of premise and
// register. The labels `oznakapp` and `blagajna` and the number `zaporedna` are left for a test to
// set where a label or reference needs them. All four arguments are ints, so a swapped pair
// compiles unnoticed.
RacunRecord record (int tip, int leto, int fubprem, int blagajna)
{
    RacunRecord r;
    r.tip = tip;
    r.leto = leto;
    r.fubprem = fubprem;
    r.blagajnaid = blagajna;
    return r;
}

/** ISO 11649: the reference with "RF" and its check digits moved to the end, letters as numbers,
    leaves 1 modulo 97. */
bool passesRfCheck (const juce::String& reference)
{
    // Four characters are taken by "RF" and the check digits, so at least one more must follow for
    // there to be a reference at all.
    if (! reference.startsWith ("RF") || reference.length() < 5)
        return false;
    // For example "RF09PREMISEXLONGXX7" becomes "PREMISEXLONGXX7RF09". Each letter then turns into
    // two digits, which can make a number too long for a 64-bit integer, hence the big integer for
    // the remainder.
    const auto moved = reference.substring (4) + reference.substring (0, 4);
    return bigIntegerFromDigits (lettersToDigits (moved)) % 97 == 1;
}
} // namespace

// Adds nothing to the fixture; TEST_F takes the suite's name from the class, so these tests get
// one of their own.
class NumberingTest : public invtest::InvoiceFixture
{
};

// The expected number is one above the highest that counts in the same sequence, or 1 where none
// does. Each case starts from emptied tables and stores its own rows.
TEST_F (NumberingTest, NextNumberCountsPerYearPremiseRegisterAndKindGroup)
{
    struct Case
    {
        const char* name;
        const char* stored;   // rows of racun(leto,tip,fubprem,blagajna,zaporedna,status)
        int tip, leto, fubprem, blagajna;
        int next;
        // The default lets the cases that need no stored premise or register leave this last
        // member out.
        const char* premises = "";   // statements that store premise and register versions first
    };
    // A premise or register saved again is a new row under the same label: the label counts on.
    const char* const twoVersions = "INSERT INTO fubprem(id,oznakapp,active) VALUES (1,'P1',1),(8,'PV',0),(9,'PV',1);"
                                    "INSERT INTO blagajna(id,oznaka,prostor,active) VALUES (8,'BV',1,0),(9,'BV',1,1);";
    // The ids are those of the pair above, but 8 and 9 now carry different labels. A row stored
    // under 8 therefore no longer raises the number asked for under 9: the answer is 1 where
    // `twoVersions` gives 5.
    const char* const twoLabels = "INSERT INTO fubprem(id,oznakapp,active) VALUES (1,'P1',1),(8,'PV',1),(9,'PW',1);"
                                  "INSERT INTO blagajna(id,oznaka,prostor,active) VALUES (8,'BV',1,1),(9,'BW',1,1);";
    // Stored tuples start with the year and then the kind, while the arguments after them start
    // with the kind. In "the largest number counts" the 11 belongs to a row of kind 2 that is
    // neither first nor last, and the invoice of kind 0 still gets 12.
    const Case cases[] = {
        { "the first invoice of a year", "", 0, 2024, 1, 1, 1 },
        { "an issued invoice holds its number", "(2024,0,1,1,7,30)", 0, 2024, 1, 1, 8 },
        { "a quotation counts on its own", "(2024,0,1,1,7,30)", 1, 2024, 1, 1, 1 },
        { "an invoice after quotations", "(2024,1,1,1,9,30)", 0, 2024, 1, 1, 1 },
        { "0 and 2 share one sequence", "(2024,2,1,1,4,30)", 0, 2024, 1, 1, 5 },
        { "2 and 0 share one sequence", "(2024,0,1,1,4,30)", 2, 2024, 1, 1, 5 },
        { "10 and 12 share another", "(2024,12,1,1,3,30)", 10, 2024, 1, 1, 4 },
        { "10 does not count with 0", "(2024,0,1,1,3,30)", 10, 2024, 1, 1, 1 },
        { "another year counts apart", "(2023,0,1,1,50,30)", 0, 2024, 1, 1, 1 },
        { "another premise counts apart", "(2024,0,2,1,50,30)", 0, 2024, 1, 1, 1 },
        { "another register counts apart", "(2024,0,1,2,50,30)", 0, 2024, 1, 1, 1 },
        { "a cancelled row holds its number", "(2024,0,1,1,6,26)", 0, 2024, 1, 1, 7 },
        { "a locked row holds its number", "(2024,0,1,1,6,20)", 0, 2024, 1, 1, 7 },
        { "a new row does not", "(2024,0,1,1,6,10)", 0, 2024, 1, 1, 1 },
        { "the largest number counts", "(2024,0,1,1,3,30),(2024,2,1,1,11,40),(2024,0,1,1,9,60)", 0, 2024, 1, 1, 12 },
        { "an earlier version of the premise counts", "(2024,0,8,1,4,30)", 0, 2024, 9, 1, 5, twoVersions },
        { "a premise of another label counts apart", "(2024,0,8,1,4,30)", 0, 2024, 9, 1, 1, twoLabels },
        { "a register made again under its label counts on", "(2024,0,1,8,4,30)", 0, 2024, 1, 9, 5, twoVersions },
        { "a register of another label counts apart", "(2024,0,1,8,4,30)", 0, 2024, 1, 9, 1, twoLabels },
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Rows of the case before would otherwise count towards this one, and the premise and
        // register ids 1, 8 and 9 would be inserted a second time.
        for (auto* table : { "racun", "blagajna", "fubprem" })
            ASSERT_TRUE (exec ("DELETE FROM " + juce::String (table)));
        // Statements are run one by one, split at each semicolon, so no value in them may contain
        // one. The semicolon at the end leaves an empty last piece, which is skipped.
        for (auto& statement : juce::StringArray::fromTokens (c.premises, ";", ""))
            if (statement.isNotEmpty())
                ASSERT_TRUE (exec (statement));
        // Without a tuple the INSERT would end after VALUES and fail as a syntax error.
        if (juce::String (c.stored).isNotEmpty())
            ASSERT_TRUE (exec (juce::String ("INSERT INTO racun(leto,tip,fubprem,blagajna,zaporedna,status) VALUES ") + c.stored));
        // Asked once without a connection and once over the caller's own; both must agree. The
        // equal second answer also shows that asking reserves nothing: a number is taken only when
        // a row is stored.
        EXPECT_EQ (getNextZaporedna (record (c.tip, c.leto, c.fubprem, c.blagajna), c.tip), c.next);
        SQLtoXml q;
        EXPECT_EQ (getNextZaporedna (record (c.tip, c.leto, c.fubprem, c.blagajna), c.tip, &q), c.next);
    }
}

// Document labels are built from the premise and register labels, the default SI reference from
// their ids, so the record here carries both. The settings changed on the way stay in force for
// the lines below them.
TEST_F (NumberingTest, LabelsDeliveryNotesAndReferences)
{
    auto& s = db.settings().user();
    RacunRecord r = record (0, 2018, 1, 2);
    r.oznakapp = "P1";
    r.blagajna = "B2";
    r.zaporedna = 15;
    // Stays unused until `racun_dobavnica_mode` is 2; before that the delivery note takes the
    // document's own label.
    r.dobavnica = "typed 7";
    EXPECT_EQ (makeRacunOznaka (r, true), "P1-B2-15");
    auto noPremise = r;
    noPremise.oznakapp = {};
    // A missing label leaves its place empty but keeps the dash.
    EXPECT_EQ (makeRacunOznaka (noPremise, true), "-B2-15");
    // The kind's name comes from the language texts, so only the ending and a length beyond ": "
    // are checked. A kind without a name, such as 77 below, leaves just the ending.
    EXPECT_TRUE (makeRacunOznaka (r, false).endsWith (": "));
    EXPECT_GT (makeRacunOznaka (r, false).length(), 2);
    auto unknown = r;
    unknown.tip = 77;
    EXPECT_EQ (makeRacunOznaka (unknown, false), ": ");

    // After the model "SI00" come premise id 1, register id 2, and the year 2018 directly followed
    // by number 15.
    EXPECT_EQ (makeSklic (r), "SI001-2-201815");
    EXPECT_EQ (getDobavnica (r), "P1-B2-15");
    s.setValue ("racun_dobavnica_mode", 2);
    EXPECT_EQ (getDobavnica (r), "typed 7");
    EXPECT_TRUE (makeDobavnicaOznaka (r).endsWith (": typed 7"));

    s.setValue ("sklic_mode", 10);
    auto longLabel = r;
    // "PREMISE-LONG-B2-123456" has 22 characters; the cut to 19 drops the last three digits of the
    // number.
    longLabel.oznakapp = "PREMISE-LONG";
    longLabel.zaporedna = 123456;
    EXPECT_EQ (makeSklic (longLabel), makeReferenceRF ("PREMISE-LONG-B2-123"));   // cut to 19 characters
    for (auto& ref : { makeSklic (r), makeSklic (longLabel), makeSklic (noPremise) })
        EXPECT_TRUE (passesRfCheck (ref)) << ref;
    s.setValue ("sklic_mode", 3);
    EXPECT_EQ (makeSklic (r), "Ne obstaja tak tip sklica!");
}

// Uses a database of its own, made from the shipped one, because the records must be read back by
// id with their labels joined in from the premise and register rows.
TEST (NumberingOfStoredDocuments, LoadedRecordAndItsReference)
{
    vtest::UpgradeDb db (vtest::shippedDatabase());
    // Document 2 names register 9, which has no row, so its label loads empty. Document 3 has a
    // number long enough for the creditor reference to be cut.
    ASSERT_TRUE (db.exec ("INSERT INTO fubprem(id,oznakapp) VALUES (1,'PREMISE-LONG'); INSERT INTO blagajna(id,oznaka) VALUES (1,'B1');"
                          "INSERT INTO racun(id,tip,leto,zaporedna,fubprem,blagajna,oznaka) VALUES (1,0,2018,15,1,1,'L'),(2,0,2018,7,1,9,''),"
                          "(3,0,2018,123456,1,1,'');")) << db.lastError;
    auto& s = db.settings().user();
    const auto one = loadRacunNumbering (1);
    EXPECT_EQ (one.id, 1);
    EXPECT_EQ (one.oznaka, "L");
    EXPECT_EQ (one.oznakapp, "PREMISE-LONG");
    EXPECT_EQ (makeSklic (one), "SI001-1-201815");
    // The upgrade that first gave stored documents a reference keeps the form they were printed with.
    EXPECT_EQ (makeSklicOfNumber (one), "SI00201815");
    // An unknown id gives a record with id -1 and empty fields, so the id is what tells a caller
    // that nothing was loaded.
    const auto missing = loadRacunNumbering (99);
    EXPECT_EQ (missing.id, -1);
    EXPECT_EQ (missing.leto, 0);
    EXPECT_TRUE (missing.oznakapp.isEmpty());
    s.setValue ("sklic_mode", 10);
    // Check digits worked out by hand with the mod-97 rule of the creditor reference.
    EXPECT_EQ (makeSklic (loadRacunNumbering (1)), "RF91PREMISEXLONGXB1X15");
    // Dashes are written as X. The empty register label leaves two dashes side by side in
    // "PREMISE-LONG--7", hence the double X.
    EXPECT_EQ (makeSklic (loadRacunNumbering (2)), "RF09PREMISEXLONGXX7");
    EXPECT_EQ (makeSklic (loadRacunNumbering (3)), "RF51PREMISEXLONGXB1X123");
}

// The index covers issued, locked and cancelled rows but not those of status 10. The closing
// UPDATE depends on the status 10 row inserted before it: without that row it would match nothing
// and succeed.
TEST_F (NumberingTest, IndexRefusesASecondIssuedRowWithANumber)
{
    ASSERT_TRUE (exec ("INSERT INTO racun(leto,tip,fubprem,blagajna,zaporedna,status) VALUES (2024,0,1,1,5,30)"));
    SQLtoXml q;
    // Kind 2 shares the sequence of kind 0, so a locked row of that kind collides with the invoice
    // above.
    EXPECT_FALSE (q.sqlQueryNA ("INSERT INTO racun(leto,tip,fubprem,blagajna,zaporedna,status) VALUES (2024,2,1,1,5,20)"));
    EXPECT_FALSE (q.sqlQueryNA ("INSERT INTO racun(leto,tip,fubprem,blagajna,zaporedna,status) VALUES (2024,0,1,1,5,26)"));
    // New documents carry any number; other groups, years, premises and registers count apart.
    EXPECT_TRUE (q.sqlQueryNA ("INSERT INTO racun(leto,tip,fubprem,blagajna,zaporedna,status) VALUES (2024,0,1,1,5,10)"));
    // From here each row differs from the first in one part of the key: kind group twice, then
    // year, premise and register.
    EXPECT_TRUE (q.sqlQueryNA ("INSERT INTO racun(leto,tip,fubprem,blagajna,zaporedna,status) VALUES (2024,12,1,1,5,30)"));
    EXPECT_TRUE (q.sqlQueryNA ("INSERT INTO racun(leto,tip,fubprem,blagajna,zaporedna,status) VALUES (2024,1,1,1,5,30)"));
    EXPECT_TRUE (q.sqlQueryNA ("INSERT INTO racun(leto,tip,fubprem,blagajna,zaporedna,status) VALUES (2023,0,1,1,5,30)"));
    EXPECT_TRUE (q.sqlQueryNA ("INSERT INTO racun(leto,tip,fubprem,blagajna,zaporedna,status) VALUES (2024,0,2,1,5,30)"));
    EXPECT_TRUE (q.sqlQueryNA ("INSERT INTO racun(leto,tip,fubprem,blagajna,zaporedna,status) VALUES (2024,0,1,2,5,30)"));
    // Issuing the new twin is refused too.
    EXPECT_FALSE (q.sqlQueryNA ("UPDATE racun SET status=30 WHERE status=10"));
}

TEST_F (NumberingTest, MissingIndexIsMadeUnlessIssuedTwinsPreventIt)
{
    vtest::LogCapture log;
    auto indexes = [this] { return vtest::valueOf (db.file(), "SELECT COUNT(*) FROM sqlite_master WHERE name='racun_stevilka'"); };
    // The index has to go first, or it would refuse the twins inserted next.
    ASSERT_TRUE (exec ("DROP INDEX racun_stevilka"));
    ASSERT_TRUE (exec ("INSERT INTO racun(id,leto,tip,fubprem,blagajna,zaporedna,status) VALUES (1,2024,0,1,1,5,30),(2,2024,2,1,1,5,40)"));
    SQLtoXml q;
    // With twins present no unique index can be built, so the call returns false and logs the
    // shared number, the year and the ids that someone has to sort out.
    EXPECT_FALSE (ensureRacunNumberIndex (q));
    EXPECT_EQ (indexes(), "0");
    EXPECT_TRUE (log.contains ("issued documents share number 5 of year 2024: ids 1,2"));
    ASSERT_TRUE (exec ("UPDATE racun SET zaporedna=6 WHERE id=2"));
    EXPECT_TRUE (ensureRacunNumberIndex (q));
    EXPECT_EQ (indexes(), "1");
    EXPECT_TRUE (ensureRacunNumberIndex (q));   // once there, nothing more to do
}

// The reference SI00 of year and number alone repeated across registers and premises, and a bank
// statement paying one of the twins could be matched to neither. Premise and register are part of
// it now, in three numeric parts of at most 22 characters as the model allows.
TEST_F (NumberingTest, ReferencesAreUniquePerYearAcrossPremisesAndRegisters)
{
    struct Case
    {
        int fubprem, blagajna, leto, zaporedna;
        const char* sklic;
    };
    // Two limits apply separately. 1234-5678-202412345678 is 4+1+4+1+12 = 22 characters and just
    // fits, while premise 12345 makes it 23. 1-1-2024123456789 is only 17 long but its last part
    // has 13 digits, so it is refused as well.
    const Case cases[] = {
        { 1, 1, 2024, 15, "SI001-1-202415" },
        { 1, 2, 2024, 15, "SI001-2-202415" },
        { 2, 1, 2024, 15, "SI002-1-202415" },
        { 1, 1, 2025, 15, "SI001-1-202515" },
        { 12, 3, 2024, 1, "SI0012-3-20241" },
        { 1234, 5678, 2024, 12345678, "SI001234-5678-202412345678" },   // 22 characters after the model
        { 12345, 5678, 2024, 12345678, "" },                           // one more does not fit: no reference
        { 1, 1, 2024, 123456789, "" },                                 // a part holds 12 digits at most
        { 0, 0, 2024, 15, "SI000-0-202415" },                          // a document of no premise or register
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.sklic);
        // The case lists premise and register before the year, `record` wants the year first.
        auto r = record (0, c.leto, c.fubprem, c.blagajna);
        r.zaporedna = c.zaporedna;
        const auto sklic = makeSklic (r);
        EXPECT_EQ (sklic, c.sklic);
        if (sklic.isNotEmpty())
        {
            // Drops "SI" and the model number 00, which do not count towards the 22 characters.
            const auto body = sklic.substring (4);
            EXPECT_LE (body.length(), 22);
            EXPECT_TRUE (body.containsOnly ("0123456789-"));
            const auto parts = juce::StringArray::fromTokens (body, "-", "");
            EXPECT_EQ (parts.size(), 3);
            for (const auto& part : parts)
                EXPECT_LE (part.length(), 12);
        }
    }
}
