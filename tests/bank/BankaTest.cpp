// Bank statements read from camt.053 files and booked whole or not at all: the three versions
// book the same rows, refused files and failed writes leave every table as it was, a statement
// imported again (under any identity) books nothing twice while another payment is never taken for
// a booked one, the work under the write lock stays the file's own, and the progress follows the
// entries of all files.
#include "bank/Banka.h"
#include "bank/StatementTrace.h"
#include "core/MyExceptions.h"
#include "db/DbConnection.h"
#include "db/DbTransaction.h"
#include "db/SQLtoXml.h"
#include "partners/PaymentReferences.h"
#include "support/Conformance.h"
#include "support/FaultInjection.h"
#include "support/TestChild.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/xmlschemas.h>
#include <sqlite3.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <vector>

using juce::String;
using juce::StringArray;

namespace
{
juce::File statementFile (const String& name)
{
    return juce::File (VINDORO_SOURCE_DIR).getChildFile ("tests/bank/statements").getChildFile (name);
}

const StringArray kTables { "bizpisek", "transakcija", "iban", "banka", "stranka" };
constexpr const char* kOwnIban = "SI56191000000123438";

/** Rows as the table readers give them, from texts some of which are composed. */
StringArray rows (std::initializer_list<String> lines)
{
    StringArray out;
    for (const auto& line : lines)
        out.add (line);
    return out;
}

// The tables the import writes, as a reader of the file sees them.
StringArray dump (const juce::File& db) { return vtest::dumpTables (db, kTables); }

String importError (const juce::File& file)
{
    try
    {
        Banka statement (file);
        int count = 0;
        statement.saveNakazila (&count, 0, nullptr);
    }
    catch (const myexceptions::BankaException& e)
    {
        return e.what();
    }
    return {};
}

String countError (const juce::File& file)
{
    try
    {
        Banka::steviloNakazil (file);
    }
    catch (const myexceptions::BankaException& e)
    {
        return e.what();
    }
    return {};
}

/** A fresh database with the own account registered, a party whose name a statement names, and
    the home country's code moved to a country of its own, so that "no country" (looked up as SI)
    and "an unknown country" (the home country's id) book differently. */
struct StatementDb
{
    vtest::FreshDatabase database;
    juce::File file = database.file();
    String existingParty, siCountry;

    StatementDb()
    {
        EXPECT_TRUE (vtest::execOn (file, String ("INSERT INTO iban(stranka,banka,iban,active) VALUES(1,1,'") + kOwnIban + "',1)"));
        EXPECT_TRUE (vtest::execOn (file, "INSERT INTO stranka(ime,dolgoime,drzava,tipstranke,active) VALUES('Obstojeca stranka d.o.o.','',185,8,1)"));
        EXPECT_TRUE (vtest::execOn (file, "UPDATE drzava SET kratica='S0' WHERE id=185"));
        EXPECT_TRUE (vtest::execOn (file, "INSERT INTO drzava(ime,kratica,eu,active) VALUES('SI ZA TEST','SI',1,1)"));
        existingParty = vtest::valueOf (file, "SELECT id FROM stranka WHERE ime='Obstojeca stranka d.o.o.'");
        siCountry = vtest::valueOf (file, "SELECT id FROM drzava WHERE kratica='SI'");
    }

    int import (const juce::File& statement, Banka::Progress* progress = nullptr)
    {
        Banka banka (statement);
        int count = 0;
        banka.saveNakazila (&count, 0, progress);
        return banka.izpisekId;
    }

    StringArray transactions (int statementId)
    {
        return vtest::rowsOf (file, "SELECT t.oznaka,t.datum,t.sklic,printf('%.2f',t.dobro),printf('%.2f',t.breme),i.iban "
                                    "FROM transakcija t JOIN iban i ON i.id=t.iban WHERE t.bizpisek="
                                        + String (statementId) + " ORDER BY t.id");
    }

    StringArray newAccounts()
    {
        return vtest::rowsOf (file, "SELECT i.iban,s.ime,b.swift,i.active FROM iban i JOIN stranka s ON s.id=i.stranka "
                                    "JOIN banka b ON b.id=i.banka WHERE i.id>1 AND i.iban<>'" + String (kOwnIban) + "' ORDER BY i.id");
    }
};

/** Writes a statement file of the test's own (one beyond what the schema allows). */
juce::File writeStatement (const vtest::TempFolder& folder, const String& name, const String& text)
{
    auto f = folder.file (name);
    f.replaceWithText (text);
    return f;
}

/** A statement in the oldest version's namespace around `entries`. */
String statementText (const String& entries, const String& ns = "urn:iso:std:iso:20022:tech:xsd:camt.053.001.02",
                      const String& iban = kOwnIban)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Document" + (ns.isEmpty() ? String() : " xmlns=\"" + ns + "\"")
           + "><BkToCstmrStmt><GrpHdr><MsgId>T</MsgId><CreDtTm>2018-03-01T08:00:00</CreDtTm></GrpHdr><Stmt><Id>IZP-T</Id>"
             "<CreDtTm>2018-03-01T08:00:00</CreDtTm><Acct><Id><IBAN>"
           + iban + "</IBAN></Id></Acct><Bal><Tp><CdOrPrtry><Cd>CLBD</Cd></CdOrPrtry></Tp><Amt Ccy=\"EUR\">1.00</Amt>"
                    "<CdtDbtInd>CRDT</CdtDbtInd><Dt><Dt>2018-02-28</Dt></Dt></Bal>"
           + entries + "</Stmt></BkToCstmrStmt></Document>\n";
}

