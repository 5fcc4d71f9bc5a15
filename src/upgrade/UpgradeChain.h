#pragma once
// Walks the schema steps from a stored version to 50 and the maintenance steps from a stored
// level to 3, with no window of its own: progress, status, waits and the stop request come
// through the run's hooks. The progress windows of start-up are thin layers over it.
#include "upgrade/UpgradeRun.h"

#include <vector>

namespace vindoro
{
class UpgradeChain
{
public:
    static constexpr int kSchemaVersion = 50;
    static constexpr int kMaintenanceLevel = 4;

    enum class Outcome
    {
        completed,   // every step of the path ran
        cancelled,   // the user stopped the run
        refused,     // no path leads from the stored version to 50
        stopped,     // a step could not finish safely and stopped the run
        doneElsewhere // under the run's lock the file was found where the run leads: another
                      // workstation's run has brought it there, and this one ran nothing
    };

    struct Plan
    {
        std::vector<int> steps;   // the versions the steps start from, in order
        bool refuse = false;      // after the steps, the version still cannot reach 48
    };

    struct Result
    {
        Outcome outcome = Outcome::completed;
        int stepsRun = 0;
        int failedStatements = 0;
        juce::String reason;      // why a step stopped the run
    };

    /** The steps from a stored schema version, and whether the run ends in a refusal. */
    static Plan planSchema (int startVersion);
    /** The maintenance levels whose steps run from a stored level. */
    static std::vector<int> planMaintenance (int startLevel);

    /** The run takes the write lock first and plans from the version the file holds then:
        `startVersion` (what start-up read before it) only names the run until it has the lock. */
    static Result runSchema (int startVersion, UpgradeRun& run);
    /** As runSchema, with the maintenance level. */
    static Result runMaintenance (int startLevel, UpgradeRun& run);
};
} // namespace vindoro
