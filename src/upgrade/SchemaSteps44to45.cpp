// Schema step 44 to 45 of SchemaSteps: a document's payment reference is kept beside it in the
// form references are compared in, and that form is indexed, so a bank entry finds its document
// without reading every document; an invoice's fiscal message is kept with its journal row.
#include "upgrade/SchemaSteps.h"

#include "db/DbConnection.h"
#include "partners/PaymentReferences.h"
#include "upgrade/SchemaStep.h"

namespace vindoro
{
namespace
{
/** The database itself keeps the compared form of a stored reference, whichever road writes it
    (a save, issuing, an import, a browser's generic save, a tool beside the program). */
juce::String keepingTrigger (const char* name, const char* event)
{
    juce::String sql ("CREATE TRIGGER IF NOT EXISTS `");
    sql << name << "` AFTER " << event << " ON `racun` BEGIN";
    for (const auto& expression : sqlNormalisingSteps ("NEW.`sklic`", "`sklicnorm`"))
        sql << " UPDATE `racun` SET `sklicnorm`=" << expression << " WHERE `id`=NEW.`id`;";
    return sql + " END";
}
} // namespace

void SchemaSteps::update_from_44_to_45 (UpgradeRun& run)
{
    SchemaStep step (run, "update_from_44_to_45", 44, 45);
    step.exec ("ALTER TABLE `racun` ADD COLUMN `sklicnorm` text DEFAULT NULL");
    // Each stored reference's compared form, worked out by the look-ups' own function (the form
    // the triggers below write too), in one statement over the documents: a statement a document
    // cost twice that, and thirty nested REPLACE calls many times that. A document without a
    // reference keeps none. Without every form the bank's entries would miss their documents, so
    // the step stops rather than go on without them.
    if (! step.stopped())
    {
        const DbConnection::TextFunction form (kReferenceForm, normaliseReference);
        if (! form.isAdded())
        {
            step.log ("ERROR: the references' compared form could not be worked out");
            step.getRun().abort ("References: the compared form's function was not taken");
        }
        else if (! step.exec ("UPDATE `racun` SET `sklicnorm`=" + juce::String (kReferenceForm) + "(`sklic`) WHERE `sklic` IS NOT NULL")
                 && ! step.stopped())
        {
            step.getRun().abort ("References: " + step.db().lastError);
        }
    }
    // A cut-off run repeats the step, so the index and the triggers may already be there.
    step.exec ("CREATE INDEX IF NOT EXISTS `racun_sklicnorm` ON `racun` (`sklicnorm`)");
    step.exec (keepingTrigger ("racun_sklicnorm_insert", "INSERT"));
    step.exec (keepingTrigger ("racun_sklicnorm_update", "UPDATE OF `sklic`"));
    // A waiting invoice is sent again from whichever workstation shares the database, as the
    // message it was first sent with: the request as built goes with its journal row. Rows
    // journaled before keep none and are sent again from their workstation's file.
    step.exec ("ALTER TABLE `fumessage` ADD COLUMN `request` text DEFAULT NULL");
    step.finish();
}
} // namespace vindoro
