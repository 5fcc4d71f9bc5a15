// The register of business premises on a real database file: saving new versions, registering and
// closing them against the service's stand-in, switching them off, and the faults that must leave
// fubprem and blagajna as they were.
#include "core/Globals.h"
#include "fiscal/BusinessPremise.h"
#include "fiscal/PremiseRegister.h"
#include "fiscal/ProstorRecord.h"
#include "partners/OwnCompany.h"
#include "support/Conformance.h"
#include "support/FaultInjection.h"
#include "support/FiscalStandIn.h"

#include "FiscalTestParts.h"

#include <gtest/gtest.h>

#include <regex>

namespace
{
struct PremiseFixture : vtest::FiscalWork
{
    vtest::FiscalStandIn service;
    StrankaRecord company;

    PremiseFixture()
    {
        service.configure (settings(), work.get());
        // The prefix SI is deliberate: a premise saved without a tax number is expected to hold
        // 12345678, so the prefix has to be dropped on the way.
        company.davcna = "SI12345678";
        setPodjetjeRecord (&company);
    }
    // The record was handed over by address and company is a member. The destructor's body runs
    // before the members are destroyed, so the global pointer is withdrawn while the record still
    // exists.
    ~PremiseFixture() { setPodjetjeRecord (nullptr); }

    // Throws instead of using ASSERT, which would leave only this helper and let the test go on
    // with half its rows. The exception ends the test body and carries the database's own error
    // text.
    void run (const juce::String& sql)
    {
        if (! query.sqlQueryNA (sql))
            throw std::runtime_error (("fixture: " + query.lastError).toStdString());
    }
    juce::String value (const juce::String& sql) { return query.sqlQueryString (sql); }
    // Puts five columns in one text so that a single comparison covers a row's whole state.
    // "P1|1|1|8|1" would be label P1, status 1, prijava 1, message 8 and active 1. In SQL a NULL
    // in one of the columns makes the whole text NULL, so rows inserted by hand need all five
    // before they are read this way.
    juce::String row (int id)
    {
        return value ("SELECT oznakapp||'|'||status||'|'||prijava||'|'||mesid||'|'||active FROM fubprem WHERE id=" + juce::String (id));
    }
    // The smallest form that saves: kind A needs no address and no cadastral numbers.
    static PremiseForm movable (const juce::String& label)
    {
        PremiseForm form;
        form.oznakapp = label;
        form.tip = "A";
        return form;
    }
    // Kind N with each cadastral and address field filled with a value that registration accepts,
    // so a test can spoil one field and know that the refusal comes from it.
    static PremiseForm building (const juce::String& label)
    {
        PremiseForm form;
        form.oznakapp = label;
        form.tip = "N";
        form.kataster = "365";
        form.stavba = "12";
        form.delstavbe = "3";
        form.ulica = "Vinska cesta";
        form.hisna = "4";
        form.obcina = "Ljubljana";
        form.mesto = "Ljubljana";
        form.postna = "1000";
        return form;
    }
};

bool schemaAvailable()
{
    return vtest::findConformanceFile ("furs/FiscalVerificationSchema.xsd").missing.isEmpty();
}

// A macro and not a function, because FAIL and GTEST_SKIP return from the function they stand in;
// inside a helper they would leave only the helper. In CI the missing schema is a failure, so that
// these tests cannot drop out unnoticed; elsewhere they are skipped. Use it as the first
// statement, before a fixture is built.
#define NEEDS_SCHEMA()                                           \
    if (! schemaAvailable())                                     \
    {                                                            \
        if (vtest::runningInCI())                                \
            FAIL() << "the fiscal schema is missing";            \
        GTEST_SKIP() << "the fiscal schema is missing";          \
    }
} // namespace

