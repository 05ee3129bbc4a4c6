// Objects and their life: construction, extension instances and bindings,
// notifications, ready, free and deferred free.

#include "internal.h"
#include "runtime/write_all.h"

namespace standin {

namespace {

// Runs the life of engine objects, from creation through attached extension instances, bindings
// and notifications to an immediate or queued free. new_object enters an object in three
// collections: `objects` owns it, `known` validates pointers and `live` maps ids to living
// objects. free_object takes it out of `live` alone, so the memory stays and a stale pointer is
// still recognised. Extension callbacks and scripts run in the middle of these steps and may call
// back in, which is why flags and fields change in a fixed order around them. Refused requests are
// mostly logged with engine_error, while foreign pointers end in `fail`.
constexpr std::uint32_t object_magic = 0x0B1EC7EDu;

}  // namespace

Object::~Object() = default;

// Falls back to the native name whenever extension_ is empty, which includes the middle of a
// recreate and the time after a failed one.
const std::string& Object::class_name() const {
    return extension_ != nullptr ? extension_->name : native_->name;
}

const std::string& Object::native_class() const {
    return native_->name;
}

const std::string& Object::extension_class() const {
    // Gives the returned reference something lasting to refer to when no extension is attached.
    static const std::string none;
    return extension_ != nullptr ? extension_->name : none;
}

bool Object::is_class(std::string_view name) const {
    // Starts at the most derived class and follows parents, so for an extension class derived from
    // Node the names tried end with Node and Object.
    for (const detail::ClassInfo* c = extension_ != nullptr ? extension_.get() : native_.get();
         c != nullptr; c = c->parent.get()) {
        if (c->name == name) {
            return true;
        }
    }
    return false;
}

bool Object::has_script_method(std::string_view name) const {
    return script_methods_.find(name) != script_methods_.end();
}

// Adding a name that exists already replaces the earlier method. Bounds such as required 2 with
// maximum 1 end in `fail` before anything is stored.
void Object::add_script_function(std::string name, int required, int maximum, ScriptFunction fn) {
    if (required < 0 || maximum < required) {
        detail::fail("script method " + name + " needs 0 <= required <= maximum");
    }
    script_methods_[std::move(name)] =
        ScriptMethod{required, maximum, std::make_shared<ScriptFunction>(std::move(fn))};
}

}  // namespace standin

