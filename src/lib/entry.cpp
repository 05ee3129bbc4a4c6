/*
 * Passes the engine's start-up arguments on to the binding layer, together with the functions that
 * register and unregister the service class.
 */
#include "lib/entry.h"

#include "binding/library.h"
#include "lib/service_class.h"

GDExtensionBool kesp_library_init(GDExtensionInterfaceGetProcAddress get_proc_address,
                                  GDExtensionClassLibraryPtr library,
                                  GDExtensionInitialization* initialization) noexcept {
    return binding::initialize_library(
        get_proc_address, library, initialization,
        {vedaduzuvo::register_service_class, vedaduzuvo::unregister_service_class});
}