TEST (PremiseSave, ANewPremiseWithoutRegistrationIsStoredUnregistered)
{
    PremiseFixture f;
    // The blanks on both sides are there to be trimmed: the row below holds P1.
    auto form = PremiseFixture::movable (" P1 ");
    form.taxnumber = "";
    juce::String error;
    int id = 0;
    ASSERT_TRUE (premises::save (form, error, &id)) << error;
    // Without a registration the status and prijava are 0 and mesid is 1, though no message was
    // written, as the journal count at the end shows. A mesid of 1 is therefore no proof that a
    // message exists.
    EXPECT_EQ (f.row (id), "P1|0|0|1|1");
    EXPECT_EQ (f.value ("SELECT taxnumber FROM fubprem WHERE id=" + juce::String (id)), "12345678");
    // The form is taken by reference and gets the tax number filled in too, so a caller sees what
    // was stored.
    EXPECT_EQ (form.taxnumber, "12345678");
    // An unregistered premise keeps a date with a time of day. A registered one keeps the date
    // string of its message instead, which the registration test compares.
    const auto veljava = f.value ("SELECT veljava FROM fubprem WHERE id=" + juce::String (id));
    EXPECT_TRUE (std::regex_match (veljava.toStdString(), std::regex (R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d)"))) << veljava;
    EXPECT_EQ (f.journalRows(), 0);
}

TEST (PremiseSave, LabelsAreTrimmedAndAnActiveLabelIsTaken)
{
    PremiseFixture f;
    // One active and one inactive label: only the active one blocks a new premise, so P1 is
    // refused and OLD can be used again.
    f.run ("INSERT INTO fubprem(id,oznakapp,status,active) VALUES(1,'P1',0,1),(2,'OLD',0,0)");
    struct Case
    {
        const char* label;
        const char* error;
    };
    // " P1" gives the same refusal as "P1", so trimming comes before the search for a duplicate. A
    // label of blanks alone counts as empty.
    const Case cases[] = { { "   ", "napaka oznakapp prazna" }, { "P1", "napaka isto oznakapp" }, { " P1", "napaka isto oznakapp" },
                           { "OLD", "" } };
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        auto form = PremiseFixture::movable (c.label);
        juce::String error;
        EXPECT_EQ (premises::save (form, error), juce::String (c.error).isEmpty());
        EXPECT_EQ (error, c.error);
    }
    // The old row stays inactive beside the new one, so the label now has two rows but one active.
    EXPECT_EQ (f.value ("SELECT count(*) FROM fubprem WHERE oznakapp='OLD' AND active=1"), "1");
}

TEST (PremiseSave, AnEditWritesANewVersionAndTakesTheRegistersAndTheSettingAlong)
{
    PremiseFixture f;
    // The mesid of 7 differs from the 1 that a new premise gets, so the check below can tell a
    // value carried over from a default.
    f.run ("INSERT INTO fubprem(id,oznakapp,tip,status,mesid,active) VALUES(1,'P1','A',0,7,1),(2,'P2','A',0,1,1)");
    // Two registers stand on the premise to be edited and one on another, which must not move.
    f.run ("INSERT INTO blagajna(id,oznaka,prostor) VALUES(1,'B1',1),(2,'B2',1),(3,'B1',2)");
    getUserSettings()->setValue ("oznakapp.id", 1);
    // With false as the second argument the form keeps the row's id, which makes the save an edit.
    // The chain of calls has no check for null, so the row has to exist.
    auto form = PremiseForm::fromRow (*f.query.sqlFetch ("SELECT * FROM fubprem WHERE id=1")->getChildByName ("DATA")->getChildByName ("ITEM"), false);
    form.opombe = "nov";
    juce::String error;
    int id = 0;
    ASSERT_TRUE (premises::save (form, error, &id)) << error;
    // The old version is not overwritten: it stays with all its values and only active goes to 0,
    // while the new version gets its own id.
    EXPECT_EQ (f.row (1), "P1|0|0|7|0");
    EXPECT_EQ (f.row (id), "P1|0|0|7|1");
    // If the new version gets id 3, the list reads "3,3,2": both registers of the old version
    // follow it and the third keeps its premise. The stored setting has to follow as well, or it
    // would go on pointing at the inactive row.
    EXPECT_EQ (f.value ("SELECT group_concat(prostor) FROM blagajna ORDER BY id"), juce::String (id) + "," + juce::String (id) + ",2");
    EXPECT_EQ (getUserSettings()->getIntValue ("oznakapp.id"), id);
}

TEST (PremiseSave, CopyingARegisteredPremiseTakesOnlyItsAddress)
{
    PremiseFixture f;
    f.run ("INSERT INTO fubprem(id,oznakapp,tip,ulica,postna,status,prijava,mesid,active) VALUES(1,'P1','N','Cesta','1000',1,1,9,1)");
    // With true the form is a copy: its id is -1, so saving it makes a new premise and leaves row
    // 1 alone.
    auto form = PremiseForm::fromRow (*f.query.sqlFetch ("SELECT * FROM fubprem WHERE id=1")->getChildByName ("DATA")->getChildByName ("ITEM"), true);
    EXPECT_EQ (form.id, -1);
    EXPECT_EQ (form.ulica, "Cesta");
    // P1 is still active, so the copy needs a label of its own to be accepted. Its row then starts
    // with 0, 0 and 1 where the source had status 1, prijava 1 and mesid 9.
    form.oznakapp = "P9";
    juce::String error;
    int id = 0;
    ASSERT_TRUE (premises::save (form, error, &id)) << error;
    EXPECT_EQ (f.row (id), "P9|0|0|1|1");
}

TEST (PremiseSave, RegistrationStoresTheMessageAndRefusesWhatCannotBeRegistered)
{
    NEEDS_SCHEMA();
    PremiseFixture f;
    auto form = PremiseFixture::building ("P1");
    // This flag makes save send the registration as well as write the row.
    form.prijava = true;
    juce::String error;
    int id = 0;
    ASSERT_TRUE (premises::save (form, error, &id)) << error;
    // Nothing else has written messages here, so the highest id is the registration's, and the
    // premise's row must point to it.
    const int mesid = (int) f.query.sqlQueryInt ("SELECT max(id) FROM fumessage");
    EXPECT_EQ (f.row (id), "P1|1|1|" + juce::String (mesid) + "|1");
    EXPECT_EQ (f.value ("SELECT veljava FROM fubprem WHERE id=" + juce::String (id)), juce::String (BusinessPremise::getDateStr()));
    EXPECT_EQ (f.journal (mesid, "tip2"), "4");
    EXPECT_EQ (f.journal (mesid, "opomba"), "OK");

    // A registered premise is not registered again.
    auto again = PremiseForm::fromRow (*f.query.sqlFetch ("SELECT * FROM fubprem WHERE id=" + juce::String (id))->getChildByName ("DATA")->getChildByName ("ITEM"), false);
    // Setting prijava on the form asks for a registration once more; the status in the stored row
    // is what refuses it.
    again.prijava = true;
    EXPECT_FALSE (premises::save (again, error));
    EXPECT_EQ (error, "Already registered on FURS!");

    // Another company's premise is not signed with this company's certificate: refused with both
    // tax numbers before anything is written or sent.
    const auto before = f.value ("SELECT group_concat(id||oznakapp||active) FROM fubprem");
    const auto messages = f.value ("SELECT count(*) FROM fumessage");
    auto foreign = PremiseFixture::building ("P2");
    foreign.taxnumber = "87654321";
    foreign.prijava = true;
    EXPECT_FALSE (premises::save (foreign, error));
    // The refusal is one text whose parts are split by asterisks: the message, then text keys and
    // values in turn. The premise's number comes first and the certificate's second.
    EXPECT_EQ (error, "Wrong CertTax Number!*furs_reason_other_taxpayer*87654321*furs_reason_certificate_taxpayer*12345678*"
                      "furs_reason_choose_certificate");
    EXPECT_EQ (f.value ("SELECT group_concat(id||oznakapp||active) FROM fubprem"), before);
    EXPECT_EQ (f.value ("SELECT count(*) FROM fumessage"), messages);

    // A postal code with a trailing blank is stored trimmed, but the message takes it as typed.
    auto blank = PremiseFixture::building ("P3");
    blank.postna = "1000 ";
    int unregistered = 0;
    ASSERT_TRUE (premises::save (blank, error, &unregistered)) << error;
    EXPECT_EQ (f.value ("SELECT postna FROM fubprem WHERE id=" + juce::String (unregistered)), "1000");
    auto registerIt = PremiseFixture::building ("P4");
    registerIt.postna = "1000 ";
    registerIt.prijava = true;
    EXPECT_FALSE (premises::save (registerIt, error));
    EXPECT_EQ (error, "Wrong Postal Code!");
    // The message is refused and no P4 row may remain, although the same form without prijava was
    // stored just above.
    EXPECT_EQ (f.value ("SELECT count(*) FROM fubprem WHERE oznakapp='P4'"), "0");
}

// A premise's texts go into its signed registration as typed: one that holds a character which
// hides, turns or smears the text around it is refused where it enters, naming the field, the
// character and its place, before anything is written or sent. Letters with their accents and
// the notes' line breaks are typed text.
TEST (PremiseSave, ATypedTextWithAHiddenCharacterIsRefusedNamingTheField)
{
    NEEDS_SCHEMA();
    PremiseFixture f;
    struct Case
    {
        const char* name;
        // A pointer to a member lets one loop spoil a different field of the form in each case.
        juce::String PremiseForm::*field;
        juce::String typed;
        juce::String error; // empty: saved and registered
    };
    const juce::String rlo = juce::String::charToString ((juce::juce_wchar) 0x202E);
    const juce::String zeroWidth = juce::String::charToString ((juce::juce_wchar) 0x200B);
    // This one lies above U+FFFF, yet it counts as a single character: after the nine letters of
    // Ljubljana its place is 10.
    const juce::String tag = juce::String::charToString ((juce::juce_wchar) 0xE0041);
    const juce::String isolate = juce::String::charToString ((juce::juce_wchar) 0x2066);
    // An expected error names the field's text key, the reason, the code point and the place
    // counted from 1: "Vi" followed by the override gives place 3. A line break is refused in the
    // house number but accepted in the notes.
    const Case cases[] = {
        { "a bidi override in the street", &PremiseForm::ulica, "Vi" + rlo + "nska cesta", "prostor_ulica*stranka_skriti_znak*U+202E, 3." },
        { "a zero-width space in the town", &PremiseForm::mesto, zeroWidth + "Ljubljana", "prostor_mesto*stranka_skriti_znak*U+200B, 1." },
        { "a tag in the community", &PremiseForm::obcina, "Ljubljana" + tag, "prostor_obcina*stranka_skriti_znak*U+E0041, 10." },
        { "an escape in the house number's addition", &PremiseForm::hisnadodatno, "a\x1b", "prostor_hisnadodatno*stranka_skriti_znak*U+001B, 2." },
        { "a line break in the house number", &PremiseForm::hisna, "4\n5", "prostor_hisna*stranka_skriti_znak*U+000A, 2." },
        { "an isolate in the label", &PremiseForm::oznakapp, "P" + isolate + "9", "prostor_oznakapp*stranka_skriti_znak*U+2066, 2." },
        { "an isolate in the notes", &PremiseForm::opombe, "vhod z" + isolate + " dvorisca", "prostor_opombe*stranka_skriti_znak*U+2066, 7." },
        { "letters with their accents", &PremiseForm::ulica, juce::String::fromUTF8 ("Šentjurška cesta Čatež"), "" },
        { "notes on two lines", &PremiseForm::opombe, "vhod z dvorisca\nzadaj", "" },
    };
    // A new label for each case, because the cases that save leave an active premise behind and a
    // repeated label would be refused for that reason.
    int label = 10;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto form = PremiseFixture::building ("P" + juce::String (label++));
        form.*(c.field) = c.typed;
        form.prijava = true;
        // This variable does not get in the way of premises::save below: a name before :: is
        // looked up among namespaces and types, not variables.
        const auto premises = f.value ("SELECT count(*) FROM fubprem");
        const auto messages = f.value ("SELECT count(*) FROM fumessage");
        const auto sent = f.service.requests().size();
        juce::String error;
        EXPECT_EQ (premises::save (form, error), c.error.isEmpty());
        EXPECT_EQ (error, c.error);
        if (c.error.isEmpty())
        {
            // Exactly one more request shows that an accepted text was really sent and not merely
            // stored.
            EXPECT_EQ (f.service.requests().size(), sent + 1);
            continue;
        }
        EXPECT_EQ (f.value ("SELECT count(*) FROM fubprem"), premises);
        EXPECT_EQ (f.value ("SELECT count(*) FROM fumessage"), messages);
        EXPECT_EQ (f.service.requests().size(), sent);
    }
}

