// Schema step 49 to 50 of SchemaSteps: a stored statement's days reach the value days of its
// entries that gave no booking day.
#include "upgrade/SchemaSteps.h"

#include "upgrade/SchemaStep.h"

namespace vindoro
{
namespace
{
constexpr const char* kIsDay = "GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]'";

/** Per statement, the earliest and latest value day of its entries booked with their facts that
    gave no booking day, as rows (s, lo, hi). An entry's key holds its side, amount, day, booking
    day, statement's day and value day first, each ended by the separator; the side is one letter. */
juce::String valueDaysAlone()
{
    const juce::String sep ("char(31)");
    return "SELECT s,min(d) AS lo,max(d) AS hi FROM (SELECT s,substr(e,1,10) AS d,c,e FROM (SELECT s,c,substr(r,instr(r," + sep + ")+1) AS e FROM "
           "(SELECT s,c,substr(c,2) AS r FROM (SELECT s,substr(b,instr(b," + sep + ")+1) AS c FROM (SELECT s,substr(a,instr(a," + sep
           + ")+1) AS b FROM (SELECT `bizpisek` AS s,substr(`bankref`,5) AS a FROM `transakcija` WHERE substr(`bankref`,1,2)='E'||" + sep
           + ")))))) WHERE substr(c,1,1)=" + sep + " AND substr(e,1,10) " + kIsDay + " AND substr(e,11,1)=" + sep + " GROUP BY s";
}
} // namespace

void SchemaSteps::update_from_49_to_50 (UpgradeRun& run)
{
    SchemaStep step (run, "update_from_49_to_50", 49, 50);

    // The local days a statement covers, the last of its facts ("first last"), now reach the value
    // days of its entries that give no booking day: another statement that holds such an entry
    // booked it on a day around it, and is compared with this one only where their days meet.
    // A statement stored before kept its own days alone; those that keep no such days (of no
    // day, or stored by a version that kept none) stay as they are. The triggers keep the first
    // and last day its row names from the facts written here.
    const juce::String bankref ("`bizpisek`.`bankref`");
    const auto from = "substr(" + bankref + ",-21,10)", to = "substr(" + bankref + ",-10)";
    step.exec ("UPDATE `bizpisek` SET `bankref`=substr(" + bankref + ",1,length(" + bankref + ")-21)||min(" + from + ",v.lo)||' '||max(" + to
               + ",v.hi) FROM (" + valueDaysAlone() + ") AS v WHERE `bizpisek`.`id`=v.s AND substr(" + bankref + ",1,2)='S'||char(31) AND length("
               + bankref + ")-length(replace(" + bankref + ",char(31),''))=9 AND substr(" + bankref + ",-22,1)=char(31) AND substr(" + bankref
               + ",-11,1)=' ' AND " + from + " " + kIsDay + " AND " + to + " " + kIsDay + " AND (v.lo<" + from + " OR v.hi>" + to + ")");

    step.finish();
}
} // namespace vindoro
