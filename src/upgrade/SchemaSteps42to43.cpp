// Schema step 42 to 43 of SchemaSteps: the wine journal finds a wine's entries through indexes of
// the rows that name the wine.
#include "upgrade/SchemaSteps.h"

#include "upgrade/SchemaStep.h"

namespace vindoro
{
void SchemaSteps::update_from_42_to_43 (UpgradeRun& run)
{
    SchemaStep step (run, "update_from_42_to_43", 42, 43);
    // The entry ids ride in the index, so the journal of a vessel's wines reads no movement row.
    // A cut-off run repeats the step, so every index may already be there.
    for (const char* table : { "pretok", "trgatev", "kalo", "starovino", "vinopravilo" })
        step.exec (juce::String ("CREATE INDEX IF NOT EXISTS `") + table + "_vino` ON `" + table + "` (`vino`,`glavna`)");
    step.finish();
}
} // namespace vindoro