TEST (PremiseSave, AFailedWriteLeavesPremisesAndRegistersAsTheyWere)
{
    PremiseFixture f;
    f.run ("INSERT INTO fubprem(id,oznakapp,tip,status,active) VALUES(1,'P1','A',0,1)");
    f.run ("INSERT INTO blagajna(id,oznaka,prostor) VALUES(1,'B1',1),(2,'B2',1)");
    // Takes ids, labels, active flags and the registers' premises in one text, so a new row, a
    // switched flag or a moved register would each change it.
    const auto snapshot = [&f] {
        return f.value ("SELECT group_concat(id||'/'||oznakapp||'/'||active, ';') FROM fubprem") + "|"
               + f.value ("SELECT group_concat(id||'/'||prostor||'/'||active, ';') FROM blagajna");
    };
    const auto before = snapshot();
    const auto form = PremiseForm::fromRow (*f.query.sqlFetch ("SELECT * FROM fubprem WHERE id=1")->getChildByName ("DATA")->getChildByName ("ITEM"), false);
    vtest::FaultInjection faults (f.database.file(), { "fubprem", "blagajna" });
    // An edit writes the old row, the new row and each of the two registers.
    for (int n = 1; n <= 4; ++n)
    {
        SCOPED_TRACE (n);
        faults.failWrite (n);
        // Each round saves a fresh copy, since save may change the form it is given.
        auto attempt = form;
        juce::String error;
        EXPECT_FALSE (premises::save (attempt, error));
        EXPECT_EQ (error, "Cannot write Business Premise to database!");
        // The fault is switched off before the tables are read and the next round counts its
        // writes anew.
        faults.failWrite (0);
        EXPECT_EQ (snapshot(), before);
    }
}

