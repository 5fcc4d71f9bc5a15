// Storing a party as the editor holds it, on a real database: the refusals and the tax-number
// question before anything is written, the texts as stored and read back, the main account link,
// the own company and the current user kept in step, a switched-off main account let go, and
// faults injected into the accounts, the party row and the transaction's start leaving neither a
// half party nor stale account ids behind.
#include "partners/PartnersDb.h"
#include "partners/StrankaQuery.h"
#include "partners/StrankaSave.h"
#include "support/LockLostAtBegin.h"

namespace
{
using Kind = StrankaSave::Kind;

// Plays the editor against the test database: named() and storedForm() build the forms, save()
// answers the tax-number question from a preset value and notes what was asked, and column() reads
// back what was stored.
class PartySave : public ptest::PartnersDb
{
protected:
    // The least a new party needs to be saved: a name, the home country 185 and no VAT duty, since
    // a VAT payer without a tax number is refused. Only kinds[3] is set, which is stored as 1 << 3
    // = 8.
    static StrankaSave::Form named (const juce::String& ime)
    {
        StrankaSave::Form form;
        form.ime = ime;
        form.drzava = 185;
        form.tipdavka = false;
        form.kinds[3] = true;
        return form;
    }

    /** The editor's form of a stored party, as the party query gives it. */
    static StrankaSave::Form storedForm (int id)
    {
        SQLtoXml q;
        const auto p = getStrankaDetails (&q, id);
        StrankaSave::Form form;
        form.id = juce::String (p.id);
        form.ime = p.ime;
        form.dolgoime = p.dolgoime;
        form.ulica = p.ulica;
        form.hisnast = p.hisnast;
        form.naselje = p.naselje;
        form.postnast = p.postnast;
        form.postaime = p.postaime;
        form.davcna = p.davcna;
        form.rokplacila = juce::String (p.rokplacila);
        // The form carries numbers as the text of its input fields, so a stored 250 hundredths
        // goes in as "2.5".
        form.popust = juce::String (p.popust.toDouble());
        form.ibanid = juce::String (p.ibanid);
        form.drzava = p.drzava;
        form.tipdavka = p.tipdavka;
        // Each kind is one bit of tipstranke: 12 is 4 + 8 and sets kinds[2] and kinds[3].
        for (int i = 0; i < 5; ++i)
            form.kinds[i] = (p.tipstranke & (1 << i)) != 0;
        return form;
    }

    // The callback takes the place of the question to the user. Answer 0 gives up the save, 1
    // stores the number offered with its prefix, and 2 stores it as typed. Each offered number is
    // added to asked, so a test can also prove that no question came.
    StrankaSave::Outcome save (const StrankaSave::Form& form, Kind kind = Kind::add, IbanCollection* accounts = nullptr)
    {
        return StrankaSave::save (form, kind, accounts, [this] (const juce::String& vatId)
        {
            asked.add (vatId);
            return answer;
        });
    }

    // The name goes into the SELECT as it stands, so an expression such as "ime || '|' ||
    // dolgoime" works as well as a single column and compares several fields in one text.
    static juce::String column (int id, const char* name)
    {
        return value (juce::String ("SELECT ") + name + " FROM stranka WHERE id=" + juce::String (id));
    }

    static juce::String parties() { return value ("SELECT count(*) FROM stranka"); }

    juce::StringArray asked;
    // By default the number stays as typed, so a test that is not about the question is not
    // stopped by it.
    int answer = 2;
};
} // namespace

