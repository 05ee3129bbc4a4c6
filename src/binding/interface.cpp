/*
 * Fills the shared function table in three passes and remembers whether that worked. The first
 * pass asks the engine's lookup function for the interface functions; the other two call through
 * slots the first has set, so the order is fixed. A failed pass ends the load, but slots filled
 * before it keep their values, so a filled slot is no sign of a complete table.
 */
#include "binding/interface.h"

#include <cstddef>

#include "binding/engine_values.h"
#include "binding/main_thread.h"
#include "runtime/text.h"

namespace binding {

namespace detail {
engine_interface table;
}  // namespace detail

namespace {

using detail::table;
// Set by the last pass alone, so it stays false while the table is only partly filled.
bool loaded = false;

template <class Function>
bool look_up(GDExtensionInterfaceGetProcAddress get_proc_address, const char* name,
             Function& slot) {
    // The engine hands out untyped pointers; the name fixes the real type.
    slot = reinterpret_cast<Function>(get_proc_address(name));  // NOLINT
    return slot != nullptr;
}

// Stops at the first function the engine lacks.
bool load_functions(GDExtensionInterfaceGetProcAddress get) {
// The name serves as both lookup text and slot: print_error becomes look_up(get, "print_error",
// table.print_error). A slot therefore cannot be renamed without changing what the engine is asked
// for.
#define BINDING_LOOK_UP(name, type)         \
    if (!look_up(get, #name, table.name)) { \
        return false;                       \
    }
    BINDING_INTERFACE_FUNCTIONS(BINDING_LOOK_UP)
#undef BINDING_LOOK_UP
    return true;
}

// Every builtin is fetched, then all are checked.
bool load_builtins() {
    engine_interface& t = table;
    bool complete = true;
// The slot is assigned before complete is tested, so an earlier null does not stop later fetches.
#define BINDING_FETCH(type, slot, getter, ...) \
    t.slot = t.getter(__VA_ARGS__);            \
    complete = complete && t.slot != nullptr;
    BINDING_BUILTINS(BINDING_FETCH)
#undef BINDING_FETCH
    return complete;
}

// Needs print_error in the table, so it can serve only after load_functions has succeeded.
void report_load_failure(const char* what, const char* name, GDExtensionInt hash) {
    const runtime::string text =
        runtime::concat("failed to load ", what, " ", name, " with hash ", hash);
    table.print_error(text.c_str(), __func__, __FILE__, __LINE__, 0);
}

// The hash stands for the signature: a function that exists under this name with another hash
// counts as a failure.
bool load_utility(const char* name, GDExtensionInt hash, GDExtensionPtrUtilityFunction& slot) {
    const string_name function = string_name::from_latin1(name);
    slot = table.variant_get_ptr_utility_function(function.get(), hash);
    if (slot == nullptr) {
        report_load_failure("utility function", name, hash);
    }
    return slot != nullptr;
}

bool load_method_bind(const char* class_name, const char* method_name, GDExtensionInt hash,
                      GDExtensionMethodBindPtr& slot) {
    const string_name owner = string_name::from_latin1(class_name);
    const string_name method = string_name::from_latin1(method_name);
    slot = table.classdb_get_method_bind(owner.get(), method.get(), hash);
    if (slot == nullptr) {
        report_load_failure("method bind", method_name, hash);
    }
    return slot != nullptr;
}

// Utilities, then method binds; stops at the first the engine lacks.
bool load_by_name() {
#define BINDING_LOAD_UTILITY(name, hash)          \
    if (!load_utility(#name, hash, table.name)) { \
        return false;                             \
    }
#define BINDING_LOAD_METHOD_BIND(slot, cls, method, hash)     \
    if (!load_method_bind(#cls, #method, hash, table.slot)) { \
        return false;                                         \
    }
    BINDING_UTILITY_FUNCTIONS(BINDING_LOAD_UTILITY)
    BINDING_METHOD_BINDS(BINDING_LOAD_METHOD_BIND)
#undef BINDING_LOAD_UTILITY
#undef BINDING_LOAD_METHOD_BIND
    return true;
}

}  // namespace

bool load_interface(GDExtensionInterfaceGetProcAddress get_proc_address,
                    GDExtensionClassLibraryPtr library) noexcept {
    // Stored before any lookup, so it remains set even when loading fails.
    table.library = library;
    if (!load_functions(get_proc_address) || !load_builtins()) {
        return false;
    }
    loaded = load_by_name();
    return loaded;
}

bool interface_loaded() noexcept {
    return loaded;
}

}  // namespace binding
