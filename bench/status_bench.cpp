// The typed status entries against what they cannot avoid doing: one acquire
// load, and one wall-clock read.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <ctime>

#include "ecs_logic/heartbeat.h"
#include "lib/script_api.h"
#include "lib/service_instance.h"
#include "ratio_reporter.h"

namespace {

vedaduzuvo::service_instance idle_instance() {
    return vedaduzuvo::service_instance{0, 0, vedaduzuvo::KespECSService({nullptr, 1})};
}

void BM_bare_acquire_load(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(ecs_logic::ecs_tick.load(std::memory_order_acquire));
    }
}
BENCHMARK(BM_bare_acquire_load);

void BM_get_ecs_tick_typed(benchmark::State& state) {
    vedaduzuvo::service_instance instance = idle_instance();
    std::int64_t result = 0;
    for (auto _ : state) {
        vedaduzuvo::get_ecs_tick_ptrcall(nullptr, &instance, nullptr, &result);
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(BM_get_ecs_tick_typed);

void BM_bare_clock_gettime(benchmark::State& state) {
    timespec now{};
    for (auto _ : state) {
        clock_gettime(CLOCK_REALTIME, &now);
        benchmark::DoNotOptimize(now);
    }
}
BENCHMARK(BM_bare_clock_gettime);

void BM_is_ecs_alive_typed(benchmark::State& state) {
    vedaduzuvo::service_instance instance = idle_instance();
    ecs_logic::ecs_last_beat_ms.store(1, std::memory_order_release);
    GDExtensionBool result = 0;
    for (auto _ : state) {
        vedaduzuvo::is_ecs_alive_ptrcall(nullptr, &instance, nullptr, &result);
        benchmark::DoNotOptimize(result);
    }
    ecs_logic::ecs_last_beat_ms.store(0, std::memory_order_release);
}
BENCHMARK(BM_is_ecs_alive_typed);

[[maybe_unused]] const bool declared = [] {
    kesp_bench::compare("BM_get_ecs_tick_typed", "BM_bare_acquire_load");
    kesp_bench::compare("BM_is_ecs_alive_typed", "BM_bare_clock_gettime");
    return true;
}();

}  // namespace
