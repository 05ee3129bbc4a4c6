/*
 * Forwards the engine's load call to the binding layer and returns its answer; noexcept makes an
 * escaping exception terminate the process.
 */
#include "lib/entry.h"

#include "binding/library.h"

GDExtensionBool kesp_library_init(GDExtensionInterfaceGetProcAddress get_proc_address,
                                  GDExtensionClassLibraryPtr library,
                                  GDExtensionInitialization* initialization) noexcept {
    return binding::initialize_library(get_proc_address, library, initialization);
}