TEST (PremiseClosing, ClosingMarksTheRowUnregisteredAndKeepsTheJournal)
{
    NEEDS_SCHEMA();
    PremiseFixture f;
    auto form = PremiseFixture::building ("P1");
    form.prijava = true;
    juce::String error;
    int id = 0;
    ASSERT_TRUE (premises::save (form, error, &id)) << error;
    // A premise with status 0 that was never registered, for the refusal below.
    f.run ("INSERT INTO fubprem(id,oznakapp,status) VALUES(50,'P5',0)");

    // The results differ by cause: -2 for a premise that is not registered and for the id 0, -1
    // for an id without a row, and 0 for a closing that went through.
    EXPECT_EQ (premises::close (50, error), -2);
    EXPECT_EQ (error, "Not on FURS!");
    EXPECT_EQ (premises::close (0, error), -2);
    EXPECT_EQ (premises::close (999, error), -1);
    EXPECT_EQ (error, "Cannot check status of BP!");

    ASSERT_EQ (premises::close (id, error), 0) << error;
    const int closing = (int) f.query.sqlQueryInt ("SELECT max(id) FROM fumessage");
    // The row now points to the closing's message instead of the registration's, and status and
    // prijava are back to 0. It stays active: closing at the service and switching off are two
    // steps, the second done by premises::deactivate.
    EXPECT_EQ (f.row (id), "P1|0|0|" + juce::String (closing) + "|1");
    EXPECT_EQ (f.journal (closing, "opomba"), "OK");
    EXPECT_TRUE (f.service.exchanges().back().verdict.schemaValid);
}

