#pragma once
// How this layer names and shows engine Variants in its messages.

#include <string_view>

#include "binding/gdextension.h"
#include "runtime/memory.h"

namespace binding {

// The engine's upper-case name of a Variant type ("NIL", "FLOAT", "PACKED_VECTOR4_ARRAY").
[[nodiscard]] std::string_view variant_type_name(GDExtensionVariantType type) noexcept;

// The value as the engine shows it (its own Variant-to-String conversion), as UTF-8.
[[nodiscard]] runtime::string diagnostic_text(GDExtensionConstVariantPtr value);

}  // namespace binding
