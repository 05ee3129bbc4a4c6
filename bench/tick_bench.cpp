#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <vector>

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

// The motion step's memory traffic and arithmetic over plain arrays, without world or
// query: per entity a position and a velocity read, a position and a change tick written.
void BM_motion_plain_arrays(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    std::vector<vedaduzuvo::Position> positions(count, vedaduzuvo::Position{0, 0, 0});
    const std::vector<vedaduzuvo::Velocity> velocities(count, vedaduzuvo::Velocity{1, 0, 0});
    std::vector<std::uint32_t> changed(count, 0);
    std::uint32_t change_tick = 0;
    for (auto _ : state) {
        ++change_tick;
        for (std::size_t row = 0; row < count; ++row) {
            changed[row] = change_tick;
            vedaduzuvo::Position& position = positions[row];
            const vedaduzuvo::Velocity& velocity = velocities[row];
            position.x = velocity.x * ecs_logic::MOTION_STEP + position.x;
            position.y = velocity.y * ecs_logic::MOTION_STEP + position.y;
            position.z = velocity.z * ecs_logic::MOTION_STEP + position.z;
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_motion_plain_arrays)->Arg(1)->Arg(1000)->Arg(1000000);

[[maybe_unused]] const bool declared = [] {
    kesp_bench::compare("BM_tick", "BM_bare_clock_gettime");
    kesp_bench::compare("BM_motion/1", "BM_motion_plain_arrays/1");
    kesp_bench::compare("BM_motion/1000", "BM_motion_plain_arrays/1000");
    kesp_bench::compare("BM_motion/1000000", "BM_motion_plain_arrays/1000000");
    kesp_bench::compare("BM_motion/1000", "BM_motion/1");
    kesp_bench::compare("BM_motion/1000000", "BM_motion/1000");
    return true;
}();

}  // namespace
