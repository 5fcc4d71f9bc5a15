// The data migrations of the schema steps, per range of versions, on the hand-made fixtures of
// tests/upgrade/fixtures: each range starts from the fixture of its first version with the rows that
// exercise its migrations, runs its steps and reads the rows back.
#include "support/UpgradeTestSupport.h"

#include "support/FaultInjection.h"
#include "upgrade/SchemaStep.h"
#include "upgrade/SchemaSteps.h"
#include "upgrade/UpgradeChain.h"
#include "accounts/InvoiceList.h"
#include "db/SqlitetoXml.h"
#include "invoices/StoredDocumentTotals.h"

#include <gtest/gtest.h>

using vindoro::SchemaSteps;
using vindoro::UpgradeRun;

namespace
{
juce::String u8 (const char* text) { return juce::String::fromUTF8 (text); }

juce::StringArray sa (std::initializer_list<juce::String> items)
{
    juce::StringArray a;
    for (auto& i : items)
        a.add (i);
    return a;
}

void runSteps (int from, int to, UpgradeRun& run)
{
    for (int v = from; v < to; ++v)
        SchemaSteps::stepFrom (v) (run);
}

/** A version-7 fixture brought to `version` without rows of its own, then given a data fixture. */
void prepareAt (vtest::UpgradeDb& db, int version, const char* dataFixture, UpgradeRun& run)
{
    runSteps (7, version, run);
    SqlitetoXml::disconnect();
    ASSERT_EQ (db.version(), version);
    ASSERT_TRUE (db.exec (vtest::upgradeFixture (dataFixture).loadFileAsString())) << db.lastError;
}

/** A version-7 fixture brought to `from` without rows of its own, given `rows`, and then the step
    from `from` run on it. */
void stepOverRows (vtest::UpgradeDb& db, int from, const juce::String& rows, UpgradeRun& run)
{
    runSteps (7, from, run);
    SqlitetoXml::disconnect();
    ASSERT_TRUE (db.exec (rows)) << db.lastError;
    SchemaSteps::stepFrom (from) (run);
    SqlitetoXml::disconnect();
}
} // namespace

TEST (SchemaSteps2to8, GrowersBecomePartiesAndKeepTheirParcels)
{
    vtest::UpgradeDb db ({ "v2-schema.sql", "v2-coderows.sql", "v2-data.sql" });
    vtest::LogCapture log;
    UpgradeRun run;
    runSteps (2, 6, run);
    EXPECT_EQ (db.version(), 6);

    EXPECT_EQ (db.rows ("SELECT id,ime,naslov,telefon,drzava,tipdavka,tipstranke,active FROM stranka WHERE id>1 ORDER BY id"),
               sa ({ "2|Janez Novak|Vas 1|031|185|7|2|1", "3|Marija |Vas 2||185|7|2|0", u8 ("4|Tone O'Kos|Hi\xc5\xa1" "a 3|041|185|7|2|1") }));
    // Grower 7 sits where grower 1's parcels would be parked with an offset of only M + 1; the
    // refused grower 9 hands its parcels nobody's id.
    EXPECT_EQ (db.rows ("SELECT id,IFNULL(vinogradnik,'-') FROM parcela ORDER BY id"),
               sa ({ "1|2", "2|3", "3|4", "4|-", "5|9", "6|2" }));
    EXPECT_TRUE (log.contains ("napaka pri posodabljanju baze"));
    EXPECT_EQ (db.value ("SELECT count(*) FROM sqlite_master WHERE name='vinogradnik'"), "0");
    EXPECT_EQ (db.rows ("SELECT id,furs FROM nacinplacila WHERE id<=4 ORDER BY id"), sa ({ "1|0", "2|1", "3|1", "4|0" }));

    EXPECT_EQ (db.rows ("SELECT id,sklic,fubprem FROM racun ORDER BY id"), sa ({ "1|SI00201615|1", "2|SI0020173|1" }));
    EXPECT_EQ (db.rows ("SELECT id,besedilo FROM ddv_klavzule ORDER BY id"),
               sa ({ "1|ddv_klavzula1", "2|ddv_klavzula2", "6|prva", "7|druga", "10|peta" }));
    EXPECT_EQ (db.rows ("SELECT id,stopnja,opis,tip,active FROM ddv ORDER BY id"),
               sa ({ "1|20.0|DDV_splosna|1|0", "3|9.5|DDV_nizja|2|1", "4|4.0|DDV_pavsal|3|1", "5|0.0|DDV_izven|5|1",
                                    "6|0.0|DDV_eu|6|1", "7|22.0|DDV_splosna|1|1", "9|8.5|DDV_nizja|2|0", "10|0.0|DDV_izven|5|0" }));
    EXPECT_EQ (db.rows ("SELECT id,oznaka,tipizacija FROM posoda ORDER BY id"), sa ({ "1|A1|1", "5|B5|1" }));
    EXPECT_EQ (db.rows ("SELECT id,IFNULL(tabela,'-'),active FROM opravilo WHERE id IN (1,13,15,22,25,28) ORDER BY id"),
               sa ({ "1|trgatev|1", "13|-|1", "15|-|0", "22|-|0", "25|-|1", "28|maceracija|1" }));
    EXPECT_EQ (db.value ("SELECT count(*) FROM sqlite_master WHERE name IN ('trgatev','analiza','sredstvo','sladkanje','ciscenje',"
                         "'kvasovke','encimi','zascita','filtracija','korekcija','stabilizacija','maceracija')"), "12");
    EXPECT_EQ (db.value ("SELECT count(*) FROM pragma_table_info('racun') WHERE name='AcctSvcrRef'"), "1");
}

TEST (SchemaSteps2to8, VatTableSurvivesAFailingCreate)
{
    vtest::UpgradeDb db ({ "v2-schema.sql", "v2-coderows.sql", "v2-data.sql" }, "CREATE TABLE ddv_nova (x integer);");
    UpgradeRun run;
    runSteps (2, 4, run);
    EXPECT_TRUE (run.isAborted());
    EXPECT_EQ (db.version(), 3);
    EXPECT_EQ (db.rows ("SELECT id,stopnja,pavsal FROM ddv ORDER BY id"), sa ({ "1|20.0|0", "2|8.5|1", "8|0.0|0" }));
}

