/*
 * Declares the table through which the library reaches the engine and the functions that fill and
 * hand it out. load_interface has to succeed before the slots may be used; interface_loaded tells
 * whether it did. After that, callers get a const reference and call through its fields, so they
 * can neither replace a slot nor need to look anything up themselves. Neither accessor tests
 * whether loading has happened, so before it the fields are simply null.
 */
#pragma once
// One table of engine functions, filled once by the entry function. Every use
// goes through engine(), which runs the main-thread check first.

#include "runtime/source_location.h"

#include "binding/gdextension.h"

namespace binding {

// Adding an engine function takes two steps: a field here with a null default and a matching
// lookup in the loading code. Without the second, the slot stays null and the load still reports
// success.
struct engine_interface {
    // The engine's handle for this library, required as first argument by the class registration
    // functions below.
    GDExtensionClassLibraryPtr library = nullptr;

    // From here to print_error, the slots are resolved by name and carry the same names as the
    // engine functions.
    GDExtensionInterfaceClassdbRegisterExtensionClass4 classdb_register_extension_class4 = nullptr;
    GDExtensionInterfaceClassdbRegisterExtensionClassMethod
        classdb_register_extension_class_method = nullptr;
    GDExtensionInterfaceClassdbRegisterExtensionClassSignal
        classdb_register_extension_class_signal = nullptr;
    GDExtensionInterfaceClassdbUnregisterExtensionClass classdb_unregister_extension_class =
        nullptr;
    GDExtensionInterfaceClassdbGetClassTag classdb_get_class_tag = nullptr;
    GDExtensionInterfaceClassdbConstructObject2 classdb_construct_object2 = nullptr;
    GDExtensionInterfaceClassdbGetMethodBind classdb_get_method_bind = nullptr;
    GDExtensionInterfaceObjectSetInstance object_set_instance = nullptr;
    GDExtensionInterfaceObjectSetInstanceBinding object_set_instance_binding = nullptr;
    GDExtensionInterfaceObjectGetInstanceId object_get_instance_id = nullptr;
    GDExtensionInterfaceObjectGetInstanceFromId object_get_instance_from_id = nullptr;
    GDExtensionInterfaceGlobalGetSingleton global_get_singleton = nullptr;
    // Takes raw typed pointers and has no way to report a bad argument, so the types must match
    // the bound method exactly.
    GDExtensionInterfaceObjectMethodBindPtrcall object_method_bind_ptrcall = nullptr;
    // The variant route for the same method binds: it takes an argument count and reports problems
    // through a GDExtensionCallError.
    GDExtensionInterfaceObjectMethodBindCall object_method_bind_call = nullptr;
    GDExtensionInterfaceStringNewWithUtf8CharsAndLen2 string_new_with_utf8_chars_and_len2 = nullptr;
    GDExtensionInterfaceStringNameNewWithUtf8CharsAndLen string_name_new_with_utf8_chars_and_len =
        nullptr;
    GDExtensionInterfaceStringNameNewWithLatin1Chars string_name_new_with_latin1_chars = nullptr;
    GDExtensionInterfaceStringToUtf8Chars string_to_utf8_chars = nullptr;
    // This and the next four slots are getters: they return further function pointers, which
    // load_interface fetches once and keeps in the fields further down.
    GDExtensionInterfaceGetVariantFromTypeConstructor get_variant_from_type_constructor = nullptr;
    GDExtensionInterfaceGetVariantToTypeConstructor get_variant_to_type_constructor = nullptr;
    GDExtensionInterfaceVariantGetPtrConstructor variant_get_ptr_constructor = nullptr;
    GDExtensionInterfaceVariantGetPtrDestructor variant_get_ptr_destructor = nullptr;
    GDExtensionInterfaceVariantGetPtrUtilityFunction variant_get_ptr_utility_function = nullptr;
    GDExtensionInterfaceVariantGetType variant_get_type = nullptr;
    GDExtensionInterfaceVariantCanConvertStrict variant_can_convert_strict = nullptr;
    GDExtensionInterfaceVariantNewNil variant_new_nil = nullptr;
    GDExtensionInterfaceVariantDestroy variant_destroy = nullptr;
    GDExtensionInterfacePrintError print_error = nullptr;

    // Builtin constructors, destructors and Variant conversions fetched at load.
    GDExtensionPtrConstructor string_new_default = nullptr;
    // The constructors write into uninitialized storage, so a target already holding a string has
    // to be destroyed first or its old contents leak.
    GDExtensionPtrConstructor string_new_copy = nullptr;
    GDExtensionPtrConstructor string_new_from_string_name = nullptr;
    GDExtensionPtrConstructor string_name_new_default = nullptr;
    GDExtensionPtrConstructor string_name_new_copy = nullptr;
    // Pairs with the string constructors above: one destroy for each constructed string, and none
    // for raw storage.
    GDExtensionPtrDestructor string_destroy = nullptr;
    GDExtensionPtrDestructor string_name_destroy = nullptr;
    // The variant_from slots build a new variant in uninitialized storage, which later has to be
    // released with variant_destroy.
    GDExtensionVariantFromTypeConstructorFunc variant_from_bool = nullptr;
    GDExtensionVariantFromTypeConstructorFunc variant_from_int = nullptr;
    GDExtensionVariantFromTypeConstructorFunc variant_from_string = nullptr;
    GDExtensionVariantFromTypeConstructorFunc variant_from_string_name = nullptr;
    // The reverse direction: the first argument is the uninitialized target and the second the
    // variant to read.
    GDExtensionTypeFromVariantConstructorFunc string_from_variant = nullptr;
    GDExtensionTypeFromVariantConstructorFunc float_from_variant = nullptr;
    GDExtensionTypeFromVariantConstructorFunc object_from_variant = nullptr;

    // Utility functions.
    GDExtensionPtrUtilityFunction print = nullptr;
    // Called directly with a result pointer, an array of typed argument pointers and a count; no
    // object is involved.
    GDExtensionPtrUtilityFunction is_instance_id_valid = nullptr;
    GDExtensionPtrUtilityFunction is_instance_valid = nullptr;

    // Method binds of engine classes.
    GDExtensionMethodBindPtr engine_is_editor_hint = nullptr;
    // An opaque handle, not a function. It goes in as first argument of object_method_bind_ptrcall
    // or object_method_bind_call, together with the object.
    GDExtensionMethodBindPtr object_notification = nullptr;
    GDExtensionMethodBindPtr object_call = nullptr;
    GDExtensionMethodBindPtr object_is_class = nullptr;
    GDExtensionMethodBindPtr os_crash = nullptr;
};

// Looks every function up; false when the engine lacks one (the library then does not load).
[[nodiscard]] bool load_interface(GDExtensionInterfaceGetProcAddress get_proc_address,
                                  GDExtensionClassLibraryPtr library) noexcept;

// Turns true only when every lookup has succeeded. It reads the flag without the main-thread
// check.
[[nodiscard]] bool interface_loaded() noexcept;

// The table, after the main-thread check.
[[nodiscard]] const engine_interface& engine(
    runtime::source_location where = runtime::source_location::current()) noexcept;

// The table without the check, for the fatal path that has already checked the thread.
[[nodiscard]] const engine_interface& engine_unchecked() noexcept;

}  // namespace binding
