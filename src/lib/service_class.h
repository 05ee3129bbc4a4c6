#pragma once
// The engine class KespECSService: its identity, its registration with the engine
// and its virtual-method lookup.

#include <cstdint>

#include "binding/class_names.h"
#include "binding/gdextension.h"

namespace vedaduzuvo {

inline constexpr std::uint32_t no_argument_void_method_hash = 3218959716;  // 0xBFDD6D64

// The class id of KespECSService, entered into the class-name cache on first call.
[[nodiscard]] binding::class_id service_class_id() noexcept;

// The engine's virtual-method lookup: `_ready` with the no-argument hash, else null.
GDExtensionClassCallVirtual service_get_virtual(void* class_userdata,
                                                GDExtensionConstStringNamePtr name,
                                                std::uint32_t hash);

// At the engine's Scene level: the class with its record, then its script methods and
// signal. The class declares no constants.
void register_service_class();

// At the Scene level's deinitialization.
void unregister_service_class();

// Registers the script methods and the signal (defined with the script API).
void register_service_methods();

}  // namespace vedaduzuvo
