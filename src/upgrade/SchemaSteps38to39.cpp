// The schema step from version 38 to 39: a bank transaction keeps the key its statement gave it.
#include "upgrade/SchemaSteps.h"

#include "upgrade/SchemaStep.h"

namespace vindoro
{
// The key by which a statement imported again knows each of its transactions: what the bank gave
// for it (its references, else its values as the file wrote them). The transaction editor rewrites
// the other columns, so they cannot tell a booked payment from a new one. Rows booked before keep
// none and are still known by their values.
void SchemaSteps::update_from_38_to_39 (UpgradeRun& run)
{
    SchemaStep step (run, "update_from_38_to_39", 38, 39);
    step.exec ("ALTER TABLE `transakcija` ADD COLUMN `bankref` text DEFAULT NULL");
    step.finish();
}
} // namespace vindoro
