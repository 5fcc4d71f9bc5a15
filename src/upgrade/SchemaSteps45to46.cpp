// Schema step 45 to 46 of SchemaSteps. Each block says why it is there.
#include "upgrade/SchemaSteps.h"

#include "upgrade/SchemaStep.h"

namespace vindoro
{
void SchemaSteps::update_from_45_to_46 (UpgradeRun& run)
{
    SchemaStep step (run, "update_from_45_to_46", 45, 46);

    // One workstation sends a waiting invoice at a time: the journal row of the message under way
    // says until when (seconds since 1970, UTC) its workstation holds the invoice. A workstation
    // killed mid-send leaves a claim that ends by itself; a row without one holds nothing.
    step.exec ("ALTER TABLE `fumessage` ADD COLUMN `sending_until` integer DEFAULT NULL");

    // The bank entries that pay a document are read by their link inside the write lock of every
    // road that takes a payment back (the payment dialog, the quick payment table): without an
    // index each such check read every entry.
    step.exec ("CREATE INDEX IF NOT EXISTS `transakcija_racun` ON `transakcija` (`racun`)");

    step.finish();
}
} // namespace vindoro
