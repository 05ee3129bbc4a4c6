#pragma once
// What the library's entry function does on the engine's behalf.

#include "binding/gdextension.h"

namespace binding {

// What the library does at the engine's Scene level: register its classes, and at
// deinitialization unregister them.
struct scene_level_functions {
    void (*initialize)();
    void (*deinitialize)();
};

// Records the engine's main thread, loads the interface table (with the library handle),
// installs the engine-aware fatal reporter and fills `initialization`: minimum level
// Scene, where `scene` runs.
[[nodiscard]] GDExtensionBool initialize_library(
    GDExtensionInterfaceGetProcAddress get_proc_address, GDExtensionClassLibraryPtr library,
    GDExtensionInitialization* initialization, scene_level_functions scene) noexcept;

}  // namespace binding
