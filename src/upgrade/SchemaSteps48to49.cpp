// Schema step 48 to 49 of SchemaSteps: a bank statement keeps the first and last day it names in
// columns of its own, indexed with its account.
#include "upgrade/SchemaSteps.h"

#include "upgrade/SchemaStep.h"

namespace vindoro
{
namespace
{
/** The first and last day a statement's row names, as one row of two values: its own day, the
    period it keeps (FrToDt on Greenwich's clock, the third and fourth of its facts) and the local
    days it covers (the last of its facts, "first last"), the earliest and the latest of those it
    has. `row` is the row's name in the statement ("NEW" in a trigger). */
juce::String namedDays (const juce::String& row)
{
    const auto datum = row + ".`datum`", bankref = row + ".`bankref`";
    const juce::String isDay ("GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]'");
    const juce::String hasFacts ("substr(" + bankref + ",1,2)='S'||char(31)");
    // The facts after the electronic number, then after the legal number: the period comes first.
    const auto afterNumber = "substr(" + bankref + ",instr(substr(" + bankref + ",3),char(31))+3)";
    const auto period = "substr(" + afterNumber + ",instr(" + afterNumber + ",char(31))+1)";
    return "(SELECT min(f),max(t) FROM (SELECT substr(" + datum + ",1,10) AS f,substr(" + datum + ",1,10) AS t WHERE substr(" + datum + ",1,10) "
           + isDay + " UNION ALL SELECT substr(p,1,10),substr(p,21,10) FROM (SELECT " + period + " AS p) WHERE " + hasFacts
           + " AND substr(p,20,1)=char(31) AND substr(p,40,1)=char(31) AND substr(p,1,10) " + isDay + " AND substr(p,21,10) " + isDay
           + " UNION ALL SELECT substr(" + bankref + ",-21,10),substr(" + bankref + ",-10) WHERE " + hasFacts + " AND substr(" + bankref
           + ",-22,1)=char(31) AND substr(" + bankref + ",-11,1)=' ' AND substr(" + bankref + ",-21,10) " + isDay + " AND substr(" + bankref
           + ",-10) " + isDay + "))";
}

/** The database itself keeps a statement's days, whichever road writes its day or facts (an
    import, a correction, the statements' window, a tool beside the program). */
juce::String keepingTrigger (const char* name, const char* event)
{
    return juce::String ("CREATE TRIGGER IF NOT EXISTS `") + name + "` AFTER " + event + " ON `bizpisek` BEGIN UPDATE `bizpisek` SET "
           "(`prvidan`,`zadnjidan`)=" + namedDays ("NEW") + " WHERE `id`=NEW.`id`; END";
}
} // namespace

void SchemaSteps::update_from_48_to_49 (UpgradeRun& run)
{
    SchemaStep step (run, "update_from_48_to_49", 48, 49);

    // An import selects the stored statements that may meet its file's days by the account and
    // these days through an index, not by cutting the days out of every statement the account
    // ever stored. A statement of no day keeps none and is found by its label.
    step.exec ("ALTER TABLE `bizpisek` ADD COLUMN `prvidan` text DEFAULT NULL");
    step.exec ("ALTER TABLE `bizpisek` ADD COLUMN `zadnjidan` text DEFAULT NULL");
    step.exec ("UPDATE `bizpisek` SET (`prvidan`,`zadnjidan`)=" + namedDays ("`bizpisek`"));
    // A cut-off run repeats the step, so the index and the triggers may already be there.
    step.exec ("CREATE INDEX IF NOT EXISTS `bizpisek_dni` ON `bizpisek` (`iban`,`zadnjidan`,`prvidan`)");
    step.exec (keepingTrigger ("bizpisek_dni_insert", "INSERT"));
    step.exec (keepingTrigger ("bizpisek_dni_update", "UPDATE OF `datum`,`bankref`"));

    step.finish();
}
} // namespace vindoro
