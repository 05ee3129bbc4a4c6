#pragma once
// Entities and where their components live.

#include <cstddef>
#include <cstdint>
#include <limits>

#include "runtime/fatal.h"

namespace ecs {

using archetype_id = std::uint32_t;
using table_id = std::uint32_t;

// Nothing is ever despawned, so an entity is its index alone.
struct entity {
    std::uint32_t index;
};

struct entity_location {
    archetype_id archetype;
    table_id table;
    std::uint32_t row;
};

// The index an entity gets when `allocated` entities exist already; past the
// 32-bit range there is none, which is fatal.
[[nodiscard]] inline std::uint32_t next_entity_index(std::size_t allocated) {
    if (allocated > std::numeric_limits<std::uint32_t>::max()) {
        runtime::fatal("too many entities: every 32-bit entity index is taken");
    }
    return static_cast<std::uint32_t>(allocated);
}

}  // namespace ecs
