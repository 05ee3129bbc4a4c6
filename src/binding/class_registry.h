#pragma once
// The process-wide class registry. Load-time constructors append entries
// before the entry function runs; at each initialization level the entries of
// that level become one engine class registration per class.

#include <cstdint>

#include "binding/class_names.h"
#include "binding/gdextension.h"
#include "runtime/memory.h"

namespace binding {

// Handed to registration functions; carries nothing the library needs today.
struct registration_context {
    class_id cls;
};

using registration_function = void (*)(registration_context& context);
using pre_ready_hook = void (*)(GDExtensionClassInstancePtr instance);

struct class_entry {
    class_id base = 0;
    decltype(GDExtensionClassCreationInfo4::free_instance_func) free_instance = nullptr;
    registration_function register_class = nullptr;
    bool tool = false;
    bool internal = false;
    bool instantiable = true;
    decltype(GDExtensionClassCreationInfo4::get_virtual_func) default_get_virtual = nullptr;
};

struct inherent_method_entry {
    registration_function register_methods_and_constants = nullptr;
    pre_ready_hook pre_ready = nullptr;
};

struct engine_callbacks_entry {
    decltype(GDExtensionClassCreationInfo4::create_instance_func) create_instance = nullptr;
    decltype(GDExtensionClassCreationInfo4::recreate_instance_func) recreate_instance = nullptr;
    decltype(GDExtensionClassCreationInfo4::get_virtual_func) get_virtual = nullptr;
    registration_function register_class = nullptr;
};

enum class entry_kind : std::uint8_t { class_info, inherent_methods, engine_callbacks };

struct registry_entry {
    class_id cls = 0;
    std::uint8_t level = GDEXTENSION_INITIALIZATION_SCENE;
    entry_kind kind = entry_kind::class_info;
    class_entry class_info{};
    inherent_method_entry inherent_methods{};
    engine_callbacks_entry engine_callbacks{};
};

// Classes whose registration marks them runtime classes unless they are tool classes.
inline constexpr bool runtime_classes = true;

void append_registry_entry(const registry_entry& entry) noexcept;

// Copies of the entries so far, in order (for inspection).
[[nodiscard]] runtime::vector<registry_entry> registry_entries() noexcept;

// Registers every class of `level` with the engine (engine main thread).
void initialize_level(GDExtensionInitializationLevel level) noexcept;

// Unregisters the classes registered at `level`.
void deinitialize_level(GDExtensionInitializationLevel level) noexcept;

// Runs the class's pre-ready hook; the registry lock is held only for the lookup.
void run_pre_ready(class_id cls, GDExtensionClassInstancePtr instance) noexcept;

}  // namespace binding
