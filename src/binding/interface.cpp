/*
 * Fills the process-wide table of engine functions in three stages and hands out read-only access
 * to it. load_functions resolves the named interface functions, load_builtins uses them to fetch
 * constructors, destructors and conversions, and load_interface finally looks up utility functions
 * and method binds. The order is fixed, since the later stages call through slots filled by the
 * earlier ones. A missing entry ends the load with false and can leave the table partly filled, so
 * only the loaded flag tells whether it is complete.
 */
#include "binding/interface.h"

#include <cstddef>

#include "binding/engine_values.h"
#include "binding/main_thread.h"
#include "runtime/text.h"

namespace binding {
namespace {

// The single instance behind engine() and engine_unchecked(). Its slots start out null and are
// only written while load_interface runs.
engine_interface table;
// Stays false until a load has completed, even though some slots in the table may already be
// usable.
bool loaded = false;

// Deduces the pointer type from the slot, so the cast always matches the field being filled. Name
// and field still have to be paired correctly by hand: a wrong pair compiles and gives a pointer
// with the wrong signature.
template <class Function>
bool look_up(GDExtensionInterfaceGetProcAddress get_proc_address, const char* name,
             Function& slot) {
    // The engine hands out untyped pointers; the name fixes the real type.
    slot = reinterpret_cast<Function>(get_proc_address(name));  // NOLINT
    return slot != nullptr;
}

// The && chain stops at the first name the engine does not know, and the slots after it keep their
// null. Once it returns true, print_error is available, which the later stages need to report
// failures.
bool load_functions(GDExtensionInterfaceGetProcAddress get) {
    engine_interface& t = table;
    return look_up(get, "classdb_register_extension_class4", t.classdb_register_extension_class4) &&
           look_up(get, "classdb_register_extension_class_method",
                   t.classdb_register_extension_class_method) &&
           look_up(get, "classdb_register_extension_class_signal",
                   t.classdb_register_extension_class_signal) &&
           look_up(get, "classdb_unregister_extension_class",
                   t.classdb_unregister_extension_class) &&
           look_up(get, "classdb_get_class_tag", t.classdb_get_class_tag) &&
           look_up(get, "classdb_construct_object2", t.classdb_construct_object2) &&
           look_up(get, "classdb_get_method_bind", t.classdb_get_method_bind) &&
           look_up(get, "object_set_instance", t.object_set_instance) &&
           look_up(get, "object_set_instance_binding", t.object_set_instance_binding) &&
           look_up(get, "object_get_instance_id", t.object_get_instance_id) &&
           look_up(get, "object_get_instance_from_id", t.object_get_instance_from_id) &&
           look_up(get, "global_get_singleton", t.global_get_singleton) &&
           look_up(get, "object_method_bind_ptrcall", t.object_method_bind_ptrcall) &&
           look_up(get, "object_method_bind_call", t.object_method_bind_call) &&
           look_up(get, "string_new_with_utf8_chars_and_len2",
                   t.string_new_with_utf8_chars_and_len2) &&
           look_up(get, "string_name_new_with_utf8_chars_and_len",
                   t.string_name_new_with_utf8_chars_and_len) &&
           look_up(get, "string_name_new_with_latin1_chars", t.string_name_new_with_latin1_chars) &&
           look_up(get, "string_to_utf8_chars", t.string_to_utf8_chars) &&
           look_up(get, "get_variant_from_type_constructor", t.get_variant_from_type_constructor) &&
           look_up(get, "get_variant_to_type_constructor", t.get_variant_to_type_constructor) &&
           look_up(get, "variant_get_ptr_constructor", t.variant_get_ptr_constructor) &&
           look_up(get, "variant_get_ptr_destructor", t.variant_get_ptr_destructor) &&
           look_up(get, "variant_get_ptr_utility_function", t.variant_get_ptr_utility_function) &&
           look_up(get, "variant_get_type", t.variant_get_type) &&
           look_up(get, "variant_can_convert_strict", t.variant_can_convert_strict) &&
           look_up(get, "variant_new_nil", t.variant_new_nil) &&
           look_up(get, "variant_destroy", t.variant_destroy) &&
           look_up(get, "print_error", t.print_error);
}

// Needs a successful load_functions, as it calls the getters from the table without testing them.
// The numbers passed with the type pick one constructor of that type by index: for a string, 0 is
// the default, 1 the copy and 2 the one taking a string name.
bool load_builtins() {
    engine_interface& t = table;
    t.string_new_default = t.variant_get_ptr_constructor(GDEXTENSION_VARIANT_TYPE_STRING, 0);
    t.string_new_copy = t.variant_get_ptr_constructor(GDEXTENSION_VARIANT_TYPE_STRING, 1);
    t.string_new_from_string_name =
        t.variant_get_ptr_constructor(GDEXTENSION_VARIANT_TYPE_STRING, 2);
    t.string_name_new_default =
        t.variant_get_ptr_constructor(GDEXTENSION_VARIANT_TYPE_STRING_NAME, 0);
    t.string_name_new_copy = t.variant_get_ptr_constructor(GDEXTENSION_VARIANT_TYPE_STRING_NAME, 1);
    t.string_destroy = t.variant_get_ptr_destructor(GDEXTENSION_VARIANT_TYPE_STRING);
    t.string_name_destroy = t.variant_get_ptr_destructor(GDEXTENSION_VARIANT_TYPE_STRING_NAME);
    t.variant_from_bool = t.get_variant_from_type_constructor(GDEXTENSION_VARIANT_TYPE_BOOL);
    t.variant_from_int = t.get_variant_from_type_constructor(GDEXTENSION_VARIANT_TYPE_INT);
    t.variant_from_string = t.get_variant_from_type_constructor(GDEXTENSION_VARIANT_TYPE_STRING);
    t.variant_from_string_name =
        t.get_variant_from_type_constructor(GDEXTENSION_VARIANT_TYPE_STRING_NAME);
    t.string_from_variant = t.get_variant_to_type_constructor(GDEXTENSION_VARIANT_TYPE_STRING);
    t.float_from_variant = t.get_variant_to_type_constructor(GDEXTENSION_VARIANT_TYPE_FLOAT);
    t.object_from_variant = t.get_variant_to_type_constructor(GDEXTENSION_VARIANT_TYPE_OBJECT);
    // Unlike load_functions, the fetches above run unconditionally and are tested together here,
    // so one null result does not keep the others from being filled.
    return t.string_new_default && t.string_new_copy && t.string_new_from_string_name &&
           t.string_name_new_default && t.string_name_new_copy && t.string_destroy &&
           t.string_name_destroy && t.variant_from_bool && t.variant_from_int &&
           t.variant_from_string && t.variant_from_string_name && t.string_from_variant &&
           t.float_from_variant && t.object_from_variant;
}

// Uses the table directly, because this runs while the load is still in progress. The final 0
// keeps the message from also being raised as an editor notification.
void report_load_failure(const char* what, const char* name, GDExtensionInt hash) {
    const runtime::string text =
        runtime::concat("failed to load ", what, " ", name, " with hash ", hash);
    table.print_error(text.c_str(), __func__, __FILE__, __LINE__, 0);
}

// The hash stands for the function's signature. If the engine has the name but a different
// signature, the lookup gives null instead of a function that would misread its arguments.
bool load_utility(const char* name, GDExtensionInt hash, GDExtensionPtrUtilityFunction& slot) {
    // A named local, so the string name is still alive while the engine reads it through get().
    const string_name function = string_name::from_latin1(name);
    slot = table.variant_get_ptr_utility_function(function.get(), hash);
    if (slot == nullptr) {
        report_load_failure("utility function", name, hash);
    }
    return slot != nullptr;
}

// Works like load_utility, but takes a class and a method name. The result is a handle to be
// passed to the object_method_bind functions, not something to call.
bool load_method_bind(const char* class_name, const char* method_name, GDExtensionInt hash,
                      GDExtensionMethodBindPtr& slot) {
    const string_name owner = string_name::from_latin1(class_name);
    const string_name method = string_name::from_latin1(method_name);
    slot = table.classdb_get_method_bind(owner.get(), method.get(), hash);
    if (slot == nullptr) {
        // Reports the method name and hash without the class, so for a name such as "call" the
        // hash helps to find the failing line.
        report_load_failure("method bind", method_name, hash);
    }
    return slot != nullptr;
}

}  // namespace

bool load_interface(GDExtensionInterfaceGetProcAddress get_proc_address,
                    GDExtensionClassLibraryPtr library) noexcept {
    // Stored before any lookup, so it is set even when the load then fails.
    table.library = library;
    // The || runs load_builtins only after load_functions has succeeded. Returning here leaves
    // loaded unchanged and prints nothing through report_load_failure.
    if (!load_functions(get_proc_address) || !load_builtins()) {
        return false;
    }
    engine_interface& t = table;
    // Stops at the first failure, so at most one missing entry is reported per attempt; fixing one
    // hash may bring up the next.
    const bool complete =
        load_utility("print", 2648703342, t.print) &&
        load_utility("is_instance_id_valid", 2232439758, t.is_instance_id_valid) &&
        load_utility("is_instance_valid", 996128841, t.is_instance_valid) &&
        load_method_bind("Engine", "is_editor_hint", 36873697, t.engine_is_editor_hint) &&
        load_method_bind("Object", "notification", 4023243586, t.object_notification) &&
        load_method_bind("Object", "call", 3400424181, t.object_call) &&
        load_method_bind("Object", "is_class", 3927539163, t.object_is_class) &&
        load_method_bind("OS", "crash", 83702148, t.os_crash);
    loaded = complete;
    return complete;
}

bool interface_loaded() noexcept {
    return loaded;
}

const engine_interface& engine(runtime::source_location where) noexcept {
    // Passes on the caller's position, so that the check is given the place where engine() was
    // used rather than this line.
    check_main_thread(where);
    return table;
}

const engine_interface& engine_unchecked() noexcept {
    return table;
}

}  // namespace binding
