// Statements as banks write them: every statement of a file, only amounts in the account's
// currency, an account named without an IBAN refused, dates in every form the schema allows,
// values the schema forbids refused with their entry named, every decimal form of an amount,
// and a payment booked once however its row was edited since. Each case reads its own file,
// which passes its version's schema unless the case is about a value the schema forbids.
#include "bank/Banka.h"
#include "bank/TransakcijaRecord.h"
#include "bank/TransakcijaSave.h"
#include "core/MyExceptions.h"
#include "db/SQLtoXml.h"
#include "support/FaultInjection.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using juce::String;
using juce::StringArray;

namespace
{
juce::File statementFile (const String& name)
{
    return juce::File (VINDORO_SOURCE_DIR).getChildFile ("tests/bank/statements").getChildFile (name);
}

StringArray lines (std::initializer_list<String> texts)
{
    StringArray out;
    for (const auto& t : texts)
        out.add (t);
    return out;
}

constexpr const char* kOwnIban = "SI56191000000123438";
constexpr const char* kSecondIban = "SI56020100012344574";
const StringArray kTables { "bizpisek", "transakcija", "iban", "banka", "stranka" };

String entryNamed (const String& cause, const String& statementAndEntry)
{
    return String (Banka::kContext) + "*" + cause + "*ImportBank_postavka*" + statementAndEntry;
}

struct StatementDb
{
    vtest::FreshDatabase database;
    juce::File file = database.file();

    StatementDb()
    {
        EXPECT_TRUE (vtest::execOn (file, String ("INSERT INTO iban(stranka,banka,iban,active) VALUES(1,1,'") + kOwnIban + "',1)"));
    }

    StringArray dump() { return vtest::dumpTables (file, kTables); }

    /** Books the file; the refusal's text, or empty. */
    String import (const juce::File& statement)
    {
        try
        {
            Banka banka (statement);
            int count = 0;
            banka.saveNakazila (&count, 0, nullptr);
        }
        catch (const myexceptions::BankaException& e)
        {
            return e.what();
        }
        return {};
    }

    StringArray statements()
    {
        return vtest::rowsOf (file, "SELECT b.oznaka,b.datum,i.iban,(SELECT COUNT(*) FROM transakcija t WHERE t.bizpisek=b.id) "
                                    "FROM bizpisek b JOIN iban i ON i.id=b.iban WHERE b.id>1 ORDER BY b.id");
    }

    StringArray transactions()
    {
        return vtest::rowsOf (file, "SELECT b.oznaka,t.oznaka,t.datum,printf('%.2f',t.dobro),printf('%.2f',t.breme) "
                                    "FROM transakcija t JOIN bizpisek b ON b.id=t.bizpisek ORDER BY t.id");
    }
};
} // namespace

//==============================================================================
TEST (BankaStatements, EveryStatementOfAFileIsBookedOnItsOwnAccount)
{
    StatementDb db;
    ASSERT_TRUE (vtest::execOn (db.file, String ("INSERT INTO iban(stranka,banka,iban,active) VALUES(1,1,'") + kSecondIban + "',1)"));
    const auto file = statementFile ("several-statements-02.xml");
    ASSERT_EQ (db.import (file), "");
    // Two statements share a label and a day, but not an account: each is a statement of its own.
    EXPECT_EQ (db.statements(), lines ({ String ("IZP-DAN-1|2018-02-01 00:00:00|") + kOwnIban + "|2",
                                               String ("IZP-DAN-2|2018-02-02 00:00:00|") + kOwnIban + "|1",
                                               String ("IZP-DAN-2|2018-02-02 00:00:00|") + kSecondIban + "|1" }));
    EXPECT_EQ (db.transactions(), StringArray ({ "IZP-DAN-1|Prvi dan|2018-02-10|10.00|0.00", "IZP-DAN-1|Prvi dan drugo|2018-02-10|20.00|0.00",
                                                 "IZP-DAN-2|Drugi dan|2018-02-10|0.00|5.00", "IZP-DAN-2|Drugi racun|2018-02-10|7.00|0.00" }));
    EXPECT_EQ (Banka::steviloNakazil (file), 0);

    // Imported again: every statement is recognised and nothing is booked twice.
    const auto before = db.dump();
    ASSERT_EQ (db.import (file), "");
    EXPECT_EQ (db.dump(), before);

    // A statement of an account not registered refuses the whole file.
    StatementDb other;
    EXPECT_EQ (other.import (file), String (Banka::kContext) + "*" + "IBAN ne obstaja!");
    EXPECT_TRUE (other.statements().isEmpty());
}