TEST (SchemaSteps2to8, OwnCompanyBecomesAParty)
{
    vtest::UpgradeDb db ({ "v7-schema.sql" });
    auto& s = db.settings().user();
    s.setValue ("b_firma", "Klet O'Hara");
    s.setValue ("b_davcna", "SI123");
    s.setValue ("b_iban", "SI56 1234");
    s.setValue ("b_banka", "LJBASI2X");
    s.setValue ("b_drzava", "185");
    UpgradeRun run;
    SchemaSteps::update_from_7_to_8 (run);
    const int company = s.getIntValue ("b_podjetje");
    EXPECT_GT (company, 0);
    EXPECT_EQ (db.rows ("SELECT ime,davcna,tipdavka,IBAN,allIBAN,swift,tipstranke,hisnastdod FROM stranka WHERE id=" + juce::String (company)),
               sa ({ "Klet O'Hara|SI123|1|SI56 1234|SI56 1234|LJBASI2X|1|" }));
    EXPECT_EQ (db.value ("SELECT ime FROM opravilo WHERE id=31"), u8 ("Razknji\xc5\xbe" "enje vina"));
    EXPECT_EQ (db.version(), 8);

    // A party whose insert fails hands b_podjetje no other row's id.
    vtest::UpgradeDb refused ({ "v7-schema.sql" }, "INSERT INTO stranka(id,ime,drzava) VALUES (5,'Prej',185);"
                                                   "CREATE TRIGGER no_company BEFORE INSERT ON stranka WHEN NEW.tipstranke=1 BEGIN SELECT RAISE(ABORT,'no'); END;");
    refused.settings().user().setValue ("b_podjetje", 77);
    UpgradeRun second;
    SchemaSteps::update_from_7_to_8 (second);
    EXPECT_EQ (refused.settings().user().getIntValue ("b_podjetje"), 77);
    EXPECT_EQ (second.getFailedStatements(), 1);
}

TEST (SchemaSteps8to20, DataMigrations)
{
    vtest::UpgradeDb db ({ "v7-schema.sql", "v7-data.sql" });
    vtest::LogCapture log;
    UpgradeRun run;
    runSteps (7, 20, run);
    EXPECT_EQ (db.version(), 20);

    EXPECT_EQ (db.rows ("SELECT id,allIBAN FROM stranka WHERE id BETWEEN 10 AND 12 ORDER BY id"), sa ({ "10|SI56AAA*SI56BBB", "11|", "12|x'y" }));
    EXPECT_EQ (db.rows ("SELECT id,besedilo FROM ddv_klavzule WHERE id>=3 ORDER BY id").joinIntoString ("\n"),
               juce::StringArray::fromLines (u8 ("3|tri\n4|DDV smo popravili dne _____________________\n"
                                                  "5|\xc5\xa1tiri\n6|pet\n7|\xc5\xa1" "est")).joinIntoString ("\n"));
    // Every factor moves one unit up exactly; the unit above a missing factor gets none.
    EXPECT_EQ (db.rows ("SELECT id,IFNULL(SI,'-') FROM enota WHERE id IN (1,2,3,11,21) ORDER BY id"),
               sa ({ "1|0.001", "2|1.0", "3|1.0e-06", "11|-", "21|0.123456789" }));
    EXPECT_EQ (db.value ("SELECT volumen FROM zaloga WHERE id=1"), "1.23");
    EXPECT_EQ (db.value ("SELECT ime FROM racunstatus WHERE id=26"), "storno");

    // Dates: the old forms convert, a converted one stays, texts datetime() refuses are kept and logged.
    EXPECT_EQ (db.rows ("SELECT id,datum FROM glavna ORDER BY id"),
               sa ({ "1|2016-12-31 23:59:59", "2|2016-12-31 00:00:00", "3|2017-01-05 10:00:00" }));
    EXPECT_EQ (db.rows ("SELECT id,datum,IFNULL(datumvalute,'-'),IFNULL(datumprejeto,'-') FROM racun ORDER BY id"),
               sa ({ "10||-|-", "11|31.12.2016|2016-02-03 00:00:00|2016-02-03 00:00:00" }));
    EXPECT_TRUE (log.contains ("racun.datum of row 11 is not a date and stays as it is: 31.12.2016"));

    EXPECT_EQ (db.rows ("SELECT id,IFNULL(oznaka,'-') FROM racun ORDER BY id"), sa ({ "10|PP1-B1-5", "11|-" }));
    EXPECT_EQ (db.rows ("SELECT id,link2 FROM artikel ORDER BY id"), sa ({ "1|0", "21|3", "22|0", "23|0" }));
    EXPECT_EQ (db.rows ("SELECT id,active FROM artikel WHERE tip=4 ORDER BY id"), sa ({ "21|0", "22|0" }));
    // Colour kinds look at the 24 colour bits only, whatever the alpha byte above them.
    EXPECT_EQ (db.rows ("SELECT id,tip FROM sorta ORDER BY id"), sa ({ "1|0", "2|1", "3|1", "4|0", "5|1", "6|0" }));
    EXPECT_EQ (db.rows ("SELECT id,ime,eu FROM drzava WHERE id IN (53,92,133,185) ORDER BY id"),
               juce::StringArray::fromLines (u8 ("53|\xc4\x8c" "E\xc5\xa0KA|1\n92|HRVA\xc5\xa0KA|1\n133|MAKEDONIJA|0\n185|SLOVENIJA|1")));
    EXPECT_EQ (db.rows ("SELECT id,IFNULL(tip,'-') FROM postavka ORDER BY id"), sa ({ "1|4", "2|-" }));
    EXPECT_EQ (db.rows ("SELECT stopnja FROM ddv WHERE id=4 UNION ALL SELECT tip FROM ddv WHERE opis='Ni DDV zavezanec'"),
               sa ({ "8.0", "6" }));
    EXPECT_EQ (db.rows ("SELECT id,ime FROM tip WHERE id IN (6,101,107) ORDER BY id"),
               juce::StringArray::fromLines (u8 ("6|Prosto\n101|Splo\xc5\xa1ni stro\xc5\xa1ki\n107|Oprema")));
    EXPECT_EQ (db.value ("SELECT count(*) FROM pragma_table_info('stranka') WHERE name IN ('dolgoime','kmgmid','gln')"), "3");
    EXPECT_EQ (db.value ("SELECT count(*) FROM sqlite_master WHERE name IN ('zakljucek','posta')"), "2");
    EXPECT_TRUE (db.settings().user().getValue ("ajpes_url").startsWith ("https://"));
}