String entryText (const String& amount, const String& description = "Opis", const String& kind = "CRDT")
{
    return "<Ntry><Amt Ccy=\"EUR\">" + amount + "</Amt><CdtDbtInd>" + kind
           + "</CdtDbtInd><Sts>BOOK</Sts><ValDt><Dt>2018-02-10</Dt></ValDt><BkTxCd/><NtryDtls><TxDtls><RltdPties><Dbtr><Nm>Kupec</Nm>"
             "</Dbtr><DbtrAcct><Id><IBAN>SI56020100000001033</IBAN></Id></DbtrAcct></RltdPties><RmtInf><Ustrd>"
           + description + "</Ustrd></RmtInf></TxDtls></NtryDtls></Ntry>";
}

class RecordingProgress : public Banka::Progress
{
public:
    void setProgress (double fraction) override { fractions.push_back (fraction); }
    void setStatusMessage (const String& text) override { messages.add (text); }
    std::vector<double> fractions;
    StringArray messages;
};

void collectError (void* userData, xmlErrorPtr error)
{
    if (error != nullptr && error->message != nullptr)
        *static_cast<std::string*> (userData) += error->message;
}
} // namespace

//==============================================================================
// The statement files of these tests are what camt.053 allows: each one passes its version's schema.
TEST (BankStatementFiles, PassTheirVersionsSchema)
{
    // Every file of the folder but those about a value the schema forbids ("invalid-"), checked
    // against the schema of the version its namespace names.
    struct Case
    {
        String file;
        String schema;
    };
    std::vector<Case> cases;
    for (const auto& entry : juce::RangedDirectoryIterator (statementFile ({}), false, "*.xml"))
    {
        const auto name = entry.getFile().getFileName();
        if (name.startsWith ("invalid-"))
            continue;
        const auto text = entry.getFile().loadFileAsString();
        const auto version = text.fromFirstOccurrenceOf ("xsd:camt.053.001.", false, false).substring (0, 2);
        cases.push_back ({ name, "camt053/camt.053.001." + version + ".xsd" });
    }
    ASSERT_FALSE (cases.empty());
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.file);
        VTEST_CONFORMANCE_FILE (xsd, c.schema);
        auto* parserContext = xmlSchemaNewParserCtxt (xsd.getFullPathName().toRawUTF8());
        auto* schema = xmlSchemaParse (parserContext);
        xmlSchemaFreeParserCtxt (parserContext);
        ASSERT_NE (schema, nullptr);
        auto* doc = xmlReadFile (statementFile (c.file).getFullPathName().toRawUTF8(), nullptr, XML_PARSE_NONET);
        ASSERT_NE (doc, nullptr);
        std::string errors;
        auto* context = xmlSchemaNewValidCtxt (schema);
        xmlSchemaSetValidStructuredErrors (context, collectError, &errors);
        EXPECT_EQ (xmlSchemaValidateDoc (context, doc), 0) << errors;
        xmlSchemaFreeValidCtxt (context);
        xmlFreeDoc (doc);
        xmlSchemaFree (schema);
    }
}

//==============================================================================
TEST (BankaBooking, EveryVersionBooksTheSameStatement)
{
    const auto placiloIz = TRANS ("transakcija_placilo_iz");
    const auto expectedTransactions = rows ({
        "Racun 18-0001|2018-01-05|SI0018-0001|100.00|0.00|SI56020100012344574",
        "Steklenice 0,75 l druga vrstica|2018-01-10||0.00|45.50|SI56033000001232967",
        placiloIz + String::fromUTF8 ("Marija Kova\xc4\x8d|2018-01-12||20.00|0.00|AT611904300234573201"),
        // a batch whose parts add up: each part pays its own reference
        "Racun 18-0002|2018-01-15|SI0018-0002|100.00|0.00|SI56020100012344574",
        "Racun 18-0003|2018-01-15|SI0018-0003|150.00|0.00|SI56047000000120550",
        "Akontacija|2018-01-15||50.00|0.00|SI56290000055555055",
        // a batch whose parts do not: one transaction that pays no reference
        "Dobava A|2018-01-20||0.00|90.00|DE89370400440532013000",
        // two equal payments on one day are both booked
        "Clanarina|2018-01-25||10.00|0.00|AT611904300234573201",
        "Clanarina|2018-01-25||10.00|0.00|AT611904300234573201",
        "Provizija banke|2018-01-31||0.00|1.20|",
        // a value date given as a date and time: its local day
        "Obresti|2018-01-31||5.00|0.00|SI56192000000003011",
    });
    const auto expectedAccounts = rows ({
        "SI56020100012344574|Vinoteka Novak d.o.o.|LJBASI2X|1",
        "SI56033000001232967|Steklarna Hrastnik d.o.o.|SKBASI2X|1",
        String::fromUTF8 ("AT611904300234573201|Marija Kova\xc4\x8d||1"),
        "SI56047000000120550|Gostilna Pri Lipi|LJBASI2X|1",
        "SI56290000055555055|Obstojeca stranka d.o.o.||1",
        "DE89370400440532013000|Dobavitelj Zamik GmbH|COBADEFFXXX|1",
        "SI56192000000003011|neznan||1",
        "SI56011000000007599|Drugi izpisek||1",
    });

    StringArray firstTables;
    for (const char* name : { "statement-02.xml", "statement-04.xml", "statement-08.xml", "statement-08-prefixed.xml" })
    {
        SCOPED_TRACE (name);
        StatementDb db;
        const int id = db.import (statementFile (name));
        ASSERT_GT (id, 1);

        EXPECT_EQ (vtest::rowsOf (db.file, "SELECT oznaka,datum,iban=(SELECT id FROM iban WHERE iban='" + String (kOwnIban)
                                               + "'),datumuvoza GLOB '20[0-9][0-9]-[01][0-9]-[0-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-5][0-9]' "
                                                 "FROM bizpisek WHERE id=" + String (id)),
                   StringArray ({ "IZP-2018-01|2018-01-01 00:00:00|1|1" }));
        EXPECT_EQ (db.transactions (id), expectedTransactions);
        EXPECT_EQ (db.newAccounts(), expectedAccounts);
        // New banks belong to no party; new holders are customers (8) or suppliers (4), of the
        // home country when the file names none and of the placeholder country when it is unknown.
        EXPECT_EQ (vtest::rowsOf (db.file, "SELECT swift,stranka,active FROM banka WHERE id>1 ORDER BY id"),
                   StringArray ({ "LJBASI2X|1|1", "SKBASI2X|1|1", "COBADEFFXXX|1|1" }));
        EXPECT_EQ (vtest::rowsOf (db.file, "SELECT ime,dolgoime,ulica,drzava,tipdavka,tipstranke,active FROM stranka WHERE id>"
                                               + db.existingParty + " ORDER BY id"),
                   rows ({ "Vinoteka Novak d.o.o.|Vinoteka Novak d.o.o.|Trubarjeva 5|" + db.siCountry + "|0|8|1",
                                  "Steklarna Hrastnik d.o.o.|Steklarna Hrastnik d.o.o.||" + db.siCountry + "|0|4|1",
                                  String::fromUTF8 ("Marija Kova\xc4\x8d|Marija Kova\xc4\x8d||40|0|8|1"),
                                  "Gostilna Pri Lipi|Gostilna Pri Lipi||" + db.siCountry + "|0|8|1",
                                  "Dobavitelj Zamik GmbH|Dobavitelj Zamik GmbH||185|0|4|1",
                                  "Drugi izpisek|Drugi izpisek||" + db.siCountry + "|0|8|1" }));
        // The second statement of the file is booked as a statement of its own.
        EXPECT_EQ (vtest::rowsOf (db.file, "SELECT b.oznaka,b.datum,t.oznaka FROM bizpisek b JOIN transakcija t ON t.bizpisek=b.id "
                                           "WHERE b.oznaka='IZP-DRUGI'"),
                   StringArray ({ "IZP-DRUGI|2018-01-01 00:00:00|Ne sme biti vknjizeno" }));

        // Besides the import time, all three versions leave the same tables.
        vtest::execOn (db.file, "UPDATE bizpisek SET datumuvoza=''");
        const auto tables = dump (db.file);
        if (firstTables.isEmpty())
            firstTables = tables;
        else
            EXPECT_EQ (tables, firstTables);
    }
}

