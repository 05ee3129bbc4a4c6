// The public face of the stand-in engine: what tests and the demo call.

#include "internal.h"

namespace standin {

namespace {

// The Engine behind current(). The constructor and destructor set and clear it together with
// detail's current impl, and neither pointer owns anything.
Engine* running = nullptr;

}  // namespace

Engine::Engine(Options options) {
    // The check comes before anything is built or registered, so the engine already running keeps
    // its state. The code here and after the other checks relies on detail::fail not returning.
    if (detail::current_impl() != nullptr) {
        detail::fail("an engine runs already: the stand-in runs one engine at a time");
    }
    impl_ = std::make_unique<detail::EngineImpl>(options);
    detail::set_current_impl(impl_.get());
    running = this;
}

Engine::~Engine() {
    // A library that is still loaded gets its shutdown here, unless one has already run; an engine
    // that never loaded one skips it.
    if (impl_->loaded && !impl_->shut_down) {
        impl_->shutdown();
    }
    // The singletons end with the engine, without callbacks into the library.
    for (const auto& object : impl_->objects) {
        impl_->live.erase(object->id());
    }
    // Cleared in the body, before the members are destroyed, so nothing can reach an impl that is
    // half gone through the current pointer.
    detail::set_current_impl(nullptr);
    running = nullptr;
}

Engine& Engine::current() {
    if (running == nullptr) {
        detail::fail("Engine::current() while no engine runs");
    }
    return *running;
}

GDExtensionInterfaceGetProcAddress Engine::get_proc_address() {
    return detail::proc_address_function();
}

GDExtensionClassLibraryPtr Engine::library_handle() {
    return detail::library_pointer();
}

void Engine::set_editor_hint(bool on) {
    impl_->options.editor_hint = on;
}
bool Engine::editor_hint() const {
    return impl_->options.editor_hint;
}
void Engine::set_echo_prints(bool on) {
    impl_->options.echo_prints = on;
}
void Engine::set_echo_errors(bool on) {
    impl_->options.echo_errors = on;
}
void Engine::set_print_hook(std::function<void(const std::string& line)> hook) {
    impl_->print_hook = std::move(hook);
}
void Engine::refuse_next_class(bool on) {
    impl_->refuse_next = on;
}
Faults& Engine::faults() {
    return impl_->faults;
}

void Engine::add_native_class(std::string name, std::string parent) {
    impl_->add_native(std::move(name), parent, true);
}

Object* Engine::construct(std::string_view class_name) {
    // Differs from instantiate in two ways: the post-initialize notification is always asked for,
    // and the name passed along for messages is construct.
    return impl_->instantiate(class_name, true, "construct");
}

Object* Engine::instantiate(std::string_view class_name, bool notify_postinitialize) {
    return impl_->instantiate(class_name, notify_postinitialize, "instantiate");
}

GDExtensionClassInstancePtr Engine::recreate(Object* object) {
    // check_object turns the handle into a reference under the caller's name. It lets freed
    // objects through, as the alive tests after it show, so each caller decides what a freed
    // object means.
    Object& o = impl_->check_object(object, "recreate");
    if (!o.alive()) {
        detail::fail("recreate of a freed object");
    }
    return impl_->recreate(o);
}

GDExtensionClassInstancePtr Engine::recreate_instance(std::string_view class_name, Object* object) {
    std::shared_ptr<detail::ClassInfo> info = impl_->find_class(class_name);
    // Three cases end here: an unknown class, a class not marked as an extension class, and an
    // extension class without the callback. The order matters, since info must be non-null before
    // its fields are read.
    if (info == nullptr || !info->extension ||
        info->record.info.recreate_instance_func == nullptr) {
        detail::fail("recreate_instance: " + std::string(class_name) +
                     " is no extension class with a recreate_instance_func");
    }
    return info->record.info.recreate_instance_func(info->record.info.class_userdata, object);
}

void Engine::free_object(Object* object) {
    impl_->free_object(impl_->check_object(object, "free_object"), "free_object");
}

void Engine::queue_free(Object* object) {
    impl_->queue_free(impl_->check_object(object, "queue_free"), "queue_free");
}

void Engine::flush_deferred() {
    impl_->flush_deferred();
}

void Engine::make_ready(Object* object) {
    Object& o = impl_->check_object(object, "make_ready");
    if (!o.alive()) {
        // A freed object is recorded as an engine error and the call returns, where recreate calls
        // fail for the same case.
        impl_->engine_error("make_ready",
                            "Object #" + detail::decimal(o.id()) + " was freed already.");
        return;
    }
    impl_->make_ready(o);
}

Object* Engine::singleton(std::string_view name) {
    // An unknown name gives null without an error record, unlike the library's
    // global_get_singleton.
    auto it = impl_->singletons.find(name);
    return it == impl_->singletons.end() ? nullptr : it->second;
}

Object* Engine::object_from_id(GDObjectInstanceID id) const {
    auto it = impl_->live.find(id);
    return it == impl_->live.end() ? nullptr : it->second;
}

std::size_t Engine::live_objects() const {
    // live holds the singletons too, so they are taken off: 5 entries with 2 singletons give 3.
    // The unsigned subtraction counts on every singleton being in live.
    return impl_->live.size() - impl_->singletons.size();
}

CallResult Engine::call_with(Object* object, std::string_view method,
                             const std::vector<Variant>& args) {
    // The pointers refer to the caller's Variants, so args must stay unchanged until the call
    // returns.
    std::vector<GDExtensionConstVariantPtr> pointers;
    pointers.reserve(args.size());
    for (const Variant& arg : args) {
        pointers.push_back(arg.ptr());
    }
    return call_with_pointers(object, method, pointers.data(),
                              static_cast<GDExtensionInt>(pointers.size()));
}

CallResult Engine::call_with_pointers(Object* object, std::string_view method,
                                      const GDExtensionConstVariantPtr* args,
                                      GDExtensionInt count) {
    CallResult result;
    // A script's call on a null or freed object fails before it reaches the object.
    if (object == nullptr || !impl_->check_object(object, "call").alive()) {
        result.error.error = GDEXTENSION_CALL_ERROR_INSTANCE_IS_NULL;
        return result;
    }
    // Every argument is checked as a Variant before the cast below, which itself checks nothing. A
    // count of 0 skips the loop, so args is not read here in that case.
    for (GDExtensionInt i = 0; i < count; ++i) {
        detail::VariantAccess::checked(args[i], "call");
    }
    result.value = impl_->callp(*object, method, reinterpret_cast<const Variant* const*>(args),
                                count, result.error);
    return result;
}

GDExtensionCallErrorType Engine::ptrcall(Object* object, std::string_view method,
                                         std::initializer_list<const void*> args, void* result) {
    if (object == nullptr || !impl_->check_object(object, "ptrcall").alive()) {
        return GDEXTENSION_CALL_ERROR_INSTANCE_IS_NULL;
    }
    const std::vector<const void*> pointers(args);
    // impl_->ptrcall answers only yes or no, so any refusal comes back as
    // GDEXTENSION_CALL_ERROR_INVALID_METHOD.
    return impl_->ptrcall(*object, method, pointers.data(), result)
               ? GDEXTENSION_CALL_OK
               : GDEXTENSION_CALL_ERROR_INVALID_METHOD;
}

GDExtensionClassCallVirtual Engine::virtual_lookup(std::string_view class_name,
                                                   std::string_view name, std::uint32_t hash) {
    std::shared_ptr<detail::ClassInfo> info = impl_->find_class(class_name);
    return info == nullptr ? nullptr : impl_->virtual_lookup(*info, name, hash);
}

const std::vector<std::string>& Engine::printed() const {
    return impl_->printed;
}
void Engine::clear_printed() {
    impl_->printed.clear();
}
const std::vector<ErrorRecord>& Engine::errors() const {
    return impl_->errors;
}
const std::vector<EngineError>& Engine::engine_errors() const {
    return impl_->engine_errors;
}

void Engine::clear_errors() {
    impl_->errors.clear();
    impl_->engine_errors.clear();
}

const std::vector<std::string>& Engine::interface_calls() const {
    return impl_->calls;
}
void Engine::clear_interface_calls() {
    impl_->calls.clear();
}
const std::vector<std::string>& Engine::looked_up() const {
    return impl_->lookups;
}
const std::vector<Registration>& Engine::registrations() const {
    return impl_->registrations;
}

std::vector<ClassRecord> Engine::registered_classes() const {
    std::vector<ClassRecord> records;
    // Every name in extension_order must still resolve, because the result of find_class is used
    // without a null test. The records come out in that list's order.
    for (const std::string& name : impl_->extension_order) {
        records.push_back(impl_->find_class(name)->record);
    }
    return records;
}

std::optional<ClassRecord> Engine::registered_class(std::string_view name) const {
    std::shared_ptr<detail::ClassInfo> info = impl_->find_class(name);
    if (info == nullptr || !info->extension) {
        return std::nullopt;
    }
    return info->record;
}

std::vector<MethodRecord> Engine::registered_methods(std::string_view class_name) const {
    std::shared_ptr<detail::ClassInfo> info = impl_->find_class(class_name);
    // An unknown class and a class without methods both give an empty list.
    return info == nullptr ? std::vector<MethodRecord>() : info->methods;
}

std::vector<SignalRecord> Engine::registered_signals(std::string_view class_name) const {
    std::shared_ptr<detail::ClassInfo> info = impl_->find_class(class_name);
    return info == nullptr ? std::vector<SignalRecord>() : info->signals;
}

void* Engine::class_tag(std::string_view class_name) const {
    // The tag is the address of the class's ClassInfo, the same value classdb_get_class_tag gives
    // the library. It is null for an unknown class and keeps nothing alive.
    return impl_->find_class(class_name).get();
}

std::string Engine::script_api(std::string_view class_name) const {
    return impl_->script_api(class_name);
}

std::size_t Engine::live_strings() const {
    return detail::live_count(detail::Kind::string);
}

std::size_t Engine::live_string_names() const {
    return detail::live_count(detail::Kind::string_name);
}

LiveValues Engine::live_values() const {
    return standin::live_values();
}

const std::vector<std::string>& Engine::crash_messages() const {
    return impl_->crash_messages;
}

void Engine::clear_records() {
    // Empties the logs only; options, faults, classes and objects stay as they are. References
    // handed out by printed() and the other log getters stay valid but then see empty lists.
    impl_->printed.clear();
    impl_->calls.clear();
    impl_->lookups.clear();
    impl_->crash_messages.clear();
    impl_->errors.clear();
    impl_->engine_errors.clear();
    impl_->registrations.clear();
}

}  // namespace standin
