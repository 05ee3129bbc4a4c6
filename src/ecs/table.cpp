/*
 * Stores component values as raw bytes, one column per component, with all columns growing
 * together so that a row number is valid in each.
 */
#include "ecs/table.h"

#include <cstring>

namespace ecs {

void column::grow() {
    bytes_.resize(bytes_.size() + value_size_);
    added_ticks_.push_back(0);
    changed_ticks_.push_back(0);
}

void column::write(std::size_t row, const void* value, std::uint32_t tick) noexcept {
    // The row must already exist through grow. With 12-byte values, row 2 starts at byte 24.
    std::memcpy(bytes_.data() + row * value_size_, value, value_size_);
    added_ticks_[row] = tick;
    changed_ticks_[row] = tick;
}

table::table(std::span<const component_id> components, const component_registry& registry) {
    columns_.reserve(components.size());
    for (const component_id component : components) {
        columns_.emplace_back(component, registry.record(component).descriptor.size);
    }
}

// A component the table lacks yields the column count, which is not a valid index.
std::size_t table::column_index(component_id component) const noexcept {
    std::size_t index = 0;
    while (index < columns_.size() && columns_[index].component() != component) {
        ++index;
    }
    return index;
}

std::size_t table::add_row() {
    for (column& each : columns_) {
        each.grow();
    }
    // Returns the count from before the increment, which is the new row's index.
    return row_count_++;
}

}  // namespace ecs
