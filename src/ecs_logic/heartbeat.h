#pragma once
// What the engine side sees of the ECS worker: the two atomics the threads share.
// Only the ECS thread writes them; both start at 0 without any code running at load.

#include <atomic>
#include <cstdint>

#include "runtime/hidden.h"

namespace ecs_logic {

// Ticks run so far, wrapping at 2^32; 0 until the first tick.
KESP_HIDDEN inline constinit std::atomic<std::uint32_t> ecs_tick{0};

// Wall-clock milliseconds since the Unix epoch at the latest tick; 0 until the first tick.
KESP_HIDDEN inline constinit std::atomic<std::uint64_t> ecs_last_beat_ms{0};

}  // namespace ecs_logic
