// The schema step from version 39 to 40: a document keeps the correction begun on it.
#include "upgrade/SchemaStep.h"
#include "upgrade/SchemaSteps.h"

namespace vindoro
{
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
