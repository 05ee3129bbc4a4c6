/*
 * Defines the worker's two heartbeat atomics, zero before any tick.
 */
#include "ecs_logic/heartbeat.h"

namespace ecs_logic {

std::atomic<std::uint32_t> ecs_tick{0};
std::atomic<std::uint64_t> ecs_last_beat_ms{0};

}  // namespace ecs_logic
