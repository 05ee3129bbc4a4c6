#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>

#include "allocation_counter.h"
#include "ecs_logic/worker.h"
#include "lib/components.h"
#include "ratio_reporter.h"
#include "runtime/system.h"

namespace {

ssize_t discard(int /*fd*/, const void* /*bytes*/, size_t count) {
    return static_cast<ssize_t>(count);
}

// Real clock, output to a null sink; reports allocations per tick beside the time.
void BM_tick(benchmark::State& state) {
    runtime::os.write = discard;
    ecs_logic::worker_state worker;
    ecs_logic::tick(worker);
    const test_support::allocation_counter counter;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ecs_logic::tick(worker));
    }
    state.counters["allocs/tick"] = benchmark::Counter(
        static_cast<double>(counter.on_this_thread()), benchmark::Counter::kAvgIterations);
    runtime::os = runtime::posix_calls;
}
BENCHMARK(BM_tick);

// The query update and the walk over N entities in one table, without clock or
// output: the cost per entity must stay flat as N grows.
void BM_motion(benchmark::State& state) {
    ecs_logic::worker_state worker;
    for (std::int64_t extra = 1; extra < state.range(0); ++extra) {
        (void)worker.world.spawn(vedaduzuvo::Position{0, 0, 0}, vedaduzuvo::Velocity{1, 0, 0});
    }
    ecs_logic::update_motion_query(worker.motion_query, worker.world);
    for (auto _ : state) {
        ecs_logic::update_motion_query(worker.motion_query, worker.world);
        ecs_logic::move_entities(worker.motion_query, worker.world);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_motion)->Arg(1)->Arg(1000)->Arg(1000000)->Complexity(benchmark::oN);

[[maybe_unused]] const bool declared = [] {
    kesp_bench::compare("BM_tick", "BM_bare_clock_gettime");
    kesp_bench::compare("BM_motion/1000", "BM_motion/1");
    kesp_bench::compare("BM_motion/1000000", "BM_motion/1000");
    return true;
}();

}  // namespace