TEST (BankaCurrency, OnlyAmountsInTheAccountsCurrencyAreBooked)
{
    StatementDb db;
    ASSERT_EQ (db.import (statementFile ("currency-04.xml")), "");
    // The francs of the euro statement and the whole krona statement stay unbooked.
    EXPECT_EQ (db.statements(), lines ({ String ("IZP-VALUTA|2018-02-28 00:00:00|") + kOwnIban + "|1" }));
    EXPECT_EQ (db.transactions(), StringArray ({ "IZP-VALUTA|V evrih|2018-02-10|10.00|0.00" }));
}

TEST (BankaAccount, AnAccountNamedWithoutAnIbanIsNotRegistered)
{
    StatementDb db;
    const auto before = db.dump();
    EXPECT_EQ (db.import (statementFile ("account-other-id-02.xml")), String (Banka::kContext) + "*" + "IBAN ne obstaja!");
    EXPECT_EQ (db.dump(), before);
}

TEST (BankaDates, EveryDateFormBecomesTheLocalCalendarDay)
{
    StatementDb db;
    ASSERT_EQ (db.import (statementFile ("dates-08.xml")), "");
    EXPECT_EQ (db.statements(), lines ({ String ("IZP-DATUMI|2017-04-03 00:00:00|") + kOwnIban + "|5" }));
    EXPECT_EQ (db.transactions(), StringArray ({
                                      "IZP-DATUMI|Datum z zamikom|2017-04-01|1.00|0.00",
                                      // 23:30 in Greenwich is half past one in Ljubljana, the next day
                                      "IZP-DATUMI|Cas v UTC|2017-04-01|2.00|0.00",
                                      "IZP-DATUMI|Lokalni cas|2017-04-02|3.00|0.00",
                                      // no value date: the booking date; neither: the statement's
                                      "IZP-DATUMI|Samo knjizenje|2017-04-03|4.00|0.00",
                                      "IZP-DATUMI|Brez datuma|2017-04-03|5.00|0.00",
                                  }));
}

//==============================================================================
TEST (BankaRefusals, ValuesTheSchemaForbidsRefuseTheFileNamingTheirEntry)
{
    struct Case
    {
        const char* file;
        String message;
    };
    const Case cases[] = {
        { "invalid-date-02.xml", entryNamed ("Napacen datum: 2018-02-30", "IZP-NAPAKA 2") },
        { "invalid-no-amount-02.xml", entryNamed ("Manjka znesek", "IZP-NAPAKA 2") },
        { "invalid-empty-amount-02.xml", entryNamed ("Manjka znesek", "IZP-NAPAKA 2") },
        { "invalid-direction-02.xml", entryNamed ("Napacna smer (CdtDbtInd): CRED", "IZP-NAPAKA 2") },
        { "amount-part-cent-02.xml", entryNamed ("Napacen znesek: 1.505", "IZP-ZNESKI 2") },
    };
    StatementDb db;
    const auto before = db.dump();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.file);
        EXPECT_EQ (db.import (statementFile (c.file)), c.message);
        EXPECT_EQ (db.dump(), before);
    }
}

TEST (BankaRefusals, AStatementWithoutBalancesIsKnownByWhatItHolds)
{
    StatementDb db;
    ASSERT_EQ (db.import (statementFile ("invalid-no-balance-02.xml")), "");
    const auto before = db.dump();
    // The bank exported it again four days later: the same statement, nothing new.
    ASSERT_EQ (db.import (statementFile ("invalid-no-balance-reexport-02.xml")), "");
    EXPECT_EQ (db.dump(), before);
    EXPECT_EQ (db.statements(), lines ({ String ("IZP-BREZ-STANJA|2018-02-12 00:00:00|") + kOwnIban + "|2" }));
}

TEST (BankaAmounts, EveryDecimalFormTheSchemaAllowsIsRead)
{
    StatementDb db;
    ASSERT_EQ (db.import (statementFile ("amounts-02.xml")), "");
    EXPECT_EQ (db.transactions(), StringArray ({ "IZP-ZNESKI|Plus|2018-02-10|100.00|0.00", "IZP-ZNESKI|Tri decimalke|2018-02-10|100.00|0.00",
                                                 "IZP-ZNESKI|Presledki|2018-02-10|12.50|0.00", "IZP-ZNESKI|Brez celih|2018-02-10|0.50|0.00",
                                                 "IZP-ZNESKI|Brez decimalk|2018-02-10|7.00|0.00", "IZP-ZNESKI|Nicle|2018-02-10|3.10|0.00" }));
}

