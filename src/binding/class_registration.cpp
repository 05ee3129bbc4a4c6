/*
 * Converts the binding's descriptions of classes, methods and signals into the records the
 * engine's ClassDB takes, and hands them over. The records hold plain pointers into the parameter
 * objects and local vectors, so those must live until the engine call returns. Class ids become
 * StringNames through the shared name cache. A class has to be registered before its methods and
 * signals, which are attached to it by name.
 */
#include "binding/class_registration.h"

#include "binding/interface.h"
#include "runtime/fatal.h"
#include "runtime/text.h"

namespace binding {

void register_class(class_id cls, class_id parent, const GDExtensionClassCreationInfo4& info) {
    const GDExtensionConstStringNamePtr name = class_string_name(cls);
    const GDExtensionConstStringNamePtr parent_name = class_string_name(parent);
    engine().classdb_register_extension_class4(engine().library, name, parent_name, &info);
    // The registration call returns no result, so success is read from the class tag: null means
    // that ClassDB does not know the class under this name.
    if (engine().classdb_get_class_tag(name) == nullptr) {
        const runtime::string text =
            runtime::concat("Failed to register class `", class_name_text(cls),
                            "`; check preceding Godot stderr messages.");
        engine().print_error(text.c_str(), __func__, __FILE__, __LINE__, 0);
    }
}

void unregister_class(class_id cls) {
    engine().classdb_unregister_extension_class(engine().library, class_string_name(cls));
}

// The record borrows the addresses of this parameter's own names and strings. The parameter must
// be neither moved nor destroyed while the record is in use.
GDExtensionPropertyInfo parameter::property_info() {
    return GDExtensionPropertyInfo{
        .type = type,
        .name = name.get(),
        .class_name = class_name.get(),
        .hint = property_hint_none,
        .hint_string = hint_string.get(),
        .usage = property_usage_default,
    };
}

namespace {

// The class name is the engine's empty name unless the parameter is an object of `cls`.
parameter make_parameter(std::string_view name, GDExtensionVariantType type,
                         std::optional<class_id> cls,
                         GDExtensionClassMethodArgumentMetadata metadata) {
    string_name engine_name = string_name::from_utf8(name);
    // The class name is a copy because the parameter destroys its names when it dies; the cached
    // StringName must remain with the cache.
    return parameter{
        .type = type,
        .name = std::move(engine_name),
        .class_name = cls ? string_name::copy_of(class_string_name(*cls)) : string_name::empty(),
        .hint_string = string::empty(),
        .metadata = metadata,
    };
}

}  // namespace

parameter value_parameter(std::string_view name, GDExtensionVariantType type,
                          GDExtensionClassMethodArgumentMetadata metadata) {
    return make_parameter(name, type, std::nullopt, metadata);
}

// Looks up the class's StringName at once, which creates it in the cache if this is its first use.
parameter object_parameter(std::string_view name, class_id cls,
                           GDExtensionClassMethodArgumentMetadata metadata) {
    return make_parameter(name, GDEXTENSION_VARIANT_TYPE_OBJECT, cls, metadata);
}

void register_method(method_description& method) {
    // The record filled below has call and ptrcall functions but nothing specific to virtual
    // methods, so such a flag ends the process here.
    if ((method.flags & GDEXTENSION_METHOD_FLAG_VIRTUAL) != 0) {
        runtime::fatal("virtual script methods are not supported by this binding");
    }
    runtime::vector<GDExtensionPropertyInfo> argument_info;
    runtime::vector<GDExtensionClassMethodArgumentMetadata> argument_metadata;
    argument_info.reserve(method.arguments.size());
    argument_metadata.reserve(method.arguments.size());
    // Goes by reference because each record points into the element itself; pointers into a
    // temporary copy would dangle after the iteration. Both vectors are filled together, so index
    // i means the same argument in each.
    for (parameter& argument : method.arguments) {
        argument_info.push_back(argument.property_info());
        argument_metadata.push_back(argument.metadata);
    }
    // Declared outside the branch because the method record points to it until the registration
    // call is done.
    GDExtensionPropertyInfo result_info{};
    if (method.result) {
        result_info = method.result->property_info();
    }
    // With two arguments and no result, for example, argument_count is 2, has_return_value is 0
    // and return_value_info is null. Empty lists are passed as null pointers with a count of zero.
    const GDExtensionClassMethodInfo info{
        .name = method.name.get(),
        .method_userdata = nullptr,
        .call_func = method.call,
        .ptrcall_func = method.ptrcall,
        .method_flags = method.flags,
        .has_return_value = method.result ? GDExtensionBool{1} : GDExtensionBool{0},
        .return_value_info = method.result ? &result_info : nullptr,
        .return_value_metadata =
            method.result ? method.result->metadata : GDEXTENSION_METHOD_ARGUMENT_METADATA_NONE,
        .argument_count = static_cast<std::uint32_t>(argument_info.size()),
        .arguments_info = argument_info.empty() ? nullptr : argument_info.data(),
        .arguments_metadata = argument_metadata.empty() ? nullptr : argument_metadata.data(),
        .default_argument_count = 0,
        .default_arguments = nullptr,
    };
    engine().classdb_register_extension_class_method(engine().library,
                                                     class_string_name(method.cls), &info);
}

// Works like register_method, but the engine's signal call takes no metadata, so that part of each
// parameter is left unused.
void register_signal(class_id cls, const string_name& name, runtime::vector<parameter>& arguments) {
    runtime::vector<GDExtensionPropertyInfo> argument_info;
    argument_info.reserve(arguments.size());
    for (parameter& argument : arguments) {
        argument_info.push_back(argument.property_info());
    }
    engine().classdb_register_extension_class_signal(
        engine().library, class_string_name(cls), name.get(),
        argument_info.empty() ? nullptr : argument_info.data(),
        static_cast<GDExtensionInt>(argument_info.size()));
}

}  // namespace binding