TEST (SchemaSteps8to20, PostOfficeFileLines)
{
    struct Case { const char* text; juce::StringArray posta; int readLines; bool stopped; };
    const Case cases[] = {
        { "INSERT INTO posta(stevilka,ime,drzava) VALUES('1000','A',185)\r\n\r\nINSERT INTO posta(stevilka,ime,drzava) VALUES('2000','B',185)\n",
          { "1000", "2000" }, 3, false },
        { "INSERT INTO posta(stevilka,ime,drzava) VALUES('1000','A',185)\rINSERT INTO nikjer VALUES(1)\nINSERT INTO posta(stevilka,ime,drzava) VALUES('3000','C',185)",
          { "1000" }, 2, true },
    };
    for (auto& c : cases)
    {
        vtest::TempFolder resources;
        resources.file ("update17.dat").replaceWithText (c.text);
        vtest::UpgradeDb db ({ "v7-schema.sql" });
        db.settings().user().setValue ("resourcespath", resources.get().getFullPathName());
        UpgradeRun run;
        runSteps (7, 16, run);
        vtest::LogCapture log;
        SchemaSteps::update_from_16_to_17 (run);
        EXPECT_EQ (db.rows ("SELECT stevilka FROM posta ORDER BY id"), c.posta);
        int read = 0;
        for (auto& line : log.lines())
            read += line.contains ("<update_from_16_to_17> readed:") ? 1 : 0;
        EXPECT_EQ (read, c.readLines);
        EXPECT_EQ (log.contains ("ERROR: something went wrong"), c.stopped);
        EXPECT_EQ (db.version(), 17);
    }
}

TEST (SchemaSteps20to29, DataMigrations)
{
    vtest::UpgradeDb db ({ "v7-schema.sql" });
    UpgradeRun run;
    prepareAt (db, 20, "v20-data.sql", run);
    runSteps (20, 29, run);
    EXPECT_EQ (db.version(), 29);
    EXPECT_FALSE (run.isAborted()) << run.getAbortReason();

    // Declarations: the vessel that received wine of a variety gets one; the others none.
    EXPECT_EQ (db.rows ("SELECT id,glavna,sorta,letnik,posoda FROM tipizacija ORDER BY id"), sa ({ "1|0|1|0|0", "2|8|3|2015|1" }));
    EXPECT_EQ (db.rows ("SELECT id,IFNULL(tipizacija,'-') FROM posoda ORDER BY id"), sa ({ "1|2", "2|-", "3|-" }));
    EXPECT_TRUE (db.value ("SELECT sql FROM sqlite_master WHERE name='posoda'").contains ("REFERENCES `tipizacija`"));
    EXPECT_EQ (db.rows ("SELECT id,link2 FROM artikel WHERE tip=4 ORDER BY id"), sa ({ "21|2", "22|0" }));
    EXPECT_EQ (db.rows ("SELECT id,IFNULL(tipdavka,'-') FROM stranka WHERE id BETWEEN 20 AND 23 ORDER BY id"),
               sa ({ "20|0", "21|1", "22|0", "23|-" }));

    // Storage entries: the pair that already repeats gets no third entry; a new one is empty and inactive.
    EXPECT_EQ (db.rows ("SELECT id,skladisce,artikel,stevilo,active,kosovnica FROM hramba ORDER BY id"),
               sa ({ "1|1|23|5.0|1|0", "2|1|23|0.0|1|0", "3|2|23|0.0|0|0" }));
    EXPECT_EQ (db.rows ("SELECT id,glavna,hramba,smer,kolicina FROM prenos ORDER BY id"),
               sa ({ "1|5|1|1|5.0", "2|5|3|1|2.0", "3|8|3|-1|1.0" }));
    EXPECT_EQ (db.rows ("SELECT id,tip,link FROM postavka ORDER BY id"), sa ({ "1|2|1", "2|1|7", "3|3|3", "4|1|0" }));
    EXPECT_EQ (db.rows ("SELECT id,IFNULL(dobavnica,'-'),narocilnica,metoda FROM racun ORDER BY id"),
               sa ({ "1|D1||0", "2|-|D2|0", "3|D3||0" }));
    EXPECT_EQ (db.value ("SELECT tip FROM ddv WHERE opis='Oprostitve'"), "7");
    EXPECT_EQ (db.value ("SELECT furs FROM nacinplacila WHERE id=1"), "1");

    // Accounts: empty pieces skipped, codes trimmed alike, each party's main account among its own.
    EXPECT_EQ (db.rows ("SELECT id,swift,active FROM banka ORDER BY id"), sa ({ "1|12345678|0", "2|ABCDSI2X|1", "3|LJBASI2X|1" }));
    EXPECT_EQ (db.rows ("SELECT i.stranka,i.iban,b.swift FROM iban AS i LEFT JOIN banka AS b ON b.id=i.banka WHERE i.id>1 ORDER BY i.stranka,i.id"),
               sa ({ "30|SI56AAA|LJBASI2X", "30|SI56BBB|LJBASI2X", "31|SI56XXX|12345678", "31|SI56YYY|12345678",
                                    "32|SI56CCC|ABCDSI2X", "33|SI56AAA|12345678" }));
    EXPECT_EQ (db.rows ("SELECT s.id,IFNULL(i.stranka,'-'),IFNULL(i.iban,'-') FROM stranka AS s LEFT JOIN iban AS i ON i.id=s.iban "
                        "WHERE s.id BETWEEN 30 AND 34 ORDER BY s.id"),
               sa ({ "30|30|SI56AAA", "31|1|12345678", "32|32|SI56CCC", "33|33|SI56AAA", "34|1|12345678" }));
    EXPECT_EQ (db.value ("SELECT count(*) FROM pragma_table_info('stranka') WHERE name IN ('IBAN','allIBAN','swift','naslov','posta')"), "0");
    EXPECT_EQ (db.rows ("SELECT id,oznaka,datum,iban FROM bizpisek"), sa ({ "1||2016-01-01 12:00:00|1" }));
    EXPECT_TRUE (db.rows ("PRAGMA foreign_key_check(posoda)").isEmpty());
}