// Three ways to be refused: a VAT payer without a number, no usable name, and the question
// answered with 0. The party count at the end covers all three.
TEST_F (PartySave, RefusalsComeBeforeAnyWrite)
{
    const auto before = parties();
    StrankaSave::Form empty;
    EXPECT_EQ (save (empty).error, "Missing Tax Number!");   // a new form starts as a VAT payer

    auto nameless = named ("");
    // Blanks and line breaks alone count as empty, so this long name cannot stand in for the
    // missing short one.
    nameless.dolgoime = " \r\n ";
    EXPECT_EQ (save (nameless).error, "stranka_manjka ime");

    auto refused = named ("Nova");
    refused.tipdavka = true;
    refused.davcna = "12345679";
    answer = 0;
    const auto outcome = save (refused);
    EXPECT_FALSE (outcome.saved);
    EXPECT_EQ (outcome.error, "fix tax number2");
    EXPECT_EQ (asked, juce::StringArray ({ "SI12345679" }));
    EXPECT_EQ (parties(), before);
}

// The question offers "SI" plus the number, and the answer decides which form is stored. VAT duty
// is stored either way.
TEST_F (PartySave, TheTaxNumberOfAHomeVatPayerIsOfferedWithItsPrefix)
{
    struct Case { int answer; const char* stored; };
    for (auto c : { Case { 1, "SI12345679" }, Case { 2, "12345679" } })
    {
        auto form = named ("Davkar");
        form.tipdavka = true;
        // The blank and the line end are gone from the question as well as from the stored number.
        form.davcna = " 12345679\n";
        answer = c.answer;
        asked.clear();
        const auto outcome = save (form);
        ASSERT_TRUE (outcome.saved) << outcome.error;
        EXPECT_EQ (asked, juce::StringArray ({ "SI12345679" }));
        EXPECT_EQ (column (outcome.id, "davcna"), c.stored);
        EXPECT_EQ (column (outcome.id, "tipdavka"), "1");
    }
    // a number that already is the VAT number asks nothing
    auto form = named ("Pravilen");
    form.tipdavka = true;
    form.davcna = "SI87654326";
    asked.clear();
    ASSERT_TRUE (save (form).saved);
    EXPECT_TRUE (asked.isEmpty());
}

// A Slovenian tax number typed with a check digit that does not fit, or the letters alone, is
// refused before anything is asked or written; one stored before does not stop an edit.
TEST_F (PartySave, ASlovenianTaxNumberIsCheckedByItsCheckDigit)
{
    // The first seven digits of 12345679 weighted 8 down to 2 add up to 112; 112 mod 11 is 2, and
    // 11 - 2 gives the check digit 9. So 12345678 fails, and 87654321 fails too, because its sum
    // 203 leaves 5 and asks for a 6.
    const auto before = parties();
    for (const char* typed : { "12345678", "SI 87654321", "SI", "1234567" })
    {
        SCOPED_TRACE (typed);
        // The check does not depend on VAT duty, and it comes before the question, so asked stays
        // empty even for a payer.
        for (bool payer : { true, false })
        {
            auto form = named ("Napacna");
            form.tipdavka = payer;
            form.davcna = typed;
            asked.clear();
            const auto outcome = save (form);
            EXPECT_FALSE (outcome.saved);
            EXPECT_EQ (outcome.error, "davcna_kontrolna");
            EXPECT_TRUE (asked.isEmpty());
        }
    }
    EXPECT_EQ (parties(), before);

    auto kept = named ("Stara");
    kept.davcna = "12345679";
    const auto saved = save (kept);
    ASSERT_TRUE (saved.saved);
    // Written past the save, which would refuse this number itself. It stands for a row that
    // already held a wrong number.
    run ("UPDATE stranka SET davcna='12345678' WHERE id=" + juce::String (saved.id));
    auto edited = storedForm (saved.id);
    edited.ulica = "Nova ulica";
    EXPECT_TRUE (save (edited, Kind::edit).saved);
    // Only an untouched old number is let through; once it is changed, the new one is checked like
    // any other, and here the last digit would have to be 9.
    edited.davcna = "12345670";
    EXPECT_EQ (save (edited, Kind::edit).error, "davcna_kontrolna");
}

