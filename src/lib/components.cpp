/*
 * Binds the two component types to the registry's templated registration, so callers need not name
 * them.
 */
#include "lib/components.h"

namespace vedaduzuvo {

ecs::component_id register_position_component(ecs::component_registry& registry) {
    return registry.register_component<Position>();
}

ecs::component_id register_velocity_component(ecs::component_registry& registry) {
    return registry.register_component<Velocity>();
}

}  // namespace vedaduzuvo
