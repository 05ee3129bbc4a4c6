#include "lib/service_class.h"

#include <atomic>
#include <cstdint>
#include <string_view>

#include "binding/class_registration.h"
#include "binding/engine_values.h"
#include "lib/service_instance.h"
#include "lib/service_ready.h"

namespace vedaduzuvo {
namespace {

constexpr std::string_view service_class_name = "KespECSService";
constexpr std::string_view base_class_name = "Node";
constexpr std::string_view ready_method_name = "_ready";

}  // namespace

binding::class_id service_class_id() noexcept {
    // Looked up once and kept; a race only looks the same name up twice. Constant
    // initialisation needs no guard (and so nothing of the runtime's guard code).
    constinit static std::atomic<std::int32_t> known{-1};
    std::int32_t id = known.load(std::memory_order_acquire);
    if (id < 0) {
        id = binding::class_id_of(service_class_name);
        known.store(id, std::memory_order_release);
    }
    return static_cast<binding::class_id>(id);
}

GDExtensionClassCallVirtual service_get_virtual(void* /*class_userdata*/,
                                                GDExtensionConstStringNamePtr name,
                                                std::uint32_t hash) {
    const runtime::string text = binding::string::from_string_name(name).to_utf8();
    const bool is_ready = text == ready_method_name && hash == no_argument_void_method_hash;
    return is_ready ? service_ready : nullptr;
}

void register_service_class() {
    // An exposed runtime class, neither virtual nor abstract; every other field stays null.
    GDExtensionClassCreationInfo4 info{};
    info.is_virtual = 0;
    info.is_abstract = 0;
    info.is_exposed = 1;
    info.is_runtime = 1;
    info.create_instance_func = service_create_instance;
    info.free_instance_func = service_free_instance;
    info.recreate_instance_func = service_recreate_instance;
    info.get_virtual_func = service_get_virtual;
    const binding::class_id base = binding::class_id_of(base_class_name);
    binding::register_class(service_class_id(), base, info);
    register_service_methods();
}

void unregister_service_class() {
    binding::unregister_class(service_class_id());
}

}  // namespace vedaduzuvo
