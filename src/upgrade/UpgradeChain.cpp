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
/** Where a run starts: the schema version or maintenance level as the file holds it under the
    run's lock (`journal`, taken here), or as start-up read it when the file cannot say. An outcome
    when the run ends before its first step: stopped before or while it waited for another
    workstation's lock, or the file found already where the run leads. */
struct Start
{
    int found = 0;
    std::optional<UpgradeChain::Outcome> endsAt;
};

/** Opens a run of the schema (`row` "dbversion") or of the maintenance ("dbmanteinance"): says
    what it prepares while the person may still stop it, then takes the lock and reads `row`. */
Start openRun (std::optional<UpgradeJournal>& journal, UpgradeRun& run, const char* row, int believed, int target,
               const char* preparingText)
{
    Start start { believed, std::nullopt };
    run.setProgress (-1.0);
    run.setStatus (TRANS (preparingText) + juce::String (believed) + TRANS (" to version ") + juce::String (target));
    run.wait (2000);
    run.setProgress (0.0);
    if (run.shouldStop())
    {
        start.endsAt = UpgradeChain::Outcome::cancelled;
        return start;
    }

    // The lock first, then the value: another workstation started at the same moment may have
    // brought the file on while this one waited, and a step run twice breaks it.
    journal.emplace (run);
    if (journal->wasStopped())
    {
        start.endsAt = UpgradeChain::Outcome::cancelled;
        return start;
    }
    if (const auto stored = journal->storedValue (row))
        start.found = *stored;
    if (start.found == believed)
        return start;
    vlog ("UpgradeChain", juce::String (row) + " is " + juce::String (start.found) + " under the run's lock, not "
                              + juce::String (believed) + " as read before it: another workstation has written it meanwhile");
    if (start.found >= target)
        start.endsAt = UpgradeChain::Outcome::doneElsewhere;
    else
        run.setStatus (TRANS (preparingText) + juce::String (start.found) + TRANS (" to version ") + juce::String (target));
    return start;
}

/** Ends a run whose steps all went: they are committed together, or the run is stopped. */
void closeRun (std::optional<UpgradeJournal>& journal, UpgradeRun& run, const char* finishingText, UpgradeChain::Result& result)
{
    run.setProgress (-1.0);
    run.setStatus (TRANS (finishingText));
    if (! journal->commit())
    {
        result.outcome = UpgradeChain::Outcome::stopped;
        result.reason = run.getAbortReason();
    }
    journal.reset();
    run.wait (1000);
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
    std::optional<UpgradeJournal> journal;
    const auto start = openRun (journal, run, "dbversion", startVersion, kSchemaVersion, "Preparing for Database update from version ");
    if (start.endsAt)
    {
        result.outcome = *start.endsAt;
        return result;
    }
    const int found = start.found;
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

    closeRun (journal, run, "Finishing database update", result);
    return result;
}

UpgradeChain::Result UpgradeChain::runMaintenance (int startLevel, UpgradeRun& run)
{
    Result result;
    std::optional<UpgradeJournal> journal;
    const auto start = openRun (journal, run, "dbmanteinance", startLevel, kMaintenanceLevel,
                                "Preparing for Database manteinance from version ");
    if (start.endsAt)
    {
        result.outcome = *start.endsAt;
        return result;
    }
    const int found = start.found;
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

    closeRun (journal, run, "Finishing database manteinance", result);
    return result;
}
} // namespace vindoro
