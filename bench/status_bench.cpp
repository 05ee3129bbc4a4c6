// The typed status entries against what they cannot avoid doing: one acquire
// load, and one wall-clock read; and the Variant entry against the typed one.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <ctime>

#include "ecs_logic/heartbeat.h"
#include "lib/entry.h"
#include "lib/script_api.h"
#include "lib/service_instance.h"
#include "ratio_reporter.h"
#include "standin.h"

namespace {

// One stand-in engine with the library loaded, for the whole run: the entries refuse
// to run before the library knows the engine's main thread. Never torn down, since
// the process ends right after the benchmarks.
struct loaded_engine {
    standin::Engine* engine;
    standin::Object* service;
};

const loaded_engine& engine_with_service() {
    static const loaded_engine loaded = [] {
        auto* engine = new standin::Engine();
        if (!engine->load_entry(&kesp_library_init)) {
            std::abort();
        }
        engine->initialize();
        return loaded_engine{engine, engine->instantiate("KespECSService")};
    }();
    return loaded;
}

vedaduzuvo::service_instance idle_instance() {
    return vedaduzuvo::service_instance{0, 0, vedaduzuvo::KespECSService({nullptr, 1})};
}

void BM_bare_acquire_load(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(ecs_logic::ecs_tick.load(std::memory_order_acquire));
    }
}
BENCHMARK(BM_bare_acquire_load);

// What the engine's typed call of get_ecs_tick cannot avoid: a call through a pointer to a
// function of the typed-entry shape that does one acquire load and writes the result.
[[gnu::noinline]] void load_tick_ptrcall(void* /*method_userdata*/,
                                         GDExtensionClassInstancePtr /*instance*/,
                                         const GDExtensionConstTypePtr* /*args*/,
                                         GDExtensionTypePtr result) {
    *static_cast<std::int64_t*>(result) =
        static_cast<std::int64_t>(ecs_logic::ecs_tick.load(std::memory_order_acquire));
}

// The engine reaches a typed entry through the pointer it was registered with.
void run_typed(benchmark::State& state, GDExtensionClassMethodPtrCall entry, void* result) {
    vedaduzuvo::service_instance instance = idle_instance();
    const GDExtensionClassMethodPtrCall volatile registered = entry;
    for (auto _ : state) {
        registered(nullptr, &instance, nullptr, result);
        benchmark::ClobberMemory();
    }
}

void BM_indirect_acquire_load(benchmark::State& state) {
    std::int64_t result = 0;
    run_typed(state, load_tick_ptrcall, &result);
}
BENCHMARK(BM_indirect_acquire_load);

void BM_get_ecs_tick_typed(benchmark::State& state) {
    (void)engine_with_service();
    std::int64_t result = 0;
    run_typed(state, vedaduzuvo::get_ecs_tick_ptrcall, &result);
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

// What the engine's typed call of is_ecs_alive cannot avoid: a call through a pointer to
// a function of the typed-entry shape that reads the wall clock.
[[gnu::noinline]] void read_clock_ptrcall(void* /*method_userdata*/,
                                          GDExtensionClassInstancePtr /*instance*/,
                                          const GDExtensionConstTypePtr* /*args*/,
                                          GDExtensionTypePtr result) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    *static_cast<GDExtensionBool*>(result) = now.tv_nsec >= 0 ? 1 : 0;
}

void BM_indirect_clock_gettime(benchmark::State& state) {
    GDExtensionBool result = 0;
    run_typed(state, read_clock_ptrcall, &result);
}
BENCHMARK(BM_indirect_clock_gettime);

void BM_is_ecs_alive_typed(benchmark::State& state) {
    (void)engine_with_service();
    ecs_logic::ecs_last_beat_ms.store(1, std::memory_order_release);
    GDExtensionBool result = 0;
    run_typed(state, vedaduzuvo::is_ecs_alive_ptrcall, &result);
    ecs_logic::ecs_last_beat_ms.store(0, std::memory_order_release);
}
BENCHMARK(BM_is_ecs_alive_typed);

// The engine's Variant call of get_ecs_tick as it reaches the library: the count check,
// the body, an int Variant built and moved over the previous result.
void BM_get_ecs_tick_variant(benchmark::State& state) {
    const loaded_engine& loaded = engine_with_service();
    standin::Variant result;
    GDExtensionCallError error{GDEXTENSION_CALL_OK, 0, 0};
    std::int64_t calls = 0;
    for (auto _ : state) {
        vedaduzuvo::get_ecs_tick_varcall(nullptr, loaded.service->instance(), nullptr, 0,
                                         result.ptr(), &error);
        benchmark::DoNotOptimize(result.ptr());
        // The stand-in logs every interface call; keep that log from growing for ever.
        if (++calls % 4096 == 0) {
            state.PauseTiming();
            loaded.engine->clear_interface_calls();
            state.ResumeTiming();
        }
    }
    if (error.error != GDEXTENSION_CALL_OK) {
        state.SkipWithError("the Variant call failed");
    }
}
BENCHMARK(BM_get_ecs_tick_variant);

[[maybe_unused]] const bool declared = [] {
    kesp_bench::compare("BM_indirect_acquire_load", "BM_bare_acquire_load");
    kesp_bench::compare("BM_get_ecs_tick_typed", "BM_indirect_acquire_load");
    kesp_bench::compare("BM_indirect_clock_gettime", "BM_bare_clock_gettime");
    kesp_bench::compare("BM_is_ecs_alive_typed", "BM_indirect_clock_gettime");
    kesp_bench::compare("BM_is_ecs_alive_typed", "BM_bare_clock_gettime");
    kesp_bench::compare("BM_get_ecs_tick_variant", "BM_indirect_acquire_load");
    return true;
}();

}  // namespace
