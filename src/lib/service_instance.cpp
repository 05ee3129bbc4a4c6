/*
 * Creates, re-attaches and frees the native storage behind an engine object, and words the
 * messages for access conflicts. Create builds a new Node and recreate is handed an existing
 * object; both then go through attach_storage, which checks the instance ID, allocates the storage
 * and gives its pointer to the engine. The engine passes that pointer back to
 * service_free_instance, which destroys the storage once it has seen both access counts at zero.
 * Failed checks end the process through runtime::fatal.
 */
#include "lib/service_instance.h"

#include "binding/class_names.h"
#include "binding/engine_values.h"
#include "binding/interface.h"
#include "lib/service_class.h"
#include "runtime/fatal.h"
#include "runtime/memory.h"
#include "runtime/text.h"

namespace vedaduzuvo {
namespace {

constexpr std::string_view type_path = "vedaduzuvo::KespECSService";
constexpr std::uint64_t notification_postinitialize = 0;

// The per-object binding data carries nothing; the callbacks exist because the engine asks.
void* binding_create(void* /*token*/, void* /*instance*/) {
    return nullptr;
}
void binding_free(void* /*token*/, void* /*instance*/, void* /*binding*/) {}
GDExtensionBool binding_reference(void* /*token*/, void* /*binding*/,
                                  GDExtensionBool /*reference*/) {
    return 1;
}
constexpr GDExtensionInstanceBindingCallbacks binding_callbacks{binding_create, binding_free,
                                                                binding_reference};

bool is_instance_id_valid(GDObjectInstanceID id) {
    // The call takes its arguments by address and the engine's integers are signed 64-bit, so the
    // unsigned ID is first copied into an int64_t.
    auto argument = static_cast<std::int64_t>(id);
    const GDExtensionConstTypePtr args[] = {&argument};
    GDExtensionBool valid = 0;
    binding::engine().is_instance_id_valid(&valid, args, 1);
    return valid != 0;
}

// Steps shared by create and recreate: identify the base, make and attach the storage.
service_instance* attach_storage(GDExtensionObjectPtr object) {
    const binding::object_handle base = binding::handle_of(object);
    // Checked before allocating, so an object that is already gone gets no storage attached.
    if (!is_instance_id_valid(base.id)) {
        runtime::fatal(runtime::concat("failed to construct the base object: instance ID ", base.id,
                                       " is not valid; was the object freed during "
                                       "initialization?"));
    }
    // Both counts start at zero, meaning no access is active. From here on the raw pointer is kept
    // by the engine and released in service_free_instance.
    auto* storage = runtime::create<service_instance>(service_instance{0, 0, KespECSService(base)});
    const binding::engine_interface& api = binding::engine();
    // This makes storage the instance pointer that the engine hands to the class's entry points,
    // where instance_from casts it back.
    api.object_set_instance(object, binding::class_string_name(service_class_id()), storage);
    // The same pointer is attached again as binding data under the library's token. Its free
    // callback does nothing, so the storage is still released in one place.
    api.object_set_instance_binding(object, api.library, storage, &binding_callbacks);
    return storage;
}

// For "bind()" the text starts "bind() failed, already bound; T = vedaduzuvo::KespECSService.",
// followed by the advice and the reason on lines of their own.
runtime::string conflict_message(std::string_view operation, std::string_view advice,
                                 std::string_view reason) {
    return runtime::concat(operation, " failed, already bound; T = ", type_path,
                           ".\n  Make sure to use ", advice,
                           " instead of to_handle() when possible.\n  Details: ", reason, ".");
}

// Reads the instance ID out of the record, so it must run while the storage is still alive.
runtime::string destroy_message(const service_instance& instance) {
    return runtime::concat(
        "Destroyed an object from Godot side, while a bind() or bind_mut() call was active.\n"
        "  This is a bug in your code that may cause UB and logic errors. Make sure that objects "
        "are not\n"
        "  destroyed while you still hold a C++ reference to them, or use queue_free() which is "
        "safe.\n"
        "  object: ",
        binding::class_name_text(service_class_id()), " (instance ID ", instance.record.base().id,
        ")");
}

}  // namespace

void service_bind_conflict(std::string_view reason, runtime::source_location where) {
    runtime::fatal(conflict_message("bind()", "base_mut() or base()", reason), where);
}

void service_bind_mut_conflict(std::string_view reason, runtime::source_location where) {
    runtime::fatal(conflict_message("bind_mut()", "base_mut()", reason), where);
}

GDExtensionObjectPtr service_create_instance(void* /*class_userdata*/,
                                             GDExtensionBool notify_postinitialize) {
    // GDExtensionBool is an integer type, so values besides 0 and 1 can arrive. A 2, for example,
    // ends the process here instead of passing for true or false.
    if (notify_postinitialize > 1) {
        runtime::fatal(runtime::concat("Invalid GDExtensionBool value: ",
                                       static_cast<unsigned>(notify_postinitialize)));
    }
    const binding::engine_interface& api = binding::engine();
    // Constructs the plain engine class; attach_storage then turns the object into a
    // KespECSService. This constructor leaves the post-initialize notification to its caller,
    // hence the block further down.
    GDExtensionObjectPtr object =
        api.classdb_construct_object2(binding::class_string_name(binding::class_id_of("Node")));
    if (object == nullptr) {
        runtime::fatal("instance base is null pointer");
    }
    // Must come before the notification, so that the object already has its native part when it is
    // notified.
    service_instance* storage = attach_storage(object);
    if (notify_postinitialize == 1) {
        binding::check_alive(storage->record.base(), "Node");
        std::int64_t what = notification_postinitialize;
        GDExtensionBool reversed = 0;
        // The order follows the engine's notification(what, reversed) signature. Both values are
        // passed by address and must outlive the call.
        const GDExtensionConstTypePtr args[] = {&what, &reversed};
        api.object_method_bind_ptrcall(api.object_notification, object, args, nullptr);
    }
    return object;
}

GDExtensionClassInstancePtr service_recreate_instance(void* /*class_userdata*/,
                                                      GDExtensionObjectPtr object) {
    if (object == nullptr) {
        runtime::fatal("instance base is null pointer");
    }
    // Create returns the engine object, but recreate returns the storage pointer, because here the
    // engine already has the object and needs the instance.
    return attach_storage(object);
}

void service_free_instance(void* /*class_userdata*/, GDExtensionClassInstancePtr instance) {
    service_instance* storage = &instance_from(instance);
    // A nonzero count means a guard is still alive further up the stack. Freeing the node from
    // inside its own _ready, for example, arrives here with exclusive_count at 1.
    if (storage->shared_count != 0 || storage->exclusive_count != 0) {
        const runtime::string message = destroy_message(*storage);
        {
            const binding::string text = binding::string::from_utf8(message);
            const binding::object_handle os = binding::singleton("OS");
            const GDExtensionConstTypePtr args[] = {text.get()};
            binding::engine().object_method_bind_ptrcall(binding::engine().os_crash, os.object,
                                                         args, nullptr);
        }
        // The engine's crash does not return; should it ever, the access still in use
        // needs the storage, so it must not be freed.
        runtime::fatal(message);
    }
    runtime::destroy(storage);
}

}  // namespace vedaduzuvo
