// Schema step 45 to 46 of SchemaSteps. Each block says why it is there; other changes of this
// version come as blocks of their own.
#include "upgrade/SchemaSteps.h"

#include "upgrade/SchemaStep.h"

namespace vindoro
{
void SchemaSteps::update_from_45_to_46 (UpgradeRun& run)
{
    SchemaStep step (run, "update_from_45_to_46", 45, 46);

    // The bank entries that pay a document are read by their link inside the write lock of every
    // road that takes a payment back (the payment dialog, the quick payment table): without an
    // index each such check read every entry. A cut-off run repeats the step, so the index may
    // already be there.
    step.exec ("CREATE INDEX IF NOT EXISTS `transakcija_racun` ON `transakcija` (`racun`)");

    step.finish();
}
} // namespace vindoro
