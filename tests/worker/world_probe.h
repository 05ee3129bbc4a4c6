#pragma once
// Reads what a world stores for one entity, the way the library lays it out.

#include "ecs/world.h"

namespace world_probe {

template <class Component>
[[nodiscard]] ecs::column& column_of(ecs::world& world, ecs::entity which) {
    const ecs::entity_location where = world.location(which);
    ecs::table& rows = world.tables()[where.table];
    return rows.columns()[rows.column_index(*world.components().find<Component>())];
}

template <class Component>
[[nodiscard]] Component& value_of(ecs::world& world, ecs::entity which) {
    return column_of<Component>(world, which)
        .template values<Component>()[world.location(which).row];
}

}  // namespace world_probe