// A price stored with ten decimals by an older version is read as stored wherever the document's
// figures are written: 1000 x 0.8196721311 is 819.67 in the totals and in the list, not the 819.70
// of the price cut to four decimals.
TEST (SchemaSteps20to29, AnOldPriceWithMoreDecimalsCountsAsStoredEverywhere)
{
    vtest::UpgradeDb db ({ "v7-schema.sql" });
    UpgradeRun run;
    prepareAt (db, 20, "v20-data.sql", run);
    runSteps (20, vindoro::UpgradeChain::kSchemaVersion, run);
    ASSERT_FALSE (run.isAborted()) << run.getAbortReason();
    SqlitetoXml::disconnect();

    SqlitetoXml q;
    const auto totals = vindoro::storedRacunTotals (q, 3);
    EXPECT_EQ (totals.vsotaPopust.toSql(), "819.67");
    EXPECT_EQ (totals.ddvPopust.toSql(), "180.33");
    auto list = vindoro::InvoiceList::fetch (q, " WHERE r.id=3");
    auto* row = list != nullptr ? list->getChildByName ("DATA")->getFirstChildElement() : nullptr;
    ASSERT_NE (row, nullptr) << q.lastError;
    EXPECT_EQ (vindoro::Amount::fromColumn (*row, "Znesek").toSql(), totals.vsotaPopust.toSql());
    EXPECT_EQ (vindoro::Amount::fromColumn (*row, "DDV").toSql(), totals.ddvPopust.toSql());
    SqlitetoXml::disconnect();
}

TEST (SchemaSteps29to37, DataMigrations)
{
    vtest::UpgradeDb db ({ "v7-schema.sql" });
    UpgradeRun run;
    prepareAt (db, 29, "v29-data.sql", run);
    const int failedBefore = run.getFailedStatements();
    runSteps (29, 37, run);
    EXPECT_EQ (db.version(), 37);
    EXPECT_FALSE (run.isAborted()) << run.getAbortReason();

    EXPECT_EQ (db.rows ("SELECT id,iban FROM iban ORDER BY id"), sa ({ "1|", "2|SI56191000000123438", "3|X123" }));
    EXPECT_EQ (db.value ("SELECT swift FROM banka WHERE id=1"), "");
    EXPECT_EQ (db.rows ("SELECT id,IFNULL(racun,'-'),oznaka,IFNULL(datum,'-'),sklic,iban,active FROM transakcija ORDER BY id"),
               sa ({ "1|-|brez|-||1|1", "2|5|z racunom|-||1|1" }));

    // A storage entry with a bill of materials over a kind-2 article gets an article of its own.
    const auto made = db.value ("SELECT id FROM artikel WHERE link=10 AND link2=-1999");
    EXPECT_EQ (db.rows ("SELECT ime,tip,cena,ddv,enota,active FROM artikel WHERE id=" + made), sa ({ "Novo Paket|3|12.5|7|7|1" }));
    EXPECT_EQ (db.rows ("SELECT id,artikel FROM hramba ORDER BY id"), sa ({ "10|" + made, "11|21", "12|22" }));
    EXPECT_EQ (db.rows ("SELECT kosovnica,artikel,stevilo FROM pkosovnica"), sa ({ "3|20|1.0" }));
    EXPECT_EQ (db.rows ("SELECT id,artikel FROM postavka ORDER BY id"), sa ({ "1|" + made, "2|22" }));

    EXPECT_EQ (db.rows ("SELECT id,kvaliteta,active FROM tipizacija"), sa ({ "1|2|1" }));
    const auto red = db.value (u8 ("SELECT id FROM sorta WHERE sorta='Rde\xc4\x8d" "e'"));
    EXPECT_EQ (db.rows ("SELECT id,active,tip,barva FROM sorta WHERE id IN (7," + red + ") ORDER BY id"),
               sa ({ "7|1|1|16777011", red + "|1|0|13369344" }));
    auto& s = db.settings().user();
    EXPECT_EQ (s.getIntValue ("belo_brez_oznake_id"), 7);
    EXPECT_EQ (s.getValue ("belo_brez_oznake_sorta"), "Belo");
    EXPECT_EQ (s.getIntValue ("rdece_brez_oznake_id"), red.getIntValue());
    EXPECT_EQ (s.getValue ("rdece_brez_oznake_sorta"), u8 ("Rde\xc4\x8d" "e"));
    EXPECT_EQ (db.rows ("SELECT id,vinogradnik,gerkpid,drzava,active FROM parcela"), sa ({ "1|40|G1|185|1" }));

    EXPECT_TRUE (db.value ("SELECT sql FROM sqlite_master WHERE name='posoda'").contains ("`oznaka` varchar(128)"));
    EXPECT_EQ (db.rows ("SELECT id,obresti,stroski FROM opomin"), sa ({ "1|0.0|2.5" }));
    EXPECT_EQ (db.rows ("SELECT id,glavna,smer,volumen FROM pretok ORDER BY id"), sa ({ "1|40|1|100.0", "2|40|-1|30.0" }));
    EXPECT_EQ (db.rows ("SELECT id,active FROM opravilo WHERE id IN (17,19,20,24,37) ORDER BY id"),
               sa ({ "17|0", "19|0", "20|1", "24|0", "37|1" }));
    EXPECT_EQ (db.value ("SELECT count(*) FROM sqlite_master WHERE name='prepakiranje'"), "1");

    // The journal: booking people become parties, invoice entries take their invoice's date
    // (all of an operation type or none: type 14 has an entry without an invoice).
    EXPECT_EQ (db.rows ("SELECT id,hostname,address,active FROM host"), sa ({ "1|neznan|0.0.0.0|0" }));
    const auto micka = db.value ("SELECT id FROM stranka WHERE ime='Micka'");
    EXPECT_EQ (db.rows ("SELECT dolgoime,drzava,tipdavka,tipstranke,active FROM stranka WHERE id=" + micka), sa ({ "Micka|185|0|1|0" }));
    EXPECT_EQ (db.value ("SELECT count(*) FROM stranka WHERE ime='' AND active=0"), "1");
    EXPECT_EQ (db.rows ("SELECT id,opravilo,datum,dt,stranka,host FROM glavna ORDER BY id"),
               sa ({ "40|6|2018-01-01 00:00:00|2018-01-01 00:00:00|40|1",
                                    "50|14|2018-03-05 00:00:00|2018-03-05 00:00:00|" + micka + "|1",
                                    "51|21|2018-04-05 00:00:00|2018-04-06 00:00:00|" + micka + "|1",
                                    "52|35|2018-05-01 00:00:00|2018-05-01 00:00:00|1|1",
                                    "53|14|2018-06-01 00:00:00|2018-06-01 00:00:00|1|1" }));
    EXPECT_EQ (run.getFailedStatements() - failedBefore, 1);
    EXPECT_EQ (db.value ("SELECT count(*) FROM sqlite_master WHERE name LIKE '%tmp'"), "0");
}