// Every statement the schema allows has a balance: the statement is its period's first day where
// it gives one, else its first balance's day, written as a date or as a date and time, however
// and whenever the file was made. (Only a file without balances falls back on the period's end
// and then on its creation.)
TEST (BankaBooking, StatementDateFromBalancePeriodEndOrCreation)
{
    StatementDb db;
    vtest::TempFolder folder;
    const auto noBalanceDay = statementText ("").replace ("<Dt><Dt>2018-02-28</Dt></Dt>", "<Dt><DtTm>2018-02-28T17:00:00</DtTm></Dt>");
    struct Case
    {
        juce::File file;
        const char* label;
        const char* date;
    };
    for (const auto& c : { Case { statementFile ("period-end-04.xml"), "IZP-KONEC", "2018-01-01 00:00:00" },
                           Case { statementFile ("created-08.xml"), "IZP-NASTANEK", "2018-01-31 00:00:00" },
                           Case { writeStatement (folder, "created-02.xml", noBalanceDay), "IZP-T", "2018-02-28 00:00:00" } })
    {
        SCOPED_TRACE (c.label);
        // Balances only: the statement row is booked and the import goes on.
        Banka banka (c.file);
        EXPECT_EQ (Banka::steviloNakazil (c.file), 0);
        int count = 0;
        banka.saveNakazila (&count, 0, nullptr);
        EXPECT_EQ (vtest::rowsOf (db.file, "SELECT oznaka,datum FROM bizpisek WHERE id=" + String (banka.izpisekId)),
                   rows ({ String (c.label) + "|" + c.date }));
        EXPECT_EQ (banka.getBooked(), 0);
    }
}

