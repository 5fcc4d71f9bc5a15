// Schema step 46 to 47 of SchemaSteps. Each block says why it is there.
#include "upgrade/SchemaSteps.h"

#include "upgrade/SchemaStep.h"

namespace vindoro
{
void SchemaSteps::update_from_46_to_47 (UpgradeRun& run)
{
    SchemaStep step (run, "update_from_46_to_47", 46, 47);

    // How long a claim on an invoice lasts is its claimant's: the journal row of the message under
    // way keeps how long its workstation's exchange may take (milliseconds, its own limit), which
    // every other workstation waits out before it takes the claim as abandoned. A row journaled
    // before has none, and is waited out as long as any exchange may take.
    step.exec ("ALTER TABLE `fumessage` ADD COLUMN `sending_ms` integer DEFAULT NULL");

    step.finish();
}
} // namespace vindoro
