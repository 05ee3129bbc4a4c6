#pragma once
// The components of the ECS worker's world.

#include <string_view>
#include <type_traits>

#include "ecs/component.h"
#include "ecs/component_registry.h"

namespace vedaduzuvo {

struct Position {
    static constexpr std::string_view component_name = "vedaduzuvo::Position";
    float x;
    float y;
    float z;
};

struct Velocity {
    static constexpr std::string_view component_name = "vedaduzuvo::Velocity";
    float x;
    float y;
    float z;
};

static_assert(sizeof(Position) == 12 && alignof(Position) == 4);
static_assert(sizeof(Velocity) == 12 && alignof(Velocity) == 4);
static_assert(std::is_trivially_copyable_v<Position> && std::is_trivially_copyable_v<Velocity>);
static_assert(ecs::component<Position> && ecs::component<Velocity>);

// Each finds the type's id in `registry`, registering it first when it is new.
inline ecs::component_id register_position_component(ecs::component_registry& registry) {
    return registry.register_component<Position>();
}
inline ecs::component_id register_velocity_component(ecs::component_registry& registry) {
    return registry.register_component<Velocity>();
}

}  // namespace vedaduzuvo
