#pragma once
// What the library's entry function does on the engine's behalf.

#include "binding/gdextension.h"

namespace binding {

// Records the engine's lookup function, library handle and main thread, loads the
// interface table, installs the engine-aware fatal reporter and fills `initialization`
// (minimum level Scene; initialize/deinitialize run the class registry).
[[nodiscard]] GDExtensionBool initialize_library(
    GDExtensionInterfaceGetProcAddress get_proc_address, GDExtensionClassLibraryPtr library,
    GDExtensionInitialization* initialization) noexcept;

}  // namespace binding
