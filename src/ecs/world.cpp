/*
 * Creates worlds and puts entities into them. A spawn checks its bundle, registers the components,
 * records the bundle, finds or creates the archetype with its table, and fills one new table row.
 * Bundle order and sorted order live side by side here: values and bundle records keep the first,
 * archetypes and table columns use the second.
 */
#include "ecs/world.h"

#include <algorithm>
#include <limits>

#include "runtime/fatal.h"
#include "runtime/text.h"

namespace ecs {
namespace {

std::atomic<world_id> world_ids{0};

// Claims an id by compare-and-swap. A failed exchange reloads `next`, so the limit is tested again
// on each try. From a counter of 0 this returns 0 and leaves 1; the maximum value itself is never
// handed out, so the counter cannot wrap to ids already in use.
world_id take_world_id() {
    world_id next = world_ids.load(std::memory_order_relaxed);
    do {
        if (next == std::numeric_limits<world_id>::max()) {
            runtime::fatal("cannot create another world: every world id is taken");
        }
    } while (!world_ids.compare_exchange_weak(next, next + 1, std::memory_order_relaxed));
    return next;
}

// Checked before anything is registered, so a rejected bundle leaves no trace.
void check_distinct(std::span<const component_descriptor> descriptors) {
    for (std::size_t later = 1; later < descriptors.size(); ++later) {
        for (std::size_t earlier = 0; earlier < later; ++earlier) {
            if (descriptors[earlier].key == descriptors[later].key) {
                runtime::fatal(runtime::concat("bundle names the component ",
                                               descriptors[later].name, " more than once"));
            }
        }
    }
}

}  // namespace

std::atomic<world_id>& world_id_counter() noexcept {
    return world_ids;
}

world::world() : id_(take_world_id()) {}

entity world::spawn_bundle(std::span<const component_descriptor> descriptors,
                           std::span<const void* const> values) {
    check_distinct(descriptors);
    const std::uint32_t tick = change_tick_;
    // The index must equal the position that the push_back below fills, because location() looks
    // entities up by it.
    const entity spawned{next_entity_index(locations_.size())};
    const runtime::vector<component_id> components = register_all(descriptors);
    record_bundle(components);
    const archetype_id home = find_or_create_archetype(components);
    const table_id home_table = archetypes_[home].table;
    // Taken after the archetype lookup, which may append to tables_ and move its elements.
    table& rows = tables_[home_table];
    const std::size_t row = rows.add_row();
    for (std::size_t index = 0; index < components.size(); ++index) {
        // Columns follow sorted ids while values follow the bundle, so the column is looked up.
        // With bundle ids {3, 1} the columns are {1, 3}, and values[0] goes to column 1.
        rows.columns()[rows.column_index(components[index])].write(row, values[index], tick);
    }
    locations_.push_back({home, home_table, static_cast<std::uint32_t>(row)});
    return spawned;
}

archetype_id world::archetype_of(std::span<const component_descriptor> descriptors) {
    check_distinct(descriptors);
    return find_or_create_archetype(register_all(descriptors));
}

runtime::vector<component_id> world::register_all(
    std::span<const component_descriptor> descriptors) {
    runtime::vector<component_id> components;
    components.reserve(descriptors.size());
    for (const component_descriptor& descriptor : descriptors) {
        components.push_back(components_.register_component(descriptor));
    }
    return components;
}

// Compares in bundle order: ids {3, 1} and {1, 3} make two records, though they share one
// archetype.
void world::record_bundle(const runtime::vector<component_id>& components) {
    for (const bundle_record& known : bundles_) {
        if (known.components == components) {
            return;
        }
    }
    bundles_.push_back({components});
}

archetype_id world::find_or_create_archetype(const runtime::vector<component_id>& components) {
    runtime::vector<component_id> sorted = components;
    std::sort(sorted.begin(), sorted.end());
    for (const archetype& known : archetypes_) {
        if (known.components == sorted) {
            return known.id;
        }
    }
    // Every component is stored in tables, so each archetype has a table of its own.
    const auto created = static_cast<archetype_id>(archetypes_.size());
    const auto created_table = static_cast<table_id>(tables_.size());
    // The table is built first because the next line moves `sorted` away.
    tables_.emplace_back(sorted, components_);
    archetypes_.push_back({created, std::move(sorted), created_table});
    return created;
}

}  // namespace ecs
