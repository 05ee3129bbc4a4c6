#pragma once
// The library's exported entry function, named in the engine's extension configuration.

#include "binding/gdextension.h"

extern "C" __attribute__((visibility("default"))) GDExtensionBool kesp_library_init(
    GDExtensionInterfaceGetProcAddress get_proc_address, GDExtensionClassLibraryPtr library,
    GDExtensionInitialization* initialization) noexcept;