// Before version 38 an edited premise began its numbers again: two invoices of one label may be
// stored. The step keeps every row, logs each group and leaves the index out; without twins it
// makes the index, which then refuses a second issue of a label in a year.
TEST (SchemaSteps37to38, IssuedInvoicesBecomeUniqueByTheirLabelAndTwinsAreKeptAndLogged)
{
    struct Case
    {
        const char* name;
        const char* rows;
        const char* count;
        const char* index;
        const char* logged;
    };
    const Case cases[] = {
        { "a label issued twice by two versions of its premise",
          "INSERT INTO racun(id,tip,leto,zaporedna,fubprem,blagajna,status,oznaka) VALUES"
          "(1,0,2024,1,1,1,41,'P1-B2-1'),(2,0,2024,1,5,1,40,'P1-B2-1'),(3,0,2025,1,5,1,40,'P1-B2-1'),(4,0,2024,2,1,1,10,'P1-B2-1')",
          "4", "0", "issued documents share label P1-B2-1 of year 2024: ids 1,2" },
        { "every label once a year", "INSERT INTO racun(id,tip,leto,zaporedna,fubprem,blagajna,status,oznaka) VALUES"
          "(1,0,2024,1,1,1,41,'P1-B2-1'),(2,0,2024,2,5,1,40,'P1-B2-2'),(3,0,2025,1,5,1,40,'P1-B2-1')",
          "3", "1", nullptr },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        vtest::UpgradeDb db ({ "v7-schema.sql" });
        UpgradeRun run;
        runSteps (7, 37, run);
        SqlitetoXml::disconnect();
        ASSERT_TRUE (db.exec (c.rows)) << db.lastError;
        vtest::LogCapture log;
        runSteps (37, 38, run);
        SqlitetoXml::disconnect();
        EXPECT_EQ (db.version(), 38);
        EXPECT_FALSE (run.isAborted()) << run.getAbortReason();
        EXPECT_EQ (db.value ("SELECT count(*) FROM racun"), c.count);
        EXPECT_EQ (db.value ("SELECT count(*) FROM sqlite_master WHERE name='racun_oznaka'"), c.index);
        if (c.logged != nullptr)
            EXPECT_TRUE (log.contains (c.logged)) << log.lines().joinIntoString ("\n");
        else
        {
            EXPECT_FALSE (db.exec ("UPDATE racun SET oznaka='P1-B2-1', status=40 WHERE id=2")) << "a second P1-B2-1 of 2024";
            vtest::UpgradeDb shipped (vtest::shippedDatabase());
            const char* const index = "SELECT sql FROM sqlite_master WHERE name='racun_oznaka'";
            EXPECT_EQ (db.value (index), shipped.value (index));
        }
    }
}

TEST (SchemaSteps37to40, StoredDocumentsAreInNoCorrectionAndCancelNothing)
{
    vtest::UpgradeDb db ({ "v7-schema.sql" });
    UpgradeRun run;
    runSteps (7, 37, run);
    ASSERT_TRUE (db.exec ("INSERT INTO racun(id,tip,leto,zaporedna,status) VALUES (1,0,2024,1,30),(2,2,2024,2,40)"));
    runSteps (37, 40, run);
    EXPECT_EQ (db.version(), 40);
    EXPECT_EQ (run.getFailedStatements(), 0);
    EXPECT_EQ (db.rows ("SELECT id,popravek,IFNULL(izvorni,'-') FROM racun ORDER BY id"), sa ({ "1|0|-", "2|0|-" }));
}

