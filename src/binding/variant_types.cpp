#include "binding/variant_types.h"

#include <array>

#include "binding/engine_values.h"
#include "binding/interface.h"

namespace binding {
namespace {

// Indexed by the engine's type number; the order is the engine's.
constexpr std::array<std::string_view, GDEXTENSION_VARIANT_TYPE_VARIANT_MAX> type_names = {
    "NIL",
    "BOOL",
    "INT",
    "FLOAT",
    "STRING",
    "VECTOR2",
    "VECTOR2I",
    "RECT2",
    "RECT2I",
    "VECTOR3",
    "VECTOR3I",
    "TRANSFORM2D",
    "VECTOR4",
    "VECTOR4I",
    "PLANE",
    "QUATERNION",
    "AABB",
    "BASIS",
    "TRANSFORM3D",
    "PROJECTION",
    "COLOR",
    "STRING_NAME",
    "NODE_PATH",
    "RID",
    "OBJECT",
    "CALLABLE",
    "SIGNAL",
    "DICTIONARY",
    "ARRAY",
    "PACKED_BYTE_ARRAY",
    "PACKED_INT32_ARRAY",
    "PACKED_INT64_ARRAY",
    "PACKED_FLOAT32_ARRAY",
    "PACKED_FLOAT64_ARRAY",
    "PACKED_STRING_ARRAY",
    "PACKED_VECTOR2_ARRAY",
    "PACKED_VECTOR3_ARRAY",
    "PACKED_COLOR_ARRAY",
    "PACKED_VECTOR4_ARRAY",
};

static_assert(type_names[GDEXTENSION_VARIANT_TYPE_STRING_NAME] == "STRING_NAME");
static_assert(type_names[GDEXTENSION_VARIANT_TYPE_NODE_PATH] == "NODE_PATH");
static_assert(type_names[GDEXTENSION_VARIANT_TYPE_OBJECT] == "OBJECT");
static_assert(type_names[GDEXTENSION_VARIANT_TYPE_DICTIONARY] == "DICTIONARY");
static_assert(type_names[GDEXTENSION_VARIANT_TYPE_ARRAY] == "ARRAY");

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
