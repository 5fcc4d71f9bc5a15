// Bank accounts in the database: rows read and written as records, one typed account stored with
// its bank (numbers normalised, banks found by SWIFT, a bad SWIFT or check digits that do not fit
// refused before any write, a collected account never "updated" into nothing), accounts switched
// off, and a failing statement or a transaction that could not begin leaving neither bank nor
// account behind.
#include "partners/IbanStore.h"
#include "partners/PartnersDb.h"
#include "partners/PaymentReferences.h"
#include "support/FaultInjection.h"
#include "support/LockLostAtBegin.h"

namespace
{
class Accounts : public ptest::PartnersDb
{
protected:
    // The table name is joined into the statement as it stands, so pass literals. Inactive rows
    // are counted too.
    static juce::String count (const char* table) { return value (juce::String ("SELECT count(*) FROM ") + table); }
    // Gives number, holder, bank and active flag in one text, so account 2 of the fixture reads
    // "SI56191000000123438|2|2|1". In SQLite a NULL in one of the columns makes the whole joined
    // text NULL.
    static juce::String accountRow (int id)
    {
        return value ("SELECT iban || '|' || stranka || '|' || banka || '|' || active FROM iban WHERE id=" + juce::String (id));
    }

    // An unsaved account with nothing but its holder set. The id stays at the default -1, which
    // the failure tests expect to find unchanged.
    static IbanRecord accountOf (int holder)
    {
        IbanRecord a;
        a.nosilec.id = holder;
        return a;
    }
};
} // namespace

TEST (AccountRow, ReadAndWrittenAsTheBrowserShowsIt)
{
    juce::XmlElement row ("ITEM");
    row.setAttribute ("id", "7");
    row.setAttribute ("iban", "SI56191000000123438");
    row.setAttribute ("nosilecid", "2");
    row.setAttribute ("nosilecime", "Klet");
    row.setAttribute ("bankaid", "3");
    row.setAttribute ("swift", "LJBASI2X");
    const auto account = IbanStore::interpretXml (&row);
    EXPECT_EQ (account.id, 7);
    EXPECT_EQ (account.iban, "SI56191000000123438");
    EXPECT_EQ (account.nosilec.id, 2);
    EXPECT_EQ (account.nosilec.ime, "Klet");
    EXPECT_EQ (account.banka.id, 3);
    EXPECT_EQ (account.banka.swift, "LJBASI2X");
    // An absent attribute reads as false, so a record read from the account query must not be
    // taken as switched off because of this flag.
    EXPECT_FALSE (account.active);  // the account query has no "active"

    EXPECT_EQ (IbanStore::interpretXml (nullptr).id, -1);
    juce::XmlElement bare ("ITEM");
    // The text "auto" stands where a number belongs and reads as 0, as do the holder and bank ids
    // that are absent. No element at all gives -1 instead.
    bare.setAttribute ("id", "auto");
    const auto unsaved = IbanStore::interpretXml (&bare);
    EXPECT_EQ (unsaved.id, 0);
    EXPECT_EQ (unsaved.nosilec.id, 0);
    EXPECT_EQ (unsaved.banka.id, 0);

    IbanRecord collected;
    collected.iban = "SI50051008012345678";
    collected.nosilec.id = 4;
    collected.nosilec.ime = "Zvezda";
    collected.banka.id = 1;
    collected.active = true;
    // Both values for an unsaved account are written as "auto". The way back is not exact: -1 is
    // written as "auto" and would be read as 0, so test for ids below 1 rather than for -1.
    for (int id : { -1, 0 })
    {
        collected.id = id;
        EXPECT_EQ (IbanStore::toXml (collected)->getStringAttribute ("id"), "auto");
    }
    collected.id = 12;
    const auto written = IbanStore::toXml (collected);
    EXPECT_EQ (written->getTagName(), "ITEM");
    EXPECT_EQ (written->getStringAttribute ("id"), "12");
    EXPECT_EQ (written->getStringAttribute ("nosilecime"), "Zvezda");
    EXPECT_EQ (written->getStringAttribute ("active"), "1");
    const auto back = IbanStore::interpretXml (written.get());
    EXPECT_EQ (back.iban, collected.iban);
    EXPECT_EQ (back.nosilec.id, 4);
    EXPECT_TRUE (back.active);
}