// An empty short name takes the long one and the other way round, after blanks and line breaks at
// the ends are cut; if both are given, neither is changed.
TEST_F (PartySave, NamesStandInForEachOther)
{
    struct Case { const char* ime; const char* dolgoime; const char* stored; };
    const Case cases[] = { { "", "Dolgo Ime d.o.o.", "Dolgo Ime d.o.o.|Dolgo Ime d.o.o." },
                           { " Kratko\r\n", "", "Kratko|Kratko" },
                           { "Kratko", "Dolgo", "Kratko|Dolgo" } };
    for (auto& c : cases)
    {
        auto form = named (c.ime);
        form.dolgoime = c.dolgoime;
        const auto outcome = save (form);
        ASSERT_TRUE (outcome.saved) << outcome.error;
        EXPECT_EQ (column (outcome.id, "ime || '|' || dolgoime"), c.stored);
    }
}

// A character pasted into a party's text that would hide, turn or smear it (a control, a bidi
// override, a zero-width or tag character, a third mark on one letter) is refused at the save,
// naming the field, the character and its place, before anything is written, for a new party as
// for an edit; line breaks are still taken out as before.
TEST_F (PartySave, AHiddenOrControlCharacterIsRefusedNamingItsFieldAndPlace)
{
    using Form = StrankaSave::Form;
    // Builds the text from code points, so that invisible characters can be read in the table. The
    // basic_string supplies the terminating zero that the UTF-32 pointer reads up to; the bare
    // initializer list has none.
    const auto wide = [] (std::initializer_list<juce::juce_wchar> chars)
    {
        const std::basic_string<juce::juce_wchar> text (chars);
        return juce::String (juce::CharPointer_UTF32 (text.c_str()));
    };
    struct Case
    {
        const char* name;
        // A pointer to member lets one loop put the bad text into a different field of the form
        // for each case.
        juce::String Form::*field;
        const char* label;
        juce::String value;
        const char* character;
        // Counted in characters from 1: "Gostilna" has eight letters, so the escape after it is at
        // 9. Of the marks on "Z" the first two are allowed, and the third is the fourth character.
        int place;
    };
    const Case cases[] = {
        { "an escape in the name", &Form::ime, "stranka_ime", "Gostilna\x1bPri Lipi", "U+001B", 9 },
        { "a right-to-left override in the long name", &Form::dolgoime, "stranka_dolgoime", wide ({ 0x202e, 'i', 'p', 'i', 'L' }), "U+202E", 1 },
        { "a zero-width space in the street", &Form::ulica, "stranka_ulica", wide ({ 'T', 'r', 'g', 0x200b, ' ', '1' }), "U+200B", 4 },
        { "a tag in the settlement", &Form::naselje, "stranka_naselje", wide ({ 'K', 'o', 'g', 0xe0041 }), "U+E0041", 4 },
        { "a third mark on one letter of the post office", &Form::postaime, "stranka_postaime", wide ({ 'Z', 0x0301, 0x0301, 0x0301 }),
          "U+0301", 4 },
        { "a C1 control in the telephone", &Form::telefon, "stranka_telefon", wide ({ '0', '2', 0x0085, '1' }), "U+0085", 3 },
        { "a tab in the e-mail address", &Form::email, "stranka_email", "ana\t@klet.si", "U+0009", 4 },
        { "a first strong isolate in the tax number", &Form::davcna, "Stranka_davcna", wide ({ 0x2068, '1', '2' }), "U+2068", 1 },
    };
    const auto before = parties();
    // The count of parties cannot show a changed row, so the texts of the party to be edited are
    // kept as well.
    const auto edited = column (kCustomerA, "ime || '|' || dolgoime || '|' || ulica || '|' || telefon");
    for (const auto& c : cases)
    {
        auto form = named ("Nova");
        form.*c.field = c.value;
        // Put together with the same translations as the save's message, so the comparison does
        // not hang on the language in use.
        const auto expected = juce::translate (c.label) + ": " + TRANS ("stranka_skriti_znak") + " " + c.character + ", " + juce::String (c.place) + ".";
        const auto added = save (form);
        EXPECT_FALSE (added.saved) << c.name;
        EXPECT_EQ (added.error, expected) << c.name;

        auto edit = storedForm (kCustomerA);
        edit.*c.field = c.value;
        const auto rewritten = save (edit, Kind::edit);
        EXPECT_FALSE (rewritten.saved) << c.name;
        EXPECT_EQ (rewritten.error, expected) << c.name;
    }
    // None of the refused saves got as far as the tax-number question.
    EXPECT_TRUE (asked.isEmpty());
    EXPECT_EQ (parties(), before);
    EXPECT_EQ (column (kCustomerA, "ime || '|' || dolgoime || '|' || ulica || '|' || telefon"), edited);

    // Letters of every script with their accents, and line breaks, which the save takes out, pass.
    auto form = named (ptest::utf8 ("Žiga Čuček\r\n"));
    // Two marks on the "e" are the most one letter may carry, so this is the last text before a
    // refusal. It must come back with the marks uncombined, as typed.
    form.dolgoime = ptest::utf8 ("\xd0\x92\xd0\xb8\xd0\xbd\xd0\xbe e\xcc\x81\xcc\x88 \xe7\xba\xa2");
    const auto outcome = save (form);
    ASSERT_TRUE (outcome.saved) << outcome.error;
    EXPECT_EQ (column (outcome.id, "ime || '|' || dolgoime"), ptest::utf8 ("Žiga Čuček|\xd0\x92\xd0\xb8\xd0\xbd\xd0\xbe e\xcc\x81\xcc\x88 \xe7\xba\xa2"));
}

