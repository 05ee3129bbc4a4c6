#pragma once
// Telling the engine of an extension class: the class itself, then its script
// methods and signals, each described as data and turned into the engine's record.

#include <cstdint>
#include <optional>
#include <string_view>

#include "binding/class_names.h"
#include "binding/engine_values.h"
#include "binding/gdextension.h"
#include "runtime/memory.h"

namespace binding {

inline constexpr std::uint32_t property_hint_none = 0;
inline constexpr std::uint32_t property_usage_default = 6;

// One argument or result: the engine's property record plus its metadata.
struct parameter {
    GDExtensionVariantType type;
    string_name name;
    string_name class_name;
    string hint_string;
    GDExtensionClassMethodArgumentMetadata metadata;

    [[nodiscard]] GDExtensionPropertyInfo property_info();
};

// A text, number or bool value; `name` is empty for a result.
[[nodiscard]] parameter value_parameter(
    std::string_view name, GDExtensionVariantType type,
    GDExtensionClassMethodArgumentMetadata metadata = GDEXTENSION_METHOD_ARGUMENT_METADATA_NONE);

// An object of class `cls` (or derived from it).
[[nodiscard]] parameter object_parameter(
    std::string_view name, class_id cls,
    GDExtensionClassMethodArgumentMetadata metadata = GDEXTENSION_METHOD_ARGUMENT_METADATA_NONE);

// Registers the class under `cls` with parent `parent` and its creation record. An engine
// that does not take it is reported through print_error; registration goes on regardless.
void register_class(class_id cls, class_id parent, const GDExtensionClassCreationInfo4& info);

void unregister_class(class_id cls);

struct method_description {
    class_id cls;
    string_name name;
    std::uint32_t flags;
    GDExtensionClassMethodCall call;
    GDExtensionClassMethodPtrCall ptrcall;
    std::optional<parameter> result;
    runtime::vector<parameter> arguments;
};

// Hands the method to the engine; the description can be dropped afterwards.
void register_method(method_description& method);

// Hands a signal with these argument records to the engine.
void register_signal(class_id cls, const string_name& name, runtime::vector<parameter>& arguments);

}  // namespace binding
