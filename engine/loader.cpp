// Loading the library and walking it through the engine's initialization
// levels, up at start and down again at shutdown.

#include <dlfcn.h>

#include "internal.h"

namespace standin::detail {

// Both load paths end here. The entry function fills a local struct that is copied into the engine
// only after both checks pass, so a failed attempt leaves loaded false and a later attempt is
// still accepted.
bool EngineImpl::run_entry(GDExtensionInitializationFunction entry, const std::string& name) {
    if (loaded) {
        fail("a library is loaded already; the stand-in engine loads one per engine");
    }
    // Zeroed first, so a callback the entry function never sets reads as null and the check below
    // can catch it.
    GDExtensionInitialization init{};
    const GDExtensionBool ok = entry(proc_address_function(), library_pointer(), &init);
    if (ok == 0) {
        engine_error("load",
                     "GDExtension initialization function '" + name + "' returned an error.");
        return false;
    }
    // Only initialize is required at load; a null deinitialize is accepted here and reported for
    // each level during shutdown.
    if (init.initialize == nullptr) {
        engine_error("load", "GDExtension initialization function '" + name +
                                 "' left the initialize callback null.");
        return false;
    }
    initialization = init;
    loaded = true;
    return true;
}

void EngineImpl::initialize_levels() {
    if (!loaded) {
        fail("initialize() needs a loaded library");
    }
    // The level is back at -1 after shutdown, so shut_down is tested as well to refuse a second
    // start.
    if (level_initialized >= 0 || shut_down) {
        fail("initialize() runs once per engine");
    }
    // At start-up the engine walks every level, whatever minimum the library named.
    const int top = options.initialize_editor_level ? GDEXTENSION_INITIALIZATION_EDITOR
                                                    : GDEXTENSION_INITIALIZATION_SCENE;
    // Without the editor level this runs 0, 1, 2 (core, servers, scene); with it, 3 as well.
    for (int level = GDEXTENSION_INITIALIZATION_CORE; level <= top; ++level) {
        const auto l = static_cast<GDExtensionInitializationLevel>(level);
        // Set before the callback, so engine code reached from inside it already sees this level
        // as current.
        level_initialized = level;
        levels_up.push_back(l);
        initialization.initialize(initialization.userdata, l);
    }
}

void EngineImpl::shutdown() {
    if (shut_down) {
        return;
    }
    shut_down = true;
    // Objects made while others are freed are freed too: the loop runs to the end.
    for (std::size_t i = 0; i < objects.size(); ++i) {
        Object& object = *objects[i];
        if (object.alive() && !object.is_singleton()) {
            free_object(object, "shutdown");
        }
    }
    deferred.clear();
    for (int level = level_initialized; level >= GDEXTENSION_INITIALIZATION_CORE; --level) {
        const auto l = static_cast<GDExtensionInitializationLevel>(level);
        level_initialized = level - 1;
        levels_down.push_back(l);
        if (initialization.deinitialize == nullptr) {
            engine_error("shutdown", "Parameter \"initialization.deinitialize\" is null.");
            continue;
        }
        initialization.deinitialize(initialization.userdata, l);
    }
    if (options.close_library && dl_handle != nullptr) {
        ::dlclose(dl_handle);
        dl_handle = nullptr;
    }
}

}  // namespace standin::detail

namespace standin {

bool Engine::load_library(const std::string& path) {
    constexpr const char* entry_name = "kesp_library_init";
    // Closed only with Options::close_library, after shutdown().
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* reason = ::dlerror();
        impl_->engine_error("load_library", "Can't open dynamic library: " + path + ". Error: " +
                                                (reason == nullptr ? "" : reason) + ".");
        return false;
    }
    void* symbol = ::dlsym(handle, entry_name);
    if (symbol == nullptr) {
        impl_->engine_error("load_library", std::string("GDExtension entry point '") + entry_name +
                                                "' not found in library " + path + ".");
        return false;
    }
    if (!impl_->run_entry(reinterpret_cast<GDExtensionInitializationFunction>(symbol),
                          entry_name)) {
        return false;
    }
    impl_->dl_handle = handle;
    return true;
}

bool Engine::load_entry(GDExtensionInitializationFunction entry) {
    if (entry == nullptr) {
        detail::fail("load_entry needs an entry function");
    }
    return impl_->run_entry(entry, "kesp_library_init");
}

// All zero until a load succeeds.
const GDExtensionInitialization& Engine::initialization() const {
    return impl_->initialization;
}

void Engine::initialize() {
    impl_->initialize_levels();
}

void Engine::shutdown() {
    impl_->shutdown();
}

const std::vector<GDExtensionInitializationLevel>& Engine::levels_initialized() const {
    return impl_->levels_up;
}

// Highest level first, including levels whose deinitialize callback was null.
const std::vector<GDExtensionInitializationLevel>& Engine::levels_deinitialized() const {
    return impl_->levels_down;
}

}  // namespace standin