//==============================================================================
TEST (BankaRefusals, RefusedFilesBookNothing)
{
    StatementDb db;
    vtest::TempFolder folder;
    const auto missing = folder.file ("nowhere.xml");
    const String context (Banka::kContext);
    struct Case
    {
        const char* what;
        juce::File file;
        String message;        // exact, or the start of the message when `prefixOnly`
        bool prefixOnly;
        bool countRefuses;
    };
    const std::vector<Case> cases {
        { "missing file", missing, "xml file " + missing.getFullPathName() + " does not exist", false, true },
        { "malformed", writeStatement (folder, "broken.xml", "<Document><BkToCstmrStmt><Stmt></BkToCstmrStmt>"),
          context + "*error getting xml from file: ", true, true },
        { "an empty file", writeStatement (folder, "empty.xml", ""), context + "*error getting xml from file: ", true, true },
        { "a document type", writeStatement (folder, "dtd.xml", "<?xml version=\"1.0\"?><!DOCTYPE Document [<!ENTITY x \"y\">]>" + statementText ("").fromFirstOccurrenceOf ("?>", false, false)),
          context + "*error getting xml from file: ", true, true },
        // Read as it streams past, a file is still refused as not well formed where it breaks off
        // after an entry that is refused itself, or after a statement in a foreign namespace.
        { "an entry refused, then the file broken off", writeStatement (folder, "cut.xml", statementText (entryText ("1,5")).upToLastOccurrenceOf ("</Stmt>", false, false)),
          context + "*error getting xml from file: ", true, true },
        { "a foreign namespace, then the file broken off", writeStatement (folder, "cutforeign.xml", statementText (entryText ("1.00"), "urn:iso:std:iso:20022:tech:xsd:camt.052.001.02").upToFirstOccurrenceOf ("<Ntry>", true, false)),
          context + "*error getting xml from file: ", true, true },
        { "foreign namespace", writeStatement (folder, "foreign.xml", statementText (entryText ("1.00"), "urn:iso:std:iso:20022:tech:xsd:camt.052.001.02")),
          context + "*Missing BkToCstmrStmt or Stmt", false, true },
        { "another document", writeStatement (folder, "pain.xml", "<Document xmlns=\"urn:iso:std:iso:20022:tech:xsd:pain.001.001.03\"><CstmrCdtTrfInitn/></Document>"),
          context + "*Missing BkToCstmrStmt or Stmt", false, true },
        { "unknown own account", writeStatement (folder, "account.xml", statementText (entryText ("1.00"), "urn:iso:std:iso:20022:tech:xsd:camt.053.001.02", "SI56999999999999999")),
          context + "*IBAN ne obstaja!", false, false },
        { "decimal comma", writeStatement (folder, "comma.xml", statementText (entryText ("2.00") + entryText ("1,5"))),
          context + "*Napacen znesek: 1,5*ImportBank_postavka*IZP-T 2", false, false },
        { "SQL in the amount", writeStatement (folder, "inject.xml", statementText (entryText ("1);DELETE FROM transakcija;--"))),
          context + "*Napacen znesek: 1);DELETE FROM transakcija;--*ImportBank_postavka*IZP-T 1", false, false },
        { "three decimals", writeStatement (folder, "cents.xml", statementText (entryText ("1.505"))), context + "*Napacen znesek: 1.505*ImportBank_postavka*IZP-T 1", false, false },
        { "a part's amount", writeStatement (folder, "part.xml", statementText (entryText ("1.00").replace ("<TxDtls>", "<TxDtls><AmtDtls><TxAmt><Amt Ccy=\"EUR\">-1</Amt></TxAmt></AmtDtls>"))),
          context + "*Napacen znesek: -1*ImportBank_postavka*IZP-T 1", false, false },
    };

    // Something booked before, so that "unchanged" also means nothing booked was removed.
    db.import (statementFile ("summary-total-02.xml"));
    const auto before = dump (db.file);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto message = importError (c.file);
        if (c.prefixOnly)
            EXPECT_TRUE (message.startsWith (c.message)) << message;
        else
            EXPECT_EQ (message, c.message);
        EXPECT_EQ (dump (db.file), before);
        if (c.countRefuses)
            EXPECT_EQ (countError (c.file), message);
    }
}

//==============================================================================
TEST (BankaReimport, AStatementImportedAgainChangesNothing)
{
    StatementDb db;
    const auto file = statementFile ("statement-04.xml");
    const int id = db.import (file);
    const auto before = dump (db.file);

    vtest::LogCapture log;
    Banka again (file);
    int count = 0;
    again.saveNakazila (&count, 0, nullptr);
    EXPECT_TRUE (again.wasBookedBefore());
    EXPECT_EQ (again.izpisekId, id);
    EXPECT_EQ (again.getBooked(), 0);
    EXPECT_EQ (again.getSkipped(), 12);
    EXPECT_EQ (count, 10); // entries of both statements, as the summaries would count them
    EXPECT_EQ (dump (db.file), before);
    EXPECT_TRUE (log.contains ("Izpisek z oznako IZP-2018-01 ze obstaja v bazi.")) << log.lines().joinIntoString ("\n");
    EXPECT_TRUE (log.contains ("transakcija ze obstaja:Clanarina"));
}

// An entry the bank named (its account servicer's reference) is booked once for an own account:
// the same statement exported again (only its creation differs) is the statement booked before,
// and an entry repeated on another statement of the account is counted as imported already. The
// same entry on another own account's statement is that account's own.
TEST (BankaReimport, AnEntryTheBankNamedIsBookedOncePerAccount)
{
    StatementDb db;
    constexpr const char* otherOwnIban = "SI56290000055555055";
    ASSERT_TRUE (vtest::execOn (db.file, String ("INSERT INTO iban(stranka,banka,iban,active) VALUES(1,1,'") + otherOwnIban + "',1)"));
    const int first = db.import (statementFile ("reexport-1-04.xml"));
    EXPECT_EQ (vtest::rowsOf (db.file, "SELECT oznaka,datum FROM bizpisek WHERE id=" + String (first)),
               StringArray ({ "IZP-2018-03-05|2018-03-05 00:00:00" }));
    // The structured reference is kept as the program writes references: no blanks, capitals.
    EXPECT_EQ (db.transactions (first), rows ({ "Racun 12-345|2018-03-05|SI0012345|100.00|0.00|SI56020100000001033",
                                                "Embalaza|2018-03-05||0.00|20.00|SI56033000001232967" }));

    struct Case
    {
        const char* file;
        const char* ownIban;
        int newStatements, booked, skipped;
        StringArray newTransactions;
    };
    const Case cases[] = {
        { "reexport-2-04.xml", kOwnIban, 0, 0, 2, {} },
        { "next-day-04.xml", kOwnIban, 1, 1, 1, { "IZP-2018-03-06|Vino|2018-03-06|35.00" } },
        { "next-day-other-account-04.xml", otherOwnIban, 1, 2, 0,
          { "IZP-2018-03-06|Racun 12-345|2018-03-05|100.00", "IZP-2018-03-06|Vino|2018-03-06|35.00" } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.file);
        const auto statementsBefore = vtest::valueOf (db.file, "SELECT COUNT(*) FROM bizpisek").getIntValue();
        const auto lastTransaction = vtest::valueOf (db.file, "SELECT MAX(id) FROM transakcija");
        Banka banka (statementFile (c.file));
        int count = 0;
        banka.saveNakazila (&count, 0, nullptr);
        EXPECT_EQ (vtest::valueOf (db.file, "SELECT COUNT(*) FROM bizpisek").getIntValue() - statementsBefore, c.newStatements);
        EXPECT_EQ (banka.getBooked(), c.booked);
        EXPECT_EQ (banka.getSkipped(), c.skipped);
        EXPECT_EQ (vtest::rowsOf (db.file, "SELECT b.oznaka,t.oznaka,t.datum,printf('%.2f',t.dobro) FROM transakcija t "
                                           "JOIN bizpisek b ON b.id=t.bizpisek WHERE t.id>" + lastTransaction + " ORDER BY t.id"),
                   c.newTransactions);
        // The import's closing message counts the entry as imported already, and says where.
        ASSERT_EQ (banka.getReport().size(), 1 + c.skipped);
        if (c.skipped > 0)
            EXPECT_TRUE (banka.getReport()[1].endsWith ("ImportBank_prejIZP-2018-03-05 2018-03-05")) << banka.getReport()[1];
        EXPECT_TRUE (banka.getReport()[0].endsWith (String ("ImportBank_novih") + String (c.booked) + ", ImportBank_zeobstaja" + String (c.skipped)))
            << banka.getReport()[0];
        EXPECT_TRUE (banka.getReport()[0].contains (groupByFour (c.ownIban))) << banka.getReport()[0];
    }
    EXPECT_EQ (vtest::valueOf (db.file, "SELECT COUNT(*) FROM transakcija WHERE oznaka='Racun 12-345'"), "2");
}

