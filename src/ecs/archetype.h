#pragma once
// A set of components, and the table where the entities that have exactly that set live.

#include <algorithm>

#include "ecs/component.h"
#include "ecs/entity.h"
#include "runtime/memory.h"

namespace ecs {

struct archetype {
    archetype_id id;
    runtime::vector<component_id> components;  // ascending
    table_id table;

    [[nodiscard]] bool contains(component_id component) const noexcept {
        return std::binary_search(components.begin(), components.end(), component);
    }
};

}  // namespace ecs
