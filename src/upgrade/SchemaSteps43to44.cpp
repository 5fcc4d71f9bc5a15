// Schema step 43 to 44 of SchemaSteps: a bank statement keeps what tells it apart on every export
// of it, and the bank's keys of the transactions are indexed.
#include "upgrade/SchemaSteps.h"

#include "upgrade/SchemaStep.h"

namespace vindoro
{
void SchemaSteps::update_from_43_to_44 (UpgradeRun& run)
{
    SchemaStep step (run, "update_from_43_to_44", 43, 44);
    // A statement exported again may come under another label, or with its balances' moment on
    // another clock (and so on another day): its numbers, period and balances stay. Rows booked
    // before keep none and are known by their label, day and entries.
    step.exec ("ALTER TABLE `bizpisek` ADD COLUMN `bankref` text DEFAULT NULL");
    // The import looks up the keys of a file's entries among every statement of the account while
    // it holds the write lock. A cut-off run repeats the step, so the index may already be there.
    step.exec ("CREATE INDEX IF NOT EXISTS `transakcija_bankref` ON `transakcija` (`bankref`)");
    step.finish();
}
} // namespace vindoro
