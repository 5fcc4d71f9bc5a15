// Benchmarks measure ratios against a baseline run in the same process, never absolute times.
// A benchmark that errors, or whose figures show it measured nothing (a count of rows, tiles or
// vessels, a time or a ratio that is zero or not a number), fails the pass: its ratio would
// otherwise be read as a result. Each run of a benchmark is judged by its own figures; the rows
// that sum up repeated runs (--benchmark_repetitions) are shown as they come, as the spread of a
// count that is the same in every run is rightly zero.
#include "app/SubsystemRegistration.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <cmath>
#include <iostream>
#include <memory>

namespace
{
/** Shows every run through the reporter the command line chose and keeps what went wrong. */
class CheckingReporter : public benchmark::BenchmarkReporter
{
public:
    explicit CheckingReporter (benchmark::BenchmarkReporter& shownBy) : display (shownBy) {}

    bool ReportContext (const Context& context) override { return display.ReportContext (context); }

    void ReportRuns (const std::vector<Run>& runs) override
    {
        display.ReportRuns (runs);
        for (const auto& run : runs)
        {
            if (run.error_occurred)
                failures.push_back (run.benchmark_name() + ": " + run.error_message);
            else if (run.run_type != Run::RT_Iteration)
                continue;
            else if (run.iterations == 0)
                failures.push_back (run.benchmark_name() + ": no iteration ran");
            else
                for (const auto& [name, counter] : run.counters)
                    if (! std::isfinite (counter.value) || counter.value <= 0)
                        failures.push_back (run.benchmark_name() + ": measured nothing (" + name + " = "
                                            + std::to_string (counter.value) + ")");
        }
    }

    void Finalize() override { display.Finalize(); }

    std::vector<std::string> failures;

private:
    benchmark::BenchmarkReporter& display;
};
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    registerSubsystems();
    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;
    // The library hands the reporter of --benchmark_format over to the caller.
    std::unique_ptr<benchmark::BenchmarkReporter> display (benchmark::CreateDefaultDisplayReporter());
    CheckingReporter reporter (*display);
    const auto ran = benchmark::RunSpecifiedBenchmarks (&reporter);
    benchmark::Shutdown();
    for (const auto& failure : reporter.failures)
        std::cerr << "FAILED " << failure << '\n';
    if (ran == 0)
        std::cerr << "FAILED no benchmark ran\n";
    return reporter.failures.empty() && ran > 0 ? 0 : 1;
}