// Banks that number the entries of each statement 1, 2, ... and give no reference of their own
// repeat those numbers on every statement: only together with the entry's days and counterparty
// does the number name the entry. The bank's own reference names it on any statement, whatever
// number the entry has there.
TEST (BankaReimport, EntryNumbersRepeatedOnTheNextStatementAreOtherPayments)
{
    StatementDb db;
    const int first = db.import (statementFile ("numbered-1-04.xml"));
    ASSERT_EQ (db.transactions (first).size(), 2);

    const auto lastTransaction = vtest::valueOf (db.file, "SELECT MAX(id) FROM transakcija");
    Banka next (statementFile ("numbered-2-04.xml"));
    int count = 0;
    next.saveNakazila (&count, 0, nullptr);
    // The same customer's second 50.00 on the next day is a payment of its own; the debit the bank
    // named REF-7 (there entry 2, here entry 3) was booked with the first statement.
    EXPECT_EQ (next.getBooked(), 2);
    EXPECT_EQ (next.getSkipped(), 1);
    EXPECT_EQ (vtest::rowsOf (db.file, "SELECT b.oznaka,t.oznaka,t.datum,t.sklic,printf('%.2f',t.dobro),printf('%.2f',t.breme) FROM transakcija t "
                                       "JOIN bizpisek b ON b.id=t.bizpisek WHERE t.id>" + lastTransaction + " ORDER BY t.id"),
               StringArray ({ "IZP-2018-04-03|Racun 2|2018-04-03|SI002|50.00|0.00", "IZP-2018-04-03|Embalaza|2018-04-03||0.00|30.00" }));

    // Either statement imported again books nothing.
    const auto before = dump (db.file);
    for (const char* name : { "numbered-1-04.xml", "numbered-2-04.xml" })
    {
        SCOPED_TRACE (name);
        Banka again (statementFile (name));
        again.saveNakazila (&count, 0, nullptr);
        EXPECT_EQ (again.getBooked(), 0);
        EXPECT_EQ (dump (db.file), before);
    }
}

// A statement exported again is known by what stays the same on every export of it (its account,
// the bank's numbering, its balances, what it holds), not by its label or by the clock its
// balances were written in; a statement of the next day is never taken for it, nor one the bank
// numbered otherwise.
TEST (BankaReimport, AStatementExportedAgainUnderAnotherIdentityBooksNothing)
{
    struct Case
    {
        const char* file;
        bool sameAsBefore;   // else: a statement of its own, every entry booked
        int booked;
        bool overEarlierRows; // also told apart over rows an earlier version booked
    };
    const Case cases[] = {
        { "plain-label-04.xml", true, 0, true },       // another label
        { "plain-utc-04.xml", true, 0, true },         // balances at a moment in Greenwich: the next local day
        { "plain-label-utc-04.xml", true, 0, false },  // both
        { "plain-next-04.xml", false, 2, true },       // the next day: another member's fee booked late, as the first one's
        { "empty-1-04.xml", false, 0, true },          // days without a payment
        { "empty-1-label-04.xml", true, 0, false },
        { "empty-2-04.xml", true, 0, false },          // the same day and balances, the bank's number alone raised
        { "empty-3-04.xml", false, 0, true },          // the next day, the same balances
    };
    // Rows an earlier version booked keep nothing but the label, the day and the entries: the
    // label still tells a statement whose balances' clock moved, and its entries one exported
    // again the same day under another label.
    for (const bool earlierRows : { false, true })
    {
        SCOPED_TRACE (earlierRows ? "rows of an earlier version" : "rows of this version");
        StatementDb db;
        db.import (statementFile ("plain-04.xml"));
        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.file);
            if (earlierRows && ! c.overEarlierRows)
                continue;
            if (earlierRows)
                ASSERT_TRUE (vtest::execOn (db.file, "UPDATE bizpisek SET bankref=NULL"));
            const auto statementsBefore = vtest::rowsOf (db.file, "SELECT id FROM bizpisek ORDER BY id");
            const auto before = dump (db.file);
            Banka banka (statementFile (c.file));
            int count = 0;
            banka.saveNakazila (&count, 0, nullptr);
            EXPECT_EQ (banka.getBooked(), c.booked);
            if (c.sameAsBefore)
            {
                EXPECT_EQ (dump (db.file), before);
                EXPECT_TRUE (statementsBefore.contains (String (banka.izpisekId)));
                EXPECT_TRUE (banka.wasBookedBefore());
            }
            else
            {
                EXPECT_FALSE (banka.wasBookedBefore());
                EXPECT_EQ (vtest::valueOf (db.file, "SELECT COUNT(*) FROM bizpisek").getIntValue(), statementsBefore.size() + 1);
                EXPECT_EQ (vtest::valueOf (db.file, "SELECT COUNT(*) FROM transakcija WHERE bizpisek=" + String (banka.izpisekId)),
                           String (c.booked));
            }
        }
    }
}

