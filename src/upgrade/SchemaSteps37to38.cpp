// The schema step from version 37 to 38: issued invoices are unique by their number label.
#include "upgrade/SchemaSteps.h"

#include "db/SQLtoXml.h"
#include "invoices/RacunNumbering.h"
#include "upgrade/SchemaStep.h"

namespace vindoro
{
void SchemaSteps::update_from_37_to_38 (UpgradeRun& run)
{
    SchemaStep step (run, "update_from_37_to_38", 37, 38);
    // Before this version an edited premise began its numbers again, so a database may hold two
    // invoices of one label: they stay as they are, each group logged, and the database goes on
    // without the index (numbering now follows the label) until the start-up check can make it.
    if (! ensureRacunLabelIndex (step.db()))
        step.log ("issued invoices share a number label: the index racun_oznaka is not made");
    step.finish();
}
} // namespace vindoro
