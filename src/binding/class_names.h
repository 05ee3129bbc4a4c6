#pragma once
// Class ids: small process-local numbers for class names, handed out in order
// of first use. The engine's StringName of a class is made the first time the
// engine must be told that class.

#include <cstdint>
#include <string_view>

#include "binding/gdextension.h"

namespace binding {

using class_id = std::uint16_t;

// Finds or enters `name`; the text must outlive the process (it is not copied).
[[nodiscard]] class_id class_id_of(std::string_view name) noexcept;

[[nodiscard]] std::string_view class_name_text(class_id id) noexcept;

// The engine StringName of the class, made on first need (engine main thread).
[[nodiscard]] GDExtensionConstStringNamePtr class_string_name(class_id id) noexcept;

// Number of names entered so far.
[[nodiscard]] std::size_t class_name_count() noexcept;

// Gives the cached StringNames back to the engine (at the last deinitialization).
void release_class_string_names() noexcept;

}  // namespace binding
