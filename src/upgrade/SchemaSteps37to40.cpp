// The schema steps from version 37 to 40.
#include "upgrade/SchemaStep.h"
#include "upgrade/SchemaSteps.h"

namespace vindoro
{
void SchemaSteps::update_from_37_to_38 (UpgradeRun& run)
{
    SchemaStep step (run, "update_from_37_to_38", 37, 38);
    step.finish();
}

void SchemaSteps::update_from_38_to_39 (UpgradeRun& run)
{
    SchemaStep step (run, "update_from_38_to_39", 38, 39);
    step.finish();
}

void SchemaSteps::update_from_39_to_40 (UpgradeRun& run)
{
    SchemaStep step (run, "update_from_39_to_40", 39, 40);
    // A correction begun is stored with its document (the token of the window that began it), so
    // that a program stopped in the middle leaves a document that can be finished or abandoned;
    // a counter document names the document it cancels, so that nothing is cancelled twice.
    step.exec ("ALTER TABLE racun ADD COLUMN `popravek` integer NOT NULL DEFAULT '0'");
    step.exec ("ALTER TABLE racun ADD COLUMN `izvorni` integer DEFAULT NULL");
    step.finish();
}
} // namespace vindoro
