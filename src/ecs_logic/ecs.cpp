// The worker's start, once per process, and the ECS thread's loop.

#include <string_view>

#include "binding/engine_print.h"
#include "ecs_logic/ecs.h"
#include "ecs_logic/worker.h"
#include "runtime/once.h"
#include "runtime/stay_loaded.h"
#include "runtime/system.h"
#include "runtime/thread.h"

namespace ecs_logic {
namespace {

constexpr std::string_view ecs_start_line = "[KESP] 🚀 ECS 线程启动（全局唯一）";
static_assert(ecs_start_line.size() == 46);

constinit runtime::once_guard ecs_start_once;

void start_ecs_thread() {
    binding::engine_print_line(ecs_start_line);
    // The thread runs the library's code for the rest of the process, also after
    // the engine has closed the library.
    runtime::stay_loaded();
    runtime::spawn_detached([] { ecs_thread_main(); }, runtime::thread_stack_size());
}

}  // namespace

void ecs() {
    ecs_start_once.call(start_ecs_thread);
}

void ecs_thread_main() {
    worker_state state;
    // The first tick runs at once; time lost in a tick is never made up.
    for (;;) {
        tick(state);
        runtime::sleep_monotonic(TICK_INTERVAL);
    }
}

}  // namespace ecs_logic
