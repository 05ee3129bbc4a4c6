/*
 * Collects one real time per benchmark name while results arrive, then prints a table of ratios
 * after the usual console output. Pairs given to compare wait in a shared list that is read in
 * Finalize, so they can be declared before either benchmark has run.
 */
#include "ratio_reporter.h"

#include <cstdio>

namespace kesp_bench {
namespace {

// Built on first use, since compare runs in static initializers of other source files, possibly
// before a namespace-scope vector here would exist.
std::vector<std::pair<std::string, std::string>>& comparisons() {
    static std::vector<std::pair<std::string, std::string>> pairs;
    return pairs;
}

}  // namespace

void compare(std::string name, std::string baseline) {
    comparisons().emplace_back(std::move(name), std::move(baseline));
}

void ratio_reporter::ReportRuns(const std::vector<Run>& runs) {
    for (const Run& run : runs) {
        if (run.error_occurred) {
            continue;
        }
        // With --benchmark_repetitions the median stands for the benchmark: one slow
        // repetition on a busy machine does not make the ratio.
        if (run.run_type == Run::RT_Iteration && median_seen_.count(run.run_name.str()) == 0) {
            nanoseconds_[run.run_name.str()] = run.GetAdjustedRealTime();
        } else if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
            median_seen_.insert(run.run_name.str());
            nanoseconds_[run.run_name.str()] = run.GetAdjustedRealTime();
        }
    }
    ConsoleReporter::ReportRuns(runs);
}

void ratio_reporter::Finalize() {
    ConsoleReporter::Finalize();
    std::printf("\n%-58s %-34s %8s\n", "benchmark", "baseline", "ratio");
    for (const auto& [name, baseline] : comparisons()) {
        const auto measured = nanoseconds_.find(name);
        const auto base = nanoseconds_.find(baseline);
        // A benchmark that was filtered out or failed has no time, so its pairs are left out.
        if (measured == nanoseconds_.end() || base == nanoseconds_.end() || base->second <= 0) {
            continue;
        }
        std::printf("%-58s %-34s %7.2fx\n", name.c_str(), baseline.c_str(),
                    measured->second / base->second);
    }
}

}  // namespace kesp_bench
