#include <charconv>
#include <cstddef>
#include <span>

#include "ecs_logic/heartbeat.h"
#include "ecs_logic/worker.h"
#include "runtime/system.h"

namespace ecs_logic {
namespace {

// One field of one step. Product and sum are separate statements, each rounded
// to single precision: a fused multiply-add would give other positions.
float stepped(float position, float velocity) {
    const float product = velocity * MOTION_STEP;
    const float sum = product + position;
    return sum;
}

// Formatted on the stack: after the first tick a tick allocates nothing.
void print_tick_line(std::uint32_t number) {
    char line[11];  // the longest 32-bit number has 10 digits, then the line feed
    char* const end = std::to_chars(line, line + 10, number).ptr;
    *end = '\n';
    runtime::write_stdout({line, static_cast<std::size_t>(end + 1 - line)});
}

}  // namespace

void update_motion_query(motion_query_state& query, ecs::world& world) {
    query.update(world);
}

void move_entities(motion_query_state& query, ecs::world& world) {
    const std::uint32_t change_tick = world.change_tick();
    for (const auto table : query.tables(world)) {
        if (table.empty()) {
            continue;
        }
        const std::span<vedaduzuvo::Position> positions = table.written();
        const std::span<std::uint32_t> changed = table.written_changed_ticks();
        const std::span<const vedaduzuvo::Velocity> velocities = table.read();
        for (std::size_t row = 0; row < table.row_count(); ++row) {
            vedaduzuvo::Position& position = positions[row];
            const vedaduzuvo::Velocity& velocity = velocities[row];
            changed[row] = change_tick;
            position.x = stepped(position.x, velocity.x);
            position.y = stepped(position.y, velocity.y);
            position.z = stepped(position.z, velocity.z);
        }
    }
}

std::uint32_t tick(worker_state& state) {
    // Unsigned: after 4294967295 comes 0.
    const std::uint32_t number = ecs_tick.fetch_add(1, std::memory_order_acq_rel) + 1u;
    ecs_last_beat_ms.store(runtime::unix_time_ms(), std::memory_order_release);
    update_motion_query(state.motion_query, state.world);
    move_entities(state.motion_query, state.world);
    print_tick_line(number);
    return number;
}

}  // namespace ecs_logic