// The discount is held between 0 and 100, the payment days only from below: "150" gives 100
// percent but 150 days. "12.5" keeps its fraction as a discount and loses it as days; text without
// a number gives 0, and "-0" loses its sign.
TEST_F (PartySave, DiscountAndPaymentDaysAreKeptInRange)
{
    struct Case { const char* typed; const char* discount; int days; };
    const Case cases[] = { { "150", "100", 150 }, { "-3", "0", 0 },     { "0", "0", 0 },     { "-5", "0", 0 },
                           { "abc", "0", 0 },     { "12.5", "12.5", 12 }, { "10", "10", 10 }, { "-0", "0", 0 } };
    for (auto& c : cases)
    {
        EXPECT_EQ (StrankaSave::discountText (c.typed), c.discount) << c.typed;
        EXPECT_EQ (StrankaSave::paymentDays (c.typed), c.days) << c.typed;
    }
    auto form = named ("Popust");
    form.popust = "150";
    form.rokplacila = "abc";
    auto outcome = save (form);
    ASSERT_TRUE (outcome.saved);
    // SQLite writes a real number with a decimal point when it is joined into text, hence "100.0"
    // where discountText gave "100".
    EXPECT_EQ (column (outcome.id, "popust || '|' || rokplacila"), "100.0|0");
    form.popust = "-3";
    form.rokplacila = "-5";
    outcome = save (form);
    EXPECT_EQ (column (outcome.id, "popust || '|' || rokplacila"), "0.0|0");
}

// An apostrophe has to reach the row as part of the text instead of ending the SQL literal, and
// the reader must get one back, not two.
TEST_F (PartySave, QuotesAreStoredDoubledAndReadBackUnchanged)
{
    auto form = named ("Klet pri O'Brienu");
    form.davcna = "HR'12";
    form.ulica = "Pot 'na' breg";
    form.tipdavka = false;
    // With a country other than the home country the number may have any form; the Slovenian check
    // digit is not asked of it.
    form.drzava = 92;
    const auto outcome = save (form);
    ASSERT_TRUE (outcome.saved) << outcome.error;
    SQLtoXml q;
    const auto p = getStrankaDetails (&q, outcome.id);
    EXPECT_EQ (p.ime, "Klet pri O'Brienu");
    EXPECT_EQ (p.dolgoime, "Klet pri O'Brienu");
    EXPECT_EQ (p.davcna, "HR'12");
    EXPECT_EQ (p.ulica, "Pot 'na' breg");
    // named() sets kinds[3] alone, and 1 << 3 is 8.
    EXPECT_EQ (p.tipstranke, 8);
    EXPECT_EQ (p.drzava, 92);
}

