#pragma once
// One table of engine functions, filled once by the entry function. Every use
// goes through engine(), which runs the main-thread check first.

#include "runtime/hidden.h"
#include "runtime/source_location.h"

#include "binding/gdextension.h"
#include "binding/main_thread.h"

namespace binding {

// The engine functions the library uses, each listed once: the table's typed slots and
// the look-ups at load both come from these lists, in this order.

// Interface functions, by the name the engine's lookup function knows: X(name, type).
#define BINDING_INTERFACE_FUNCTIONS(X)                                                         \
    X(classdb_register_extension_class4, GDExtensionInterfaceClassdbRegisterExtensionClass4)   \
    X(classdb_register_extension_class_method,                                                 \
      GDExtensionInterfaceClassdbRegisterExtensionClassMethod)                                 \
    X(classdb_register_extension_class_signal,                                                 \
      GDExtensionInterfaceClassdbRegisterExtensionClassSignal)                                 \
    X(classdb_unregister_extension_class, GDExtensionInterfaceClassdbUnregisterExtensionClass) \
    X(classdb_get_class_tag, GDExtensionInterfaceClassdbGetClassTag)                           \
    X(classdb_construct_object2, GDExtensionInterfaceClassdbConstructObject2)                  \
    X(classdb_get_method_bind, GDExtensionInterfaceClassdbGetMethodBind)                       \
    X(object_set_instance, GDExtensionInterfaceObjectSetInstance)                              \
    X(object_set_instance_binding, GDExtensionInterfaceObjectSetInstanceBinding)               \
    X(object_get_instance_id, GDExtensionInterfaceObjectGetInstanceId)                         \
    X(object_get_instance_from_id, GDExtensionInterfaceObjectGetInstanceFromId)                \
    X(global_get_singleton, GDExtensionInterfaceGlobalGetSingleton)                            \
    X(object_method_bind_ptrcall, GDExtensionInterfaceObjectMethodBindPtrcall)                 \
    X(object_method_bind_call, GDExtensionInterfaceObjectMethodBindCall)                       \
    X(string_new_with_utf8_chars_and_len2, GDExtensionInterfaceStringNewWithUtf8CharsAndLen2)  \
    X(string_name_new_with_utf8_chars_and_len,                                                 \
      GDExtensionInterfaceStringNameNewWithUtf8CharsAndLen)                                    \
    X(string_name_new_with_latin1_chars, GDExtensionInterfaceStringNameNewWithLatin1Chars)     \
    X(string_to_utf8_chars, GDExtensionInterfaceStringToUtf8Chars)                             \
    X(get_variant_from_type_constructor, GDExtensionInterfaceGetVariantFromTypeConstructor)    \
    X(get_variant_to_type_constructor, GDExtensionInterfaceGetVariantToTypeConstructor)        \
    X(variant_get_ptr_constructor, GDExtensionInterfaceVariantGetPtrConstructor)               \
    X(variant_get_ptr_destructor, GDExtensionInterfaceVariantGetPtrDestructor)                 \
    X(variant_get_ptr_utility_function, GDExtensionInterfaceVariantGetPtrUtilityFunction)      \
    X(variant_get_type, GDExtensionInterfaceVariantGetType)                                    \
    X(variant_can_convert_strict, GDExtensionInterfaceVariantCanConvertStrict)                 \
    X(variant_new_nil, GDExtensionInterfaceVariantNewNil)                                      \
    X(variant_destroy, GDExtensionInterfaceVariantDestroy)                                     \
    X(print_error, GDExtensionInterfacePrintError)

// Builtin constructors, destructors and Variant conversions, fetched through the
// interface functions above: X(type, slot, interface function, its arguments...).
#define BINDING_BUILTINS(X)                                                                \
    X(GDExtensionPtrConstructor, string_new_default, variant_get_ptr_constructor,          \
      GDEXTENSION_VARIANT_TYPE_STRING, 0)                                                  \
    X(GDExtensionPtrConstructor, string_new_copy, variant_get_ptr_constructor,             \
      GDEXTENSION_VARIANT_TYPE_STRING, 1)                                                  \
    X(GDExtensionPtrConstructor, string_new_from_string_name, variant_get_ptr_constructor, \
      GDEXTENSION_VARIANT_TYPE_STRING, 2)                                                  \
    X(GDExtensionPtrConstructor, string_name_new_default, variant_get_ptr_constructor,     \
      GDEXTENSION_VARIANT_TYPE_STRING_NAME, 0)                                             \
    X(GDExtensionPtrConstructor, string_name_new_copy, variant_get_ptr_constructor,        \
      GDEXTENSION_VARIANT_TYPE_STRING_NAME, 1)                                             \
    X(GDExtensionPtrDestructor, string_destroy, variant_get_ptr_destructor,                \
      GDEXTENSION_VARIANT_TYPE_STRING)                                                     \
    X(GDExtensionPtrDestructor, string_name_destroy, variant_get_ptr_destructor,           \
      GDEXTENSION_VARIANT_TYPE_STRING_NAME)                                                \
    X(GDExtensionVariantFromTypeConstructorFunc, variant_from_bool,                        \
      get_variant_from_type_constructor, GDEXTENSION_VARIANT_TYPE_BOOL)                    \
    X(GDExtensionVariantFromTypeConstructorFunc, variant_from_int,                         \
      get_variant_from_type_constructor, GDEXTENSION_VARIANT_TYPE_INT)                     \
    X(GDExtensionVariantFromTypeConstructorFunc, variant_from_string,                      \
      get_variant_from_type_constructor, GDEXTENSION_VARIANT_TYPE_STRING)                  \
    X(GDExtensionVariantFromTypeConstructorFunc, variant_from_string_name,                 \
      get_variant_from_type_constructor, GDEXTENSION_VARIANT_TYPE_STRING_NAME)             \
    X(GDExtensionTypeFromVariantConstructorFunc, string_from_variant,                      \
      get_variant_to_type_constructor, GDEXTENSION_VARIANT_TYPE_STRING)                    \
    X(GDExtensionTypeFromVariantConstructorFunc, float_from_variant,                       \
      get_variant_to_type_constructor, GDEXTENSION_VARIANT_TYPE_FLOAT)                     \
    X(GDExtensionTypeFromVariantConstructorFunc, object_from_variant,                      \
      get_variant_to_type_constructor, GDEXTENSION_VARIANT_TYPE_OBJECT)

// Utility functions, by name and the engine's hash of their signature: X(name, hash).
#define BINDING_UTILITY_FUNCTIONS(X)    \
    X(print, 2648703342)                \
    X(is_instance_id_valid, 2232439758) \
    X(is_instance_valid, 996128841)

// Methods of engine classes: X(slot, class, method, hash).
#define BINDING_METHOD_BINDS(X)                                \
    X(engine_is_editor_hint, Engine, is_editor_hint, 36873697) \
    X(object_notification, Object, notification, 4023243586)   \
    X(object_call, Object, call, 3400424181)                   \
    X(object_is_class, Object, is_class, 3927539163)           \
    X(os_crash, OS, crash, 83702148)

#define BINDING_FUNCTION_SLOT(name, type) type name = nullptr;
#define BINDING_BUILTIN_SLOT(type, slot, ...) type slot = nullptr;
#define BINDING_UTILITY_SLOT(name, hash) GDExtensionPtrUtilityFunction name = nullptr;
#define BINDING_METHOD_BIND_SLOT(slot, cls, method, hash) GDExtensionMethodBindPtr slot = nullptr;

struct engine_interface {
    GDExtensionClassLibraryPtr library = nullptr;
    BINDING_INTERFACE_FUNCTIONS(BINDING_FUNCTION_SLOT)
    BINDING_BUILTINS(BINDING_BUILTIN_SLOT)
    BINDING_UTILITY_FUNCTIONS(BINDING_UTILITY_SLOT)
    BINDING_METHOD_BINDS(BINDING_METHOD_BIND_SLOT)
};

#undef BINDING_FUNCTION_SLOT
#undef BINDING_BUILTIN_SLOT
#undef BINDING_UTILITY_SLOT
#undef BINDING_METHOD_BIND_SLOT

// Looks every function up; false when the engine lacks one (the library then does not load).
[[nodiscard]] bool load_interface(GDExtensionInterfaceGetProcAddress get_proc_address,
                                  GDExtensionClassLibraryPtr library) noexcept;

// Turns true only when every lookup has succeeded. It reads the flag without the main-thread
// check.
[[nodiscard]] bool interface_loaded() noexcept;

namespace detail {
// Filled by load_interface; read only through the two functions below.
KESP_HIDDEN extern engine_interface table;
}  // namespace detail

// The table, after the main-thread check; inline, so an engine call costs no extra call.
[[nodiscard]] inline const engine_interface& engine(
    runtime::source_location where = runtime::source_location::current()) noexcept {
    check_main_thread(where);
    return detail::table;
}

// The table without the check, for the fatal path that has already checked the thread.
[[nodiscard]] inline const engine_interface& engine_unchecked() noexcept {
    return detail::table;
}

}  // namespace binding
