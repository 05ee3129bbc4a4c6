/*
 * Reads the arguments of a Variant call as engine Strings, floats or live objects, and turns a
 * value that does not fit into a failure report. Each reader first looks up the effective type,
 * then asks the engine whether a strict conversion exists, and only then lets the engine convert.
 * A refusal goes through one private method, which adds the offending value to the text, fills in
 * the call error and leaves the reader to return an empty optional. Readers index the argument
 * array without a bounds check, so the argument count has to be checked before them.
 */
#include "binding/arguments.h"

#include "binding/interface.h"
#include "binding/variant_types.h"
#include "runtime/text.h"

namespace binding {
namespace {

constexpr std::string_view null_object_text = "object handle cannot be null";
constexpr std::string_view freed_object_text = "variant holds object which is no longer alive";

// The engine's converters take the Variant as writable by the interface's shape only.
GDExtensionVariantPtr writable(GDExtensionConstVariantPtr value) {
    return const_cast<GDExtensionVariantPtr>(value);  // NOLINT
}

// Starting from null gives callers a defined result to test if the engine writes no object
// address.
GDExtensionObjectPtr object_pointer_of(GDExtensionConstVariantPtr value) {
    GDExtensionObjectPtr object = nullptr;
    engine().object_from_variant(&object, writable(value));
    return object;
}

// The object pointer travels with the type so that object_at need not extract it from the Variant
// a second time.
struct typed_value {
    GDExtensionVariantType type;
    GDExtensionObjectPtr object;  // only for OBJECT
};

// An OBJECT Variant without an object counts as NIL, so that null reads alike
// whichever way the caller wrote it.
typed_value effective_type(GDExtensionConstVariantPtr value) {
    const GDExtensionVariantType type = engine().variant_get_type(value);
    if (type != GDEXTENSION_VARIANT_TYPE_OBJECT) {
        return {type, nullptr};
    }
    GDExtensionObjectPtr object = object_pointer_of(value);
    return {object == nullptr ? GDEXTENSION_VARIANT_TYPE_NIL : type, object};
}

bool converts_strictly(GDExtensionVariantType from, GDExtensionVariantType to) {
    return engine().variant_can_convert_strict(from, to) != 0;
}

runtime::string type_mismatch(GDExtensionVariantType from, GDExtensionVariantType to) {
    return runtime::concat("cannot convert from ", variant_type_name(from), " to ",
                           variant_type_name(to));
}

// The engine's validity function gets the Variant itself, not an extracted pointer, so a freed
// object can be detected without touching its memory.
bool is_instance_valid(GDExtensionConstVariantPtr value) {
    const GDExtensionConstTypePtr args[] = {value};
    GDExtensionBool valid = 0;
    engine().is_instance_valid(&valid, args, 1);
    return valid != 0;
}

// This calls a method on the object, so the caller must have established that it is alive. The
// engine expects its own String for the name, which is built for this one call and destroyed on
// return.
bool is_class(GDExtensionObjectPtr object, std::string_view class_name) {
    const string name = string::from_utf8(class_name);
    const GDExtensionConstTypePtr args[] = {name.get()};
    GDExtensionBool answer = 0;
    const engine_interface& api = engine();
    api.object_method_bind_ptrcall(api.object_is_class, object, args, &answer);
    return answer != 0;
}

// The index is printed as given, counting from zero: index 0 with short name "float" yields
// "parameter #0 (float) conversion".
runtime::string conversion_reason(std::uint32_t index, std::string_view short_name) {
    return runtime::concat("parameter #", index, " (", short_name, ") conversion");
}

}  // namespace

// An exact STRING skips the conversion query. A null object is judged as NIL, so both the query
// and the mismatch text speak of NIL and not of OBJECT.
std::optional<string> variant_arguments::string_at(std::uint32_t index) {
    const GDExtensionConstVariantPtr value = args_[index];
    const GDExtensionVariantType type = effective_type(value).type;
    if (type != GDEXTENSION_VARIANT_TYPE_STRING &&
        !converts_strictly(type, GDEXTENSION_VARIANT_TYPE_STRING)) {
        fail(index, string_type_short_name, type_mismatch(type, GDEXTENSION_VARIANT_TYPE_STRING));
        return std::nullopt;
    }
    // The engine constructs a String into these raw bytes, and adopt then takes over the duty to
    // destroy it. Leaving out the adoption would leak the String.
    engine_value_bytes<gdextension_layout::string_size> bytes;
    engine().string_from_variant(bytes.get(), writable(value));
    return string::adopt(bytes);
}

std::optional<double> variant_arguments::float_at(std::uint32_t index) {
    const GDExtensionConstVariantPtr value = args_[index];
    const GDExtensionVariantType type = effective_type(value).type;
    if (type != GDEXTENSION_VARIANT_TYPE_FLOAT &&
        !converts_strictly(type, GDEXTENSION_VARIANT_TYPE_FLOAT)) {
        fail(index, float_type_short_name, type_mismatch(type, GDEXTENSION_VARIANT_TYPE_FLOAT));
        return std::nullopt;
    }
    // The engine writes a 64-bit float through this pointer, so the variable has to stay a double.
    double number = 0.0;
    engine().float_from_variant(&number, writable(value));
    return number;
}

// Two paths lead to a handle. A value that is not an object, or is a null one, must convert
// strictly and then yield a non-null pointer. A value that holds an object must pass the liveness
// check first and the class check second.
std::optional<object_handle> variant_arguments::object_at(std::uint32_t index,
                                                          std::string_view class_name) {
    const GDExtensionConstVariantPtr value = args_[index];
    const auto [type, held] = effective_type(value);
    if (type != GDEXTENSION_VARIANT_TYPE_OBJECT) {
        if (!converts_strictly(type, GDEXTENSION_VARIANT_TYPE_OBJECT)) {
            fail(index, class_name, type_mismatch(type, GDEXTENSION_VARIANT_TYPE_OBJECT));
            return std::nullopt;
        }
        // What converts without holding an object (NIL) gives no object to check.
        const GDExtensionObjectPtr object = object_pointer_of(value);
        if (object == nullptr) {
            fail(index, class_name, null_object_text);
            return std::nullopt;
        }
        return handle_of(object);
    }
    // This has to precede the class check, which would otherwise call a method through the pointer
    // of a freed object.
    if (!is_instance_valid(value)) {
        fail(index, class_name, freed_object_text);
        return std::nullopt;
    }
    const object_handle handle = handle_of(held);
    if (!is_class(handle.object, class_name)) {
        fail(index, class_name, runtime::concat("cannot convert to class ", class_name));
        return std::nullopt;
    }
    return handle;
}

void variant_arguments::fail(std::uint32_t index, std::string_view short_name,
                             std::string_view failure) {
    const runtime::string shown = diagnostic_text(args_[index]);
    // With a shown value of 5, the source reads "cannot convert from ... to ...: 5"; when there is
    // no text for the value, the colon is dropped too.
    const runtime::string source =
        shown.empty() ? runtime::string(failure) : runtime::concat(failure, ": ", shown);
    fail_call(context_, conversion_reason(index, short_name), source, error_);
}

// There is no call error to fill in here, so null is passed for it and the report is the only
// trace of the failure.
void fail_null_object(const call_context& context, std::uint32_t index,
                      std::string_view class_name) {
    fail_call(context, conversion_reason(index, class_name), null_object_text, nullptr);
}

}  // namespace binding