TEST (BankaReimport, OnlyTheMissingOfIdenticalEntriesAreBooked)
{
    StatementDb db;
    const auto file = statementFile ("statement-02.xml");
    const int id = db.import (file);
    // An earlier import that kept only one of the two equal payments (and another statement's
    // equal row, which does not count for this one).
    ASSERT_TRUE (vtest::execOn (db.file, "DELETE FROM transakcija WHERE id=(SELECT MAX(id) FROM transakcija WHERE oznaka='Clanarina')"));
    ASSERT_TRUE (vtest::execOn (db.file, "INSERT INTO transakcija(bizpisek,oznaka,datum,sklic,breme,dobro,iban) VALUES(1,'Clanarina','2018-01-25','',0,10,1)"));

    Banka again (file);
    int count = 0;
    again.saveNakazila (&count, 0, nullptr);
    EXPECT_EQ (again.getBooked(), 1);
    EXPECT_EQ (again.getSkipped(), 11);
    EXPECT_EQ (vtest::valueOf (db.file, "SELECT COUNT(*) FROM transakcija WHERE oznaka='Clanarina' AND bizpisek=" + String (id)), "2");
    EXPECT_EQ (db.transactions (id).size(), 11);
}

TEST (BankaReimport, TheFileIsReadOnceByTheConstructor)
{
    StatementDb db;
    vtest::TempFolder folder;
    auto copy = folder.file ("copy.xml");
    ASSERT_TRUE (statementFile ("summary-total-02.xml").copyFileTo (copy));
    Banka banka (copy);
    ASSERT_TRUE (copy.deleteFile());
    banka.setNakazila();
    int count = 0;
    banka.saveNakazila (&count, 0, nullptr);
    EXPECT_EQ (banka.getBooked(), 3);
}

TEST (BankaReimport, LongDescriptionsAreCutAndAFileWithoutNamespaceIsRead)
{
    StatementDb db;
    vtest::TempFolder folder;
    const auto longText = String::repeatedString (String::fromUTF8 ("\xc5\xbe"), 10) + String::repeatedString ("a", 290);
    const auto file = writeStatement (folder, "long.xml", statementText (entryText ("3.10", longText), {}));
    const int id = db.import (file);
    const auto stored = vtest::valueOf (db.file, "SELECT oznaka FROM transakcija WHERE bizpisek=" + String (id));
    EXPECT_EQ (stored, longText.substring (0, Banka::kDescriptionLength));
    EXPECT_EQ (stored.length(), 256);
}

//==============================================================================
/** The virtual machine steps of every statement the program's connection runs between its BEGIN
    and its COMMIT while the count lives: the work done under the write lock, which another
    workstation waits for. The connection closes and opens again between queries, so every
    connection opened meanwhile is counted too. */
class WorkUnderTheLock
{
public:
    long long steps = 0;

private:
    void count (sqlite3_stmt* statement)
    {
        const String sql (sqlite3_sql (statement));
        if (sql.startsWithIgnoreCase ("BEGIN"))
            locked = true;
        else if (sql.startsWithIgnoreCase ("COMMIT") || (sql.startsWithIgnoreCase ("ROLLBACK") && ! sql.containsIgnoreCase (" TO ")))
            locked = false;
        else if (locked)
            steps += sqlite3_stmt_status (statement, SQLITE_STMTSTATUS_VM_STEP, 1); // a statement run for many rows ends each time
    }

    bool locked = false;
    banktest::StatementTrace trace { SQLITE_TRACE_PROFILE, [this] (sqlite3_stmt* statement) { count (statement); } };
};

// What the import looks up while it holds the write lock does not grow with the entries the
// account has booked over the years: another workstation waits only for the file's own entries.
TEST (BankaWriteLock, TheWorkUnderTheLockDoesNotGrowWithTheAccountsHistory)
{
    StatementDb db;
    // Years of entries the bank named, on the own account's statements.
    const auto addHistory = [&db] (int from, int count)
    {
        ASSERT_TRUE (vtest::execOn (db.file, "INSERT INTO bizpisek(oznaka,datum,datumuvoza,iban) SELECT 'H" + String (from)
                                                 + "','2017-01-01 00:00:00','2017-01-02 00:00:00',id FROM iban WHERE iban='" + kOwnIban + "'"));
        ASSERT_TRUE (vtest::execOn (db.file, "WITH RECURSIVE n(i) AS (SELECT " + String (from) + " UNION ALL SELECT i+1 FROM n WHERE i<"
                                                 + String (from + count - 1) + ") INSERT INTO transakcija(bizpisek,oznaka,datum,sklic,dobro,breme,iban,bankref) "
                                                 "SELECT (SELECT MAX(id) FROM bizpisek),'Placilo '||i,'2017-01-01','',10,0,1,"
                                                 "'B'||char(31)||'H'||i||char(31)||char(31)||'0'||char(31)||'C'||char(31)||'1000' FROM n"));
    };
    const auto stepsOfImport = [&db] (const char* name)
    {
        Banka banka (statementFile (name));
        WorkUnderTheLock work;
        int count = 0;
        banka.saveNakazila (&count, 0, nullptr);
        EXPECT_EQ (banka.getBooked(), 2) << name;
        return work.steps;
    };

    addHistory (1, 1000);
    const auto shortHistory = stepsOfImport ("numbered-1-04.xml");
    addHistory (1001, 30000);
    const auto longHistory = stepsOfImport ("numbered-2-04.xml");
    EXPECT_GT (shortHistory, 0);
    // Thirty times the history; the same work within a margin for the second file's third entry.
    EXPECT_LT (longHistory, shortHistory * 2) << "short history " << shortHistory << ", long " << longHistory;
}

