#pragma once
// The world's list of component types; a component's id is its place in the list.

#include <optional>
#include <span>

#include "ecs/component.h"
#include "runtime/memory.h"

namespace ecs {

struct component_record {
    component_id id;
    component_descriptor descriptor;
};

class component_registry {
  public:
    // The id of the descriptor's type: the existing record's, or that of a new
    // record appended at the end. Registering a type twice changes nothing.
    component_id register_component(const component_descriptor& descriptor);

    template <component T>
    component_id register_component() {
        return register_component(describe<T>());
    }

    [[nodiscard]] std::optional<component_id> find(type_key key) const noexcept;

    template <component T>
    [[nodiscard]] std::optional<component_id> find() const noexcept {
        return find(key_of<T>());
    }

    [[nodiscard]] const component_record& record(component_id id) const noexcept {
        return records_[id];
    }
    [[nodiscard]] std::span<const component_record> records() const noexcept { return records_; }
    [[nodiscard]] std::size_t size() const noexcept { return records_.size(); }

  private:
    // A world holds a handful of types: a linear search beats a map's upkeep.
    runtime::vector<component_record> records_;
};

}  // namespace ecs
