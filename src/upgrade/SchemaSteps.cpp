/*
 * Carries a database up from version 2, holding the steps that start at 2, 3, 4, 5 and 7 and the
 * helpers other steps share. A caller asks stepFrom for the function of the version it has and
 * passes it the run; the function opens a SchemaStep, sends its SQL through that frame and ends
 * with finish, which writes the new version. Nothing is kept in memory between steps: each one
 * relies on the tables and columns the earlier ones left, so they must run in rising order. Rows
 * that need work in C++ are read into local lists first and written back afterwards.
 */
#include "upgrade/SchemaSteps.h"

#include "core/Globals.h"
#include "core/Log.h"
#include "db/SQLtoXml.h"
#include "upgrade/SchemaStep.h"
#include "invoices/RacunNumbering.h"

#include <vector>

namespace vindoro
{
namespace
{
// A missing settings object and a missing key both give an empty string, so the step from 7 stores
// empty text for a setting the user never filled in.
juce::String userSetting (const char* key)
{
    if (auto* settings = getUserSettings())
        return settings->getValue (key, {});
    return {};
}

// The nine treatment tables share one shape; only their middle columns differ.
juce::String treatmentTable (const juce::String& table, const juce::String& middle, bool unitKey)
{
    // The statement is left without its closing bracket so that a third key can still be added.
    // SQLite wants table constraints after the last column, which is why `middle` goes in before
    // `volumen` and not at the end.
    juce::String sql = "CREATE TABLE `" + table + "` (`id` integer NOT NULL PRIMARY KEY AUTOINCREMENT, "
                       "`glavna` integer DEFAULT NULL, `sredstvo` integer DEFAULT NULL, " + middle
                       + ", `volumen` double DEFAULT NULL, `active` integer NOT NULL DEFAULT '1', "
                         "CONSTRAINT `" + table + "_ibfk_1` FOREIGN KEY (`glavna`) REFERENCES `glavna` (`id`), "
                         "CONSTRAINT `" + table + "_ibfk_2` FOREIGN KEY (`sredstvo`) REFERENCES `sredstvo` (`id`)";
    // Pass true only when `middle` declares `e_kolicina`, because the key names that column. The
    // filtracija table has just `opis` there and passes false.
    if (unitKey)
        sql << ", CONSTRAINT `" << table << "_ibfk_3` FOREIGN KEY (`e_kolicina`) REFERENCES `enota` (`id`)";
    return sql + ")";
}

// The nine names in the loop each give a value column and an `e_` column beside it, as `gostota`
// double and `e_gostota` integer, 18 columns in all. `ph` and `ocena` stand outside the loop
// because they have no `e_` column.
juce::String createAnaliza()
{
    juce::String sql = "CREATE TABLE `analiza` (`id` integer NOT NULL PRIMARY KEY AUTOINCREMENT, `glavna` integer DEFAULT NULL";
    for (auto* value : { "gostota", "alkohol", "salkohol", "ekstrakt", "rsladkor", "ekstraktbs", "skis", "hkis", "nkis" })
        sql << ", `" << value << "` double DEFAULT NULL, `e_" << value << "` integer DEFAULT NULL";
    sql << ", `ph` double DEFAULT NULL, `prosto` double DEFAULT NULL, `e_prosto` integer DEFAULT NULL"
           ", `szveplo` double DEFAULT NULL, `e_szveplo` integer DEFAULT NULL, `pepel` double DEFAULT NULL"
           ", `e_pepel` integer DEFAULT NULL, `drugo` text, `ocena` double DEFAULT NULL"
           ", `active` integer NOT NULL DEFAULT '1'"
           ", CONSTRAINT `analiza_ibfk_1` FOREIGN KEY (`glavna`) REFERENCES `glavna` (`id`))";
    return sql;
}

juce::String cutForLog (const juce::String& text)
{
    // A text shorter than the limit comes back whole, since substring stops at the end of the
    // text. Only the log line is cut; the steps go on working with the full CREATE text.
    return text.substring (0, kMaxLogMessageLength);
}
} // namespace

// Made under the name `posoda_nova` so that it can stand beside the old table, though its
// constraints already carry the final name. The step from 4 fills it by position, so the order of
// these twelve columns must match that SELECT. The key from `tipizacija` to `sorta` is what the
// step from 25 later turns round to another table by replacing the word in the stored text.
const char* const SchemaSteps::createPosoda =
    "CREATE TABLE `posoda_nova` (`id` integer NOT NULL PRIMARY KEY AUTOINCREMENT, `klet` integer DEFAULT NULL, "
    "`volumen` double DEFAULT NULL, `pozx` double NOT NULL DEFAULT '0', `pozy` double NOT NULL DEFAULT '0', "
    "`pozz` integer NOT NULL DEFAULT '0', `oznaka` varchar(4) DEFAULT NULL, `tipizacija` integer DEFAULT NULL, "
    "`cena` double DEFAULT '0', `ddv` integer DEFAULT NULL, `tip` integer NOT NULL DEFAULT '2', "
    "`active` integer NOT NULL DEFAULT '1', "
    "CONSTRAINT `posoda_ibfk_1` FOREIGN KEY (`klet`) REFERENCES `klet` (`id`) ON UPDATE CASCADE, "
    "CONSTRAINT `posoda_ibfk_2` FOREIGN KEY (`ddv`) REFERENCES `ddv` (`id`) ON UPDATE CASCADE, "
    "CONSTRAINT `posoda_ibfk_3` FOREIGN KEY (`tipizacija`) REFERENCES `sorta` (`id`) ON UPDATE CASCADE)";

// There is no IF NOT EXISTS: where the table is already present the statement fails and leaves it
// as it is. The step from 20 counts on that and runs the text through execTolerated.
const char* const SchemaSteps::createZakljucek =
    "CREATE TABLE `zakljucek` (`id` integer NOT NULL PRIMARY KEY AUTOINCREMENT, `tip` integer NOT NULL DEFAULT '1', "
    "`avtor` integer NOT NULL DEFAULT '1', `poslovni` integer NOT NULL DEFAULT '1', `blagajna` integer NOT NULL DEFAULT '1', "
    "`znesek` double DEFAULT NULL, `placano` double DEFAULT NULL, `datum` datetime DEFAULT NULL, `opomba` text, "
    "CONSTRAINT `zakljucek_ibfk_1` FOREIGN KEY (`avtor`) REFERENCES `stranka` (`id`) ON UPDATE CASCADE, "
    "CONSTRAINT `zakljucek_ibfk_2` FOREIGN KEY (`poslovni`) REFERENCES `fubprem` (`id`) ON UPDATE CASCADE, "
    "CONSTRAINT `zakljucek_ibfk_3` FOREIGN KEY (`blagajna`) REFERENCES `blagajna` (`id`) ON UPDATE CASCADE)";

SchemaSteps::Step SchemaSteps::stepFrom (int fromVersion)
{
    // The position is the version minus 2, so the nullptr must keep the place of version 6 or
    // every later step would shift by one. Version 7, for example, gives index 5, which is
    // update_from_7_to_8. The 48 entries end at index 47 for version 49; a new step goes at the
    // end, together with a higher upper bound in the check below.
    static const Step steps[] = {
        update_from_2_to_3,   update_from_3_to_4,   update_from_4_to_5,   update_from_5_to_6,   nullptr,
        update_from_7_to_8,   update_from_8_to_9,   update_from_9_to_10,  update_from_10_to_11, update_from_11_to_12,
        update_from_12_to_13, update_from_13_to_14, update_from_14_to_15, update_from_15_to_16, update_from_16_to_17,
        update_from_17_to_18, update_from_18_to_19, update_from_19_to_20, update_from_20_to_21, update_from_21_to_22,
        update_from_22_to_23, update_from_23_to_24, update_from_24_to_25, update_from_25_to_26, update_from_26_to_27,
        update_from_27_to_28, update_from_28_to_29, update_from_29_to_30, update_from_30_to_31, update_from_31_to_32,
        update_from_32_to_33, update_from_33_to_34, update_from_34_to_35, update_from_35_to_36, update_from_36_to_37,
        update_from_37_to_38, update_from_38_to_39, update_from_39_to_40, update_from_40_to_41,
        update_from_41_to_42, update_from_42_to_43, update_from_43_to_44, update_from_44_to_45,
        update_from_45_to_46, update_from_46_to_47, update_from_47_to_48, update_from_48_to_49,
        update_from_49_to_50,
    };
    if (fromVersion < 2 || fromVersion > 49)
        return nullptr;
    return steps[fromVersion - 2];
}

juce::String SchemaSteps::cleanAccountText (const juce::String& text)
{
    // Upper-casing has to come first: the kept set holds capitals only, and small letters would be
    // dropped instead of converted. "si56 02-x" becomes "SI5602X".
    return text.toUpperCase().retainCharacters ("QWERTZUIOPASDFGHJKLYXCVBNM1234567890");
}

void SchemaSteps::fixCountries (SchemaStep& step)
{
    // Rows are named by id and given fixed values, so a second run writes the same again, and an
    // id the database lacks changes nothing and is no error.
    step.exec ("UPDATE drzava SET eu=1 WHERE id=185");
    step.exec ("UPDATE drzava SET eu=1 WHERE id=92");
    step.exec ("UPDATE drzava SET ime='MAKEDONIJA' WHERE id=133");
    // The literal is split after \x8c because the E that follows is a hexadecimal digit and would
    // be read as part of the escape.
    step.exec (juce::String::fromUTF8 ("UPDATE drzava SET ime='\xc4\x8c" "E\xc5\xa0KA' WHERE id=53"));
}

void SchemaSteps::convertDateColumn (SchemaStep& step, const juce::String& table, const juce::String& column)
{
    // In SQLite a substr starting at 0 with length 12 gives the first 11 characters, the date and
    // the blank behind it. Colons are replaced only there, so those of the time survive:
    // '2014:03:05 10:20:30' becomes '2014-03-05 ' joined with '10:20:30'. A date without a time
    // gets midnight from datetime().
    const juce::String converted = "datetime(replace(substr(" + column + ",0,12),':','-') || substr(" + column + ",12,8))";
    // A text that datetime() rejects would become NULL and lose what the user typed: it is
    // reported and left as it is.
    if (auto rejected = step.db().sqlFetch ("SELECT rowid AS rid," + column + " AS val FROM " + table + " WHERE " + column
                                            + " IS NOT NULL AND " + converted + " IS NULL"))
    {
        // Only the rejected rows come back here, and they are read before the update, so the log
        // shows the text exactly as it was typed.
        if (auto* rows = rejected->getChildByName ("DATA"))
            for (auto* row : rows->getChildIterator())
                step.log ("WARNING: " + table + "." + column + " of row " + row->getStringAttribute ("rid")
                          + " is not a date and stays as it is: " + row->getStringAttribute ("val"));
    }
    // The condition repeats the conversion, so NULLs and rejected texts are not touched. A value
    // already converted gives itself again, which lets the same column be passed through more than
    // once.
    step.exec ("UPDATE " + table + " SET " + column + "=" + converted + " WHERE " + converted + " IS NOT NULL");
}

// ---------------------------------------------------------------------------------------------

void SchemaSteps::update_from_2_to_3 (UpgradeRun& run)
{
    // Turns each row of vinogradnik into a party in stranka, points the parcels at the new ids,
    // rebuilds parcela with its key on stranka and only then drops vinogradnik. The order matters
    // because the old ids are needed until the last parcel has been moved.
    SchemaStep step (run, "update_from_2_to_3", 2, 3);
    auto& q = step.db();

    // The old id is kept as text because it only goes back into SQL. `inserted` guards both passes
    // over the parcels: a grower without a party has newId 0, which must never reach a parcel.
    struct Grower { juce::String oldId; int newId = 0; bool inserted = false; };
    std::vector<Grower> growers;
    int highestNewId = 0;

    // The rows are copied out of the query object before the loop, so the inserts below do not
    // depend on its result staying as it is.
    q.sqlQuery ("SELECT * FROM vinogradnik ORDER BY id ASC");
    std::vector<std::unique_ptr<juce::XmlElement>> rows;
    if (auto* data = q.getData())
        for (auto* row : data->getChildIterator())
            rows.push_back (std::make_unique<juce::XmlElement> (*row));

    for (auto& row : rows)
    {
        // Both name parts go into the single `ime` of stranka. When one of them is empty, the
        // blank between them stays.
        const juce::String name = row->getStringAttribute ("ime") + " " + row->getStringAttribute ("priimek");
        const juce::String active = row->getBoolAttribute ("active") ? "1" : "0";
        Grower g;
        g.oldId = juce::String (row->getStringAttribute ("id").getIntValue());
        // Values are matched to the column list by position. `davcna` is empty and `tipdavka` is
        // 7; a row that still looks like this at version 26 is set to `tipdavka` 0 by the step
        // from there.
        g.inserted = step.exec ("INSERT INTO stranka(ime,naslov,posta,drzava,telefon,telefon2,mobi,faks,rokplacila,popust,davcna,tipdavka,tipstranke,active) VALUES ('"
                                + SchemaStep::escaped (name) + "','" + SchemaStep::escaped (row->getStringAttribute ("naslov"))
                                + "','','185','" + SchemaStep::escaped (row->getStringAttribute ("telefon"))
                                + "','','','','0','0','','7','" + "2" + "','" + active + "')");
        if (g.inserted)
        {
            // To be read straight after the insert, since the next insert replaces it.
            g.newId = (int) q.lastInsertedID();
            highestNewId = juce::jmax (highestNewId, g.newId);
        }
        else
        {
            // Without its own party the grower's parcels keep their reference: another row's id
            // would hand them to a stranger.
            step.log ("napaka pri posodabljanju baze");
        }
        growers.push_back (g);
    }

    // The parking range must lie above every id a parcel can name before or after the move,
    // or one grower's parcels are caught by another grower's update.
    const int highestKnown = (int) q.sqlQueryInt ("SELECT MAX(m) FROM (SELECT MAX(id) AS m FROM stranka UNION ALL "
                                            "SELECT MAX(id) FROM vinogradnik UNION ALL SELECT MAX(vinogradnik) FROM parcela)");
    // Suppose growers 1 and 2 became parties 2 and 3. Updating directly would move the parcels of
    // 1 to 2 and then sweep them on to 3 with those of grower 2. Here the highest id is 3 and the
    // offset 4, so the first pass gives 6 and 7 and the second brings them back to 2 and 3.
    const int offset = juce::jmax (highestNewId, highestKnown) + 1;

    step.exec ("PRAGMA foreign_keys=OFF");
    for (auto& g : growers)
        if (g.inserted)
            step.exec ("UPDATE parcela SET vinogradnik=" + juce::String (g.newId + offset) + " WHERE vinogradnik=" + g.oldId);
    // This must stay a loop of its own, begun when the first has ended. Bringing one grower's
    // parcels back to 2 while the parcels of old grower 2 still wait would mix the two again.
    for (auto& g : growers)
        if (g.inserted)
            step.exec ("UPDATE parcela SET vinogradnik=" + juce::String (g.newId) + " WHERE vinogradnik=" + juce::String (g.newId + offset));

    juce::String create = step.storedCreateText ("parcela");
    step.log (cutForLog ("pred spreminjanjem: " + create));
    // The last mention is taken as the table in the REFERENCES clause. The column of the same name
    // stands earlier in the text and keeps its name, so parcela.vinogradnik goes on existing but
    // points at stranka.
    const int last = create.lastIndexOf ("vinogradnik");
    if (last >= 0)
        create = create.replaceSection (last, juce::String ("vinogradnik").length(), "stranka");
    // The constraint names are hidden as `par_cela_` while the table name is changed, then put
    // back. Without that, `parcela_ibfk_1` would come out as `parcela_nova_ibfk_1`; with it, only
    // the table is renamed.
    create = create.replace ("parcela_", "par_cela_").replace ("parcela", "parcela_nova").replace ("par_cela_", "parcela_");
    step.log (cutForLog ("po spreminjanju: " + create));

    step.exec (create);
    step.exec ("PRAGMA legacy_alter_table=ON");
    // Each statement runs only if the one before it worked, so parcela is dropped only after its
    // rows were copied, and vinogradnik only at the very end. If the new table could not be made,
    // the copy fails and both old tables stay. SELECT * fits because both tables come from the
    // same text and share their column order.
    if (step.exec ("INSERT INTO parcela_nova SELECT * FROM parcela")
        && step.exec ("DROP TABLE parcela")
        && step.exec ("ALTER TABLE parcela_nova RENAME TO parcela")
        && step.exec ("PRAGMA foreign_key_check")
        && step.exec ("PRAGMA foreign_keys=ON"))
        step.exec ("DROP TABLE vinogradnik");

    step.exec ("ALTER TABLE nacinplacila ADD COLUMN `furs` integer DEFAULT '0'");
    step.exec ("UPDATE nacinplacila SET furs=0");
    // Ids 2 and 3 are marked here; the step from 23 later adds id 1.
    step.exec ("UPDATE nacinplacila SET furs=1 WHERE id=2");
    step.exec ("UPDATE nacinplacila SET furs=1 WHERE id=3");
    step.finish();
}

void SchemaSteps::update_from_3_to_4 (UpgradeRun& run)
{
    SchemaStep step (run, "update_from_3_to_4", 3, 4);
    auto& q = step.db();

    // The ids are collected in advance because the loop that uses them hands the same query object
    // to loadRacunNumbering.
    juce::Array<int> invoices;
    q.sqlQuery ("SELECT * FROM racun");
    if (auto* data = q.getData())
        for (auto* row : data->getChildIterator())
            invoices.add (row->getStringAttribute ("id").getIntValue());

    step.exec ("ALTER TABLE racun ADD COLUMN `sklic` varchar(200) DEFAULT NULL");
    step.exec ("ALTER TABLE racun ADD COLUMN `fubprem` integer DEFAULT '0'");
    // Runs after both ALTER statements, as it fills the columns they add. Existing invoices get
    // `fubprem` 1, while the column's default for later rows is 0. The numbering is read through
    // the step's own query object and so sees the step's uncommitted changes.
    for (int id : invoices)
        step.exec ("UPDATE racun SET sklic=" + SchemaStep::quoted (makeSklicOfNumber (loadRacunNumbering (id, &q))) + ",fubprem='1' WHERE id=" + juce::String (id));

    const juce::String maxText = q.sqlQueryOneValue ("SELECT MAX(id) FROM ddv_klavzule", true);
    // Taken at once, before the next query on the same object can change it.
    const bool found = q.ok;
    const int m = maxText.getIntValue();
    if (found && m > 0)
    {
        juce::Array<int> clauses;
        q.sqlQuery ("SELECT * FROM ddv_klavzule");
        if (auto* data = q.getData())
            for (auto* row : data->getChildIterator())
                clauses.add (row->getStringAttribute ("id").getIntValue());
        // Adding the highest id lifts each clause above all ids not yet moved, so the updates
        // cannot collide whatever their order: ids 1, 2 and 5 with m = 5 become 6, 7 and 10.
        for (int c : clauses)
            step.exec ("UPDATE ddv_klavzule SET id='" + juce::String (c + m) + "' WHERE id=" + juce::String (c));
    }
    // The clause texts come from TRANS, so the language in force while the step runs decides what
    // is stored for good.
    step.exec ("INSERT INTO ddv_klavzule(id,besedilo,active) VALUES (1,'" + SchemaStep::escaped (TRANS ("ddv_klavzula1")) + "',1)");
    step.exec ("INSERT INTO ddv_klavzule(id,besedilo,active) VALUES (2,'" + SchemaStep::escaped (TRANS ("ddv_klavzula2")) + "',1)");

    step.exec ("PRAGMA foreign_keys=OFF");
    const juce::String original = step.storedCreateText ("ddv");
    step.log (cutForLog ("pred spreminjanjem: " + original));
    const juce::String create = original.replace ("pavsal", "tip");
    step.log (cutForLog ("po spreminjanju: " + create));

    // The new table is made beside the old one first: a CREATE that fails must not leave the
    // database without its VAT rates.
    juce::String besideCreate = create;
    // Only the first "ddv" is replaced, which is the table's name right after CREATE TABLE.
    // Constraint names further on keep theirs and are already right once the table is renamed
    // back.
    const int nameAt = besideCreate.indexOf ("ddv");
    if (nameAt >= 0)
        besideCreate = besideCreate.replaceSection (nameAt, 3, "ddv_nova");
    // A failure here or at the drop aborts the run, after which exec runs nothing more and finish
    // rolls the step back, so the inserts further down have no effect.
    if (! step.exec (besideCreate))
    {
        step.log ("ERROR: the new VAT table could not be created, the old one stays");
        run.abort ("Table ddv: " + q.lastError);
    }
    else if (! step.exec ("DROP TABLE ddv"))
    {
        q.sqlQueryNA ("DROP TABLE ddv_nova");
        run.abort ("Table ddv: " + q.lastError);
    }
    else
    {
        step.exec ("PRAGMA legacy_alter_table=ON");
        step.exec ("ALTER TABLE ddv_nova RENAME TO ddv");
    }

    struct Rate { int id; const char* rate; juce::String text; int tip; int active; };
    // No row of the old table is copied: afterwards these eight are all the rates there are. The
    // ids are written out because other tables refer to them, posoda.ddv for one. The rate is kept
    // as text so that it enters the SQL exactly as written, with a decimal point.
    const Rate rates[] = {
        { 1, "20.0", TRANS ("DDV_splosna"), 1, 0 }, { 3, "9.5", TRANS ("DDV_nizja"), 2, 1 },
        { 4, "4.0", TRANS ("DDV_pavsal"), 3, 1 },   { 5, "0.0", TRANS ("DDV_izven"), 5, 1 },
        { 6, "0.0", TRANS ("DDV_eu"), 6, 1 },       { 7, "22.0", TRANS ("DDV_splosna"), 1, 1 },
        { 9, "8.5", TRANS ("DDV_nizja"), 2, 0 },    { 10, "0.0", TRANS ("DDV_izven"), 5, 0 },
    };
    for (auto& r : rates)
        step.exec ("INSERT INTO ddv (id,stopnja,opis,tip,active) VALUES (" + juce::String (r.id) + "," + r.rate + ",'"
                   + SchemaStep::escaped (r.text) + "'," + juce::String (r.tip) + "," + juce::String (r.active) + ")");
    step.exec ("PRAGMA foreign_key_check");
    step.exec ("PRAGMA foreign_keys=ON");
    step.finish();
}

void SchemaSteps::update_from_4_to_5 (UpgradeRun& run)
{
    SchemaStep step (run, "update_from_4_to_5", 4, 5);
    step.exec ("PRAGMA foreign_keys=OFF");
    step.exec (createPosoda);
    step.exec ("PRAGMA legacy_alter_table=ON");
    // The columns are filled by position. The constant 1 is the eighth value and lands in the new
    // `tipizacija`; the step from 25 later treats only values above 1 as set. As in the step from
    // 2, the old table goes only after the copy worked.
    if (step.exec ("INSERT INTO posoda_nova SELECT id,klet,volumen,pozx,pozy,pozz,oznaka,1,cena,ddv,tip,active FROM posoda")
        && step.exec ("DROP TABLE posoda")
        && step.exec ("ALTER TABLE posoda_nova RENAME TO posoda")
        && step.exec ("PRAGMA foreign_key_check"))
        step.exec ("PRAGMA foreign_keys=ON");
    step.finish();
}

void SchemaSteps::update_from_5_to_6 (UpgradeRun& run)
{
    SchemaStep step (run, "update_from_5_to_6", 5, 6);
    step.exec ("CREATE TABLE `trgatev` (`id` integer NOT NULL PRIMARY KEY AUTOINCREMENT, `glavna` integer DEFAULT NULL, "
               "`vino` integer DEFAULT NULL, `volumen` double DEFAULT NULL, `active` integer NOT NULL DEFAULT '1', "
               "CONSTRAINT `trgatev_ibfk_1` FOREIGN KEY (`glavna`) REFERENCES `glavna` (`id`), "
               "CONSTRAINT `trgatev_ibfk_2` FOREIGN KEY (`vino`) REFERENCES `vino` (`id`))");
    step.exec (createAnaliza());

    // Writes the name of the table that belongs to an operation into its `opravilo` row. An id the
    // database does not have is passed over without error.
    auto tabela = [&step] (int id, const char* table)
    { step.exec ("UPDATE opravilo SET tabela='" + juce::String (table) + "' WHERE id=" + juce::String (id)); };
    tabela (1, "trgatev");   tabela (2, "sladkanje");      tabela (3, "ciscenje");  tabela (4, "kvasovke");
    tabela (5, "encimi");    tabela (6, "pretok");         tabela (7, "zascita");   tabela (8, "filtracija");
    tabela (9, "korekcija"); tabela (10, "stabilizacija"); tabela (11, "steklenicenje");
    tabela (12, "kalo");     tabela (16, "analiza");       tabela (14, "racun");
    // Ids 15 and 22 get no table and are switched off instead; 13 and 25 are not touched at all.
    // Id 23 is given razknjizenje, a table that the step from 7 creates.
    step.exec ("UPDATE opravilo SET active=0 WHERE id=15");
    tabela (17, "konsignacija"); tabela (18, "prenosposode"); tabela (19, "prenosserije");
    tabela (20, "prepakiranje"); tabela (21, "pracun");
    step.exec ("UPDATE opravilo SET active=0 WHERE id=22");
    tabela (23, "razknjizenje"); tabela (24, "prevzem"); tabela (26, "starovino"); tabela (27, "starezaloge");
    step.exec ("INSERT INTO opravilo(id,ime,tabela,active) VALUES (28,'Maceracija','maceracija',1)");

    step.exec ("CREATE TABLE `sredstvo` (`id` integer NOT NULL PRIMARY KEY AUTOINCREMENT, `oznaka` varchar(100) NOT NULL, "
               "`opis` text, `tip` integer DEFAULT NULL, `active` integer NOT NULL DEFAULT '1')");
    // Shared by eight of the nine treatment tables. It declares `e_kolicina`, the column the third
    // key needs, so each table using it passes true. Only filtracija does without, and maceracija
    // adds `opis` behind it.
    const juce::String amount = "`kolicina` double DEFAULT NULL, `e_kolicina` integer DEFAULT NULL";
    for (auto* table : { "sladkanje", "ciscenje", "kvasovke", "encimi", "zascita" })
        step.exec (treatmentTable (table, amount, true));
    step.exec (treatmentTable ("filtracija", "`opis` text", false));
    for (auto* table : { "korekcija", "stabilizacija" })
        step.exec (treatmentTable (table, amount, true));
    step.exec (treatmentTable ("maceracija", amount + ", `opis` text", true));

    step.exec ("ALTER TABLE racun ADD COLUMN `AcctSvcrRef` TEXT");
    step.finish();
}

void SchemaSteps::update_from_7_to_8 (UpgradeRun& run)
{
    SchemaStep step (run, "update_from_7_to_8", 7, 8);
    // Here the values rely on the column order id, ime, tabela, active. The literal is split after
    // \xbe because the e of "enje" is a hexadecimal digit and would join the escape.
    step.exec (juce::String::fromUTF8 ("INSERT INTO `opravilo` VALUES (31,'Razknji\xc5\xbe" "enje vina','razknjizenjevino',1)"));
    step.exec ("UPDATE opravilo SET active=1 WHERE id=23");
    step.exec ("CREATE TABLE `razknjizenje` (`id` integer NOT NULL PRIMARY KEY AUTOINCREMENT, `glavna` integer NOT NULL, "
               "`artikel` integer NOT NULL, `kolicina` double NOT NULL, "
               "CONSTRAINT `razknjizenje_ibfk_1` FOREIGN KEY (`glavna`) REFERENCES `glavna` (`id`), "
               "CONSTRAINT `razknjizenje_ibfk_2` FOREIGN KEY (`artikel`) REFERENCES `artikel` (`id`))");
    step.exec ("CREATE TABLE `razknjizenjevino` (`id` integer NOT NULL PRIMARY KEY AUTOINCREMENT, `glavna` integer NOT NULL, "
               "`vino` integer NOT NULL, `volumen` double NOT NULL, "
               "CONSTRAINT `razknjizenjevino_ibfk_1` FOREIGN KEY (`glavna`) REFERENCES `glavna` (`id`), "
               "CONSTRAINT `razknjizenjevino_ibfk_2` FOREIGN KEY (`vino`) REFERENCES `vino` (`id`))");
    step.exec ("ALTER TABLE hramba ADD COLUMN `active` integer DEFAULT '1'");
    step.exec ("UPDATE hramba SET active=1");
    // These three columns must exist before the insert into stranka below, which names them.
    step.exec ("ALTER TABLE stranka ADD COLUMN `swift` varchar(64) DEFAULT NULL");
    step.exec ("ALTER TABLE stranka ADD COLUMN `web` varchar(256) DEFAULT NULL");
    step.exec ("ALTER TABLE stranka ADD COLUMN `email` varchar(256) DEFAULT NULL");

    // Held in a variable because it is used twice: as `davcna`, and to decide `tipdavka`, 1 when
    // there is a number and 0 when it is empty.
    const juce::String taxNumber = userSetting ("b_davcna");
    // Pairs of column and value, so that the two lists built from them cannot drift apart. The
    // same account goes into both IBAN and allIBAN; the step from 28 reads both and keeps one
    // account for the party.
    const std::pair<const char*, juce::String> fields[] = {
        { "ime", userSetting ("b_firma") },     { "ulica", userSetting ("b_ulica") },  { "hisnast", userSetting ("b_hisna") },
        { "hisnastdod", {} },                   { "naselje", userSetting ("b_kraj") }, { "postnast", userSetting ("b_postna") },
        { "postaime", userSetting ("b_posta") }, { "drzava", userSetting ("b_drzava") }, { "email", userSetting ("b_email") },
        { "web", userSetting ("b_web") },       { "telefon", userSetting ("b_telefon") }, { "telefon2", {} },
        { "faks", userSetting ("b_fax") },      { "mobi", userSetting ("b_mobi") },    { "rokplacila", "0" },
        { "popust", "0" },                      { "davcna", taxNumber },               { "tipdavka", taxNumber.isNotEmpty() ? "1" : "0" },
        { "maticna", userSetting ("b_maticna") }, { "IBAN", userSetting ("b_iban") },  { "allIBAN", userSetting ("b_iban") },
        { "swift", userSetting ("b_banka") },   { "tipstranke", "1" },
    };
    juce::StringArray columns, values;
    for (auto& f : fields)
    {
        columns.add (f.first);
        values.add (SchemaStep::escaped (f.second));
    }
    // The separator "','" supplies the quotes between the values and the ends supply the outer
    // two, so each value travels as text. SQLite turns a text such as '0' into a number where the
    // column has a numeric type.
    if (step.exec ("INSERT INTO stranka(" + columns.joinIntoString (",") + ") VALUES ('" + values.joinIntoString ("','") + "')"))
    {
        // Read right after the insert and captured by value: the action runs from finish, when
        // this variable no longer exists.
        const int company = (int) step.db().lastInsertedID();
        // The setting names a row of this step: it is written only once the row is committed.
        step.afterCommit ([company]
        {
            if (auto* settings = getUserSettings())
                settings->setValue ("b_podjetje", company);
        });
    }
    else
    {
        step.log ("ERROR: the own company could not be stored as a party; b_podjetje is left as it was");
    }
    step.finish();
}
} // namespace vindoro
