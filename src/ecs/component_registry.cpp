/*
 * Numbers component types by appending their descriptors to a list that is searched by type key.
 */
#include "ecs/component_registry.h"

#include <cstddef>

#include "runtime/fatal.h"
#include "runtime/text.h"

namespace ecs {

component_id component_registry::register_component(const component_descriptor& descriptor) {
    // The key decides, not the name, so two types with the same component_name get separate ids.
    if (const std::optional<component_id> known = find(descriptor.key)) {
        return *known;
    }
    // Columns keep values in storage from the default allocator, aligned to this much.
    if (descriptor.alignment > __STDCPP_DEFAULT_NEW_ALIGNMENT__) {
        runtime::fatal(runtime::concat("component ", descriptor.name, " needs alignment ",
                                       descriptor.alignment, ", columns provide at most ",
                                       std::size_t{__STDCPP_DEFAULT_NEW_ALIGNMENT__}));
    }
    // The size before the push is the new record's index: with 3 records present the new id is 3.
    // record() relies on this to index the list directly.
    const component_id id = records_.size();
    records_.push_back({id, descriptor});
    return id;
}

std::optional<component_id> component_registry::find(type_key key) const noexcept {
    for (const component_record& record : records_) {
        if (record.descriptor.key == key) {
            return record.id;
        }
    }
    return std::nullopt;
}

}  // namespace ecs
