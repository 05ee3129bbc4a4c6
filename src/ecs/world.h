#pragma once
// A world: its component registry, its entities and the archetypes and tables that hold them.

#include <atomic>
#include <cstdint>
#include <span>

#include "ecs/archetype.h"
#include "ecs/component.h"
#include "ecs/component_registry.h"
#include "ecs/entity.h"
#include "ecs/table.h"
#include "runtime/memory.h"

namespace ecs {

using world_id = std::uint64_t;

// Source of world ids for the whole process, 0 at load. Only uniqueness hangs
// on it, so it orders no other memory.
[[nodiscard]] std::atomic<world_id>& world_id_counter() noexcept;

// The component ids of a bundle that was spawned, in bundle order.
struct bundle_record {
    runtime::vector<component_id> components;
};

class world {
  public:
    // Takes the next world id; fatal once every id is taken.
    world();
    // Query states and entity locations refer to this world by id and index.
    world(const world&) = delete;
    world& operator=(const world&) = delete;

    [[nodiscard]] world_id id() const noexcept { return id_; }
    [[nodiscard]] std::uint32_t change_tick() const noexcept { return change_tick_; }
    [[nodiscard]] std::uint32_t last_change_tick() const noexcept { return last_change_tick_; }

    [[nodiscard]] component_registry& components() noexcept { return components_; }
    [[nodiscard]] const component_registry& components() const noexcept { return components_; }

    // Spawns one entity holding `values`, written in bundle order and stamped
    // with the current change tick. A bundle that names a component twice is fatal.
    template <component... Components>
    requires(sizeof...(Components) > 0) entity spawn(const Components&... values) {
        const component_descriptor descriptors[] = {describe<Components>()...};
        const void* const bytes[] = {&values...};
        return spawn_bundle(descriptors, bytes);
    }

    // The archetype of exactly these components, created with an empty table when new.
    template <component... Components>
    requires(sizeof...(Components) > 0) archetype_id archetype_of() {
        const component_descriptor descriptors[] = {describe<Components>()...};
        return archetype_of(descriptors);
    }

    [[nodiscard]] std::span<const archetype> archetypes() const noexcept { return archetypes_; }
    [[nodiscard]] std::span<table> tables() noexcept { return tables_; }
    [[nodiscard]] std::span<const table> tables() const noexcept { return tables_; }
    [[nodiscard]] std::span<const bundle_record> bundles() const noexcept { return bundles_; }

    [[nodiscard]] std::size_t entity_count() const noexcept { return locations_.size(); }
    [[nodiscard]] entity_location location(entity which) const noexcept {
        return locations_[which.index];
    }

  private:
    entity spawn_bundle(std::span<const component_descriptor> descriptors,
                        std::span<const void* const> values);
    archetype_id archetype_of(std::span<const component_descriptor> descriptors);
    runtime::vector<component_id> register_all(std::span<const component_descriptor> descriptors);
    void record_bundle(const runtime::vector<component_id>& components);
    archetype_id find_or_create_archetype(const runtime::vector<component_id>& components);

    world_id id_;
    std::uint32_t change_tick_ = 1;
    std::uint32_t last_change_tick_ = 0;
    component_registry components_;
    runtime::vector<archetype> archetypes_;
    runtime::vector<table> tables_;
    runtime::vector<bundle_record> bundles_;
    runtime::vector<entity_location> locations_;  // by entity index
};

}  // namespace ecs