// The recognition reads before the write lock; what another import wrote between those reads and
// the lock is seen inside it, and the reads run again: the same statement booked meanwhile is
// recognised, not booked a second time. Imported again, the statement's work under the lock is
// the check alone.
TEST (BankaWriteLock, WhatWasWrittenMeanwhileIsReadAgainInsideTheLock)
{
    StatementDb db;
    const auto file = statementFile ("statement-04.xml");
    Banka late (file);
    late.setNakazila();
    {
        Banka early (file);
        int count = 0;
        early.saveNakazila (&count, 0, nullptr);
        ASSERT_EQ (early.getBooked(), 12);
    }
    const auto before = dump (db.file);
    vtest::LogCapture log;
    int count = 0;
    late.saveNakazila (&count, 0, nullptr);
    EXPECT_EQ (late.getBooked(), 0);
    EXPECT_EQ (late.getSkipped(), 12);
    EXPECT_EQ (dump (db.file), before);
    EXPECT_TRUE (log.contains ("written meanwhile: read again"));

    const auto stepsUnderTheLock = [&] (Banka& banka) {
        WorkUnderTheLock work;
        int n = 0;
        banka.saveNakazila (&n, 0, nullptr);
        return work.steps;
    };
    Banka again (file);
    again.setNakazila();
    const auto reimport = stepsUnderTheLock (again);
    EXPECT_EQ (again.getSkipped(), 12);
    // Without the reads before the lock, the same re-import does them under it.
    Banka unprepared (file);
    struct Locked
    {
        DbTransaction held;
    };
    long long withReads = 0;
    {
        WorkUnderTheLock work;
        Locked locked;
        int n = 0;
        unprepared.saveNakazila (&n, 0, nullptr);
        withReads = work.steps;
    }
    EXPECT_LT (reimport * 3, withReads) << "re-import " << reimport << ", with the reads " << withReads;
}

// What another workstation writes meanwhile that no decision of the file read (an entry on another
// own account's statement, a statement of the file's own account of another month with an entry of
// its own, the account and party of one of the file's payers) leaves the decision standing under
// the lock; the payer's account registered meanwhile is the one its entries are
// booked on, not a second account of the same number.
TEST (BankaWriteLock, WhatTheDecisionDidNotReadLeavesItStandingUnderTheLock)
{
    StatementDb db;
    const auto file = statementFile ("statement-04.xml");
    Banka late (file);
    late.setNakazila();
    const String payer ("SI56020100012344574");
    for (const auto& sql : { String ("INSERT INTO iban(stranka,banka,iban,active) VALUES(1,1,'SI56033000009999999',1)"),
                             String ("INSERT INTO bizpisek(oznaka,datum,datumuvoza,iban) SELECT 'IZP-B','2017-04-03 00:00:00','2017-04-03 00:00:00',MAX(id) FROM iban"),
                             String ("INSERT INTO transakcija(bizpisek,oznaka,datum,sklic,dobro,breme,iban) SELECT MAX(id),'Drugi racun','2017-04-03','',10,0,1 FROM bizpisek"),
                             String ("INSERT INTO bizpisek(oznaka,datum,datumuvoza,iban) SELECT 'IZP-MAREC','2018-03-15 00:00:00','2018-03-15 08:00:00',id "
                                     "FROM iban WHERE iban='SI56191000000123438'"),
                             String ("INSERT INTO transakcija(bizpisek,oznaka,datum,sklic,dobro,breme,iban) SELECT MAX(id),'Marcevski racun','2018-03-15','',10,0,1 FROM bizpisek"),
                             String ("INSERT INTO stranka(ime,dolgoime,drzava,tipstranke,active) VALUES('Vinoteka Novak d.o.o.','',185,8,1)"),
                             "INSERT INTO iban(stranka,banka,iban,active) SELECT MAX(id),1,'" + payer + "',1 FROM stranka" })
        ASSERT_TRUE (vtest::execOn (db.file, sql)) << sql;
    vtest::LogCapture log;
    int count = 0;
    late.saveNakazila (&count, 0, nullptr);
    EXPECT_EQ (late.getBooked(), 12);
    EXPECT_FALSE (log.contains ("written meanwhile: read again"));
    EXPECT_TRUE (log.contains ("written meanwhile: the counterparties read again"));
    EXPECT_EQ (vtest::valueOf (db.file, "SELECT COUNT(*) FROM iban WHERE iban='" + payer + "'"), "1");
    EXPECT_EQ (vtest::valueOf (db.file, "SELECT COUNT(*) FROM transakcija WHERE iban=(SELECT id FROM iban WHERE iban='" + payer + "')"), "2");
}

//==============================================================================
TEST (BankaFaults, AnyFailedWriteLeavesEveryTableAsBefore)
{
    StatementDb db;
    const auto file = statementFile ("statement-08.xml");
    db.import (statementFile ("summary-total-02.xml"));
    const auto before = dump (db.file);
    const auto expected = String (Banka::kContext) + "*" + Banka::kNotWritten + "*" + file.getFullPathName();

    vtest::FaultInjection faults (db.file, kTables);
    int failing = 1;
    for (;; ++failing)
    {
        SCOPED_TRACE ("write " + String (failing));
        ASSERT_LT (failing, 60) << "the statement never booked";
        faults.failWrite (failing);
        const auto message = importError (file);
        if (message.isEmpty())
            break;
        EXPECT_EQ (message, expected);
        EXPECT_EQ (dump (db.file), before);
    }
    // The statement rows and the update that keeps each one's days, 12 transactions, 3 banks, 6
    // parties and 8 accounts: every one of them failed once.
    EXPECT_EQ (failing - 1, 33);
    EXPECT_EQ (vtest::valueOf (db.file, "SELECT COUNT(*) FROM transakcija t JOIN bizpisek b ON b.id=t.bizpisek WHERE b.oznaka='IZP-2018-01'"), "11");
}

