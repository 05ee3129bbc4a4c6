#pragma once
// What the world knows about a component type: plain data, named by its full path.

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <type_traits>

namespace ecs {

// Index of a component's record in its world's registry, in registration order.
using component_id = std::uint64_t;

// A component is a plain value that names itself, e.g.
//   static constexpr std::string_view component_name = "game::Position";
// Values are copied bit for bit and discarded without running code.
template <class T>
concept component =
    std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T> && requires {
    { T::component_name } -> std::convertible_to<std::string_view>;
};

// Identity of a component type without RTTI: the address of a variable that
// exists once per type in the program.
using type_key = const void*;

namespace detail {
template <class T>
inline constexpr char type_anchor = 0;
}  // namespace detail

template <class T>
[[nodiscard]] constexpr type_key key_of() noexcept {
    return &detail::type_anchor<T>;
}

// Where a component's values live. Dense columns per set of components is the
// only kind this world stores.
enum class storage_kind : std::uint8_t { table };

struct component_descriptor {
    std::string_view name;
    type_key key;
    std::size_t size;
    std::size_t alignment;
    // Run on a value the world discards; null when there is nothing to run.
    void (*drop)(void* value);
    storage_kind storage;
    bool movable_between_threads;
    bool shareable_between_threads;
};

template <component T>
[[nodiscard]] constexpr component_descriptor describe() noexcept {
    // Trivially copyable data holds no thread-bound state, so it may cross and be shared.
    return {T::component_name, key_of<T>(),         sizeof(T), alignof(T),
            nullptr,           storage_kind::table, true,      true};
}

}  // namespace ecs
