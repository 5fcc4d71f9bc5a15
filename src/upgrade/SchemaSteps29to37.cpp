// Schema steps 29 to 37 of SchemaSteps.
#include "upgrade/SchemaSteps.h"

#include "core/Globals.h"
#include "db/SQLtoXml.h"
#include "upgrade/SchemaStep.h"

#include <memory>

namespace vindoro
{
namespace
{
// Takes the database from schema version 29 to 37, with one method for each version number. Each
// method opens a SchemaStep with its start and end versions, sends its SQL through that object and
// ends with finish(). Where a table's definition changes, rebuildMovingAside receives the new
// CREATE text and an INSERT that copies the old rows from a table with the suffix tmp. The methods
// share only the database and must run in ascending order, since later ones read columns and rows
// left by earlier ones. The helper here builds the transakcija definition for two steps that
// differ only in the racun constraint.
juce::String transakcijaTable (const char* racunColumn)
{
    // The first literal is wrapped in juce::String because two plain C strings cannot be joined
    // with +. The argument lands right after the column type, so "DEFAULT NULL" yields "`racun`
    // integer DEFAULT NULL, `oznaka` ...".
    return juce::String ("CREATE TABLE `transakcija` (`id` integer NOT NULL PRIMARY KEY AUTOINCREMENT, "
                         "`bizpisek` integer NOT NULL DEFAULT '1', `racun` integer ") + racunColumn + ", `oznaka` varchar(256), "
           "`datum` datetime DEFAULT NULL, `sklic` varchar(128), `dobro` double NOT NULL DEFAULT '0', "
           "`breme` double NOT NULL DEFAULT '0', `iban` integer DEFAULT 1, `active` integer NOT NULL DEFAULT '1', "
           "CONSTRAINT `transakcija_ibfk_1` FOREIGN KEY (`iban`) REFERENCES `iban` (`id`) ON UPDATE CASCADE, "
           "CONSTRAINT `transakcija_ibfk_2` FOREIGN KEY (`bizpisek`) REFERENCES `bizpisek` (`id`) ON UPDATE CASCADE, "
           "CONSTRAINT `transakcija_ibfk_3` FOREIGN KEY (`racun`) REFERENCES `racun` (`id`) ON UPDATE CASCADE)";
}

// Does nothing when getUserSettings() returns null, so a value can go unsaved without the caller
// being told.
void setUserSetting (const char* key, const juce::var& value)
{
    if (auto* settings = getUserSettings())
        settings->setValue (key, value);
}
} // namespace

// Blanks row 1 of iban and banka, passes the stored account texts through cleanAccountText, then
// rebuilds transakcija with a foreign key to iban. Row 1 of iban matters because the rebuild links
// every existing entry to it.
void SchemaSteps::update_from_29_to_30 (UpgradeRun& run)
{
    SchemaStep step (run, "update_from_29_to_30", 29, 30);
    auto& q = step.db();
    step.exec ("UPDATE iban SET iban='' WHERE id=1");
    step.exec ("UPDATE banka SET swift='' WHERE id=1");

    // Each inner list follows the order of the placeholders in the UPDATE below: the cleaned text
    // first, then the id. Swapping them would write ids into the account column.
    std::vector<std::vector<BoundValue>> accountRows;
    q.sqlQuery ("SELECT id,iban FROM iban");
    // With no result data the list stays empty and execEach has no rows to write.
    if (auto* data = q.getData())
        for (auto* row : data->getChildIterator())
            accountRows.push_back ({ cleanAccountText (row->getStringAttribute ("iban")), row->getStringAttribute ("id").getIntValue() });
    step.execEach ("UPDATE iban SET iban=? WHERE id=?", accountRows);

    // Existing entries keep their ids. The INSERT does not name datum, so it takes its default of
    // NULL, while sklic becomes empty and both iban and active become 1.
    step.rebuildMovingAside ("transakcija", transakcijaTable ("NOT NULL DEFAULT '0'"),
                             "INSERT INTO transakcija(id,bizpisek,racun,oznaka,sklic,dobro,breme,iban,active) SELECT t.id,t.bizpisek,"
                             "t.racun,t.oznaka,'',t.dobro,t.breme,1,1 FROM transakcijatmp AS t");
    step.finish();
}

// Gives each hramba row that has a kosovnica and an artikel of tip 2 its own artikel copy of tip
// 3, then moves references to that copy. For hramba 7 with artikel 3 and kosovnica 5, it adds
// pkosovnica (3,1,5), creates a copy with link 7, points hramba 7 at the copy, and does the same
// for postavka rows that have link 7 and an artikel of tip 2.
void SchemaSteps::update_from_30_to_31 (UpgradeRun& run)
{
    SchemaStep step (run, "update_from_30_to_31", 30, 31);
    // This statement and the next select through hramba.artikel, so both must run before the
    // UPDATE of hramba replaces those references and the tip 2 condition stops matching. That
    // condition also drops hramba rows without an artikel, despite the LEFT JOIN.
    step.exec ("INSERT INTO pkosovnica(artikel,stevilo,kosovnica) SELECT a.id,1,h.kosovnica FROM hramba AS h LEFT JOIN artikel AS a "
               "ON a.id=h.artikel WHERE h.kosovnica>0 AND a.tip=2");
    // The copy stores the hramba id in link and -1999 in link2. The pair is the only way the next
    // statement finds the copy belonging to a given hramba row, so the marker must be the same in
    // both.
    step.exec ("INSERT INTO artikel(ime,link,link2,cena,ddv,enota,parent,tip,datumkreiranja,active) SELECT 'Novo ' || a.ime,h.id,-1999,"
               "a.cena,a.ddv,a.enota,a.parent,3,a.datumkreiranja,a.active FROM hramba AS h LEFT JOIN artikel AS a ON a.id=h.artikel "
               "WHERE h.kosovnica>0 AND a.tip=2");
    step.exec ("UPDATE hramba SET artikel=(SELECT id FROM artikel WHERE link=hramba.id AND link2=-1999) WHERE hramba.id IN "
               "(SELECT h.id FROM hramba AS h LEFT JOIN artikel AS a ON a.id=h.artikel WHERE h.kosovnica>0 AND a.tip=2)");
    // Runs after hramba has been updated: the new value comes from h.artikel, already the copy,
    // while the filter joins on p.artikel, still the old artikel of tip 2.
    step.exec ("UPDATE postavka SET artikel=(SELECT a.id FROM postavka AS p LEFT JOIN hramba AS h ON h.id=p.link LEFT JOIN artikel AS a "
               "ON a.id=h.artikel WHERE p.id=postavka.id) WHERE postavka.id IN (SELECT p.id FROM postavka AS p LEFT JOIN hramba AS h "
               "ON h.id=p.link LEFT JOIN artikel AS a ON a.id=p.artikel WHERE h.kosovnica>0 AND a.tip=2)");
    step.finish();
}

// Rebuilds tipizacija with a kvaliteta column, makes sure two named sorta rows exist and are
// active, stores their ids as user settings, and rebuilds parcela with a drzava column.
void SchemaSteps::update_from_31_to_32 (UpgradeRun& run)
{
    SchemaStep step (run, "update_from_31_to_32", 31, 32);
    auto& q = step.db();
    step.rebuildMovingAside ("tipizacija",
                             "CREATE TABLE `tipizacija` (`id` integer NOT NULL PRIMARY KEY AUTOINCREMENT, `glavna` integer NOT NULL DEFAULT '1', "
                             "`sorta` integer NOT NULL DEFAULT '1', `letnik` integer DEFAULT NULL, `posoda` integer DEFAULT NULL, "
                             "`kvaliteta` integer NOT NULL DEFAULT '2', `active` integer NOT NULL DEFAULT '1', "
                             "CONSTRAINT `tipizacija_ibfk_1` FOREIGN KEY (`glavna`) REFERENCES `glavna` (`id`) ON UPDATE CASCADE, "
                             "CONSTRAINT `tipizacija_ibfk_2` FOREIGN KEY (`sorta`) REFERENCES `sorta` (`id`) ON UPDATE CASCADE, "
                             "CONSTRAINT `tipizacija_ibfk_3` FOREIGN KEY (`kvaliteta`) REFERENCES `kvaliteta` (`id`) ON UPDATE CASCADE)",
                             "INSERT INTO tipizacija(id,glavna,sorta,letnik,posoda,kvaliteta,active) SELECT t.id,t.glavna,t.sorta,t.letnik,"
                             "t.posoda,2,1 FROM tipizacijatmp AS t");
    // Nothing below runs after a stop, neither the sorta changes, nor the registration of
    // settings, nor finish().
    if (step.stopped())
        return;

    // The flag is cleared first so that a true value afterwards comes from this lookup and not
    // from an earlier statement. A row that is found is switched on; otherwise one is inserted and
    // its id is read straight away, before another insert can change it. If the insert fails,
    // white becomes 0 and no setting is registered.
    q.ok = false;
    int white = q.sqlQueryOneValue ("SELECT id FROM sorta WHERE sorta='Belo'", true).getIntValue();
    if (q.ok && white > 0)
        step.exec ("UPDATE sorta SET active=1 WHERE id=" + juce::String (white));
    else if (step.exec ("INSERT INTO sorta(sorta,okrajsano,barva,tip,active) VALUES('Belo','BEL',16777011,1,1)"))
        white = (int) q.lastInsertedID();
    else
        white = 0;
    // The settings name rows of this step: they are written only once the rows are committed.
    if (white > 0)
        step.afterCommit ([white]
        {
            // The id is captured by value because the lambda runs later, when the local variable
            // may be gone.
            setUserSetting ("belo_brez_oznake_id", white);
            setUserSetting ("belo_brez_oznake_sorta", "Belo");
        });

    // The literal is split before the last letter because a hex escape takes every hex digit that
    // follows: "\x8de" would be read as one escape. The bytes c4 8d are the UTF-8 form of "č",
    // giving "Rdeče".
    const juce::String redName = juce::String::fromUTF8 ("Rde\xc4\x8d" "e");
    int red = (int) q.sqlQueryInt ("SELECT id FROM sorta WHERE sorta='" + redName + "'");
    // Follows the same path as for "Belo": switch on the row found, or insert one and take its id,
    // or fall back to 0 so that the settings are skipped.
    if (q.ok && red > 0)
        step.exec ("UPDATE sorta SET active=1 WHERE id=" + juce::String (red));
    else if (step.exec ("INSERT INTO sorta(sorta,okrajsano,barva,tip,active) VALUES('" + redName + "','RDE',13369344,0,1)"))
        red = (int) q.lastInsertedID();
    else
        red = 0;
    if (red > 0)
        step.afterCommit ([red, redName]
        {
            setUserSetting ("rdece_brez_oznake_id", red);
            setUserSetting ("rdece_brez_oznake_sorta", redName);
        });

    // Every existing parcela gets drzava 185 and active 1, so the foreign key needs a drzava row
    // with id 185.
    step.rebuildMovingAside ("parcela",
                             "CREATE TABLE `parcela` (`id` integer NOT NULL PRIMARY KEY AUTOINCREMENT, `ime` varchar(35) NOT NULL , "
                             "`vinogradnik` integer DEFAULT NULL , `gerkpid` text DEFAULT NULL, `drzava` integer DEFAULT NULL, "
                             "`active` integer NOT NULL DEFAULT '1', "
                             "CONSTRAINT `parcela_ibfk_1` FOREIGN KEY (`vinogradnik`) REFERENCES `stranka` (`id`) ON UPDATE CASCADE, "
                             "CONSTRAINT `parcela_ibfk_2` FOREIGN KEY (`drzava`) REFERENCES `drzava` (`id`) ON UPDATE CASCADE)",
                             "INSERT INTO parcela(id,ime,vinogradnik,gerkpid,drzava,active) SELECT t.id,t.ime,t.vinogradnik,t.gerkpid,185,1 "
                             "FROM parcelatmp AS t");
    step.finish();
}

// Widens the varchar(4) text in posoda to varchar(128) by editing the table's stored definition,
// and adds one row to opravilo.
void SchemaSteps::update_from_32_to_33 (UpgradeRun& run)
{
    SchemaStep step (run, "update_from_32_to_33", 32, 33);
    step.exec ("PRAGMA foreign_keys=OFF");
    // Every occurrence of the exact text is replaced, and the rest of the stored definition
    // carries over. The INSERT below lists its columns by hand, so a column it does not name would
    // get its default instead of the old value.
    const juce::String create = step.storedCreateText ("posoda").replace ("varchar(4)", "varchar(128)");
    step.rebuildMovingAside ("posoda", create,
                             "INSERT INTO posoda(id,klet,volumen,pozx,pozy,pozz,oznaka,tipizacija,cena,ddv,tip,active) SELECT t.id,t.klet,"
                             "t.volumen,t.pozx,t.pozy,t.pozz,t.oznaka,t.tipizacija,t.cena,t.ddv,t.tip,t.active FROM posodatmp AS t");
    step.exec ("INSERT INTO opravilo(id,ime,tabela,active) VALUES(37,'Prenos podatkov','glavna',1)");
    step.finish();
}

// Lets transakcija.racun be NULL and turns the old placeholder 0 into NULL: a racun of 0 becomes
// NULL, while 12 stays 12. A foreign key ignores NULL but would look for a racun row with id 0.
// The copy reads datum and sklic, which the step from 29 to 30 added.
void SchemaSteps::update_from_33_to_34 (UpgradeRun& run)
{
    SchemaStep step (run, "update_from_33_to_34", 33, 34);
    step.rebuildMovingAside ("transakcija", transakcijaTable ("DEFAULT NULL"),
                             "INSERT INTO transakcija(id,bizpisek,racun,oznaka,datum,sklic,dobro,breme,iban,active) SELECT t.id,t.bizpisek,"
                             "CASE WHEN t.racun='0' THEN NULL ELSE t.racun END,t.oznaka,t.datum,t.sklic,t.dobro,t.breme,t.iban,t.active "
                             "FROM transakcijatmp AS t");
    step.finish();
}

// Rebuilds opomin, where existing rows get obresti 0, and pretok, then switches off four opravilo
// rows.
void SchemaSteps::update_from_34_to_35 (UpgradeRun& run)
{
    SchemaStep step (run, "update_from_34_to_35", 34, 35);
    step.rebuildMovingAside ("opomin",
                             "CREATE TABLE `opomin` (`id` integer NOT NULL PRIMARY KEY AUTOINCREMENT, `glavna` integer NOT NULL DEFAULT '1', "
                             "`oznaka` text, `stroski` double DEFAULT NULL, `obresti` double DEFAULT '0', `datum` datetime DEFAULT NULL, "
                             "`rok` datetime DEFAULT NULL, `opomba1` text, `opomba2` text, "
                             "CONSTRAINT `opomin_ibfk_1` FOREIGN KEY (`glavna`) REFERENCES `glavna` (`id`) ON UPDATE CASCADE)",
                             "INSERT INTO opomin(id,glavna,oznaka,stroski,obresti,datum,rok,opomba1,opomba2) SELECT t.id,t.glavna,t.oznaka,"
                             "t.stroski,0,t.datum,t.rok,t.opomba1,t.opomba2 FROM opomintmp AS t");
    // The old id is copied into glavna and the new id is left to the database. An old row with id
    // 40 therefore becomes a row with glavna 40 and a fresh id, which lets several rows share one
    // glavna.
    step.rebuildMovingAside ("pretok",
                             "CREATE TABLE `pretok` (`id` integer NOT NULL PRIMARY KEY AUTOINCREMENT, `glavna` integer NOT NULL DEFAULT '1', "
                             "`posoda` integer NOT NULL, `vino` integer NOT NULL, `smer` integer NOT NULL, `volumen` double NOT NULL, "
                             "`active` integer NOT NULL DEFAULT '1', "
                             "CONSTRAINT `pretok_ibfk_1` FOREIGN KEY (`glavna`) REFERENCES `glavna` (`id`) ON UPDATE CASCADE, "
                             "CONSTRAINT `pretok_ibfk_2` FOREIGN KEY (`posoda`) REFERENCES `posoda` (`id`), "
                             "CONSTRAINT `pretok_ibfk_3` FOREIGN KEY (`vino`) REFERENCES `vino` (`id`))",
                             "INSERT INTO pretok(glavna,posoda,vino,smer,volumen,active) SELECT t.id,t.posoda,t.vino,t.smer,t.volumen,t.active "
                             "FROM pretoktmp AS t");
    // Row 20 is switched on again by the next step, so the two must keep their order.
    for (int id : { 17, 19, 20, 24 })
        step.exec ("UPDATE opravilo SET active=0 WHERE id=" + juce::String (id));
    step.finish();
}

// Creates prepakiranje with a plain exec, as there are no old rows to carry over. Its artikel and
// skladisce references may stay NULL, while both counts default to 0.
void SchemaSteps::update_from_35_to_36 (UpgradeRun& run)
{
    SchemaStep step (run, "update_from_35_to_36", 35, 36);
    step.exec ("CREATE TABLE `prepakiranje` (`id` integer NOT NULL PRIMARY KEY AUTOINCREMENT, `glavna` integer NOT NULL DEFAULT '1', "
               "`artprej` integer DEFAULT NULL, `artpo` integer DEFAULT NULL, `sklprej` integer DEFAULT NULL, `sklpo` integer DEFAULT NULL, "
               "`stprej` integer NOT NULL DEFAULT '0', `stpo` integer NOT NULL DEFAULT '0', "
               "CONSTRAINT `prepakiranje_ibfk_1` FOREIGN KEY (`glavna`) REFERENCES `glavna` (`id`) ON UPDATE CASCADE, "
               "CONSTRAINT `prepakiranje_ibfk_2` FOREIGN KEY (`artprej`) REFERENCES `artikel` (`id`) , "
               "CONSTRAINT `prepakiranje_ibfk_3` FOREIGN KEY (`artpo`) REFERENCES `artikel` (`id`) , "
               "CONSTRAINT `prepakiranje_ibfk_4` FOREIGN KEY (`sklprej`) REFERENCES `skladisce` (`id`) , "
               "CONSTRAINT `prepakiranje_ibfk_5` FOREIGN KEY (`sklpo`) REFERENCES `skladisce` (`id`))");
    step.exec ("UPDATE opravilo SET active=1 WHERE id=20");
    step.finish();
}

// Replaces the party name kept as text in glavna.vindor with a reference to stranka, adds a host
// reference, and takes the date of some entries from their racun. The order matters: host row 1
// and the absent parties must exist before glavna is rebuilt, and the dates are set on the rebuilt
// table.
void SchemaSteps::update_from_36_to_37 (UpgradeRun& run)
{
    SchemaStep step (run, "update_from_36_to_37", 36, 37);
    auto& q = step.db();
    step.exec ("CREATE TABLE `host` ( `id` integer NOT NULL PRIMARY KEY AUTOINCREMENT,`hostname` varchar(256) DEFAULT '',"
               "`address` varchar(256) DEFAULT '',`hash` varchar(256) DEFAULT '',`active` tinyint(1) NOT NULL DEFAULT '1')");
    // The rebuild below writes host 1 into every entry and the column defaults to 1, so this row
    // must exist for the foreign key to hold.
    step.exec ("INSERT INTO host(id,hostname,address,hash,active) VALUES(1,'neznan','0.0.0.0','',0)");

    // Lists each name in glavna once if no stranka has it. This has to come before the rebuild,
    // because the new glavna no longer has a vindor column.
    auto names = q.sqlFetch ("SELECT DISTINCT(vindor) AS ime FROM glavna LEFT JOIN stranka ON stranka.ime=glavna.vindor "
                             "WHERE stranka.id IS NULL");
    if (names != nullptr)
        if (auto* data = names->getChildByName ("DATA"))
            for (auto* row : data->getChildIterator())
            {
                // The name is placed between quotes in the SQL text, so it must be escaped first.
                // It fills both ime and dolgoime, and the new party is inactive.
                const juce::String n = SchemaStep::escaped (row->getStringAttribute ("ime"));
                step.exec ("INSERT INTO stranka(ime,dolgoime,ulica,hisnast,hisnastdod,naselje,postnast,postaime,drzava,telefon,telefon2,"
                           "mobi,faks,email,web,davcna,tipdavka,tipstranke,maticna,kmgmid,gln,active) VALUES ('" + n + "','" + n
                           + "','','','','','','',185,'','','','','','','',0,1,'','','',0)");
            }
    // The fetched rows are released before the index and the rebuild; their names have already
    // been copied into the inserts.
    names.reset();
    // An index for the rebuild's look-up of each entry's party by name; dropped before the step ends.
    step.execTolerated ("CREATE INDEX upgrade_stranka_lookup ON stranka(ime)");

    // When several parties share a name the lowest id wins, so ids 8 and 31 give 8. A name with no
    // match, or a NULL one, gives NULL from MIN and falls back to party 1. The old datum goes into
    // both datum and dt, so dt still holds it after the updates below change datum.
    step.rebuildMovingAside ("glavna",
                             "CREATE TABLE `glavna` (`id` integer NOT NULL PRIMARY KEY AUTOINCREMENT,`opravilo` integer NOT NULL,"
                             "`datum` datetime NOT NULL,`dt` datetime NOT NULL,`opomba` text,`stranka` integer NOT NULL DEFAULT '1',"
                             "`host` integer NOT NULL DEFAULT '1',"
                             "CONSTRAINT `glavna_ibfk_1` FOREIGN KEY (`opravilo`) REFERENCES `opravilo` (`id`) ON UPDATE CASCADE,"
                             "CONSTRAINT `glavna_ibfk_2` FOREIGN KEY (`stranka`) REFERENCES `stranka` (`id`) ON UPDATE CASCADE,"
                             "CONSTRAINT `glavna_ibfk_3` FOREIGN KEY (`host`) REFERENCES `host` (`id`) ON UPDATE CASCADE)",
                             "INSERT INTO glavna(id,opravilo,datum,dt,opomba,stranka,host) SELECT t.id,t.opravilo,t.datum,t.datum,t.opomba,"
                             "IFNULL((SELECT MIN(id) FROM stranka WHERE ime=t.vindor),1),1 FROM glavnatmp AS t ");
    step.execTolerated ("DROP INDEX IF EXISTS upgrade_stranka_lookup");

    // Pairs an opravilo id with the racun column that supplies its date. The column name goes into
    // the SQL as it stands, so it must exist in racun. Both the query for the kinds in use and the
    // update loop read this list, so a new pair reaches both.
    const std::pair<int, const char*> invoiceDates[] = {
        { 14, "datumopravila" }, { 22, "datumopravila" }, { 15, "datum" }, { 17, "datum" },
        { 33, "datum" },         { 21, "datumprejeto" },  { 32, "datumprejeto" },
    };
    // Each entry's document is looked up by this index, which would otherwise read every document
    // once per entry of a document (the time grows with their product). It is the index the
    // reports need, which step 41 to 42 makes where this step did not run: it stays.
    step.execTolerated ("CREATE INDEX IF NOT EXISTS `racun_glavna` ON `racun` (`glavna`)");
    // Only the kinds the journal holds are updated (all of them when that could not be read):
    // each update reads every entry for its kind.
    juce::StringArray kinds;
    for (auto& d : invoiceDates)
        kinds.add (juce::String (d.first));
    q.ok = false;
    // Commas are put around the whole list so that a search matches complete numbers only: in
    // ",14,21," the text ",21," is found, but ",1," is not.
    const auto held = q.sqlQueryString ("SELECT ','||GROUP_CONCAT(DISTINCT opravilo)||',' FROM glavna WHERE opravilo IN ("
                                        + kinds.joinIntoString (",") + ")");
    // Copied before the loop because the updates run on the same database object and could change
    // its flag.
    const bool heldRead = q.ok;
    // For the pair 14 and "datumopravila", the statement sets datum to r.datumopravila of the
    // racun whose glavna is the entry's id, for entries with opravilo 14.
    for (auto& d : invoiceDates)
        if (! heldRead || held.contains ("," + juce::String (d.first) + ","))
            step.exec ("UPDATE glavna SET datum=(SELECT r." + juce::String (d.second) + " FROM racun AS r WHERE r.glavna=glavna.id) WHERE opravilo="
                       + juce::String (d.first));
    step.finish();
}
} // namespace vindoro
