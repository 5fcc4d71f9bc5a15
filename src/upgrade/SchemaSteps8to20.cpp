// Schema steps 8 to 20 of SchemaSteps.
#include "upgrade/SchemaSteps.h"

#include "core/Globals.h"
#include "db/SQLtoXml.h"
#include "upgrade/SchemaStep.h"

namespace vindoro
{
namespace
{
// Non-ASCII letters in the literals are UTF-8 bytes written as hex escapes, which this decodes. An
// escape takes in every hex digit after it, so `\xa1` followed by n or k ends where it should,
// while a letter from a to f or a digit right behind it would need the literal split.
juce::String u8 (const char* text)
{
    return juce::String::fromUTF8 (text);
}

// Gives an empty string both when there is no settings object and when the key is not set, so a
// caller has one case to test.
juce::String userSetting (const char* key)
{
    if (auto* settings = getUserSettings())
        return settings->getValue (key, {});
    return {};
}

/** The lines of a text file: a line ends at a line feed, a carriage return or both; a break at
    the very end opens no further line. */
juce::StringArray splitLines (const juce::String& text)
{
    // "a\r\n\nb\n" gives "a", "" and "b": a blank line in the middle is kept as an empty entry.
    juce::StringArray lines;
    auto p = text.getCharPointer();
    juce::String current;
    bool pending = false;
    while (! p.isEmpty())
    {
        const auto c = p.getAndAdvance();
        if (c == '\r' || c == '\n')
        {
            lines.add (current);
            current.clear();
            pending = false;
            // At the end of the text p stands on the terminating null, so looking one character
            // ahead stays inside the string.
            if (c == '\r' && *p == '\n')
                ++p;
        }
        else
        {
            current += juce::String::charToString (c);
            pending = true;
        }
    }
    // Only a last line without a break is still waiting here; after a closing break pending is
    // false and nothing is added.
    if (pending)
        lines.add (current);
    return lines;
}
} // namespace

// The rows are given by position, so these inserts fit the table `tip` only while it has exactly
// three columns. The ids are fixed, and the next step goes on at 107.
void SchemaSteps::update_from_8_to_9 (UpgradeRun& run)
{
    SchemaStep step (run, "update_from_8_to_9", 8, 9);
    step.exec (u8 ("INSERT INTO `tip` VALUES (101,'Splo\xc5\xa1ni stro\xc5\xa1ki',1)"));
    step.exec (u8 ("INSERT INTO `tip` VALUES (102,'Stro\xc5\xa1ki storitev',1)"));
    step.exec (u8 ("INSERT INTO `tip` VALUES (103,'Potro\xc5\xa1ni material za dejavnost',1)"));
    step.exec (u8 ("INSERT INTO `tip` VALUES (104,'Drobni inventar',1)"));
    step.exec (u8 ("INSERT INTO `tip` VALUES (105,'Stro\xc5\xa1ki gospodinjstva',1)"));
    step.exec (u8 ("INSERT INTO `tip` VALUES (106,'Stro\xc5\xa1ki zavarovanja',1)"));
    step.finish();
}

void SchemaSteps::update_from_9_to_10 (UpgradeRun& run)
{
    SchemaStep step (run, "update_from_9_to_10", 9, 10);
    step.exec ("INSERT INTO `tip` VALUES (6,'Prosto',1)");
    step.exec ("INSERT INTO `tip` VALUES (107,'Oprema',1)");
    step.exec ("ALTER TABLE postavka ADD COLUMN `tip` integer DEFAULT '1'");
    // The inner p is the same row as the outer postavka, so each line takes the tip of its own
    // artikel. The join is a left one: a line whose artikel is not found ends with NULL, not with
    // the column's default of 1.
    step.exec ("UPDATE `postavka` SET tip=(SELECT a.tip FROM postavka AS p LEFT JOIN artikel AS a ON p.artikel=a.id WHERE p.id=postavka.id)");
    step.exec ("UPDATE `ddv` SET stopnja=8.0 WHERE id=4");
    step.finish();
}

void SchemaSteps::update_from_10_to_11 (UpgradeRun& run)
{
    SchemaStep step (run, "update_from_10_to_11", 10, 11);
    auto& q = step.db();
    step.exec ("INSERT INTO `nacinplacila` VALUES (7,'Kompenzacija',0,1)");
    step.exec ("ALTER TABLE racun ADD COLUMN `datumprejeto` datetime DEFAULT NULL");
    // Only documents of tip 10 get a date here; the others keep NULL.
    step.exec ("UPDATE `racun` SET datumprejeto=datumvalute WHERE tip=10");

    // The new values are gathered first and written afterwards, so the rows are not changed while
    // the result is read. Trimming comes before the replacement, or spaces at the ends would turn
    // into asterisks: " A1 B2 " becomes "A1*B2". Each row holds the text first and the id second,
    // in the order of the statement's two placeholders.
    std::vector<std::vector<BoundValue>> accountRows;
    q.sqlQuery ("SELECT id,allIBAN FROM stranka");
    if (auto* data = q.getData())
        for (auto* row : data->getChildIterator())
            accountRows.push_back ({ row->getStringAttribute ("allIBAN").trim().replace (" ", "*"),
                                     row->getStringAttribute ("id").getIntValue() });
    step.execEach ("UPDATE stranka SET allIBAN=? WHERE id=?", accountRows);

    // A setting lies outside the database and a rollback would not take it back, so it is handed
    // over instead of written here. The lambda captures nothing and looks the settings up when it
    // runs.
    step.afterCommit ([]
    {
        if (auto* settings = getUserSettings())
            settings->setValue ("ajpes_url", "https://www.ajpes.si/");
    });
    step.finish();
}

void SchemaSteps::update_from_11_to_12 (UpgradeRun& run)
{
    SchemaStep step (run, "update_from_11_to_12", 11, 12);
    auto& q = step.db();
    step.exec ("INSERT INTO `opravilo` VALUES (32,'Bremepis','racun',1)");
    step.exec ("UPDATE opravilo SET tabela='racun',active=1 WHERE id=22");
    step.exec ("UPDATE opravilo SET tabela='racun',active=1 WHERE id=21");
    step.exec ("UPDATE opravilo SET active=1 WHERE id=23");
    step.exec ("UPDATE hramba SET active=1");

    // Makes id 4 free by moving the rows above 3 up by one, the highest first so that the target
    // id is already empty: with a maximum of 6 it goes 6 to 7, 5 to 6, 4 to 5. Counting upwards
    // would run 4 into the existing 5. A maximum of 3 or less moves nothing.
    for (int n = q.sqlQueryOneValue ("SELECT MAX(id) FROM ddv_klavzule", true).getIntValue(); n > 3; --n)
        step.exec ("UPDATE ddv_klavzule SET id=" + juce::String (n + 1) + " WHERE id=" + juce::String (n));
    step.exec ("INSERT INTO `ddv_klavzule` VALUES (4,'DDV smo popravili dne',1)");
    step.finish();
}

void SchemaSteps::update_from_12_to_13 (UpgradeRun& run)
{
    SchemaStep step (run, "update_from_12_to_13", 12, 13);
    step.exec ("UPDATE artikel SET active=0 WHERE tip=4");
    // The column has no default, so the stored documents would hold NULL; the update below gives
    // them an empty text.
    step.exec ("ALTER TABLE racun ADD COLUMN `narocilnica` varchar(256)");
    step.exec ("UPDATE `racun` SET narocilnica=''");
    step.exec ("UPDATE nacinplacila SET active=1 WHERE id=6");
    step.exec ("ALTER TABLE stranka ADD COLUMN `dolgoime` text");
    step.exec ("UPDATE stranka SET dolgoime=ime");
    step.finish();
}

// Moves the factors of units 1 to 35 one id up. Going down from 36 lets each row read its
// neighbour's old factor; going up would spread the factor of row 1 over all of them.
void SchemaSteps::update_from_13_to_14 (UpgradeRun& run)
{
    SchemaStep step (run, "update_from_13_to_14", 13, 14);
    // Each factor is copied inside the database: read as text it would keep only six digits,
    // and a unit below without a factor must not leave the old factor in place.
    for (int i = 36; i >= 2; --i)
        step.exec ("UPDATE enota SET SI=(SELECT SI FROM enota WHERE id=" + juce::String (i - 1) + ") WHERE id=" + juce::String (i));
    // Must follow the loop, which still needs the old factor of row 1 for row 2.
    step.exec ("UPDATE enota SET SI=0.001 WHERE id=1");
    step.exec ("INSERT INTO `racunstatus`(id,ime,active) VALUES (26,'storno',1)");
    step.exec ("UPDATE zaloga SET volumen=ROUND(volumen,2)");
    step.finish();
}

void SchemaSteps::update_from_14_to_15 (UpgradeRun& run)
{
    SchemaStep step (run, "update_from_14_to_15", 14, 15);
    // Rewrites the clause that the step from 11 to 12 put in row 4.
    step.exec ("UPDATE `ddv_klavzule` SET besedilo='DDV smo popravili dne _____________________' WHERE id=4");
    step.exec (createZakljucek);
    step.exec ("INSERT INTO opravilo(id,ime,tabela,active) VALUES(33,'Terjatev/Obveznost','racun',1)");
    step.finish();
}

void SchemaSteps::update_from_15_to_16 (UpgradeRun& run)
{
    SchemaStep step (run, "update_from_15_to_16", 15, 16);
    const std::pair<const char*, const char*> dates[] = {
        { "glavna", "datum" },       { "racun", "datum" },      { "racun", "datumopravila" },
        { "racun", "datumvalute" },  { "racun", "datumprejeto" }, { "racun", "datumplacila" },
        { "artikel", "datumkreiranja" }, { "fubprem", "veljava" }, { "fumessage", "datetime" },
        { "fumessage", "datetime_r" }, { "serija", "datum" },
    };
    for (auto& d : dates)
        convertDateColumn (step, d.first, d.second);

    step.exec ("ALTER TABLE racun ADD COLUMN `oznaka` varchar(256) DEFAULT NULL");
    // A label joins three parts with hyphens: premise 'P1', register 'B2' and number 15 give
    // 'P1-B2-15'. In SQLite a NULL part makes the whole NULL, so a document without a matching
    // premise or register gets no label.
    step.exec ("UPDATE racun SET oznaka=(SELECT pp.oznakapp || '-' || b.oznaka || '-' || r.zaporedna FROM racun AS r "
               "LEFT JOIN fubprem AS pp ON pp.id=r.fubprem LEFT JOIN blagajna AS b ON b.id=r.blagajna WHERE r.id=racun.id)");
    step.exec ("ALTER TABLE artikel ADD COLUMN `link2` integer NOT NULL DEFAULT '0'");
    // The column refuses NULL, so a missing posoda, or one without tipizacija, has to become 0.
    step.exec ("UPDATE artikel SET link2=IFNULL((SELECT posoda.tipizacija FROM posoda WHERE posoda.id=artikel.link),0) WHERE artikel.tip=4");
    step.exec ("ALTER TABLE sorta ADD COLUMN `tip` integer");
    // Colours may carry an alpha byte above the 24 colour bits: only the colour decides.
    step.exec ("UPDATE sorta SET tip=(SELECT CASE WHEN (barva&0xFFFFFF)=0xCC0000 THEN 0 WHEN (barva&0xFFFFFF)=0xFFFF33 THEN 1 "
               "WHEN ((barva&0xFFFFFF)>>16)=0 THEN 1 ELSE 0 END)");
    fixCountries (step);
    step.finish();
}

void SchemaSteps::update_from_16_to_17 (UpgradeRun& run)
{
    SchemaStep step (run, "update_from_16_to_17", 16, 17);
    step.exec ("CREATE TABLE `posta` (`id` integer NOT NULL PRIMARY KEY AUTOINCREMENT, `stevilka` varchar(64) NOT NULL, `ime` text, "
               "`drzava` integer NOT NULL, `active` integer NOT NULL DEFAULT '1', "
               "CONSTRAINT `posta_ibfk_1` FOREIGN KEY (`drzava`) REFERENCES `drzava` (`id`) ON UPDATE CASCADE)");

    // The folder is joined by the file system's own rules: the stored separator setting is the
    // Windows one and would name no file here.
    const juce::String folder = userSetting ("resourcespath");
    // An empty or relative folder gives an empty File, which the next test turns away; the table
    // then stays empty and the step still finishes.
    const juce::File file = folder.isNotEmpty() && juce::File::isAbsolutePath (folder)
                                ? juce::File (folder).getChildFile ("update17.dat") : juce::File();
    if (file != juce::File() && file.existsAsFile())
    {
        juce::MemoryBlock bytes;
        if (file.loadFileAsData (bytes))
        {
            // Each line is run as one statement of its own, so a statement may not reach over two
            // lines.
            for (auto& raw : splitLines (juce::String::fromUTF8 (static_cast<const char*> (bytes.getData()), (int) bytes.getSize())))
            {
                const juce::String line = raw.trim();
                // Logged before it runs, so the last line logged ahead of the error is the one
                // that failed.
                step.log ("readed:" + line);
                if (line.isNotEmpty() && ! step.exec (line))
                {
                    step.log ("ERROR: something went wrong");
                    break;
                }
            }
        }
    }
    step.finish();
}

void SchemaSteps::update_from_17_to_18 (UpgradeRun& run)
{
    SchemaStep step (run, "update_from_17_to_18", 17, 18);
    // These four columns may be NULL, and the rows already stored read as NULL.
    step.exec ("ALTER TABLE analiza ADD COLUMN `odlocba` text DEFAULT NULL");
    step.exec ("ALTER TABLE analiza ADD COLUMN `datumodlocba` text DEFAULT NULL");
    step.exec ("ALTER TABLE stranka ADD COLUMN `kmgmid` varchar(64) DEFAULT NULL");
    step.exec ("ALTER TABLE parcela ADD COLUMN `gerkpid` text DEFAULT NULL");
    step.finish();
}

void SchemaSteps::update_from_18_to_19 (UpgradeRun& run)
{
    SchemaStep step (run, "update_from_18_to_19", 18, 19);
    // Names its columns and gives no id, so later code cannot count on a fixed number for this
    // row.
    step.exec ("INSERT INTO ddv(stopnja,opis,tip,active) VALUES(0,'Ni DDV zavezanec',6,1)");
    step.finish();
}

void SchemaSteps::update_from_19_to_20 (UpgradeRun& run)
{
    SchemaStep step (run, "update_from_19_to_20", 19, 20);
    // SQLite adds a NOT NULL column only with a default that is not NULL; the default also fills
    // the premises already stored.
    step.exec ("ALTER TABLE fubprem ADD COLUMN `active` integer NOT NULL DEFAULT '1'");
    step.exec ("UPDATE fubprem SET active=1");
    step.exec ("ALTER TABLE stranka ADD COLUMN `gln` varchar(64) DEFAULT NULL");
    step.finish();
}
} // namespace vindoro