TEST (PremiseClosing, AClosingTheDatabaseCannotRecordSaysSo)
{
    NEEDS_SCHEMA();
    PremiseFixture f;
    auto form = PremiseFixture::building ("P1");
    form.prijava = true;
    juce::String error;
    int id = 0;
    ASSERT_TRUE (premises::save (form, error, &id)) << error;
    const auto journalRows = f.journalRows();
    // Set only after the registration, so that its writes are not counted, and on fubprem alone,
    // so that the journal can still be written.
    vtest::FaultInjection faults (f.database.file(), { "fubprem" });
    faults.failWrite (1);
    EXPECT_EQ (premises::close (id, error), -1);
    // The service has accepted the closing and it cannot be taken back, so the text says both
    // halves: closed there, not recorded here. The journal holds the accepted message while the
    // row still has status 1.
    EXPECT_EQ (error, "prostor odjavljen na FURS, ni zapisan");
    faults.failWrite (0);
    EXPECT_EQ (f.journalRows(), journalRows + 1);
    EXPECT_EQ (f.value ("SELECT opomba FROM fumessage ORDER BY id DESC LIMIT 1"), "OK");
    EXPECT_EQ (f.value ("SELECT status FROM fubprem WHERE id=" + juce::String (id)), "1");
}

TEST (PremiseClosing, PremisesAreSwitchedOffAllOrNone)
{
    PremiseFixture f;
    f.run ("INSERT INTO fubprem(id,oznakapp,status,active) VALUES(1,'P1',0,1),(2,'P2',1,1),(3,'P3',0,1)");
    juce::String error;
    // Premise 2 still has status 1. Premise 1 stands before it in the list and could be switched
    // off, so finding it active afterwards shows that nothing was done in part.
    EXPECT_FALSE (premises::deactivate ({ 1, 2, 3 }, error));
    EXPECT_EQ (error, "prostor ni odjavljen");
    EXPECT_EQ (f.value ("SELECT group_concat(active) FROM fubprem"), "1,1,1");
    EXPECT_TRUE (premises::deactivate ({ 1, 3 }, error)) << error;
    EXPECT_EQ (f.value ("SELECT group_concat(active) FROM fubprem"), "0,1,0");
    // An empty list is an error and not a success with nothing to do.
    EXPECT_FALSE (premises::deactivate ({}, error));
    EXPECT_EQ (error, "prostor delete action failed");
}

TEST (PremiseClosing, TheListenerKeepsItsSlotsAndLogsAWrongOne)
{
    ProstorListener listener;
    vtest::LogCapture log;
    ProstorRecord chosen;
    chosen.id = 5;
    chosen.oznakapp = "P5";
    // Slot 1 is the one accepted below; the numbers on both sides of it must leave the stored
    // premise alone, so its id is still -1.
    for (int slot : { 0, 2 })
        listener.setProstorIDN (chosen, slot);
    EXPECT_TRUE (log.contains ("ERROR posoda is wrong"));
    EXPECT_EQ (listener.getProstor().id, -1);
    listener.setProstorIDN (chosen, 1);
    EXPECT_EQ (listener.getProstor().oznakapp, "P5");
}
