#include "binding/library.h"

#include "binding/class_names.h"
#include "binding/interface.h"
#include "binding/main_thread.h"
#include "runtime/fatal.h"
#include "runtime/memory.h"

namespace binding {
namespace {

// On the engine's main thread a fatal message also reaches the engine's error output.
void report_to_engine(std::string_view message, const runtime::source_location& where) noexcept {
    if (!on_main_thread() || !interface_loaded()) {
        return;
    }
    // print_error takes C strings, and a string_view need not end in a null character, so the text
    // is copied first.
    const runtime::string text(message.data(), message.size());
    engine_unchecked().print_error(text.c_str(), where.function_name(), where.file_name(),
                                   static_cast<std::int32_t>(where.line()), 0);
}

scene_level_functions scene_level{};
bool scene_registered = false;

void initialize(void* /*userdata*/, GDExtensionInitializationLevel level) {
    if (level == GDEXTENSION_INITIALIZATION_SCENE) {
        scene_level.initialize();
        scene_registered = true;
    }
}

void deinitialize(void* /*userdata*/, GDExtensionInitializationLevel level) {
    if (level == GDEXTENSION_INITIALIZATION_SCENE && scene_registered) {
        scene_registered = false;
        scene_level.deinitialize();
    }
    if (level == GDEXTENSION_INITIALIZATION_CORE) {
        release_class_string_names();
    }
}

}  // namespace

GDExtensionBool initialize_library(GDExtensionInterfaceGetProcAddress get_proc_address,
                                   GDExtensionClassLibraryPtr library,
                                   GDExtensionInitialization* initialization,
                                   scene_level_functions scene) noexcept {
    if (get_proc_address == nullptr || initialization == nullptr) {
        return 0;
    }
    record_main_thread();
    if (!load_interface(get_proc_address, library)) {
        return 0;
    }
    runtime::set_fatal_reporter(report_to_engine);
    scene_level = scene;
    initialization->minimum_initialization_level = GDEXTENSION_INITIALIZATION_SCENE;
    initialization->userdata = nullptr;
    initialization->initialize = initialize;
    initialization->deinitialize = deinitialize;
    return 1;
}

}  // namespace binding
