/*
 * Collects registry entries and turns them into engine class registrations, one initialization
 * level at a time. Initializing a level merges that level's entries by class, registers each
 * merged class and runs its registration functions, then records the class so that
 * deinitialization can undo the work in reverse. Entries are kept after use, which is how the
 * pre-ready hook is found later. The registry's lock guards the lists but is released before calls
 * into the engine or into registration functions and hooks.
 */
#include "binding/class_registry.h"

#include <mutex>
#include <new>

#include "binding/interface.h"
#include "runtime/fatal.h"
#include "runtime/text.h"

namespace binding {
namespace {

// The entries cover all levels in order of arrival, while the per-level lists hold only what
// initialize_level has put there and deinitialize_level has not yet taken.
struct class_registry {
    std::mutex lock;
    runtime::vector<registry_entry> entries;
    // Classes registered with the engine, per level, in registration order.
    runtime::vector<class_id> registered[GDEXTENSION_MAX_INITIALIZATION_LEVEL];
};

class_registry& registry() {
    // Built on first use (load-time constructors come first) and never destroyed: the
    // library frees nothing at unload, and nothing may call the engine after it is gone.
    alignas(class_registry) static unsigned char storage[sizeof(class_registry)];
    static class_registry* const instance = ::new (storage) class_registry();
    return *instance;
}

// One class's entries of a level, merged. Id 0 is a valid class and a default class_info looks
// like a real one, so a separate flag tells whether the class entry was seen.
struct pending_class {
    class_id cls = 0;
    bool has_class_entry = false;
    class_entry class_info{};
    engine_callbacks_entry callbacks{};
    registration_function register_methods_and_constants = nullptr;
};

// The reference points into the vector and is good only until the next class is added, so gather
// fetches it anew for each entry.
pending_class& pending_for(runtime::vector<pending_class>& pending, class_id cls) {
    for (pending_class& candidate : pending) {
        if (candidate.cls == cls) {
            return candidate;
        }
    }
    pending.push_back(pending_class{.cls = cls});
    return pending.back();
}

// The result follows the order in which each class first appears at this level: entries for A, B
// and A give A, then B. If a class has two entries of the same kind, the later one replaces the
// earlier.
runtime::vector<pending_class> gather(GDExtensionInitializationLevel level) {
    class_registry& r = registry();
    runtime::vector<pending_class> pending;
    const std::lock_guard<std::mutex> hold(r.lock);
    for (const registry_entry& entry : r.entries) {
        if (entry.level != level) {
            continue;
        }
        pending_class& target = pending_for(pending, entry.cls);
        switch (entry.kind) {
            case entry_kind::class_info:
                target.has_class_entry = true;
                target.class_info = entry.class_info;
                break;
            case entry_kind::inherent_methods:
                target.register_methods_and_constants =
                    entry.inherent_methods.register_methods_and_constants;
                break;
            case entry_kind::engine_callbacks:
                target.callbacks = entry.engine_callbacks;
                break;
        }
    }
    return pending;
}

// Value initialization leaves the callbacks not set here null. The flags are partly inverted: a
// class that is not instantiable becomes abstract, and an internal one is not exposed.
GDExtensionClassCreationInfo4 creation_info(const pending_class& cls) {
    GDExtensionClassCreationInfo4 info{};
    info.is_virtual = 0;
    info.is_abstract = cls.class_info.instantiable ? 0 : 1;
    info.is_exposed = cls.class_info.internal ? 0 : 1;
    // With runtime_classes true, a class without the tool mark gets 1 and a tool class gets 0.
    info.is_runtime = (!cls.class_info.tool && runtime_classes) ? 1 : 0;
    info.free_instance_func = cls.class_info.free_instance;
    info.create_instance_func = cls.callbacks.create_instance;
    info.recreate_instance_func = cls.callbacks.recreate_instance;
    // A lookup function from the engine callbacks entry wins; the class entry's default serves
    // only when there is none.
    info.get_virtual_func = cls.callbacks.get_virtual != nullptr
                                ? cls.callbacks.get_virtual
                                : cls.class_info.default_get_virtual;
    return info;
}

void register_with_engine(const pending_class& cls) {
    // Method or callback entries alone do not say which base to register under, so a missing class
    // entry is fatal before the engine is told anything.
    if (!cls.has_class_entry) {
        runtime::fatal(runtime::concat("class `", class_name_text(cls.cls),
                                       "` has registration entries but no class entry"));
    }
    const GDExtensionClassCreationInfo4 info = creation_info(cls);
    const GDExtensionConstStringNamePtr name = class_string_name(cls.cls);
    const GDExtensionConstStringNamePtr parent = class_string_name(cls.class_info.base);
    engine().classdb_register_extension_class4(engine().library, name, parent, &info);

    // The registration call returns no status, so looking up the class tag is how a refusal is
    // noticed.
    if (engine().classdb_get_class_tag(name) == nullptr) {
        const runtime::string text =
            runtime::concat("Failed to register class `", class_name_text(cls.cls),
                            "`; check preceding Godot stderr messages.");
        engine().print_error(text.c_str(), __func__, __FILE__, __LINE__, 0);
    }

    // The registration functions run after the class has been made known to the engine, in a fixed
    // order: methods and constants, then the class entry's function, then the callbacks entry's.
    registration_context context{cls.cls};
    if (cls.register_methods_and_constants != nullptr) {
        cls.register_methods_and_constants(context);
    }
    if (cls.class_info.register_class != nullptr) {
        cls.class_info.register_class(context);
    }
    if (cls.callbacks.register_class != nullptr) {
        cls.callbacks.register_class(context);
    }
}

}  // namespace

void append_registry_entry(const registry_entry& entry) noexcept {
    class_registry& r = registry();
    const std::lock_guard<std::mutex> hold(r.lock);
    r.entries.push_back(entry);
}

runtime::vector<registry_entry> registry_entries() noexcept {
    class_registry& r = registry();
    const std::lock_guard<std::mutex> hold(r.lock);
    return r.entries;
}

// The level indexes the per-level lists, so values outside 0 to
// GDEXTENSION_MAX_INITIALIZATION_LEVEL - 1 are ignored.
void initialize_level(GDExtensionInitializationLevel level) noexcept {
    if (level < 0 || level >= GDEXTENSION_MAX_INITIALIZATION_LEVEL) {
        return;
    }
    // The lock is released before the engine is called: registration may re-enter the cache.
    const runtime::vector<pending_class> pending = gather(level);
    for (const pending_class& cls : pending) {
        register_with_engine(cls);
        class_registry& r = registry();
        // The lock is taken per class and only after registration, because std::mutex is not
        // recursive and registration code that reached the registry would deadlock.
        const std::lock_guard<std::mutex> hold(r.lock);
        r.registered[level].push_back(cls.cls);
    }
}

void deinitialize_level(GDExtensionInitializationLevel level) noexcept {
    if (level < 0 || level >= GDEXTENSION_MAX_INITIALIZATION_LEVEL) {
        return;
    }
    runtime::vector<class_id> classes;
    {
        class_registry& r = registry();
        const std::lock_guard<std::mutex> hold(r.lock);
        // Swapping empties the stored list under the lock, so a repeated call for the same level
        // finds nothing to unregister.
        classes.swap(r.registered[level]);
    }
    // Going backwards removes a class before those registered ahead of it, so a derived class
    // leaves before a base that was registered earlier.
    for (auto cls = classes.rbegin(); cls != classes.rend(); ++cls) {
        engine().classdb_unregister_extension_class(engine().library, class_string_name(*cls));
    }
    // CORE is the last level to be taken down. The names go after the loop, since unregistering
    // still needs them and would make them again.
    if (level == GDEXTENSION_INITIALIZATION_CORE) {
        release_class_string_names();
    }
}

// The first inherent methods entry of the class decides, whatever its level, and a class without a
// hook is passed over silently. The hook is copied out so that it can run without the lock.
void run_pre_ready(class_id cls, GDExtensionClassInstancePtr instance) noexcept {
    pre_ready_hook hook = nullptr;
    {
        class_registry& r = registry();
        const std::lock_guard<std::mutex> hold(r.lock);
        for (const registry_entry& entry : r.entries) {
            if (entry.cls == cls && entry.kind == entry_kind::inherent_methods) {
                hook = entry.inherent_methods.pre_ready;
                break;
            }
        }
    }
    if (hook != nullptr) {
        hook(instance);
    }
}

}  // namespace binding