// Rows 1 and 2 are the EU-supply and export clauses the documents get by the buyer; earlier
// versions shipped the small taxpayer's clause in row 1 and the EU clause in row 2. The step puts
// the shipped texts right in either language, keeps the small taxpayer's clause in a row of its own,
// and leaves a clause the user rewrote and the notes of issued documents alone.
TEST (SchemaSteps40to41, TheSupplyClausesTakeTheirRowsAndTheSmallTaxpayersClauseKeepsOne)
{
    const auto si94 = u8 ("DDV ni obračunan na podlagi 1. odstavka 94. člena ZDDV-1.");
    const auto si46 = u8 ("Oproščeno plačila DDV na podlagi 1. točke 46. člena ZDDV-1.");
    const auto si52 = u8 ("Oproščeno plačila DDV na podlagi 1. točke 1. odstavka 52. člena ZDDV-1.");
    const juce::String en94 ("VAT not charged under Article 94(1) of the VAT Act (ZDDV-1).");
    const juce::String en46 ("Exempt from VAT under Article 46(1) of the VAT Act (ZDDV-1).");
    const juce::String en52 ("Exempt from VAT under Article 52(1)(1) of the VAT Act (ZDDV-1).");
    struct Case { const char* name; juce::String first, second; juce::StringArray after; };
    const Case cases[] = {
        { "Slovenian as shipped", si94, si46, sa ({ "1|" + si46, "2|" + si52, "4|popravek", "7|moja", "8|" + si94 }) },
        { "English as shipped", en94, en46, sa ({ "1|" + en46, "2|" + en52, "4|popravek", "7|moja", "8|" + en94 }) },
        { "rewritten by the user", "Moje besedilo", si46, sa ({ "1|Moje besedilo", "2|" + si52, "4|popravek", "7|moja" }) },
        { "put right already", si46, si52, sa ({ "1|" + si46, "2|" + si52, "4|popravek", "7|moja" }) },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        vtest::UpgradeDb db ({ "v7-schema.sql" });
        UpgradeRun run;
        runSteps (7, 40, run);
        SqlitetoXml::disconnect();
        ASSERT_TRUE (db.exec ("DELETE FROM ddv_klavzule; INSERT INTO ddv_klavzule(id,besedilo,active) VALUES (1,"
                              + vindoro::SchemaStep::quoted (c.first) + ",1),(2," + vindoro::SchemaStep::quoted (c.second)
                              + ",1),(4,'popravek',1),(7,'moja',1);"
                              "INSERT INTO racun(id,besedilo) VALUES (1," + vindoro::SchemaStep::quoted (c.first) + ");"))
            << db.lastError;
        SchemaSteps::stepFrom (40) (run);
        EXPECT_EQ (db.version(), 41);
        EXPECT_EQ (run.getFailedStatements(), 0);
        EXPECT_EQ (db.rows ("SELECT id || '|' || besedilo FROM ddv_klavzule WHERE active=1 ORDER BY id"), c.after);
        EXPECT_EQ (db.value ("SELECT besedilo FROM racun WHERE id=1"), c.first);
    }
}

// The compared form of every stored reference is filled in, however it was spaced; from then on
// the database keeps it for every write, as the shipped database does, and the look-up is indexed.
TEST (SchemaSteps44to45, StoredReferencesGetTheirComparedFormKeptAndIndexedAsShipped)
{
    vtest::UpgradeDb db ({ "v7-schema.sql" });
    UpgradeRun run;
    // A reference stored as a number, or as bytes that are not UTF-8 (read as Latin-1), has the
    // form the look-ups give the text they read of it.
    stepOverRows (db, 44, u8 ("INSERT INTO racun(id,tip,sklic) VALUES (1,0,'si00 2024 1'),(2,0,'RF18" "\xc2\xa0" "5390\t0754'),"
                              "(3,0,''),(4,0,NULL),(5,10,'ab-12'),(7,0,20241),(8,0,2.5),(9,0,X'736920E8')"), run);
    EXPECT_EQ (db.version(), 45);
    EXPECT_EQ (run.getFailedStatements(), 0);
    EXPECT_EQ (db.rows ("SELECT id,sklicnorm FROM racun ORDER BY id"),
               sa ({ "1|SI0020241", "2|RF1853900754", "3|", "4|<null>", "5|AB-12", "7|20241", "8|2.5", u8 ("9|SI\xc3\xa8") }));

    ASSERT_TRUE (db.exec ("UPDATE racun SET sklic='x 9' WHERE id=4; INSERT INTO racun(id,tip,sklic) VALUES (6,0,'si 6')")) << db.lastError;
    EXPECT_EQ (db.rows ("SELECT id,sklicnorm FROM racun WHERE id IN (4,6) ORDER BY id"), sa ({ "4|X9", "6|SI6" }));

    const auto objects = "SELECT group_concat(type||' '||sql,'; ') FROM (SELECT type,sql FROM sqlite_master "
                         "WHERE name LIKE 'racun_sklicnorm%' ORDER BY name)";
    EXPECT_EQ (db.value (objects), vtest::valueOf (vtest::shippedDatabase(), objects));
    EXPECT_EQ (db.rows ("SELECT name FROM sqlite_master WHERE name LIKE 'racun_sklicnorm%' ORDER BY name"),
               sa ({ "racun_sklicnorm", "racun_sklicnorm_insert", "racun_sklicnorm_update" }));
}

// The documents' forms are written in one statement: where it fails, no document has its form, and
// the step stops with nothing of it kept (the next start runs it again) instead of going on without them.
TEST (SchemaSteps44to45, ReferencesWhoseFormsCannotBeWrittenStopTheStepWithNothingKept)
{
    vtest::UpgradeDb db ({ "v7-schema.sql" });
    UpgradeRun run;
    stepOverRows (db, 44, "INSERT INTO racun(id,tip,sklic) VALUES (1,0,'si00 1'),(2,0,'si00 2');"
                          "CREATE TRIGGER fault BEFORE UPDATE ON racun WHEN NEW.id=2 BEGIN SELECT RAISE(ABORT,'injected fault'); END;", run);
    EXPECT_TRUE (run.isAborted());
    EXPECT_TRUE (run.getAbortReason().contains ("injected fault")) << run.getAbortReason();
    EXPECT_EQ (db.version(), 44);
    EXPECT_EQ (db.value ("SELECT COUNT(*) FROM pragma_table_info('racun') WHERE name='sklicnorm'"), "0");
    EXPECT_EQ (db.value ("SELECT COUNT(*) FROM sqlite_master WHERE name LIKE 'racun_sklicnorm%'"), "0");
}