namespace
{
constexpr const char* kHaltedImport = "BankaFaultsChild.DISABLED_ImportsUntilItsFirstEntriesAndWaits";
constexpr const char* kHaltedDatabaseVariable = "VINDORO_BANK_DATABASE"; // the file the child imports into

/** In the child: imports the statement into the named file and stops inside the file's
    transaction, once its first statement's entries were written (the progress follows each batch
    of entries written), with a mark on its output; it waits there to be killed. */
void importUntilItsFirstEntriesAndWait()
{
    const char* database = std::getenv (kHaltedDatabaseVariable);
    ASSERT_TRUE (database != nullptr);
    vtest::TestSettings settings;
    settings.user().setValue ("dbfilename", juce::String::fromUTF8 (database));
    struct Halt : Banka::Progress
    {
        int seen = 0;
        void setProgress (double) override
        {
            if (++seen == 1 && write (1, "@\n", 2) == 2)
                for (;;)
                    pause();
        }
        void setStatusMessage (const String&) override {}
    } halt;
    try
    {
        Banka banka (statementFile ("statement-02.xml"));
        int count = 0;
        banka.saveNakazila (&count, 9, &halt);
    }
    catch (...)
    {
    }
    ADD_FAILURE() << "the import ended without stopping inside its transaction";
}

const vtest::ChildWork kHaltedImportWork (kHaltedImport, importUntilItsFirstEntriesAndWait);
} // namespace

// Run only as the child of the killed import below, which names the file in the environment.
TEST (BankaFaultsChild, DISABLED_ImportsUntilItsFirstEntriesAndWaits)
{
    importUntilItsFirstEntriesAndWait();
}

TEST (BankaFaults, AProcessKilledHalfWayLeavesNoneOfTheStatement)
{
    StatementDb db;
    db.import (statementFile ("summary-total-02.xml"));
    const auto before = dump (db.file);
    SqlitetoXml::disconnect(); // what is checked after the kill is the next open of the file

    // Another program on the file, forked from a copy of this one that runs no thread.
    setenv (kHaltedDatabaseVariable, db.file.getFullPathName().toRawUTF8(), 1);
    vtest::TestChild child (kHaltedImport);
    ASSERT_TRUE (child.started());
    ASSERT_TRUE (child.awaitMarks (1)) << "the child never stopped inside its import" << child.lastWords();
    ASSERT_TRUE (WIFSIGNALED (child.killNow())) << child.lastWords();

    EXPECT_EQ (dump (db.file), before);
    // And the statement imports whole afterwards.
    const int id = db.import (statementFile ("statement-02.xml"));
    EXPECT_EQ (db.transactions (id).size(), 11);
}

//==============================================================================
TEST (BankaProgress, OneFractionOverAllFiles)
{
    StatementDb db;
    const auto first = statementFile ("summary-total-02.xml");
    const auto second = statementFile ("summary-split-08.xml");
    const int total = Banka::steviloNakazil (first) + Banka::steviloNakazil (second);
    ASSERT_EQ (total, 6);

    RecordingProgress progress;
    int count = 0;
    for (const auto& file : { first, second })
    {
        Banka banka (file);
        banka.saveNakazila (&count, total, &progress);
    }
    EXPECT_EQ (count, 6);
    // Shown a batch of entries at a time: each of these small files once, at its last entry.
    EXPECT_EQ (progress.fractions, (std::vector<double> { 3.0 / 6, 1.0 }));
    ASSERT_EQ (progress.messages.size(), 2);
    EXPECT_EQ (progress.messages[0], "3.\"Vino belo\" " + TRANS ("ImportBank_trIme") + "Kupec Ena");
    EXPECT_EQ (progress.messages[1], "3.\"Vino belo\" " + TRANS ("ImportBank_trIme") + "Kupec Ena");
}

// The status is made while the write lock is held: a large statement shows it every few hundred
// entries (and at its last), each time with the running count and the entry reached, not once an entry.
TEST (BankaProgress, ALargeStatementIsShownAFewHundredEntriesAtATime)
{
    StatementDb db;
    vtest::TempFolder folder;
    String entries;
    for (int i = 1; i <= 600; ++i)
        entries << entryText ("1." + String (i % 100).paddedLeft ('0', 2), "Placilo " + String (i));
    Banka banka (writeStatement (folder, "large.xml", statementText (entries)));
    RecordingProgress progress;
    int count = 0;
    banka.saveNakazila (&count, 600, &progress);
    EXPECT_EQ (banka.getBooked(), 600);
    EXPECT_EQ (count, 600);
    EXPECT_EQ (progress.fractions, (std::vector<double> { 250.0 / 600, 500.0 / 600, 1.0 }));
    const auto shown = [] (int n) { return String (n) + ".\"Placilo " + String (n) + "\" " + TRANS ("ImportBank_trIme") + "Kupec"; };
    EXPECT_EQ (progress.messages, (StringArray { shown (250), shown (500), shown (600) }));
    // Every entry was written, in the file's order across the batches.
    const auto statement = String (banka.izpisekId);
    EXPECT_EQ (vtest::valueOf (db.file, "SELECT COUNT(*) FROM transakcija WHERE bizpisek=" + statement), "600");
    for (int n : { 1, 250, 251, 600 })
        EXPECT_EQ (vtest::valueOf (db.file, "SELECT oznaka FROM transakcija WHERE bizpisek=" + statement + " ORDER BY id LIMIT 1 OFFSET " + String (n - 1)),
                   "Placilo " + String (n));
}

TEST (BankaProgress, WithoutATotalTheFractionIsUnknown)
{
    StatementDb db;
    const auto file = statementFile ("statement-02.xml");
    EXPECT_EQ (Banka::steviloNakazil (file), 0); // no summary
    RecordingProgress progress;
    Banka banka (file);
    int count = 0;
    banka.saveNakazila (&count, 0, &progress);
    // Shown once a statement here (the file holds two), without a fraction.
    EXPECT_EQ (progress.fractions, std::vector<double> (2, -1.0));
    EXPECT_EQ (banka.getBooked(), 12);
}