TEST (AccountSwift, EmptyOrEightOrElevenLettersAndDigitsWithLettersForTheCountry)
{
    struct Case { const char* swift; bool valid; };
    // The lengths around the two allowed ones are covered: 7, 9 and 12 characters are refused, 8
    // and 11 are taken. Blanks around the code are tolerated but not inside it, and an empty code
    // passes because an account may be stored without naming a bank.
    const Case cases[] = {
        { "", true },           { "LJBASI2X", true },   { "ljbasi2x", true },   { "LJBASI2XXXX", true },
        { " LJBASI2X ", true }, { "LJBASI2", false },   { "LJBASI2XX", false }, { "AB'CD1234", false },
        { "LJBA SI2X", false }, { "LJBASI2X'; --", false }, { "LJBASI2XXXXX", false },
        // bank code, country (ISO 3166 letters), location, branch: published codes and the country in digits
        { "COBADEFFXXX", true }, { "DEUTDEFF500", true }, { "BNPAFRPP", true }, { "UNCRITMM", true },
        { "LJBA512X", false },  { "LJBAS12X", false },  { "COBA1EFFXXX", false }, { "DEUTD3FF500", false },
    };
    for (auto& c : cases)
        EXPECT_EQ (IbanStore::isValidSwift (c.swift), c.valid) << c.swift;
}

// Check digits as ISO 13616 computes them (mod 97 of the number with its first four characters
// moved to the end, letters as 10..35, must leave 1): the published example of each country's
// registry entry is taken, and the same with a digit changed or two digits swapped is refused.
TEST (AccountNumber, OnlyNumbersWhoseCheckDigitsFitAreTaken)
{
    const char* const published[] = {
        "SI56 2633 0001 2039 086", "SI56 1910 0000 0123 438", "DE89 3704 0044 0532 0130 00", "AT61 1904 3002 3457 3201",
        "HR12 1001 0051 8630 0016 0", "IT60 X054 2811 1010 0000 0123 456", "FR14 2004 1010 0505 0001 3M02 606",
        "NL91 ABNA 0417 1643 00", "BE68 5390 0754 7034", "ES91 2100 0418 4502 0005 1332", "GB29 NWBK 6016 1331 9268 19",
        "CH93 0076 2011 6238 5295 7", "si56 2633-0001-2039-086",
    };
    for (auto* iban : published)
        EXPECT_TRUE (isValidIban (iban)) << iban;

    // With SI57 the rearranged number ends one higher and leaves 2 instead of 1. The entries in
    // the last row fail on their form: nothing after the check digits, country and check digits
    // exchanged, letters where the check digits belong, and no text at all.
    const char* const refused[] = {
        "SI57 2633 0001 2039 086",   // check digits one off
        "SI56 2633 0001 2039 068",   // the last two digits swapped
        "DE89 3704 0044 0532 0130 01", "NL91 ABNA 0417 1643 01", "FR14 2004 1010 0505 0001 3M02 607",
        "SI56", "56SI 2633 0001 2039 086", "SIXX 2633 0001 2039 086", "",
    };
    for (auto* iban : refused)
        EXPECT_FALSE (isValidIban (iban)) << iban;
}

// Numbers a digit short or long for their country whose check digits fit all the same: each
// country has one length.
TEST (AccountNumber, ANumberOfTheWrongLengthForItsCountryIsRefused)
{
    // A Croatian number has 21 characters and the first two here have 20 and 22. The 20-character
    // one still leaves 1 modulo 97, so without the length rule it would pass.
    for (auto* iban : { "HR34 1001 0051 8630 0016", "HR56 1001 0051 8630 0016 01", "IT90 X054 2811 1010 0000 0123 45",
                        "IT24 X054 2811 1010 0000 0123 4567", "SI48 2633 0001 2039 08", "DE41 3704 0044 0532 013" })
        EXPECT_FALSE (isValidIban (iban)) << iban;
}