// A message journaled before the step holds no invoice for any workstation: its claim is empty.
TEST (SchemaSteps45to46, JournalRowsKeptBeforeHoldNoClaim)
{
    vtest::UpgradeDb db ({ "v7-schema.sql" });
    UpgradeRun run;
    stepOverRows (db, 45, "INSERT INTO fumessage(id,uuid,tip2,opomba) VALUES (1,'u-1',2,'NI ok')", run);
    EXPECT_EQ (db.version(), 46);
    EXPECT_EQ (run.getFailedStatements(), 0);
    EXPECT_EQ (db.rows ("SELECT id,opomba,sending_until FROM fumessage"), sa ({ "1|NI ok|<null>" }));
}

// The link of bank entries to the documents they pay is indexed as the shipped database has it.
TEST (SchemaSteps45to46, TheLinkOfBankEntriesToDocumentsIsIndexedAsShipped)
{
    vtest::UpgradeDb db ({ "v7-schema.sql" });
    UpgradeRun run;
    runSteps (7, 45, run);
    SqlitetoXml::disconnect();
    SchemaSteps::stepFrom (45) (run);
    SqlitetoXml::disconnect();
    EXPECT_EQ (db.version(), 46);
    EXPECT_EQ (run.getFailedStatements(), 0);
    const auto index = "SELECT sql FROM sqlite_master WHERE name='transakcija_racun'";
    EXPECT_EQ (db.value (index), vtest::valueOf (vtest::shippedDatabase(), index));
    EXPECT_TRUE (db.value (index).isNotEmpty());
}

// A message journaled before the step keeps its row as it was: how long its exchange may take is
// not written for it (its claim is read as lasting as long as any exchange may take).
TEST (SchemaSteps46to47, JournalRowsKeptBeforeHaveNoLengthOfTheirOwn)
{
    vtest::UpgradeDb db ({ "v7-schema.sql" });
    UpgradeRun run;
    stepOverRows (db, 46, "INSERT INTO fumessage(id,uuid,datetime,tip2,opomba,sending_until) VALUES "
                          "(1,'u-1','2026-12-14 10:00:00',2,'NI ok',1765706450)", run);
    EXPECT_EQ (db.version(), 47);
    EXPECT_EQ (run.getFailedStatements(), 0);
    EXPECT_EQ (db.rows ("SELECT id,opomba,sending_until,sending_ms FROM fumessage"), sa ({ "1|NI ok|1765706450|<null>" }));
}

// A message journaled before the step keeps its row as it was: the computer that claimed it was
// not written, and its wait says so.
TEST (SchemaSteps47to48, JournalRowsKeptBeforeNameNoComputer)
{
    vtest::UpgradeDb db ({ "v7-schema.sql" });
    UpgradeRun run;
    stepOverRows (db, 47, "INSERT INTO fumessage(id,uuid,datetime,tip2,opomba,sending_until,sending_ms) VALUES "
                          "(1,'u-1','2026-12-14 10:00:00',2,'NI ok',1765706450,20000)", run);
    EXPECT_EQ (db.version(), 48);
    EXPECT_EQ (run.getFailedStatements(), 0);
    EXPECT_EQ (db.rows ("SELECT id,opomba,sending_ms,sending_host FROM fumessage"), sa ({ "1|NI ok|20000|<null>" }));
}

// Every statement stored before the step gets the first and last day its row names: its own day,
// the period it keeps (on Greenwich's clock) and the local days it covers, the earliest and the
// latest; a statement of no day and no facts gets none. From then on the database keeps them on
// every write of a statement's day or facts, and they are indexed with the account, as shipped.
TEST (SchemaSteps48to49, StatementsStoredBeforeGetTheDaysTheyNameKeptAndIndexedAsShipped)
{
    vtest::UpgradeDb db ({ "v7-schema.sql" });
    UpgradeRun run;
    const auto facts = [] (const juce::String& period, const char* days) {
        // electronic number, legal number, period, balances, day's source, page, local days
        return "'S'||char(31)||'E1'||char(31)||'L1'||char(31)||" + period + "||char(31)||'100'||char(31)||'200'||char(31)||'M'||char(31)||''||char(31)||"
               + juce::String (days);
    };
    const auto greenwich = [] (const char* from, const char* to) { return "'" + juce::String (from) + "'||char(31)||'" + to + "'"; };
    stepOverRows (db, 48,
                  "INSERT INTO bizpisek(id,oznaka,datum,iban,bankref) VALUES "
                  "(11,'day only','2024-03-05 00:00:00',1,NULL),"
                  "(12,'period and days','2024-03-31 00:00:00',1," + facts (greenwich ("2024-02-29 23:00:00", "2024-03-31 21:59:59"), "'2024-03-01 2024-03-31'") + "),"
                  "(13,'period ending after the day','2024-03-31 00:00:00',1," + facts (greenwich ("2024-03-30 23:00:00", "2024-04-01 21:59:59"), "''") + "),"
                  "(14,'days before the day','2024-04-02 00:00:00',1," + facts ("char(31)", "'2024-03-28 2024-03-29'") + "),"
                  "(15,'no day, no facts','',1,NULL),"
                  "(16,'facts of an earlier form','2024-05-06 09:00:00',1,'S'||char(31)||'E'||char(31)||'L'||char(31)||char(31)||char(31)||'1'||char(31)||'2'),"
                  "(17,'not a statement''s facts','2024-05-07',1,'2024-01-01 2024-12-31')",
                  run);
    EXPECT_EQ (db.version(), 49);
    EXPECT_EQ (run.getFailedStatements(), 0);
    EXPECT_EQ (db.rows ("SELECT id,prvidan,zadnjidan FROM bizpisek WHERE id>10 ORDER BY id"),
               sa ({ "11|2024-03-05|2024-03-05", "12|2024-02-29|2024-03-31", "13|2024-03-30|2024-04-01", "14|2024-03-28|2024-04-02", "15|<null>|<null>",
                     "16|2024-05-06|2024-05-06", "17|2024-05-07|2024-05-07" }));

    ASSERT_TRUE (db.exec ("UPDATE bizpisek SET datum='2024-06-01 00:00:00' WHERE id=11; UPDATE bizpisek SET bankref=NULL WHERE id=12;"
                          "INSERT INTO bizpisek(id,oznaka,datum,iban,bankref) VALUES (18,'new','2024-07-01 00:00:00',1," + facts ("char(31)", "'2024-06-29 2024-07-01'") + ");"
                          "UPDATE bizpisek SET oznaka='relabelled' WHERE id=13"))
        << db.lastError;
    EXPECT_EQ (db.rows ("SELECT id,prvidan,zadnjidan FROM bizpisek WHERE id IN (11,12,13,18) ORDER BY id"),
               sa ({ "11|2024-06-01|2024-06-01", "12|2024-03-31|2024-03-31", "13|2024-03-30|2024-04-01", "18|2024-06-29|2024-07-01" }));

    const auto objects = "SELECT group_concat(type||' '||sql,'; ') FROM (SELECT type,sql FROM sqlite_master "
                         "WHERE name LIKE 'bizpisek_dni%' ORDER BY name)";
    EXPECT_EQ (db.value (objects), vtest::valueOf (vtest::shippedDatabase(), objects));
    EXPECT_EQ (db.rows ("SELECT name FROM sqlite_master WHERE name LIKE 'bizpisek_dni%' ORDER BY name"),
               sa ({ "bizpisek_dni", "bizpisek_dni_insert", "bizpisek_dni_update" }));
}

