#pragma once
// What the engine side sees of the ECS worker. Only the ECS thread writes these.

#include <atomic>
#include <cstdint>

#include "runtime/hidden.h"

namespace ecs_logic {

// Ticks run so far, wrapping at 2^32; 0 until the first tick.
KESP_HIDDEN extern std::atomic<std::uint32_t> ecs_tick;

// Wall-clock milliseconds since the Unix epoch at the latest tick; 0 until the first tick.
KESP_HIDDEN extern std::atomic<std::uint64_t> ecs_last_beat_ms;

}  // namespace ecs_logic