//==============================================================================
// The transaction editor's Save rewrites a row (a relink is what it is for); importing the same
// file afterwards must still know every entry of it.
TEST (BankaReimport, AnEditedTransactionIsNotBookedAgain)
{
    StatementDb db;
    const auto file = statementFile ("edited-08.xml");
    ASSERT_EQ (db.import (file), "");
    const auto stored = vtest::rowsOf (db.file, "SELECT datum FROM transakcija ORDER BY id");
    ASSERT_EQ (stored, StringArray ({ "2018-02-10", "2018-02-11" }));

    for (const auto& id : vtest::rowsOf (db.file, "SELECT id FROM transakcija ORDER BY id"))
    {
        SQLtoXml query;
        query.sqlQuery ("SELECT id,oznaka,datum,sklic,dobro,breme,iban AS ibanid,bizpisek AS bizpisekid FROM transakcija WHERE id=" + id);
        const auto opened = TransakcijaRecord::fromRow (query.getData()->getFirstChildElement());
        auto edited = opened;
        // What the editor's calendar gives back, and a description the person corrected.
        edited.datum = opened.datum + " 12:00:00";
        edited.oznaka = opened.oznaka + " (popravljeno)";
        ASSERT_TRUE (TransakcijaSave::save (opened, edited, 0).ok);
    }
    // The editor keeps the imported value date as it was.
    EXPECT_EQ (vtest::rowsOf (db.file, "SELECT datum FROM transakcija ORDER BY id"), stored);

    const auto before = db.dump();
    ASSERT_EQ (db.import (file), "");
    EXPECT_EQ (db.dump(), before);
}

// Rows booked before the bank's key was kept (an upgraded database) are known by their values,
// also those whose reference was kept as the file wrote it, blanks and all.
TEST (BankaReimport, RowsBookedWithoutTheBanksKeyAreKnownByTheirValues)
{
    for (const char* name : { "edited-08.xml", "reexport-1-04.xml" })
    {
        SCOPED_TRACE (name);
        StatementDb db;
        const auto file = statementFile (name);
        ASSERT_EQ (db.import (file), "");
        ASSERT_TRUE (vtest::execOn (db.file, "UPDATE transakcija SET bankref=NULL"));
        ASSERT_TRUE (vtest::execOn (db.file, "UPDATE transakcija SET sklic='SI00 12 345' WHERE sklic='SI0012345'"));
        const auto before = db.dump();
        ASSERT_EQ (db.import (file), "");
        EXPECT_EQ (db.dump(), before);
    }
}

//==============================================================================
// What a person needs to recognise a payment: every remittance line, else the other texts the
// bank gave, else the counterparty; a name without an account, an account that is no IBAN, the
// counterparty's country from its address, and a reversal said as one.
TEST (BankaTexts, EveryEntryKeepsTheTextsThatNameIt)
{
    StatementDb db;
    ASSERT_EQ (db.import (statementFile ("texts-08.xml")), "");
    EXPECT_EQ (vtest::rowsOf (db.file, "SELECT t.oznaka,i.iban FROM transakcija t JOIN iban i ON i.id=t.iban ORDER BY t.id"),
               lines ({ "Prva vrstica druga vrstica|SI56020100000001033", "Dodatno k transakciji|SI56020100000001033",
                        "Provizija za vodenje racuna|", TRANS ("transakcija_placilo_iz") + "Ana Novak|", "Clanarina (Brez Racuna d.o.o.)|",
                        "Vino|AT123456", TRANS ("ImportBank_storno") + "Vracilo|" }));
    EXPECT_EQ (vtest::rowsOf (db.file, "SELECT s.ime,d.kratica FROM iban i JOIN stranka s ON s.id=i.stranka JOIN drzava d ON d.id=s.drzava "
                                       "WHERE i.iban='AT123456'"),
               StringArray ({ "Tuji Kupec GmbH|AT" }));
}

// An account number that is no IBAN of its country (here a digit short, its check digits fitting
// all the same) is not made an account: the entry keeps it in its text.
TEST (BankaTexts, AnIbanOfTheWrongLengthStaysTheEntrysText)
{
    StatementDb db;
    ASSERT_EQ (db.import (statementFile ("iban-length-08.xml")), "");
    EXPECT_EQ (vtest::rowsOf (db.file, "SELECT t.oznaka,i.iban FROM transakcija t JOIN iban i ON i.id=t.iban ORDER BY t.id"),
               lines ({ "Racun 7 (Hrvaski kupec) (HR341001005186300016)|", "Racun 8|IT60X0542811101000000123456" }));
    EXPECT_EQ (vtest::valueOf (db.file, "SELECT COUNT(*) FROM stranka WHERE ime='Hrvaski kupec'"), "0");
}