TEST_F (Accounts, ANumberWhoseCheckDigitsDoNotFitIsRefusedAndAStoredOneStaysReadable)
{
    const auto banks = count ("banka"), accounts = count ("iban");
    // Both ways of saving are tried: an insert from an unsaved record, and an edit of the
    // fixture's row 2, which must keep its old number.
    for (bool insert : { true, false })
    {
        auto account = accountOf (4);
        account.id = insert ? -1 : 2;
        juce::String error;
        // The SWIFT is valid and belongs to bank 2, so the check digits are the one reason left
        // for the refusal.
        EXPECT_FALSE (IbanStore::saveAccount (account, "SI57 1910 0000 0123 438", "LJBASI2X", insert, error));
        // The message carries the number in its normalised form, without the blanks that were
        // typed.
        EXPECT_EQ (error, TRANS ("IBAN kontrolni stevilki ne ustrezata") + " SI57191000000123438");
        EXPECT_EQ (account.id, insert ? -1 : 2);
    }
    EXPECT_EQ (count ("banka"), banks);
    EXPECT_EQ (count ("iban"), accounts);
    EXPECT_EQ (accountRow (2), "SI56191000000123438|2|2|1");

    // an account stored before the check came is read and listed as it stands
    run ("INSERT INTO iban(id,iban,stranka,banka,active) VALUES (7,'SI99000000000000077',4,2,1)");
    SQLtoXml q;
    // The condition is appended to the shared query text, so that text has to end where an AND can
    // follow. The check digits are tested on saving, not in this reading path, which is why the
    // number ending in 77 comes back unchanged.
    auto* rows = q.sqlQuery (juce::String (ibanSelectSql) + " AND iban.id=7");
    ASSERT_NE (rows, nullptr);
    const auto stored = IbanStore::interpretXml (q.getData()->getChildElement (0));
    EXPECT_EQ (stored.id, 7);
    EXPECT_EQ (stored.iban, "SI99000000000000077");
    EXPECT_EQ (stored.banka.swift, "LJBASI2X");
}

// Another writer holds the lock as the save begins and lets go at once: a save or a switch-off
// that could not begin its transaction writes nothing.
TEST_F (Accounts, AWriteThatCannotBeginItsTransactionWritesNothing)
{
    // Both tables are compared in full rather than counted, so a changed row would show up as well
    // as an added one.
    const auto before = vtest::dumpTables (database.file(), { "iban", "banka" });
    {
        // The block limits the lock to one attempt. Asking afterwards whether a begin was refused
        // proves that the save failed for that reason and not because of its input, which is
        // valid.
        vtest::LockLostAtBegin lock (database.file());
        auto account = accountOf (4);
        juce::String error;
        // No bank has this SWIFT yet, so a save that carried on without its transaction would
        // leave a row in banka too.
        EXPECT_FALSE (IbanStore::saveAccount (account, "DE89 3704 0044 0532 0130 00", "COBADEFFXXX", true, error));
        EXPECT_TRUE (lock.refusedABegin());
        EXPECT_FALSE (error.isEmpty());
        EXPECT_EQ (account.id, -1);
    }
    {
        vtest::LockLostAtBegin lock (database.file());
        juce::String error;
        // Account 2 is active in the fixture, so a switch-off that got through would change the
        // dump.
        EXPECT_FALSE (IbanStore::deactivate ({ 2 }, error));
        EXPECT_TRUE (lock.refusedABegin());
        EXPECT_FALSE (error.isEmpty());
    }
    EXPECT_EQ (vtest::dumpTables (database.file(), { "iban", "banka" }), before);
}

TEST_F (Accounts, TypedNumberIsStoredInCapitalsAndDigitsUnderTheDefaultBank)
{
    // Row 2 already holds this number for party 2. Saving a typed account still adds a row of its
    // own for party 4, unlike the collection, which moves the row it finds.
    auto account = accountOf (4);
    juce::String error;
    ASSERT_TRUE (IbanStore::saveAccount (account, "si56 1910-0000 0123 438", "", true, error)) << error;
    EXPECT_GT (account.id, 2);
    EXPECT_EQ (account.iban, "SI56191000000123438");
    // No SWIFT was given, so the account falls to bank 1, the default row.
    EXPECT_EQ (account.banka.id, 1);
    EXPECT_TRUE (account.active);
    EXPECT_EQ (accountRow (account.id), "SI56191000000123438|4|1|1");
}

