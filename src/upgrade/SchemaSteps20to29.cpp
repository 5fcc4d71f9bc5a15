// Schema steps 20 to 29 of SchemaSteps.
#include "upgrade/SchemaSteps.h"

#include "db/SQLtoXml.h"
#include "upgrade/SchemaStep.h"

#include <vector>

namespace vindoro
{
namespace
{
// White space as the program trims it, for the SQL that must agree with the program's trim.
const char* const kBlanks = "char(32,9,10,13)";

juce::String sqlTrim (const juce::String& column)
{
    // SQLite's TRIM with one argument removes spaces only, so a tab or line end would stay and the
    // text would differ from the one trimmed in C++. The result is an expression, so a qualified
    // column such as s.IBAN can be passed as well.
    return "TRIM(" + column + "," + kBlanks + ")";
}
} // namespace

void SchemaSteps::update_from_20_to_21 (UpgradeRun& run)
{
    // Where zakljucek is already there, the step changes nothing but the version row.
    SchemaStep step (run, "update_from_20_to_21", 20, 21);
    // Most databases have the table since step 14 to 15; its failure here is the normal case.
    step.execTolerated (createZakljucek);
    step.finish();
}

void SchemaSteps::update_from_21_to_22 (UpgradeRun& run)
{
    // Everything here is set by id to fixed values, so rows the step to 16 has already corrected
    // simply receive the same text again.
    SchemaStep step (run, "update_from_21_to_22", 21, 22);
    fixCountries (step);
    step.exec ("UPDATE drzava SET ime='ZDA' WHERE id=215");
    step.exec ("UPDATE drzava SET ime='VELIKA BRITANIJA' WHERE id=74");
    step.finish();
}

void SchemaSteps::update_from_22_to_23 (UpgradeRun& run)
{
    SchemaStep step (run, "update_from_22_to_23", 22, 23);
    step.exec ("ALTER TABLE racun ADD COLUMN `metoda` integer DEFAULT '1'");
    // A column added with a default shows that default in the existing rows too. Setting them to 0
    // is what tells old documents from later ones, which get 1 when no value is given.
    step.exec ("UPDATE racun SET metoda=0");
    step.finish();
}

void SchemaSteps::update_from_23_to_24 (UpgradeRun& run)
{
    SchemaStep step (run, "update_from_23_to_24", 23, 24);
    // Joins ids 2 and 3, which the step from 2 marked.
    step.exec ("UPDATE nacinplacila SET furs=1 WHERE id=1");
    step.finish();
}

void SchemaSteps::update_from_24_to_25 (UpgradeRun& run)
{
    // Moves the text for documents of tip 10 and above: one with `dobavnica` 'D5' ends with
    // `narocilnica` 'D5' and `dobavnica` NULL. What `narocilnica` held before is overwritten, even
    // by NULL when `dobavnica` was empty. Run a second time, it would wipe the moved text, so it
    // depends on running once per database.
    SchemaStep step (run, "update_from_24_to_25", 24, 25);
    // One pass over the documents: the right-hand side reads each row as it was.
    step.exec ("UPDATE racun SET narocilnica=dobavnica,dobavnica=NULL WHERE tip>9");
    step.finish();
}

void SchemaSteps::update_from_25_to_26 (UpgradeRun& run)
{
    // Gives each typed vessel a row in the new table tipizacija and makes posoda.tipizacija point
    // at that row instead of at the variety. The rows must exist before posoda is rebuilt, because
    // the copy looks up their ids.
    SchemaStep step (run, "update_from_25_to_26", 25, 26);
    step.exec ("INSERT INTO opravilo(id,ime,tabela,active) VALUES(34,'Tipizacija','tipizacija',1)");
    step.exec ("INSERT INTO opravilo(id,ime,tabela,active) VALUES(35,'Opomin','opomin',1)");
    step.exec ("CREATE TABLE `opomin` (`id` integer NOT NULL PRIMARY KEY AUTOINCREMENT, `glavna` integer NOT NULL DEFAULT '1', "
               "`oznaka` text, `stroski` double DEFAULT NULL, `datum` datetime DEFAULT NULL, `rok` datetime DEFAULT NULL, "
               "`opomba1` text, `opomba2` text, "
               "CONSTRAINT `opomin_ibfk_1` FOREIGN KEY (`glavna`) REFERENCES `glavna` (`id`) ON UPDATE CASCADE)");
    step.exec ("CREATE TABLE `opominpostavke` (`id` integer NOT NULL PRIMARY KEY AUTOINCREMENT, `opomin` integer NOT NULL DEFAULT '1', "
               "`racun` integer NOT NULL DEFAULT '1', `znesek` double DEFAULT NULL, `placano` double DEFAULT NULL, "
               "CONSTRAINT `opominpostavke_ibfk_1` FOREIGN KEY (`opomin`) REFERENCES `opomin` (`id`) ON UPDATE CASCADE, "
               "CONSTRAINT `opominpostavke_ibfk_2` FOREIGN KEY (`racun`) REFERENCES `racun` (`id`) ON UPDATE CASCADE)");
    step.exec ("CREATE TABLE `tipizacija` (`id` integer NOT NULL PRIMARY KEY AUTOINCREMENT, `glavna` integer NOT NULL DEFAULT '1', "
               "`sorta` integer NOT NULL DEFAULT '1', `letnik` integer DEFAULT NULL, `posoda` integer DEFAULT NULL, "
               "CONSTRAINT `tipizacija_ibfk_1` FOREIGN KEY (`glavna`) REFERENCES `glavna` (`id`) ON UPDATE CASCADE, "
               "CONSTRAINT `tipizacija_ibfk_2` FOREIGN KEY (`sorta`) REFERENCES `sorta` (`id`) ON UPDATE CASCADE)");
    // As the first row of a new table this takes id 1. Its `posoda` 0 belongs to no vessel, so the
    // look-up in the rebuild below does not find it.
    step.exec ("INSERT INTO tipizacija(glavna,sorta,letnik,posoda) VALUES(0,1,0,0)");
    // Grouping by vessel gives one row for each vessel that has a movement with smer 1 and a
    // variety above 1. The year is the lowest among the wines still in stock there: a vessel
    // holding 2013 and 2014 gets 2013, an empty one NULL.
    step.exec ("INSERT INTO tipizacija(glavna,sorta,letnik,posoda) SELECT MAX(pretok.id),posoda.tipizacija,"
               "(SELECT MIN(vino.letnik) FROM zaloga LEFT JOIN vino ON vino.id=zaloga.vino WHERE zaloga.volumen>0 AND zaloga.posoda=posoda.id),"
               "posoda.id FROM pretok LEFT JOIN posoda ON posoda.id=pretok.posoda WHERE smer=1 AND posoda.tipizacija>1 GROUP BY pretok.posoda");

    step.exec ("PRAGMA foreign_keys=OFF");
    // Only the target of the foreign key changes, from sorta to tipizacija; the column is already
    // called `tipizacija`. The text is read before the rebuild, while the stored table still has
    // its final name.
    const juce::String create = step.storedCreateText ("posoda").replace ("sorta", "tipizacija");
    step.log ("po spreminjanju:" + create);
    // The old value is a variety and the new one the id of a tipizacija row with that variety and
    // that vessel. If vessel 12 had variety 3 and its row got id 5, the copy stores 5. A vessel
    // for which no row was made, such as one with the old value 1, ends with NULL.
    step.rebuildMovingAside ("posoda", create,
                             "INSERT INTO posoda(id,klet,volumen,pozx,pozy,pozz,oznaka,tipizacija,cena,ddv,tip,active) "
                             "SELECT p.id,p.klet,p.volumen,p.pozx,p.pozy,p.pozz,p.oznaka,(SELECT tipizacija.id FROM tipizacija "
                             "WHERE tipizacija.sorta=p.tipizacija AND tipizacija.posoda=p.id),p.cena,p.ddv,p.tip,p.active FROM posodatmp AS p",
                             [&step]
                             {
                                 // This needs both tables at once: posoda already filled with the
                                 // new ids, and posodatmp, which the statement names, not yet
                                 // dropped. That is why it is passed as the callback between copy
                                 // and drop. Articles of tip 4 hold a vessel id in `link`; `link2`
                                 // receives that vessel's new tipizacija, or 0 when it has none.
                                 step.exec ("UPDATE artikel SET link2=IFNULL((SELECT posoda.tipizacija FROM posoda LEFT JOIN posodatmp "
                                            "ON posodatmp.id=posoda.id WHERE posoda.id=artikel.link),0) WHERE artikel.tip=4");
                             });
    // Operation 18 has carried this table's name since the step from 5. The table is made after
    // the rebuild, so its key refers to the posoda that stays.
    step.exec ("CREATE TABLE `prenosposode` (`id` integer NOT NULL PRIMARY KEY AUTOINCREMENT, `glavna` integer NOT NULL DEFAULT '1', "
               "`posoda` integer DEFAULT NULL, `klet` integer DEFAULT NULL, `smer` integer DEFAULT NULL, `oznaka` text, "
               "`volumen` double DEFAULT NULL, `cena` double DEFAULT NULL, `tip` integer DEFAULT NULL, "
               "CONSTRAINT `prenosposode_ibfk_1` FOREIGN KEY (`glavna`) REFERENCES `glavna` (`id`) ON UPDATE CASCADE, "
               "CONSTRAINT `prenosposode_ibfk_2` FOREIGN KEY (`posoda`) REFERENCES `posoda` (`id`) ON UPDATE CASCADE, "
               "CONSTRAINT `prenosposode_ibfk_3` FOREIGN KEY (`klet`) REFERENCES `klet` (`id`) ON UPDATE CASCADE)");
    step.finish();
}

void SchemaSteps::update_from_26_to_27 (UpgradeRun& run)
{
    // Tidies the tax type of parties, adds the tables for kosovnica, and then replaces the pair of
    // warehouse and article in prenos and postavka by the id of one hramba row. For both tables
    // the missing hramba rows are added first and the table rebuilt second, since the copy can
    // only point at rows that exist.
    SchemaStep step (run, "update_from_26_to_27", 26, 27);
    // The first two statements bring any other type to 0 or 1, depending on whether a tax number
    // is present; the third corrects a 1 without a number. Type 7 with an empty number becomes 0,
    // type 7 with '123' becomes 1. A NULL in either column makes the conditions NULL, so such a
    // row stays as it is.
    step.exec ("UPDATE stranka SET tipdavka=0 WHERE tipdavka!=0 AND tipdavka!=1 AND length(davcna)<1");
    step.exec ("UPDATE stranka SET tipdavka=1 WHERE tipdavka!=0 AND tipdavka!=1 AND length(davcna)>0");
    step.exec ("UPDATE stranka SET tipdavka=0 WHERE tipdavka=1 AND length(davcna)<1");

    step.exec ("CREATE TABLE `kosovnica` (`id` integer NOT NULL PRIMARY KEY AUTOINCREMENT, `glavna` integer NOT NULL DEFAULT '1', "
               "`active` integer NOT NULL DEFAULT '1', "
               "CONSTRAINT `kosovnica_ibfk_1` FOREIGN KEY (`glavna`) REFERENCES `glavna` (`id`) ON UPDATE CASCADE)");
    // Row 1, inactive, is what the default of 1 in pkosovnica.kosovnica points at.
    step.exec ("INSERT INTO kosovnica(id,glavna,active) VALUES(1,1,0)");
    step.exec ("CREATE TABLE `pkosovnica` (`id` integer NOT NULL PRIMARY KEY AUTOINCREMENT, `kosovnica` integer NOT NULL DEFAULT '1', "
               "`artikel` integer NOT NULL DEFAULT '1', `stevilo` double NOT NULL, "
               "CONSTRAINT `pkosovnica_ibfk_1` FOREIGN KEY (`kosovnica`) REFERENCES `kosovnica` (`id`) ON UPDATE CASCADE, "
               "CONSTRAINT `pkosovnica_ibfk_2` FOREIGN KEY (`artikel`) REFERENCES `artikel` (`id`) ON UPDATE CASCADE)");
    // Unlike that default, 0 is used here for a storage entry without a kosovnica; it matches no
    // generated id.
    step.exec ("ALTER TABLE hramba ADD COLUMN `kosovnica` integer DEFAULT '0'");
    step.exec ("UPDATE hramba SET kosovnica=0");
    step.exec ("INSERT INTO opravilo(id,ime,tabela,active) VALUES(36,'Kosovnica','kosovnica',1)");

    // An index for this step's own look-ups of storage entries by warehouse and article, which
    // would otherwise scan the table once per movement and item; dropped before the step ends.
    step.execTolerated ("CREATE INDEX upgrade_hramba_lookup ON hramba(skladisce,artikel)");
    // A storage entry for every warehouse and article a movement names. A unique index would not
    // build over pairs that already repeat, and the OR IGNORE behind it would then add copies.
    step.exec ("INSERT INTO hramba(skladisce,artikel,stevilo,active) SELECT DISTINCT p.skladisce,p.artikel,0,0 FROM prenos AS p "
               "WHERE NOT EXISTS (SELECT 1 FROM hramba AS h WHERE h.skladisce=p.skladisce AND h.artikel=p.artikel)");
    // A movement of article 40 in warehouse 2 gets the id of the hramba row for that pair, say 17.
    // `hramba` is NOT NULL, so a movement for which no row is found makes the copy fail and stops
    // the run; the insert before it prevents this for every complete pair. Where a pair is stored
    // twice, the look-up takes the first row it meets.
    step.rebuildMovingAside ("prenos",
                             "CREATE TABLE `prenos` ( `id` integer NOT NULL PRIMARY KEY AUTOINCREMENT, `glavna` integer DEFAULT NULL, "
                             "`hramba` integer NOT NULL, `smer` integer NOT NULL, `kolicina` double NOT NULL, "
                             "CONSTRAINT `prenos_ibfk_1` FOREIGN KEY (`glavna`) REFERENCES `glavna` (`id`), "
                             "CONSTRAINT `prenos_ibfk_2` FOREIGN KEY (`hramba`) REFERENCES `hramba` (`id`))",
                             "INSERT INTO prenos(id,glavna,hramba,smer,kolicina) SELECT p.id,p.glavna,(SELECT hramba.id FROM hramba "
                             "WHERE hramba.skladisce=p.skladisce AND hramba.artikel=p.artikel),p.smer,p.kolicina FROM prenostmp AS p");

    // An item of goods without a warehouse (0) is taken from the first. The items' warehouse is
    // read only here and by the rebuild below, which leaves it out: it is mapped where it is read
    // instead of writing every such item over first.
    const juce::String warehouse = "CASE WHEN p.skladisce=0 THEN 1 ELSE p.skladisce END";
    // Only items of tip 2 and 3 are goods with a storage entry. An item of article 40 with
    // warehouse 0 asks for the pair 1 and 40, and if that is missing it is added with quantity 0
    // and inactive. The mapping must be the same here and in the copy below, or the copy would
    // look for a pair that was never added.
    step.exec ("INSERT INTO hramba(skladisce,artikel,stevilo,active) SELECT DISTINCT " + warehouse + ",p.artikel,0,0 FROM postavka AS p "
               "WHERE p.tip IN (2,3) AND NOT EXISTS (SELECT 1 FROM hramba AS h WHERE h.skladisce=" + warehouse + " AND h.artikel=p.artikel)");
    // For tip 2 and 3 `link` becomes the id of the hramba row; for other items the old `skladisce`
    // value is carried over unchanged, so what `link` means depends on `tip`. Unlike prenos, the
    // column allows NULL: an item whose row is not found keeps its place with an empty link and
    // does not stop the run.
    step.rebuildMovingAside ("postavka",
                             "CREATE TABLE `postavka` (`id` integer NOT NULL PRIMARY KEY AUTOINCREMENT, `racun` integer NOT NULL, "
                             "`tip` integer DEFAULT '1', `artikel` integer NOT NULL, `link` integer, `ident` tinytext, `opis` text, "
                             "`kolicina` double DEFAULT NULL, `enota` varchar(10) DEFAULT NULL, `cena` double DEFAULT NULL, "
                             "`popust` double DEFAULT NULL, `ddv` integer DEFAULT NULL, "
                             "CONSTRAINT `postavka_ibfk_1` FOREIGN KEY (`racun`) REFERENCES `racun` (`id`) ON UPDATE CASCADE, "
                             "CONSTRAINT `postavka_ibfk_2` FOREIGN KEY (`artikel`) REFERENCES `artikel` (`id`) ON UPDATE CASCADE, "
                             "CONSTRAINT `postavka_ibfk_3` FOREIGN KEY (`ddv`) REFERENCES `ddv` (`id`) ON UPDATE CASCADE)",
                             "INSERT INTO postavka(id,racun,tip,artikel,link,ident,opis,kolicina,enota,cena,popust,ddv) SELECT p.id,p.racun,"
                             "p.tip,p.artikel,CASE WHEN p.tip IN (2,3) THEN (SELECT hramba.id FROM hramba WHERE hramba.skladisce=" + warehouse
                             + " AND hramba.artikel=p.artikel) ELSE p.skladisce END,p.ident,p.opis,p.kolicina,p.enota,p.cena,p.popust,p.ddv "
                             "FROM postavkatmp AS p");
    step.execTolerated ("DROP INDEX IF EXISTS upgrade_hramba_lookup");
    step.finish();
}

void SchemaSteps::update_from_27_to_28 (UpgradeRun& run)
{
    SchemaStep step (run, "update_from_27_to_28", 27, 28);
    // The id is left to SQLite and may differ between databases, so this rate is to be recognised
    // by tip 7, which none of the rates written by the step from 3 uses.
    step.exec ("INSERT INTO ddv(stopnja,opis,tip,active) VALUES(0,'Oprostitve',7,1)");
    step.finish();
}

void SchemaSteps::update_from_28_to_29 (UpgradeRun& run)
{
    // Takes bank codes and accounts out of the text columns of stranka into the tables banka and
    // iban, then rebuilds stranka with `iban` as the id of the main account. The order is fixed:
    // accounts look up their bank, the rebuilt parties look up their account, and the old text
    // columns are gone after the rebuild.
    SchemaStep step (run, "update_from_28_to_29", 28, 29);
    auto& q = step.db();
    step.exec ("CREATE TABLE `banka` (`id` integer NOT NULL PRIMARY KEY AUTOINCREMENT, `stranka` integer NOT NULL DEFAULT '1', "
               "`swift` varchar(64) NOT NULL, `active` integer NOT NULL DEFAULT '1', "
               "CONSTRAINT `banka_ibfk_1` FOREIGN KEY (`stranka`) REFERENCES `stranka` (`id`) ON UPDATE CASCADE)");
    // Bank 1 is the fallback: it is the default of iban.banka, and an account whose code finds no
    // bank is given it. It must be written first to be certain of its id.
    step.exec ("INSERT INTO banka(id,stranka,swift,active) VALUES(1,1,'12345678',0)");
    step.exec ("CREATE TABLE `iban` (`id` integer NOT NULL PRIMARY KEY AUTOINCREMENT, `stranka` integer NOT NULL DEFAULT '1', "
               "`banka` integer NOT NULL DEFAULT '1', `iban` varchar(64) NOT NULL, `active` integer NOT NULL DEFAULT '1', "
               "CONSTRAINT `iban_ibfk_1` FOREIGN KEY (`stranka`) REFERENCES `stranka` (`id`) ON UPDATE CASCADE, "
               "CONSTRAINT `iban_ibfk_2` FOREIGN KEY (`banka`) REFERENCES `banka` (`id`) ON UPDATE CASCADE)");
    // Account 1 plays the same part for parties, as the default of stranka.iban and the value for
    // a party without an account.
    step.exec ("INSERT INTO iban(id,stranka,banka,iban,active) VALUES(1,1,1,'12345678',0)");
    // An index for this step's own look-ups of a party's accounts; dropped before the step ends.
    step.execTolerated ("CREATE INDEX upgrade_iban_lookup ON iban(stranka)");
    // The codes are trimmed here as the accounts below trim them, or a code stored with blanks
    // around it would find no bank.
    step.exec ("INSERT INTO banka(stranka,swift,active) SELECT 1," + sqlTrim ("swift") + ",1 FROM stranka WHERE swift IS NOT NULL AND LENGTH("
               + sqlTrim ("swift") + ")>0 GROUP BY " + sqlTrim ("swift"));

    // The accounts are gathered completely before the first is written, so reading the result and
    // running the inserts do not overlap, and execEach can use one statement for them all.
    std::vector<std::vector<BoundValue>> accountRows;
    q.sqlQuery ("SELECT id,allIBAN,swift,IBAN FROM stranka WHERE (allIBAN IS NOT NULL and LENGTH(allIBAN)>0) OR (IBAN IS NOT NULL AND  LENGTH(IBAN)>0)");
    if (auto* data = q.getData())
        for (auto* row : data->getChildIterator())
        {
            const int party = row->getStringAttribute ("id").getIntValue();
            juce::StringArray accounts;
            // The column holds several accounts separated by asterisks. "A1* B2**" gives A1 and
            // B2: each piece is trimmed and the empty ones are left out.
            for (auto& piece : juce::StringArray::fromTokens (row->getStringAttribute ("allIBAN").trim(), "*", {}))
                if (piece.trim().isNotEmpty())
                    accounts.add (piece.trim());
            // The main account is added even when the list already has it, because some parties
            // have it only here. The insert below sorts out the repeat.
            const juce::String main = row->getStringAttribute ("IBAN").trim();
            if (main.isNotEmpty())
                accounts.add (main);
            // A party without a code gets the one stored with bank 1, so its accounts still find a
            // bank.
            juce::String bic = row->getStringAttribute ("swift").trim();
            if (bic.isEmpty())
                bic = "12345678";
            // The five values stand in the order of ?1 to ?5. Account and party appear twice, once
            // to look for an existing row and once to be stored.
            for (auto& a : accounts)
                accountRows.push_back ({ a, party, party, bic, a });
        }
    // An account the party already has yields its existing id, which collides with the primary key
    // and is ignored; a new one yields NULL, and SQLite assigns an id. For party 7 with the list
    // "A1*B2" and main account "B2", the third row finds the second and is dropped. So each party
    // has an account text once, while two parties may share it.
    step.execEach ("INSERT OR IGNORE INTO iban(id,stranka,banka,iban,active) VALUES((SELECT id FROM iban WHERE iban=?1 AND stranka=?2),"
                   "?3,COALESCE((SELECT id FROM banka WHERE swift=?4),1),?5,1)",
                   accountRows);

    // The main account is looked up among the party's own accounts only: another party may hold
    // an account with the same text.
    const juce::String iban = sqlTrim ("s.IBAN"), swift = sqlTrim ("s.swift");
    // The old IBAN text and the new `iban` number cannot stand side by side, as SQLite does not
    // tell column names apart by case, so the table is rebuilt. A blank IBAN gives 1, an IBAN with
    // a code is sought by bank, account and party, one without a code by account and party; a miss
    // also ends at 1. Party ids are copied unchanged, which keeps the references from banka and
    // iban valid.
    step.rebuildMovingAside ("stranka",
                             "CREATE TABLE `stranka` (`id` integer NOT NULL PRIMARY KEY AUTOINCREMENT, `ime` varchar(100) NOT NULL, "
                             "`dolgoime` text, `ulica` varchar(128) DEFAULT NULL, `hisnast` varchar(32) DEFAULT NULL, "
                             "`hisnastdod` varchar(8) DEFAULT NULL, `naselje` varchar(128) DEFAULT NULL, `postnast` varchar(128) DEFAULT NULL, "
                             "`postaime` varchar(128) DEFAULT NULL, `drzava` integer NOT NULL, `telefon` varchar(20) DEFAULT NULL, "
                             "`telefon2` varchar(20) DEFAULT NULL, `mobi` varchar(30) DEFAULT NULL, `faks` varchar(20) DEFAULT NULL, "
                             "`email` varchar(256) DEFAULT NULL, `web` varchar(256) DEFAULT NULL, `rokplacila` integer DEFAULT '0', "
                             "`popust` double DEFAULT '0', `davcna` varchar(20) DEFAULT NULL, `tipdavka` integer DEFAULT NULL, "
                             "`tipstranke` integer DEFAULT NULL, `maticna` varchar(20) DEFAULT NULL, `iban` INTEGER DEFAULT 1, "
                             "`kmgmid` varchar(64) DEFAULT NULL, `gln` varchar(64) DEFAULT NULL, `active` integer NOT NULL DEFAULT '1', "
                             "CONSTRAINT `stranka_ibfk_1` FOREIGN KEY (`drzava`) REFERENCES `drzava` (`id`) ON UPDATE CASCADE, "
                             "CONSTRAINT `stranka_ibfk_2` FOREIGN KEY (`iban`) REFERENCES `iban` (`id`) ON UPDATE CASCADE)",
                             "INSERT INTO stranka(id,ime,dolgoime,ulica,hisnast,hisnastdod,naselje,postnast,postaime,drzava,telefon,telefon2,"
                             "mobi,faks,email,web,rokplacila,popust,davcna,tipdavka,tipstranke,maticna,iban,kmgmid,gln,active) SELECT s.id,"
                             "s.ime,s.dolgoime,s.ulica,s.hisnast,s.hisnastdod,s.naselje,s.postnast,s.postaime,s.drzava,s.telefon,s.telefon2,"
                             "s.mobi,s.faks,s.email,s.web,s.rokplacila,s.popust,s.davcna,s.tipdavka,s.tipstranke,s.maticna,"
                             "COALESCE(CASE WHEN s.IBAN IS NULL OR LENGTH(" + iban + ")<1 THEN 1 WHEN s.swift IS NOT NULL AND LENGTH(" + swift
                             + ")>0 THEN (SELECT iban.id FROM iban LEFT JOIN banka ON iban.banka=banka.id WHERE banka.swift=" + swift
                             + " AND iban.iban=" + iban + " AND iban.stranka=s.id) ELSE (SELECT iban.id FROM iban WHERE iban.iban=" + iban
                             + " AND iban.stranka=s.id) END,1),s.kmgmid,s.gln,s.active FROM strankatmp AS s");

    step.execTolerated ("DROP INDEX IF EXISTS upgrade_iban_lookup");
    step.exec ("CREATE TABLE `bizpisek` (`id` integer NOT NULL PRIMARY KEY AUTOINCREMENT, `oznaka` text, `datum` datetime DEFAULT NULL, "
               "`datumuvoza` datetime DEFAULT NULL, `iban` integer DEFAULT 1, "
               "CONSTRAINT `bizpisek_ibfk_1` FOREIGN KEY (`iban`) REFERENCES `iban` (`id`) ON UPDATE CASCADE)");
    // Row 1 is what the default of transakcija.bizpisek points at, and it belongs to the fallback
    // account 1.
    step.exec ("INSERT INTO bizpisek(id,oznaka,datum,datumuvoza,iban) VALUES(1,'','2016-01-01 12:00:00','2016-01-01 12:00:00',1)");
    // Amounts in and out have columns of their own, both NOT NULL with default 0, so sums over
    // them need no handling of NULL.
    step.exec ("CREATE TABLE `transakcija` (`id` integer NOT NULL PRIMARY KEY AUTOINCREMENT, `bizpisek` integer NOT NULL DEFAULT '1', "
               "`racun` integer NOT NULL DEFAULT '1', `oznaka` varchar(64), `dobro` double NOT NULL DEFAULT '0', "
               "`breme` double NOT NULL DEFAULT '0', "
               "CONSTRAINT `transakcija_ibfk_1` FOREIGN KEY (`bizpisek`) REFERENCES `bizpisek` (`id`) ON UPDATE CASCADE, "
               "CONSTRAINT `transakcija_ibfk_2` FOREIGN KEY (`racun`) REFERENCES `racun` (`id`) ON UPDATE CASCADE)");
    step.finish();
}
} // namespace vindoro
