#pragma once
// A tiny extension library for the stand-in engine's own tests. It talks to the
// engine only through the lookup function, as a real library does, and registers
// one class, FakeService (base Node), at the Scene level.

#include <string>
#include <vector>

#include "binding/gdextension.h"

namespace fake {

inline constexpr const char* class_name = "FakeService";

// How the next load behaves.
struct Knobs {
    bool entry_fails = false;
    bool null_initialize = false;
};

// What the engine made the extension do, in order ("initialize 2",
// "create notify=1", "free_instance id_valid=1", "binding_free id_valid=0", ...).
struct Observed {
    std::vector<std::string> events;
    int ready_calls = 0;
    int live_instances = 0;
};

Knobs& knobs();
Observed& observed();
void reset();

// The entry function, linked into the test binary.
GDExtensionBool entry(GDExtensionInterfaceGetProcAddress get_proc_address,
                      GDExtensionClassLibraryPtr library,
                      GDExtensionInitialization* initialization);

}  // namespace fake