// Without a list, and with an empty one, the party is linked to account 1, the placeholder without
// a number.
TEST_F (PartySave, ANewPartyLinksItsMainAccount)
{
    auto outcome = save (named ("Brez racuna"), Kind::add, nullptr);
    EXPECT_EQ (column (outcome.id, "iban"), "1");

    IbanCollection none;
    outcome = save (named ("Prazen seznam"), Kind::add, &none);
    EXPECT_EQ (column (outcome.id, "iban"), "1");

    IbanCollection accounts;
    // The second number is already stored as account 2 of the company. The save has to find that
    // row and move it to the new party instead of adding it again, which is why the current id is
    // expected to be 2.
    accounts.dodajIBAN ({ "SI56 0510 0801 2345 678", "SI56 1910 0000 0123 438" });
    outcome = save (named ("Z racuni"), Kind::add, &accounts);
    ASSERT_TRUE (outcome.saved) << outcome.error;
    const auto current = accounts.getCurrent().id;
    EXPECT_EQ (current, 2);
    EXPECT_EQ (column (outcome.id, "iban"), "2");
    // One holder is listed per matching row, so a duplicate, a missing account or one left with
    // the old holder would each change the text.
    EXPECT_EQ (value ("SELECT group_concat(stranka) FROM iban WHERE iban IN ('SI56051008012345678','SI56191000000123438')"),
               juce::String (outcome.id) + "," + juce::String (outcome.id));
    EXPECT_EQ (accounts.getHolder().id, outcome.id);
}

TEST_F (PartySave, AMainAccountPickedFromTheAccountsWithoutHolderJoinsTheNewParty)
{
    // The account is stored under party 1, which here means that nobody holds it. Linking the
    // party to the account is not enough; the account's own holder has to change too.
    run ("INSERT INTO iban(id,iban,stranka,banka,active) VALUES (5,'SI56000000000000055',1,1,1)");
    IbanCollection accounts;
    IbanRecord picked;
    picked.id = 5;
    picked.iban = "SI56000000000000055";
    picked.nosilec.id = 1;
    accounts.setCurrent (picked);
    const auto outcome = save (named ("Izbrani"), Kind::add, &accounts);
    ASSERT_TRUE (outcome.saved) << outcome.error;
    EXPECT_EQ (column (outcome.id, "iban"), "5");
    EXPECT_EQ (value ("SELECT stranka FROM iban WHERE id=5"), juce::String (outcome.id));
}

// The accounts are written before the party row because a new account has no id until it is
// inserted, and the row needs that id for its main account link.
TEST_F (PartySave, EditingRewritesTheRowWithItsAccountsFirst)
{
    auto form = storedForm (kCustomerB);
    form.telefon = "041 000 000";
    IbanCollection accounts;
    StrankaRecord holder;
    holder.id = kCustomerB;
    // On an edit the holder is already known, so it is given to the collection before any number
    // is added.
    accounts.fixNosilec (holder);
    accounts.dodajIBAN ({ "SI56 0510 0801 2345 678" });
    const auto outcome = save (form, Kind::edit, &accounts);
    ASSERT_TRUE (outcome.saved) << outcome.error;
    EXPECT_EQ (outcome.id, kCustomerB);
    const auto account = accounts.getCurrent().id;
    // Accounts 1 and 2 were there before, so a higher id shows that a new row was inserted.
    EXPECT_GT (account, 2);
    EXPECT_EQ (column (kCustomerB, "telefon || '|' || iban || '|' || active"), "041 000 000|" + juce::String (account) + "|1");
    EXPECT_EQ (value ("SELECT stranka FROM iban WHERE id=" + juce::String (account)), juce::String (kCustomerB));

    // without accounts the row keeps the main account it had
    auto plain = storedForm (kCompany);
    ASSERT_TRUE (save (plain, Kind::edit).saved);
    EXPECT_EQ (column (kCompany, "iban"), "2");
}

