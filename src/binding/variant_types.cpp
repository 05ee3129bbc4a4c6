#include "binding/variant_types.h"

#include <array>

#include "binding/engine_values.h"
#include "binding/interface.h"

namespace binding {
namespace {

// Indexed by the engine's type number.
constexpr std::array<std::string_view, GDEXTENSION_VARIANT_TYPE_VARIANT_MAX> type_names = {
#define BINDING_TYPE_NAME(name, script_name) #name,
    GDEXTENSION_VARIANT_TYPES(BINDING_TYPE_NAME)
#undef BINDING_TYPE_NAME
};

}  // namespace

std::string_view variant_type_name(GDExtensionVariantType type) noexcept {
    const auto index = static_cast<std::size_t>(type);
    // A number outside the table can only come from a newer engine.
    return index < type_names.size() ? type_names[index] : std::string_view("UNKNOWN");
}

runtime::string diagnostic_text(GDExtensionConstVariantPtr value) {
    engine_value_bytes<gdextension_layout::string_size> bytes;
    // The engine's converter to String shows any value, not only Strings.
    engine().string_from_variant(bytes.get(), const_cast<GDExtensionVariantPtr>(value));  // NOLINT
    return string::adopt(bytes).to_utf8();
}

}  // namespace binding
