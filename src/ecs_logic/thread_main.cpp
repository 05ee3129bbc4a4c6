#include "ecs_logic/worker.h"
#include "runtime/system.h"

namespace ecs_logic {

void ecs_thread_main() {
    worker_state state;
    // The first tick runs at once; time lost in a tick is never made up.
    for (;;) {
        tick(state);
        runtime::sleep_monotonic(TICK_INTERVAL);
    }
}

}  // namespace ecs_logic