TEST_F (Accounts, BanksAreFoundBySwiftOnlyAboveTheDefaultRow)
{
    // Gives the default row a SWIFT that the second save asks for. If the search included row 1,
    // that save would reuse it instead of adding a bank.
    run ("UPDATE banka SET swift='BSLJSI2X' WHERE id=1");
    juce::String error;

    auto reused = accountOf (4);
    ASSERT_TRUE (IbanStore::saveAccount (reused, "SI50 0510 0801 2345 678", "LJBASI2X", true, error)) << error;
    EXPECT_EQ (reused.banka.id, 2);

    auto notTheDefault = accountOf (4);
    ASSERT_TRUE (IbanStore::saveAccount (notTheDefault, "SI29 0510 0801 0000 111", "BSLJSI2X", true, error)) << error;
    EXPECT_GT (notTheDefault.banka.id, 2);
    EXPECT_EQ (value ("SELECT swift || '|' || stranka || '|' || active FROM banka WHERE id=" + juce::String (notTheDefault.banka.id)),
               "BSLJSI2X|1|1");

    auto newBank = accountOf (4);
    ASSERT_TRUE (IbanStore::saveAccount (newBank, "DE89 3704 0044 0532 0130 00", "COBADEFFXXX", true, error)) << error;
    EXPECT_EQ (value ("SELECT swift FROM banka WHERE id=" + juce::String (newBank.banka.id)), "COBADEFFXXX");
    // The fixture starts with banks 1 and 2. The first save reuses bank 2 and the other two add
    // one each, which makes four.
    EXPECT_EQ (count ("banka"), "4");
}

TEST_F (Accounts, RefusalsWriteNothing)
{
    struct Case { const char* iban; const char* swift; const char* error; };
    // The text " -- " consists of characters that normalising drops, so it counts as no number at
    // all. The two SWIFT cases use a valid number, so the code alone is at fault there.
    const Case cases[] = {
        { "", "", "IBAN nima vnosa" },
        { " -- ", "LJBASI2X", "IBAN nima vnosa" },
        { "SI56 1910 0000 0123 438", "AB'CD1234", "SWIFT ni veljaven" },
        { "SI56 1910 0000 0123 438", "LJBA", "SWIFT ni veljaven" },
    };
    const auto banks = count ("banka"), accounts = count ("iban");
    for (auto& c : cases)
        for (bool insert : { true, false })
        {
            // A new record for each attempt, because saveAccount may write into the one it is
            // given and the id is checked afterwards.
            auto account = accountOf (4);
            account.id = insert ? -1 : 2;
            juce::String error;
            EXPECT_FALSE (IbanStore::saveAccount (account, c.iban, c.swift, insert, error)) << c.iban << " " << c.swift;
            EXPECT_EQ (error, c.error);
            EXPECT_EQ (account.id, insert ? -1 : 2);
        }
    EXPECT_EQ (count ("banka"), banks);
    EXPECT_EQ (count ("iban"), accounts);
    EXPECT_EQ (accountRow (2), "SI56191000000123438|2|2|1");
}

TEST_F (Accounts, EditingRewritesTheRowAndAHolderlessAccountGoesToPartyOne)
{
    auto account = IbanStore::interpretXml (nullptr);
    account.id = 2;
    // Holder 0 means none was chosen. The save puts party 1 in its place, both in the row and in
    // the record handed back.
    account.nosilec.id = 0;
    juce::String error;
    ASSERT_TRUE (IbanStore::saveAccount (account, "SI36 1910 0000 0999 999", "LJBASI2X", false, error)) << error;
    EXPECT_EQ (account.id, 2);
    EXPECT_EQ (account.nosilec.id, 1);
    EXPECT_EQ (accountRow (2), "SI36191000000999999|1|2|1");
}

