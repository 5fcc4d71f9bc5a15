// Schema step 47 to 48 of SchemaSteps. Each block says why it is there.
#include "upgrade/SchemaSteps.h"

#include "upgrade/SchemaStep.h"

namespace vindoro
{
void SchemaSteps::update_from_47_to_48 (UpgradeRun& run)
{
    SchemaStep step (run, "update_from_47_to_48", 47, 48);

    // Whoever waits for an invoice another workstation is sending is told which one: the journal
    // row of the message under way keeps the name of the computer that sends it. A row journaled
    // before has none, and its wait says so.
    step.exec ("ALTER TABLE `fumessage` ADD COLUMN `sending_host` text DEFAULT NULL");

    step.finish();
}
} // namespace vindoro