// The company record held by the program and the user's settings are copies of stored parties.
// They must change with a successful save and stay as they were after a failed one, or the program
// would show data the database does not have.
TEST_F (PartySave, TheCompanyAndTheUserFollowOnlyASuccessfulSave)
{
    auto company = storedForm (kCompany);
    company.ime = "Klet Novak d.o.o.";
    ASSERT_TRUE (save (company, Kind::edit).saved);
    EXPECT_EQ (getPodjetje().id, kCompany);
    EXPECT_EQ (getPodjetje().ime, "Klet Novak d.o.o.");
    EXPECT_EQ (getPodjetje().IBAN, "SI56191000000123438");

    auto user = storedForm (kUser);
    user.dolgoime = ptest::utf8 ("Ana Kovač");
    user.davcna = "87654321";
    ASSERT_TRUE (save (user, Kind::edit).saved);
    EXPECT_EQ (settings().getValue ("uporabnikdolgoime"), ptest::utf8 ("Ana Kovač"));
    EXPECT_EQ (settings().getValue ("uporabnik:tax"), "87654321");

    // The trigger makes every update of a party fail inside SQLite, so both saves get as far as
    // the write and are turned back there.
    run ("CREATE TRIGGER zaklep BEFORE UPDATE ON stranka BEGIN SELECT RAISE(ABORT,'zaklenjeno'); END");
    company.ime = "Ne";
    user.dolgoime = "Ne";
    EXPECT_EQ (save (company, Kind::edit).error, "database error");
    EXPECT_EQ (save (user, Kind::edit).error, "database error");
    EXPECT_EQ (getPodjetje().ime, "Klet Novak d.o.o.");
    EXPECT_EQ (settings().getValue ("uporabnikdolgoime"), ptest::utf8 ("Ana Kovač"));
}

// The fault strikes in the middle of the accounts: moving the known first number is an update and
// passes the trigger, while the second number needs an insert and fails. The move already made has
// to be undone together with the new party.
TEST_F (PartySave, AFailingAccountLeavesNoNewPartyAndTheAccountsUnsaved)
{
    run ("CREATE TRIGGER zaklep BEFORE INSERT ON iban BEGIN SELECT RAISE(ABORT,'zaklenjeno'); END");
    const auto before = parties();
    // Pairs of account and holder, since a move that was not undone would leave the number of
    // accounts the same.
    const auto accountsBefore = value ("SELECT group_concat(id || ':' || stranka) FROM iban");
    IbanCollection accounts;
    accounts.dodajIBAN ({ "SI56 1910 0000 0123 438", "SI56 0510 0801 2345 678" });  // the first only moves
    const auto outcome = save (named ("Nepopolna"), Kind::add, &accounts);
    EXPECT_FALSE (outcome.saved);
    EXPECT_EQ (outcome.error, "stranka_racuni niso shranjeni");
    EXPECT_EQ (parties(), before);
    EXPECT_EQ (value ("SELECT group_concat(id || ':' || stranka) FROM iban"), accountsBefore);
    // Ids given out during the failed save belong to rows that were rolled back. If they stayed in
    // the collection, a retry could link the party to an account that does not exist.
    for (auto& a : accounts.getCollected())
        EXPECT_EQ (a.id, -1);
    EXPECT_EQ (accounts.getHolder().id, -1);

    // the same form saves once the fault is gone, with fresh ids
    run ("DROP TRIGGER zaklep");
    const auto retry = save (named ("Nepopolna"), Kind::add, &accounts);
    ASSERT_TRUE (retry.saved) << retry.error;
    EXPECT_EQ (column (retry.id, "iban"), juce::String (accounts.getCurrent().id));
}

