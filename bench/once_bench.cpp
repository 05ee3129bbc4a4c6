// ecs_logic::ecs() after the first start is the once-guard's done path: one
// acquire load, no call, lock or allocation.

#include <benchmark/benchmark.h>

#include "allocation_counter.h"
#include "ratio_reporter.h"
#include "runtime/once.h"

namespace {

void BM_once_guard_when_done(benchmark::State& state) {
    runtime::once_guard guard;
    int runs = 0;
    guard.call([&] { ++runs; });
    const test_support::allocation_counter counter;
    for (auto _ : state) {
        guard.call([&] { ++runs; });
        benchmark::DoNotOptimize(runs);
    }
    state.counters["allocs/call"] = benchmark::Counter(
        static_cast<double>(counter.on_this_thread()), benchmark::Counter::kAvgIterations);
    if (runs != 1) {
        state.SkipWithError("the body ran again");
    }
}
BENCHMARK(BM_once_guard_when_done);

[[maybe_unused]] const bool declared = [] {
    kesp_bench::compare("BM_once_guard_when_done", "BM_bare_acquire_load");
    return true;
}();

}  // namespace
