#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstddef>

#include "allocation_counter.h"
#include "ecs_logic/worker.h"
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

// The query update and the walk over the one entity, without clock or output.
void BM_motion(benchmark::State& state) {
    ecs_logic::worker_state worker;
    for (auto _ : state) {
        ecs_logic::update_motion_query(worker.motion_query, worker.world);
        ecs_logic::move_entities(worker.motion_query, worker.world);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_motion);

}  // namespace