namespace standin::detail {

namespace {

EngineImpl* current = nullptr;

// Ids come from one process-wide counter, so no id is ever used twice, not
// even by the next engine. The start lies above 32 bits, where a truncated id shows.
GDObjectInstanceID next_instance_id = 4294967297ull;

}  // namespace

EngineImpl* current_impl() {
    return current;
}
void set_current_impl(EngineImpl* impl) {
    current = impl;
}

EngineImpl::EngineImpl(Options engine_options)
    : options(engine_options), main_thread(std::this_thread::get_id()) {
    // Object is registered first because the other classes name it as their parent.
    add_native("Object", "", true);
    add_native("Node", "Object", true);
    // The engine's singletons cannot be made by ClassDB.
    add_native("Engine", "Object", false);
    add_native("OS", "Object", false);
    for (const char* name : {"Engine", "OS"}) {
        // Uses new_object directly, since instantiate would refuse these two classes. No
        // postinitialize notification is sent, and singleton_ later makes free_object refuse them.
        Object* singleton = new_object(find_class(name));
        singleton->singleton_ = true;
        singletons.emplace(name, singleton);
    }
}

void EngineImpl::engine_error(std::string function, std::string message) {
    if (options.echo_errors) {
        runtime::write_all(2, "ERROR: " + message + "\n   at: " + function + " (standin engine)\n");
    }
    engine_errors.push_back(EngineError{std::move(function), std::move(message)});
}

void EngineImpl::print_line(std::string line) {
    if (options.echo_prints) {
        runtime::write_all(1, line + "\n");
    }
    printed.push_back(std::move(line));
    if (print_hook) {
        // A copy: the hook may print, and so grow `printed`.
        const std::string recorded = printed.back();
        print_hook(recorded);
    }
}

// Turns an untrusted pointer into an object or ends in `fail`. Freed objects still pass, because
// free_object leaves them in `known`; callers that need a living one must test alive_ themselves.
Object& EngineImpl::check_object(const void* pointer, const char* who) const {
    if (pointer == nullptr) {
        fail(std::string(who) + " was given a null object pointer");
    }
    const auto* object = static_cast<const Object*>(pointer);
    // Membership is tested first, so magic_ is read only from memory the engine still owns.
    if (known.count(object) == 0 || object->magic_ != object_magic) {
        fail(std::string(who) + " was given a pointer that is no object of this engine");
    }
    return *const_cast<Object*>(object);
}

// Creates and records the object but sends no notification; that is left to the caller. Plain
// `new` is needed because the constructor is private and make_unique has no access to it.
Object* EngineImpl::new_object(std::shared_ptr<ClassInfo> native_class) {
    auto object = std::unique_ptr<Object>(new Object());
    object->magic_ = object_magic;
    object->id_ = next_instance_id++;
    object->native_ = std::move(native_class);
    Object* raw = object.get();
    known.insert(raw);
    live.emplace(raw->id_, raw);
    objects.push_back(std::move(object));
    return raw;
}

// A native class is built here, an extension class by its own create function. Unknown or
// uninstantiable classes give null with an engine error, whereas a null from the create function
// is passed on without one.
Object* EngineImpl::instantiate(std::string_view class_name, bool notify, const char* who) {
    std::shared_ptr<ClassInfo> info = find_class(class_name);
    if (info == nullptr) {
        engine_error(who, "Cannot get class '" + std::string(class_name) + "'.");
        return nullptr;
    }
    const bool cannot = info->extension ? (info->record.info.is_abstract != 0 ||
                                           info->record.info.create_instance_func == nullptr)
                                        : !info->instantiable;
    if (cannot) {
        engine_error(who, "Class '" + std::string(class_name) +
                              "' or its base class cannot be instantiated.");
        return nullptr;
    }
    if (info->extension) {
        // The extension makes its engine object itself and hands it back.
        GDExtensionObjectPtr made = info->record.info.create_instance_func(
            info->record.info.class_userdata, notify ? 1 : 0);
        // Postinitialize is not sent on this path: the create function was told through its second
        // argument whether it is wanted.
        return made == nullptr ? nullptr : &check_object(made, "create_instance_func's result");
    }
    Object* object = new_object(info);
    if (notify) {
        deliver_notification(*object, notification_postinitialize, false);
    }
    return object;
}

// Changes nothing unless the class exists and is an extension class. The object then shares
// ownership of the class record, so its callbacks stay reachable for as long as the object refers
// to it.
void EngineImpl::set_instance(Object& object, std::string_view class_name,
                              GDExtensionClassInstancePtr instance) {
    std::shared_ptr<ClassInfo> info = find_class(class_name);
    if (info == nullptr) {
        engine_error("object_set_instance", "Cannot get class '" + std::string(class_name) + "'.");
        return;
    }
    if (!info->extension) {
        engine_error("object_set_instance",
                     "Class '" + std::string(class_name) + "' has no native extension.");
        return;
    }
    object.extension_ = std::move(info);
    object.instance_ = instance;
}

void EngineImpl::set_instance_binding(Object& object, void* token, void* binding,
                                      const GDExtensionInstanceBindingCallbacks& callbacks) {
    // One binding, set once by the binder; a reload clears it before it is set again.
    if (!object.bindings_.empty() && object.bindings_[0].binding != nullptr) {
        engine_error("object_set_instance_binding",
                     "Condition \"_instance_bindings != nullptr && _instance_bindings[0].binding "
                     "!= nullptr\" is true.");
        return;
    }
    const Object::Binding entry{token, binding, callbacks};
    // After a recreate the list still holds one emptied entry, which is overwritten instead of
    // adding a second. The list thus never grows past one binding here.
    if (object.bindings_.empty()) {
        object.bindings_.push_back(entry);
    } else {
        object.bindings_[0] = entry;
    }
}

// Swaps the extension's part while the engine object keeps its address, id and native class. The
// local `info` keeps the class record alive after extension_ is reset, as its callbacks are still
// needed further down.
GDExtensionClassInstancePtr EngineImpl::recreate(Object& object) {
    std::shared_ptr<ClassInfo> info = object.extension_;
    if (info == nullptr) {
        fail("recreate of object #" + decimal(object.id_) + ", which has no extension instance");
    }
    // First the reload clears the old library's part of the object ...
    if (info->record.info.free_instance_func != nullptr) {
        info->record.info.free_instance_func(info->record.info.class_userdata, object.instance_);
    }
    // Cleared before the binding callback runs, so a notification sent from there is not forwarded
    // to the instance just freed.
    object.extension_.reset();
    object.instance_ = nullptr;
    if (!object.bindings_.empty()) {
        const Object::Binding old = object.bindings_[0];
        if (old.callbacks.free_callback != nullptr) {
            old.callbacks.free_callback(old.token, &object, old.binding);
        }
        // Emptied rather than removed: set_instance_binding accepts a new binding once it sees
        // null here.
        object.bindings_[0] = Object::Binding{nullptr, nullptr, {}};
    }
    // ... then the new library makes it anew.
    GDExtensionClassInstancePtr instance =
        info->record.info.recreate_instance_func == nullptr
            ? nullptr
            : info->record.info.recreate_instance_func(info->record.info.class_userdata, &object);
    // On failure the object stays alive as a plain native object, with neither instance nor
    // extension class.
    if (instance == nullptr) {
        engine_error("recreate",
                     "Unable to recreate GDExtension instance - does this extension "
                     "support hot reloading?");
        return nullptr;
    }
    object.instance_ = instance;
    object.extension_ = std::move(info);
    return instance;
}

void EngineImpl::free_object(Object& object, const char* who) {
    // freeing_ catches a second free made from inside a callback of the first, when alive_ may
    // still be true.
    if (!object.alive_ || object.freeing_) {
        engine_error(who, "Object #" + decimal(object.id_) + " was freed already.");
        return;
    }
    if (object.singleton_) {
        engine_error(who, "Can't free the singleton '" + object.class_name() + "'.");
        return;
    }
    object.freeing_ = true;
    // Sent first, while the instance, the id and the bindings are all still in place for the
    // handler.
    deliver_notification(object, notification_predelete, true);
    if (object.extension_ != nullptr) {
        const ClassInfo& info = *object.extension_;
        if (info.record.info.free_instance_func != nullptr) {
            info.record.info.free_instance_func(info.record.info.class_userdata, object.instance_);
        }
        // Only the instance is dropped. extension_ stays set, so class_name still reports the
        // extension class of a freed object.
        object.instance_ = nullptr;
    }
    // The id dies before the bindings are freed, as in the engine's destructor.
    live.erase(object.id_);
    object.alive_ = false;
    // The bindings are moved out before the loop, so a callback that touches the object's binding
    // list cannot disturb the iteration.
    const std::vector<Object::Binding> bindings = std::move(object.bindings_);
    object.bindings_.clear();
    for (const Object::Binding& b : bindings) {
        if (b.callbacks.free_callback != nullptr) {
            b.callbacks.free_callback(b.token, &object, b.binding);
        }
    }
    object.freeing_ = false;
}

// Marks and queues the object, which stays fully usable until flush_deferred. The class check is
// needed because the caller may pass an object of any class.
void EngineImpl::queue_free(Object& object, const char* who) {
    if (!object.alive_) {
        engine_error(who, "Object #" + decimal(object.id_) + " was freed already.");
        return;
    }
    if (!object.is_class("Node")) {
        engine_error(who, "queue_free() is a method of Node; '" + object.class_name() +
                              "' has no such method.");
        return;
    }
    object.queued_ = true;
    // Stores the id, not the pointer, and does not filter repeats. An object queued twice is freed
    // by the first entry; the second finds no such id in `live` and is skipped.
    deferred.push_back(object.id_);
}

void EngineImpl::flush_deferred() {
    // Objects queued while the queue is flushed are freed in the same flush.
    while (!deferred.empty()) {
        const GDObjectInstanceID id = deferred.front();
        // Removed before the free, since callbacks may append to the queue meanwhile.
        deferred.pop_front();
        auto it = live.find(id);
        if (it != live.end()) {
            free_object(*it->second, "flush_deferred");
        }
    }
}

// Records first and forwards second, so the list shows the notification even without a handler,
// and ahead of those the handler itself triggers. `reversed` is only passed along; it changes
// nothing in the order here.
void EngineImpl::deliver_notification(Object& object, std::int32_t what, bool reversed) {
    object.notifications_.push_back(Object::Notification{what, reversed});
    if (object.extension_ != nullptr &&
        object.extension_->record.info.notification_func != nullptr) {
        object.extension_->record.info.notification_func(object.instance_, what, reversed ? 1 : 0);
    }
}

// Only looks the function up and leaves the call to the caller. Null means a native class, a class
// without a lookup function, or a method the extension does not provide.
GDExtensionClassCallVirtual EngineImpl::virtual_lookup(const ClassInfo& info, std::string_view name,
                                                       std::uint32_t hash) const {
    if (!info.extension || info.record.info.get_virtual_func == nullptr) {
        return nullptr;
    }
    const StringName method(name);
    return info.record.info.get_virtual_func(info.record.info.class_userdata, method.ptr(), hash);
}

// Records the notification, runs one _ready, then calls the extension's notification function.
// deliver_notification is not used because _ready has to run between the recording and the
// forwarding.
void EngineImpl::make_ready(Object& object) {
    constexpr std::uint32_t ready_hash = 3218959716u;
    object.notifications_.push_back(Object::Notification{notification_ready, false});
    // _ready of an attached script wins; the extension's is asked only without one.
    bool done = false;
    auto script = object.script_methods_.find("_ready");
    if (script != object.script_methods_.end()) {
        CallError error{GDEXTENSION_CALL_OK, 0, 0};
        callp(object, "_ready", nullptr, 0, error);
        // A script _ready that reports a call error does not count as done, so the extension's
        // version is tried next.
        done = error.error == GDEXTENSION_CALL_OK;
    }
    // alive_ is tested again because the script may have freed the object.
    if (!done && object.alive_ && object.extension_ != nullptr) {
        // Holding a share keeps the record behind `c` valid even if _ready leads to extension_
        // being reset.
        const std::shared_ptr<ClassInfo> info = object.extension_;
        const GDExtensionClassCreationInfo4& c = info->record.info;
        // This pair takes precedence over the plain lookup. If it is present but returns null
        // data, no _ready is called and the plain lookup is not tried.
        if (c.get_virtual_call_data_func != nullptr && c.call_virtual_with_data_func != nullptr) {
            const StringName method("_ready");
            void* data = c.get_virtual_call_data_func(c.class_userdata, method.ptr(), ready_hash);
            if (data != nullptr) {
                c.call_virtual_with_data_func(object.instance_, method.ptr(), data, nullptr,
                                              nullptr);
            }
        } else if (GDExtensionClassCallVirtual ready =
                       virtual_lookup(*info, "_ready", ready_hash)) {
            ready(object.instance_, nullptr, nullptr);
        }
    }
    // The extension's _ready may have freed the object too, and then its notification function
    // must not be called.
    if (object.alive_ && object.extension_ != nullptr &&
        object.extension_->record.info.notification_func != nullptr) {
        object.extension_->record.info.notification_func(object.instance_, notification_ready, 0);
    }
}

// Compares the pointer without dereferencing it, so a stale one is allowed. Both must belong
// together: a live id with another object's pointer gives false.
bool EngineImpl::object_from_id_is(GDObjectInstanceID id, const Object* object) const {
    auto it = live.find(id);
    return it != live.end() && it->second == object;
}

std::string EngineImpl::object_text(const Object* object, GDObjectInstanceID id) const {
    // Has to come first, as everything below reads through `object`.
    if (!object_from_id_is(id, object)) {
        return "<Freed Object>";
    }
    if (object->extension_ != nullptr &&
        object->extension_->record.info.to_string_func != nullptr) {
        void* text = nullptr;  // an empty engine String
        GDExtensionBool valid = 0;
        object->extension_->record.info.to_string_func(object->instance_, &valid, &text);
        // The text is copied and its handle destroyed before `valid` is looked at, so the string
        // is released on both paths.
        std::string result = handle_text(&text, Kind::string, "to_string_func");
        handle_destroy(&text, Kind::string, "to_string_func");
        if (valid != 0) {
            return result;
        }
    }
    // The first Node made in a process prints as "<Node#4294967299>", since the two singletons
    // took 4294967297 and 4294967298.
    return "<" + object->class_name() + "#" + decimal(object->id_) + ">";
}

}  // namespace standin::detail
