/*
 * Cleans stored dates, accounts, names, addresses, tax data and colours in four steps, each
 * raising the maintenance level by one. A step opens a SchemaStep, whose constructor begins a
 * transaction and aborts the run if the stored level is not the step's starting level. The step
 * then writes through exec, and finish stores the new level and commits both together. Where a
 * value needs program logic, fetchRows copies the rows first and the step updates them one by one;
 * the rest is done in plain SQL.
 */
#include "upgrade/MaintenanceSteps.h"

#include "db/SQLtoXml.h"
#include "upgrade/SchemaStep.h"
#include "upgrade/SchemaSteps.h"
#include "partners/StrankaRecord.h"
#include "partners/StrankaVatID.h"

#include <vector>

namespace vindoro
{
namespace
{
// An id of table drzava, compared with stranka.drzava.
constexpr int kHomeCountry = 185;

// The rows of a query, copied so that statements can run while they are walked.
std::vector<std::unique_ptr<juce::XmlElement>> fetchRows (SchemaStep& step, const juce::String& sql)
{
    std::vector<std::unique_ptr<juce::XmlElement>> rows;
    step.db().sqlQuery (sql);
    // Without a result the list stays empty, so the caller's loop does nothing and its step goes
    // on.
    if (auto* data = step.db().getData())
        for (auto* row : data->getChildIterator())
            rows.push_back (std::make_unique<juce::XmlElement> (*row));
    return rows;
}
} // namespace

juce::String MaintenanceSteps::cleanName (const juce::String& name)
{
    // Line breaks become blanks first, so that "\r\n" gives two blanks which the next replacement
    // makes one: "Klet\r\nVrh" becomes "Klet Vrh". That replacement is a single pass, so four
    // blanks in a row leave two.
    return name.replace ("\n", " ").replace ("\r", " ").replace ("  ", " ").trim();
}

bool MaintenanceSteps::splitStreet (const juce::String& street, Address& out)
{
    // Works backwards from the end: "Glavna ulica 12a" gives the addition "a", then the digits
    // "12", then the street "Glavna ulica". Blanks between number and letter are skipped, so "12
    // a" splits the same way.
    int end = street.length();
    juce::String addition;
    if (end > 0 && juce::CharacterFunctions::isLetter (street[end - 1]))
    {
        addition = street.substring (end - 1);
        --end;
        while (end > 0 && juce::CharacterFunctions::isWhitespace (street[end - 1]))
            --end;
    }
    int start = end;
    while (start > 0 && juce::CharacterFunctions::isDigit (street[start - 1]))
        --start;
    // No digits before the end, as in "Glavna ulica", where the last "a" was taken for an addition
    // at first. The result is filled only after both checks, so a false return leaves it
    // untouched.
    if (start == end)
        return false;
    const juce::String rest = street.substring (0, start).trim();
    if (rest.isEmpty())
        return false;
    out.street = rest;
    out.number = street.substring (start, end).trim();
    out.addition = addition.trim();
    return true;
}

bool MaintenanceSteps::manteinance_from_0_to_1 (UpgradeRun& run, int denominator)
{
    SchemaStep step (run, "manteinance_from_0_to_1", 0, 1, SchemaStep::Kind::maintenance);
    // The total that checkpoint counts are divided by: with 5, checkpoint 2 sets the progress to
    // 0.4. Zero or less falls back to 1 to keep the division valid.
    const double d = denominator > 0 ? (double) denominator : 1.0;
    auto checkpoint = [&] (int k)
    {
        // Stopping rolls back everything the step has done so far, not just the latest part, and
        // the level stays 0. The request is looked at between the parts, not inside their row
        // loops.
        if (run.shouldStop())
        {
            step.leaveEarly();
            return false;
        }
        run.setProgress (k / d);
        return true;
    };

    const std::pair<const char*, const char*> dates[] = {
        { "glavna", "datum" },       { "racun", "datum" },        { "racun", "datumopravila" },
        { "racun", "datumvalute" },  { "racun", "datumprejeto" }, { "racun", "datumplacila" },
        { "artikel", "datumkreiranja" }, { "fubprem", "veljava" }, { "fumessage", "datetime" },
        { "fumessage", "datetime_r" }, { "serija", "datum" },
    };
    for (auto& date : dates)
        SchemaSteps::convertDateColumn (step, date.first, date.second);
    if (! checkpoint (1))
        return false;

    // An article whose link matches no posoda row gets 0 instead of NULL.
    step.exec ("UPDATE artikel SET link2=IFNULL((SELECT posoda.tipizacija FROM posoda WHERE posoda.id=artikel.link),0) WHERE artikel.tip=4");
    if (! checkpoint (2))
        return false;

    {
        auto rows = fetchRows (step, "SELECT id,iban FROM iban");
        const double n = (double) juce::jmax ((size_t) 1, rows.size());
        int i = 0;
        for (auto& row : rows)
        {
            // Progress starts over for this loop, so row 3 of 12 shows 0.25; the next checkpoint
            // sets it back to the step's own count.
            run.setProgress (++i / n);
            step.exec ("UPDATE iban SET iban='" + SchemaSteps::cleanAccountText (row->getStringAttribute ("iban")) + "' WHERE id="
                       + juce::String (row->getStringAttribute ("id").getIntValue()));
        }
    }
    if (! checkpoint (3))
        return false;

    {
        auto rows = fetchRows (step, "SELECT id,ulica,hisnast,hisnastdod,ime,dolgoime,drzava FROM stranka");
        const double n = (double) juce::jmax ((size_t) 1, rows.size());
        int i = 0;
        for (auto& row : rows)
        {
            run.setProgress (++i / n);
            // A party without a country reads as 0 and is skipped too, name and address alike.
            if (row->getStringAttribute ("drzava").getIntValue() != kHomeCountry)
                continue;
            const juce::String id (row->getStringAttribute ("id").getIntValue());

            const juce::String name = row->getStringAttribute ("ime"), longName = row->getStringAttribute ("dolgoime");
            const juce::String newName = cleanName (name), newLongName = cleanName (longName);
            if (newName != name || newLongName != longName)
                step.exec ("UPDATE stranka SET ime=" + SchemaStep::quoted (newName) + ",dolgoime=" + SchemaStep::quoted (newLongName)
                           + " WHERE id=" + id);

            // Here line breaks vanish without a blank, so "Vrh\n12" becomes "Vrh12", which still
            // splits into "Vrh" and "12". The trim matters because splitStreet looks for the
            // number at the very end.
            const juce::String street = row->getStringAttribute ("ulica").removeCharacters ("\r\n").trim();
            // An address is left alone if a number or addition is already stored, or if the street
            // starts with a digit or holds none.
            if (street.isEmpty() || juce::CharacterFunctions::isDigit (street[0])
                || row->getStringAttribute ("hisnast").trim().isNotEmpty()
                || row->getStringAttribute ("hisnastdod").trim().isNotEmpty()
                || ! street.containsAnyOf ("0123456789"))
                continue;
            Address split;
            if (! splitStreet (street, split))
                continue;
            step.log ("popravljam naslov:" + id + ". ulica prej:" + street + "->" + split.street + "/" + split.number + "/" + split.addition);
            step.exec ("UPDATE stranka SET ulica=" + SchemaStep::quoted (split.street) + ",hisnast=" + SchemaStep::quoted (split.number)
                       + ",hisnastdod=" + SchemaStep::quoted (split.addition) + " WHERE id=" + id);
        }
    }
    if (! checkpoint (4) || ! checkpoint (5))
        return false;

    // Together these reduce tipdavka to 0 or 1 by whether davcna has text: a 3 becomes 1 with a
    // number and 0 with an empty one, and a 1 with an empty one becomes 0. A NULL davcna has a
    // NULL length and matches none of them.
    step.exec ("UPDATE stranka SET tipdavka=0 WHERE tipdavka!=0 AND tipdavka!=1 AND length(davcna)<1");
    step.exec ("UPDATE stranka SET tipdavka=1 WHERE tipdavka!=0 AND tipdavka!=1 AND length(davcna)>0");
    step.exec ("UPDATE stranka SET tipdavka=0 WHERE tipdavka=1 AND length(davcna)<1");
    // A failed statement is only counted, so the level is still written unless the run was
    // aborted.
    step.finish();
    return true;
}

void MaintenanceSteps::manteinance_from_1_to_2 (UpgradeRun& run)
{
    // The swap undoes itself when run twice, so the constructor's level check matters here. The
    // inner SELECT has no FROM and reads the row being updated; a NULL colour stays NULL.
    SchemaStep step (run, "manteinance_from_1_to_2", 1, 2, SchemaStep::Kind::maintenance);
    // Red and blue change places in the low 24 bits; an alpha byte above them stays.
    step.exec ("UPDATE sorta SET barva=(SELECT (barva & ~0xFFFFFF)|((0xFF&barva)<<16)|(0xFF00&barva)|((barva>>16)&0xFF))");
    step.finish();
}

void MaintenanceSteps::manteinance_from_3_to_4 (UpgradeRun& run)
{
    SchemaStep step (run, "manteinance_from_3_to_4", 3, 4, SchemaStep::Kind::maintenance);
    // Every reader and the colour editor take a variety's colour with red in the high byte, so the
    // swap of step 1 to 2 painted the two varieties the upgrades wrote cyan and dark blue. Only
    // those two written values go back: a colour chosen in the editor carries an alpha byte and
    // never equals them.
    step.exec ("UPDATE sorta SET barva=16777011 WHERE barva=3407871");
    // 204 is 0x0000CC and 13369344 is 0xCC0000; in the statement above, 3407871 is 0x33FFFF and
    // 16777011 is 0xFFFF33.
    step.exec ("UPDATE sorta SET barva=13369344 WHERE barva=204");
    step.finish();
}

void MaintenanceSteps::manteinance_from_2_to_3 (UpgradeRun& run)
{
    SchemaStep step (run, "manteinance_from_2_to_3", 2, 3, SchemaStep::Kind::maintenance);
    // The left join keeps parties whose country has no row in drzava. The aliases are the
    // attribute names read below, so both must change together.
    auto rows = fetchRows (step, "SELECT s.id AS id,d.kratica AS Drzava,s.davcna AS davcna,s.tipdavka AS tipdavka,d.eu AS DrzavaEU "
                                 "FROM stranka AS s LEFT JOIN drzava AS d ON d.id=s.drzava WHERE s.active=1");
    const double n = (double) juce::jmax ((size_t) 1, rows.size());
    int i = 0;
    for (auto& row : rows)
    {
        run.setProgress (++i / n);
        // A new record for each row, so no field carries over from the party before; only the five
        // fields set here differ from the defaults.
        StrankaRecord party;
        party.id = row->getStringAttribute ("id").getIntValue();
        party.davcna = row->getStringAttribute ("davcna");
        party.Drzava = row->getStringAttribute ("Drzava");
        party.DrzavaEU = row->getBoolAttribute ("DrzavaEU");
        party.tipdavka = row->getBoolAttribute ("tipdavka");
        const juce::String vat = getStrankaVatID (party);
        if (vat != party.davcna)
            step.exec ("UPDATE stranka SET davcna=" + SchemaStep::quoted (vat) + " WHERE id=" + juce::String (party.id));
    }
    step.finish();
}
} // namespace vindoro
