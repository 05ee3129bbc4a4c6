#include "ecs_logic/worker.h"

namespace ecs_logic {
namespace {

// Registration and spawn come before the query exists; the query then finds
// both components registered already.
ecs::world& with_moving_entity(ecs::world& world) {
    vedaduzuvo::register_position_component(world.components());
    vedaduzuvo::register_velocity_component(world.components());
    world.spawn(vedaduzuvo::Position{0.0f, 0.0f, 0.0f}, vedaduzuvo::Velocity{1.0f, 0.0f, 0.0f});
    return world;
}

}  // namespace

worker_state::worker_state() : motion_query(with_moving_entity(world)) {
    update_motion_query(motion_query, world);
}

}  // namespace ecs_logic
