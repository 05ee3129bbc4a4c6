/*
 * Finds the tables that hold both of a query's components and remembers where the two columns are.
 * The constructor only stores ids; matching happens in update, which resumes where the previous
 * call stopped. Remembered positions mean nothing in another world, hence the id check.
 */
#include "ecs/query.h"

#include "runtime/fatal.h"
#include "runtime/text.h"

namespace ecs {

query_matches::query_matches(const world& target, component_id written, component_id read)
    : owner_(target.id()), access_{written, read} {
    // One id in both roles would give out a writable and a read-only span over the same column.
    if (written == read) {
        runtime::fatal(runtime::concat("query both writes and reads the component ",
                                       target.components().record(written).descriptor.name));
    }
}

void query_matches::update(const world& target) {
    check_world(target);
    const std::span<const archetype> archetypes = target.archetypes();
    if (archetypes_seen_ == archetypes.size()) {
        return;
    }
    // With 5 archetypes seen and 7 present, this visits indexes 5 and 6. It relies on new
    // archetypes being appended after the old ones.
    for (const archetype& candidate : archetypes.subspan(archetypes_seen_)) {
        if (candidate.contains(access_.written) && candidate.contains(access_.read)) {
            // Each archetype has a table of its own, so no table is listed twice.
            const table& rows = target.tables()[candidate.table];
            archetypes_.push_back(candidate.id);
            tables_.push_back({candidate.table, rows.column_index(access_.written),
                               rows.column_index(access_.read)});
        }
    }
    archetypes_seen_ = archetypes.size();
}

void query_matches::check_world(const world& target) const {
    if (target.id() != owner_) {
        runtime::fatal(
            runtime::concat("query created for world ", owner_, " used with world ", target.id()));
    }
}

}  // namespace ecs
