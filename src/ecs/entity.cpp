/*
 * Turns the number of existing entities into the next index, checking before the cast could wrap:
 * 4294967295 still fits, 4294967296 is fatal.
 */
#include "ecs/entity.h"

#include <limits>

#include "runtime/fatal.h"

namespace ecs {

std::uint32_t next_entity_index(std::size_t allocated) {
    if (allocated > std::numeric_limits<std::uint32_t>::max()) {
        runtime::fatal("too many entities: every 32-bit entity index is taken");
    }
    return static_cast<std::uint32_t>(allocated);
}

}  // namespace ecs
