/*
 * Load-time constructors describe one engine class, KespECSService on top of Node, by appending
 * three registry entries and filling two shared lists of registration steps. The entries carry
 * function pointers, and the one for inherent methods leads to
 * register_service_methods_and_constants, which walks the two lists under their lock.
 * Virtual-method lookup takes a separate route through service_get_virtual, which has an answer
 * for _ready alone.
 */
#include "lib/service_class.h"

#include <new>
#include <string_view>

#include "binding/engine_values.h"
#include "lib/service_instance.h"
#include "lib/service_ready.h"

namespace vedaduzuvo {
namespace {

constexpr std::string_view service_class_name = "KespECSService";
constexpr std::string_view base_class_name = "Node";
constexpr std::string_view ready_method_name = "_ready";

binding::class_id init_service_class_id() noexcept {
    return binding::class_id_of(service_class_name);
}

// The entries share one class id and the scene level. The caller must then fill the payload member
// that matches the kind it asked for.
binding::registry_entry entry_at_scene(binding::entry_kind kind) {
    return binding::registry_entry{
        .cls = service_class_id(),
        .level = GDEXTENSION_INITIALIZATION_SCENE,
        .kind = kind,
    };
}

// Load-time constructors, in this order, before the engine calls the entry function.
__attribute__((constructor(101))) void register_service_class_entry() {
    const binding::class_id base = binding::class_id_of(base_class_name);
    binding::registry_entry entry = entry_at_scene(binding::entry_kind::class_info);
    // Creation callbacks are not set here: they travel in the engine_callbacks entry below, while
    // the function that frees an instance belongs to this one.
    entry.class_info = binding::class_entry{
        .base = base,
        .free_instance = service_free_instance,
        .register_class = register_nothing,
        .tool = false,
        .internal = false,
        .instantiable = true,
        .default_get_virtual = nullptr,
    };
    binding::append_registry_entry(entry);
}

__attribute__((constructor(102))) void register_service_method_lists() {
    // The accessor builds the lists on first use, so this works during library load without
    // relying on the initialization order of globals in other files.
    registration_lists& lists = service_registration_lists();
    const std::lock_guard<std::mutex> hold(lists.lock);
    lists.methods.push_back(register_service_methods);
    lists.constants.push_back(register_service_constants);
}

__attribute__((constructor(103))) void register_service_inherent_entry() {
    binding::registry_entry entry = entry_at_scene(binding::entry_kind::inherent_methods);
    // register_nothing is overloaded, and the type of the field being set picks the version: the
    // context one or the instance one.
    entry.inherent_methods = binding::inherent_method_entry{
        .register_methods_and_constants = register_service_methods_and_constants,
        .pre_ready = register_nothing,
    };
    binding::append_registry_entry(entry);
}

__attribute__((constructor(104))) void register_service_callbacks_entry() {
    binding::registry_entry entry = entry_at_scene(binding::entry_kind::engine_callbacks);
    entry.engine_callbacks = binding::engine_callbacks_entry{
        .create_instance = service_create_instance,
        .recreate_instance = service_recreate_instance,
        .get_virtual = service_get_virtual,
        .register_class = nullptr,
    };
    binding::append_registry_entry(entry);
}

// The pointer to member selects the list, so one loop serves both. The lock stays held while the
// steps run and std::mutex is not recursive, so a step must not lock these lists again.
void run_steps(registration_lists& lists,
               runtime::vector<registration_step> registration_lists::*list) {
    const std::lock_guard<std::mutex> hold(lists.lock);
    for (const registration_step step : lists.*list) {
        step();
    }
}

}  // namespace

binding::class_id service_class_id() noexcept {
    // A function-local static is a once-guard read with acquire ordering.
    static const binding::class_id id = init_service_class_id();
    return id;
}

// Placement new into static storage means the destructor never runs, so the lists stay usable
// during process exit whatever order other statics are destroyed in.
registration_lists& service_registration_lists() noexcept {
    alignas(registration_lists) static unsigned char storage[sizeof(registration_lists)];
    static registration_lists* const lists = ::new (storage) registration_lists();
    return *lists;
}

GDExtensionClassCallVirtual service_get_virtual(void* /*class_userdata*/,
                                                GDExtensionConstStringNamePtr name,
                                                std::uint32_t hash) {
    const runtime::string text = binding::string::from_string_name(name).to_utf8();
    const bool is_ready = text.size() == ready_method_name.size() &&
                          std::string_view(text) == ready_method_name &&
                          hash == no_argument_void_method_hash;
    // A null result tells the engine that the class does not implement that virtual.
    return is_ready ? service_ready : nullptr;
}

void register_service_methods_and_constants(binding::registration_context& /*context*/) {
    registration_lists& lists = service_registration_lists();
    run_steps(lists, &registration_lists::methods);
    run_steps(lists, &registration_lists::constants);
}

void register_nothing(binding::registration_context& /*context*/) {}

void register_nothing(GDExtensionClassInstancePtr /*instance*/) {}

void register_service_constants() {}

}  // namespace vedaduzuvo