// A statement stored before the step kept the local days of its balances and booking days alone:
// its days now reach the value days of its entries that gave no booking day, earlier or later,
// and the first and last day its row names follow. An entry that gave its booking day, a value
// day within its days, or a statement that kept no days of its own leave it as it was.
TEST (SchemaSteps49to50, StatementsStoredBeforeReachTheValueDaysOfTheirEntriesThatGaveNoBookingDay)
{
    vtest::UpgradeDb db ({ "v7-schema.sql" });
    UpgradeRun run;
    const auto facts = [] (const char* days) {
        // electronic number, legal number, period, balances, day's source, page, local days
        return "'S'||char(31)||'E1'||char(31)||'L1'||char(31)||char(31)||char(31)||'100'||char(31)||'200'||char(31)||'M'||char(31)||''||char(31)||'"
               + juce::String (days) + "'";
    };
    // An entry's key as the import writes it: side, amount, day, booking day, statement's day,
    // value day, account, name, reference, the bank's references, part and text.
    const auto entry = [] (int statement, const char* bookingDay, const char* valueDay) {
        const juce::String day (*valueDay != 0 ? valueDay : bookingDay);
        return "(" + juce::String (statement) + ",'E'||char(31)||'C'||char(31)||'12500'||char(31)||'" + day + "'||char(31)||'" + bookingDay
               + "'||char(31)||'2026-12-07'||char(31)||'" + valueDay + "'||char(31)||'SI56020100000001033'||char(31)||'Kupec P'||char(31)||"
               "'SI00 31'||char(31)||'R1'||char(31)||''||char(31)||'0'||char(31)||'Racun 31')";
    };
    stepOverRows (db, 49,
                  "INSERT INTO bizpisek(id,oznaka,datum,iban,bankref) VALUES "
                  "(11,'valued before its days','2026-12-07 00:00:00',1," + facts ("2026-12-07 2026-12-07") + "),"
                  "(12,'valued after its days','2026-11-29 00:00:00',1," + facts ("2026-11-29 2026-12-06") + "),"
                  "(13,'booked on its days, valued before','2026-12-07 00:00:00',1," + facts ("2026-12-07 2026-12-07") + "),"
                  "(14,'valued within its days','2026-12-01 00:00:00',1," + facts ("2026-12-01 2026-12-07") + "),"
                  "(15,'no days kept','2026-12-07 00:00:00',1," + facts ("") + "),"
                  "(16,'facts of an earlier form','2026-12-07 00:00:00',1,'S'||char(31)||'E'||char(31)||'L'||char(31)||char(31)||char(31)||'1'||char(31)||'2');"
                  "INSERT INTO transakcija(bizpisek,bankref) VALUES " + entry (11, "", "2026-12-05") + "," + entry (11, "", "2026-12-04") + ","
                  + entry (11, "2026-12-07", "2026-12-07") + "," + entry (12, "", "2026-12-08") + "," + entry (12, "2026-12-02", "2026-12-02") + ","
                  + entry (13, "2026-12-07", "2026-12-03") + "," + entry (14, "", "2026-12-03") + "," + entry (15, "", "2026-12-05") + ","
                  + entry (16, "", "2026-12-05"),
                  run);
    EXPECT_EQ (db.version(), 50);
    EXPECT_EQ (run.getFailedStatements(), 0);
    EXPECT_EQ (db.rows ("SELECT id,replace(bankref,char(31),'/'),prvidan,zadnjidan FROM bizpisek WHERE id>10 ORDER BY id"),
               sa ({ "11|S/E1/L1///100/200/M//2026-12-04 2026-12-07|2026-12-04|2026-12-07", "12|S/E1/L1///100/200/M//2026-11-29 2026-12-08|2026-11-29|2026-12-08",
                     "13|S/E1/L1///100/200/M//2026-12-07 2026-12-07|2026-12-07|2026-12-07", "14|S/E1/L1///100/200/M//2026-12-01 2026-12-07|2026-12-01|2026-12-07",
                     "15|S/E1/L1///100/200/M//|2026-12-07|2026-12-07", "16|S/E/L///1/2|2026-12-07|2026-12-07" }));
}