// Fails at the last step and then at the first: once when the new party is linked to its stored
// account, once when the party itself is inserted. The two give different messages.
TEST_F (PartySave, AFailingLinkOrInsertLeavesNoParty)
{
    const auto before = parties();
    // Limited to the iban column, so that the party and its account are inserted and only the link
    // between them fails.
    run ("CREATE TRIGGER zaklep BEFORE UPDATE OF iban ON stranka BEGIN SELECT RAISE(ABORT,'zaklenjeno'); END");
    IbanCollection accounts;
    accounts.dodajIBAN ({ "SI56 0510 0801 2345 678" });
    auto outcome = save (named ("Brez povezave"), Kind::add, &accounts);
    EXPECT_EQ (outcome.error, "stranka_racuni niso shranjeni");
    EXPECT_EQ (parties(), before);
    EXPECT_EQ (value ("SELECT count(*) FROM iban WHERE iban='SI56051008012345678'"), "0");

    run ("CREATE TRIGGER zaklep_ins BEFORE INSERT ON stranka BEGIN SELECT RAISE(ABORT,'zaklenjeno'); END");
    outcome = save (named ("Nikoli"));
    EXPECT_FALSE (outcome.saved);
    EXPECT_EQ (outcome.error, "database error");
    EXPECT_EQ (parties(), before);
}

// The accounts go first, so by the time the party row fails one account has been moved and another
// inserted. Both must be undone with it.
TEST_F (PartySave, AFailingUpdateAfterTheAccountsChangesNeitherRow)
{
    run ("CREATE TRIGGER zaklep BEFORE UPDATE ON stranka BEGIN SELECT RAISE(ABORT,'zaklenjeno'); END");
    const auto row = value ("SELECT ime || '|' || iban || '|' || telefon FROM stranka WHERE id=4");
    auto form = storedForm (kCustomerB);
    form.ime = "Zvezda Nova";
    IbanCollection accounts;
    StrankaRecord holder;
    holder.id = kCustomerB;
    accounts.fixNosilec (holder);
    accounts.dodajIBAN ({ "SI56 1910 0000 0123 438", "SI56 0510 0801 2345 678" });
    const auto outcome = save (form, Kind::edit, &accounts);
    EXPECT_FALSE (outcome.saved);
    EXPECT_EQ (outcome.error, "database error");
    EXPECT_EQ (value ("SELECT ime || '|' || iban || '|' || telefon FROM stranka WHERE id=4"), row);
    // Account 2 is back with party 2, the company it was to be taken from.
    EXPECT_EQ (value ("SELECT stranka FROM iban WHERE id=2"), "2");
    EXPECT_EQ (value ("SELECT count(*) FROM iban WHERE iban='SI56051008012345678'"), "0");
    // The collection forgets the ids as well and stands as it did before the save.
    EXPECT_EQ (accounts.getCurrent().id, -1);
}

// An edit of no stored row is refused before its accounts are written, and the accounts stay as
// the form collected them.
TEST_F (PartySave, AnEditWithoutARowIsRefusedBeforeItsAccountsAreWritten)
{
    for (const char* id : { "0", "-1", "", "abc" })
    {
        SCOPED_TRACE (id);
        // The rest of the form comes from a stored party, so the id is the only thing wrong with
        // it.
        auto form = storedForm (kCustomerB);
        form.id = id;
        IbanCollection accounts;
        accounts.dodajIBAN ({ "SI56 0510 0801 2345 678" });
        const auto outcome = save (form, Kind::edit, &accounts);
        EXPECT_FALSE (outcome.saved);
        EXPECT_FALSE (outcome.error.isEmpty());
        EXPECT_EQ (value ("SELECT count(*) FROM iban WHERE iban='SI56051008012345678'"), "0");
        EXPECT_EQ (accounts.getCurrent().id, -1);
    }
}

