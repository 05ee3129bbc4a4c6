#pragma once
// The engine class KespECSService: its identity, its registry entries and
// its virtual-method lookup.

#include <cstdint>
#include <mutex>

#include "binding/class_names.h"
#include "binding/class_registry.h"
#include "binding/gdextension.h"
#include "runtime/memory.h"

namespace vedaduzuvo {

inline constexpr std::uint32_t no_argument_void_method_hash = 3218959716;  // 0xBFDD6D64

// The class id of KespECSService, entered into the class-name cache on first call.
[[nodiscard]] binding::class_id service_class_id() noexcept;

// The engine's virtual-method lookup: `_ready` with the no-argument hash, else null.
GDExtensionClassCallVirtual service_get_virtual(void* class_userdata,
                                                GDExtensionConstStringNamePtr name,
                                                std::uint32_t hash);

// The class's registration driver: runs the method lists, then the constant lists.
void register_service_methods_and_constants(binding::registration_context& context);

// Serves as the class entry's registration function and as the pre-ready hook.
void register_nothing(binding::registration_context& context);
void register_nothing(GDExtensionClassInstancePtr instance);

void register_service_constants();

// Registers the script methods and the signal (defined with the script API).
void register_service_methods();

using registration_step = void (*)();

struct registration_lists {
    std::mutex lock;
    runtime::vector<registration_step> methods;
    runtime::vector<registration_step> constants;
};

[[nodiscard]] registration_lists& service_registration_lists() noexcept;

}  // namespace vedaduzuvo