TEST_F (Accounts, ACollectedAccountOpenedForEditingIsAddedNotUpdatedIntoNothing)
{
    const auto before = count ("iban");
    // Neither id belongs to a row. An UPDATE on such an id would match nothing and still count as
    // a success, so the account would be lost without an error. The save therefore has to insert
    // although it was called as an edit.
    for (int id : { 0, -1 })
    {
        auto account = accountOf (4);
        account.id = id;
        juce::String error;
        ASSERT_TRUE (IbanStore::saveAccount (account, id == 0 ? "SI77 0000 0000 0000 011" : "SI71 0000 0000 0000 022", "", false, error))
            << error;
        EXPECT_GT (account.id, 2);
        EXPECT_EQ (value ("SELECT stranka FROM iban WHERE id=" + juce::String (account.id)), "4");
    }
    EXPECT_EQ (count ("iban").getIntValue(), before.getIntValue() + 2);
}

TEST_F (Accounts, AFailingAccountStatementLeavesNoNewBankBehind)
{
    // The account row stores the id of its bank, so a bank with an unknown SWIFT has to be written
    // first. When the trigger then refuses the account, both writes must be undone together, or a
    // bank without an account would remain.
    run ("CREATE TRIGGER zaklep BEFORE INSERT ON iban BEGIN SELECT RAISE(ABORT,'zaklenjeno'); END");
    const auto banks = count ("banka");
    auto account = accountOf (4);
    juce::String error;
    EXPECT_FALSE (IbanStore::saveAccount (account, "SI50 0510 0801 2345 678", "NEWBSI2X", true, error));
    EXPECT_EQ (error, "Napaka pri spreminjanju IBAN z imenom SI50051008012345678");
    EXPECT_EQ (account.id, -1);
    EXPECT_EQ (count ("banka"), banks);

    // The trigger name has to be free before it can be used again, this time for updates. With id
    // 2 the record below names a real row, so the save takes the update path and still needs the
    // new bank first.
    run ("DROP TRIGGER zaklep");
    run ("CREATE TRIGGER zaklep BEFORE UPDATE ON iban BEGIN SELECT RAISE(ABORT,'zaklenjeno'); END");
    account.id = 2;
    EXPECT_FALSE (IbanStore::saveAccount (account, "SI50 0510 0801 2345 678", "NEWBSI2X", false, error));
    EXPECT_EQ (count ("banka"), banks);
    EXPECT_EQ (accountRow (2), "SI56191000000123438|2|2|1");
}

TEST_F (Accounts, SwitchingOffIsAllOrNothingAndNeverTouchesThePlaceholder)
{
    run ("INSERT INTO iban(id,iban,stranka,banka,active) VALUES (3,'SI56000000000000033',4,1,1),(4,'SI56000000000000044',4,1,1)");
    juce::String error;
    ASSERT_TRUE (IbanStore::deactivate ({ 1, 3, 4 }, error)) << error;
    // The values follow ids 1 to 4. Account 2 was not in the list and keeps its 1, while 3 and 4
    // go from 1 to 0.
    EXPECT_EQ (value ("SELECT group_concat(active) FROM (SELECT active FROM iban WHERE id IN (1,2,3,4) ORDER BY id)"), "0,1,0,0");
    // An empty list is a success with nothing to do, not an error.
    EXPECT_TRUE (IbanStore::deactivate ({}, error));

    run ("UPDATE iban SET active=1 WHERE id IN (3,4)");
    // The trigger refuses account 4 alone, so account 3 could be switched off by itself. Reading
    // "1,1" afterwards shows that one refused account undoes the whole list.
    run ("CREATE TRIGGER zaklep BEFORE UPDATE ON iban WHEN NEW.id=4 BEGIN SELECT RAISE(ABORT,'zaklenjeno'); END");
    EXPECT_FALSE (IbanStore::deactivate ({ 3, 4 }, error));
    // The text raised by the database is passed on in the error.
    EXPECT_TRUE (error.contains ("zaklenjeno")) << error;
    EXPECT_EQ (value ("SELECT group_concat(active) FROM (SELECT active FROM iban WHERE id IN (3,4) ORDER BY id)"), "1,1");
}