// Another writer holds the lock as the save begins and lets go at once: the save that could not
// begin its transaction writes nothing, neither a new party nor an edit nor an account.
TEST_F (PartySave, ASaveThatCannotBeginItsTransactionWritesNothing)
{
    const auto before = parties();
    const auto accountsBefore = value ("SELECT count(*) FROM iban");
    {
        // The block ends the lock helper's life before the counts below are read.
        vtest::LockLostAtBegin lock (database.file());
        IbanCollection accounts;
        accounts.dodajIBAN ({ "SI56 0510 0801 2345 678" });
        const auto outcome = save (named ("Zaklenjena"), Kind::add, &accounts);
        // Makes sure the refused BEGIN really took place; otherwise the save might have failed for
        // another reason and the test would prove nothing about the lock.
        EXPECT_TRUE (lock.refusedABegin());
        EXPECT_FALSE (outcome.saved);
        EXPECT_FALSE (outcome.error.isEmpty());
        EXPECT_EQ (accounts.getCurrent().id, -1);
    }
    EXPECT_EQ (parties(), before);
    EXPECT_EQ (value ("SELECT count(*) FROM iban"), accountsBefore);

    // The edit is checked by the row's content, as its failure could not show in the number of
    // parties.
    const auto row = value ("SELECT ime || '|' || telefon FROM stranka WHERE id=4");
    {
        vtest::LockLostAtBegin lock (database.file());
        auto form = storedForm (kCustomerB);
        form.ime = "Zvezda Nova";
        EXPECT_FALSE (save (form, Kind::edit).saved);
    }
    EXPECT_EQ (value ("SELECT ime || '|' || telefon FROM stranka WHERE id=4"), row);

    // the same save goes through once nobody holds the lock
    EXPECT_TRUE (save (named ("Zaklenjena")).saved);
}

// A main account switched off in the account list is no account to print: the party's link
// falls back to none (1) when the party is saved.
TEST_F (PartySave, ASwitchedOffMainAccountBecomesNone)
{
    // The company's row still points to account 2, so the save has to look at the account's own
    // active flag and not just carry the old link on.
    run ("UPDATE iban SET active=0 WHERE id=2");
    ASSERT_TRUE (save (storedForm (kCompany), Kind::edit).saved);
    EXPECT_EQ (column (kCompany, "iban"), "1");

    // the same when the form's picker still holds it as its current account
    run ("UPDATE stranka SET iban=2 WHERE id=" + juce::String (kCompany));
    IbanRecord switchedOff;
    switchedOff.id = 2;
    switchedOff.iban = "SI56191000000123438";
    switchedOff.nosilec.id = kCompany;
    IbanCollection accounts;
    accounts.setCurrent (switchedOff);
    ASSERT_TRUE (save (storedForm (kCompany), Kind::edit, &accounts).saved);
    EXPECT_EQ (column (kCompany, "iban"), "1");

    // A new party given the same collection must not receive the inactive account either.
    const auto added = save (named ("Nova z izklopljenim"), Kind::add, &accounts);
    ASSERT_TRUE (added.saved) << added.error;
    EXPECT_EQ (column (added.id, "iban"), "1");

    // an active main account stays
    run ("UPDATE iban SET active=1 WHERE id=2");
    // The same collection that led to account 1 above now gives 2: what counts is the state of the
    // account in the database at the time of the save, not what the picker holds.
    ASSERT_TRUE (save (storedForm (kCompany), Kind::edit, &accounts).saved);
    EXPECT_EQ (column (kCompany, "iban"), "2");
}
