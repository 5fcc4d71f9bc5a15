// Schema step 44 to 45 of SchemaSteps: an invoice's fiscal message is kept with its journal row.
#include "upgrade/SchemaSteps.h"

#include "upgrade/SchemaStep.h"

namespace vindoro
{
void SchemaSteps::update_from_44_to_45 (UpgradeRun& run)
{
    SchemaStep step (run, "update_from_44_to_45", 44, 45);
    // A waiting invoice is sent again from whichever workstation shares the database, as the
    // message it was first sent with: the request as built goes with its journal row. Rows
    // journaled before keep none and are sent again from their workstation's file.
    step.exec ("ALTER TABLE `fumessage` ADD COLUMN `request` text DEFAULT NULL");
    step.finish();
}
} // namespace vindoro
