#pragma once
// The ECS worker: its world with the one moving entity, and the tick that moves it.

#include <time.h>

#include <bit>
#include <cstdint>

#include "ecs/query.h"
#include "ecs/world.h"
#include "lib/components.h"

namespace ecs_logic {

// The single-precision value nearest 0.1, by its bits so no double rounding creeps in.
inline constexpr float MOTION_STEP = std::bit_cast<float>(0x3DCCCCCDu);
static_assert(MOTION_STEP == 0.1f);
static_assert(static_cast<double>(MOTION_STEP) == 0.100000001490116119384765625);

// Slept after every tick, relative to the moment of the call, on the monotonic clock.
inline constexpr timespec TICK_INTERVAL{.tv_sec = 1, .tv_nsec = 0};

using motion_query_state = ecs::query_state<vedaduzuvo::Position, vedaduzuvo::Velocity>;

// Everything the ECS thread owns. It never leaves that thread and is never torn down.
struct worker_state {
    // The set-up: the world, its two components, the entity at (0, 0, 0) moving
    // along x at 1, and the motion query, updated once.
    worker_state();
    worker_state(const worker_state&) = delete;
    worker_state& operator=(const worker_state&) = delete;

    ecs::world world;
    motion_query_state motion_query;
};

// Matches the tables of archetypes created since the previous update.
void update_motion_query(motion_query_state& query, ecs::world& world);

// Moves every matched entity by its velocity times MOTION_STEP and marks its
// position changed at the world's change tick.
void move_entities(motion_query_state& query, ecs::world& world);

// One tick without the sleep: advances ecs_tick, stamps ecs_last_beat_ms,
// updates the query, moves, and prints the tick's number. Returns that number.
std::uint32_t tick(worker_state& state);

// The ECS thread's body: the set-up, then a tick and a sleep of TICK_INTERVAL, for ever.
[[noreturn]] void ecs_thread_main();

}  // namespace ecs_logic
