#pragma once
// Dense storage: one column per component, one row per entity.

#include <cstddef>
#include <cstdint>
#include <span>

#include "ecs/component.h"
#include "ecs/component_registry.h"
#include "runtime/memory.h"

namespace ecs {

// The values of one component for every row of a table, each with the change
// tick at which it was added and the one at which it last changed.
class column {
  public:
    column(component_id component, std::size_t value_size) noexcept
        : component_(component), value_size_(value_size) {}

    [[nodiscard]] component_id component() const noexcept { return component_; }
    [[nodiscard]] std::size_t size() const noexcept { return added_ticks_.size(); }

    // The caller names the type the column was made for.
    template <class T>
    [[nodiscard]] std::span<T> values() noexcept {
        return {reinterpret_cast<T*>(bytes_.data()), size()};
    }
    template <class T>
    [[nodiscard]] std::span<const T> values() const noexcept {
        return {reinterpret_cast<const T*>(bytes_.data()), size()};
    }
    [[nodiscard]] std::span<std::uint32_t> changed_ticks() noexcept { return changed_ticks_; }
    [[nodiscard]] std::span<const std::uint32_t> changed_ticks() const noexcept {
        return changed_ticks_;
    }
    [[nodiscard]] std::span<const std::uint32_t> added_ticks() const noexcept {
        return added_ticks_;
    }

    // Appends a zeroed row for `write` to fill.
    void grow();
    // Copies one value into `row`, added and changed at `tick`.
    void write(std::size_t row, const void* value, std::uint32_t tick) noexcept;

  private:
    component_id component_;
    std::size_t value_size_;
    runtime::vector<std::byte> bytes_;
    runtime::vector<std::uint32_t> added_ticks_;
    runtime::vector<std::uint32_t> changed_ticks_;
};

class table {
  public:
    // One column per component, in the order given.
    table(std::span<const component_id> components, const component_registry& registry);

    [[nodiscard]] std::size_t row_count() const noexcept { return row_count_; }
    [[nodiscard]] bool empty() const noexcept { return row_count_ == 0; }

    [[nodiscard]] std::span<column> columns() noexcept { return columns_; }
    [[nodiscard]] std::span<const column> columns() const noexcept { return columns_; }
    // Index of the component's column, or columns().size() when the table has none.
    [[nodiscard]] std::size_t column_index(component_id component) const noexcept;

    // Appends a row to every column and returns its index; the caller writes each column.
    std::size_t add_row();

  private:
    runtime::vector<column> columns_;
    std::size_t row_count_ = 0;
};

}  // namespace ecs
