#include "upgrade/UpgradeChain.h"

#include "upgrade/MaintenanceSteps.h"
#include "upgrade/SchemaSteps.h"
#include "upgrade/UpgradeJournal.h"
#include "core/Log.h"

#include <optional>

namespace vindoro
{
namespace
{
/** The schema version or maintenance level the run plans from: what the file holds under the
    run's lock, or what start-up read when the file cannot say. */
int heldValue (UpgradeJournal& journal, const char* row, int believed)
{
    const auto stored = journal.storedValue (row);
    if (! stored)
        return believed;
    if (*stored != believed)
        vlog ("UpgradeChain", juce::String (row) + " is " + juce::String (*stored) + " under the run's lock, not " + juce::String (believed)
              + " as read before it: another workstation has written it meanwhile");
    return *stored;
}
} // namespace

UpgradeChain::Plan UpgradeChain::planSchema (int startVersion)
{
    Plan plan;
    // Versions below 2 (0, negatives, 1) and 6 have no step; 2 to 5 only reach 6.
    if (startVersion <= 1 || startVersion == 6)
    {
        plan.refuse = true;
        return plan;
    }
    if (startVersion <= 5)
    {
        for (int v = startVersion; v <= 5; ++v)
            plan.steps.push_back (v);
        plan.refuse = true;
        return plan;
    }
    for (int v = startVersion; v < kSchemaVersion; ++v)
        plan.steps.push_back (v);
    return plan;
}

std::vector<int> UpgradeChain::planMaintenance (int startLevel)
{
    std::vector<int> levels;
    if (startLevel >= 0)
        for (int level = startLevel; level < kMaintenanceLevel; ++level)
            levels.push_back (level);
    return levels;
}

UpgradeChain::Result UpgradeChain::runSchema (int startVersion, UpgradeRun& run)
{
    Result result;
    run.setProgress (-1.0);
    run.setStatus (TRANS ("Preparing for Database update from version ") + juce::String (startVersion)
                   + TRANS (" to version ") + juce::String (kSchemaVersion));
    run.wait (2000);
    run.setProgress (0.0);
    if (run.shouldStop())
    {
        result.outcome = Outcome::cancelled;
        return result;
    }

    // The lock first, then the version: another workstation started at the same moment may have
    // brought the file on while this one waited, and a step run twice breaks it.
    std::optional<UpgradeJournal> journal (std::in_place, run);
    if (journal->wasStopped())
    {
        result.outcome = Outcome::cancelled;
        return result;
    }
    const int found = heldValue (*journal, "dbversion", startVersion);
    if (found != startVersion)
    {
        if (found >= kSchemaVersion)
        {
            result.outcome = Outcome::doneElsewhere;
            return result;
        }
        run.setStatus (TRANS ("Preparing for Database update from version ") + juce::String (found)
                       + TRANS (" to version ") + juce::String (kSchemaVersion));
    }
    const int span = kSchemaVersion - found;
    const Plan plan = planSchema (found);
    for (int from : plan.steps)
    {
        SchemaSteps::stepFrom (from) (run);
        ++result.stepsRun;
        result.failedStatements = run.getFailedStatements();
        if (run.isAborted())
        {
            result.outcome = Outcome::stopped;
            result.reason = run.getAbortReason();
            return result;
        }
        if (run.shouldStop())
        {
            result.outcome = Outcome::cancelled;
            return result;
        }
        if (span > 0)
            run.setProgress (result.stepsRun / (double) span);
    }
    if (plan.refuse)
    {
        result.outcome = Outcome::refused;
        return result;
    }

    run.setProgress (-1.0);
    run.setStatus (TRANS ("Finishing database update"));
    if (! journal->commit())
    {
        result.outcome = Outcome::stopped;
        result.reason = run.getAbortReason();
    }
    journal.reset();
    run.wait (1000);
    return result;
}

UpgradeChain::Result UpgradeChain::runMaintenance (int startLevel, UpgradeRun& run)
{
    Result result;
    run.setProgress (-1.0);
    run.setStatus (TRANS ("Preparing for Database manteinance from version ") + juce::String (startLevel)
                   + TRANS (" to version ") + juce::String (kMaintenanceLevel));
    run.wait (2000);
    run.setProgress (0.0);
    if (run.shouldStop())
    {
        result.outcome = Outcome::cancelled;
        return result;
    }

    // As the schema run: the level is read under the run's lock.
    std::optional<UpgradeJournal> journal (std::in_place, run);
    if (journal->wasStopped())
    {
        result.outcome = Outcome::cancelled;
        return result;
    }
    const int found = heldValue (*journal, "dbmanteinance", startLevel);
    if (found != startLevel)
    {
        if (found >= kMaintenanceLevel)
        {
            result.outcome = Outcome::doneElsewhere;
            return result;
        }
        run.setStatus (TRANS ("Preparing for Database manteinance from version ") + juce::String (found)
                       + TRANS (" to version ") + juce::String (kMaintenanceLevel));
    }
    const int denominator = (kMaintenanceLevel - found) * 100;
    const auto levels = planMaintenance (found);
    for (int level : levels)
    {
        if (level == 0)
        {
            // A stop inside the first step ends the run: the later levels must not be written
            // over data the first step did not clean.
            const bool finished = MaintenanceSteps::manteinance_from_0_to_1 (run, denominator);
            ++result.stepsRun;
            if (! finished)
            {
                result.failedStatements = run.getFailedStatements();
                result.outcome = Outcome::cancelled;
                return result;
            }
        }
        else if (level == 1)
        {
            MaintenanceSteps::manteinance_from_1_to_2 (run);
            ++result.stepsRun;
        }
        else if (level == 2)
        {
            MaintenanceSteps::manteinance_from_2_to_3 (run);
            ++result.stepsRun;
        }
        else
        {
            MaintenanceSteps::manteinance_from_3_to_4 (run);
            ++result.stepsRun;
        }
        // A step that was undone leaves its level unwritten: the later levels must not follow.
        if (run.isAborted())
        {
            result.failedStatements = run.getFailedStatements();
            result.outcome = Outcome::stopped;
            result.reason = run.getAbortReason();
            return result;
        }
    }
    result.failedStatements = run.getFailedStatements();

    run.setProgress (-1.0);
    run.setStatus (TRANS ("Finishing database manteinance"));
    if (! journal->commit())
    {
        result.outcome = Outcome::stopped;
        result.reason = run.getAbortReason();
    }
    journal.reset();
    run.wait (1000);
    return result;
}
} // namespace vindoro
