// The fake extension: just enough of an extension library to drive the stand-in
// engine through load, registration, instances, ready, calls and shutdown.

#include "fake_extension.h"

#include <cstdint>
#include <string_view>

namespace fake {

namespace {

// Drives the engine's extension interface from the extension side and logs what the engine asks
// for. entry fills the shared api table through the engine's lookup function and hands back the
// initialize and deinitialize callbacks. At Scene level initialize registers the class with its
// methods and signal, and from then on the engine reaches the code through the registered function
// pointers. The callbacks append to the_observed, which tests read through observed(), while
// the_knobs changes how the next entry call behaves. Nearly all helpers call through api, so entry
// must have succeeded before any of them runs.
struct Api {
    GDExtensionClassLibraryPtr library;
    GDExtensionInterfaceClassdbRegisterExtensionClass4 register_class;
    GDExtensionInterfaceClassdbRegisterExtensionClassMethod register_method;
    GDExtensionInterfaceClassdbRegisterExtensionClassSignal register_signal;
    GDExtensionInterfaceClassdbUnregisterExtensionClass unregister_class;
    GDExtensionInterfaceClassdbConstructObject2 construct;
    GDExtensionInterfaceClassdbGetMethodBind get_method_bind;
    GDExtensionInterfaceObjectSetInstance set_instance;
    GDExtensionInterfaceObjectSetInstanceBinding set_instance_binding;
    GDExtensionInterfaceObjectGetInstanceId get_instance_id;
    GDExtensionInterfaceObjectMethodBindPtrcall method_bind_ptrcall;
    GDExtensionInterfaceObjectMethodBindCall method_bind_call;
    GDExtensionInterfaceStringNewWithUtf8CharsAndLen2 string_new;
    GDExtensionInterfaceStringNameNewWithUtf8CharsAndLen string_name_new;
    GDExtensionInterfaceStringToUtf8Chars string_to_utf8;
    GDExtensionInterfaceVariantGetType variant_get_type;
    GDExtensionInterfaceVariantDestroy variant_destroy;
    // These built-in type helpers are fetched in entry by variant type through getter functions,
    // not by a name of their own.
    GDExtensionPtrDestructor string_destroy;
    GDExtensionPtrDestructor string_name_destroy;
    GDExtensionPtrConstructor string_from_string_name;
    GDExtensionVariantFromTypeConstructorFunc variant_from_int;
    GDExtensionVariantFromTypeConstructorFunc variant_from_string;
    GDExtensionVariantFromTypeConstructorFunc variant_from_string_name;
    GDExtensionTypeFromVariantConstructorFunc int_from_variant;
    GDExtensionTypeFromVariantConstructorFunc string_from_variant;
    GDExtensionTypeFromVariantConstructorFunc object_from_variant;
    // Utility functions are fetched by name and hash, and are called with a return slot, an
    // argument array and a count.
    GDExtensionPtrUtilityFunction print;
    GDExtensionPtrUtilityFunction is_instance_id_valid;
    // Method binds are handles rather than functions: they are passed to method_bind_ptrcall or
    // method_bind_call together with the target object.
    GDExtensionMethodBindPtr notification;
    GDExtensionMethodBindPtr call;
};

// Filled by entry and left alone by reset, so the pointers stay usable between resets.
Api api;
Knobs the_knobs;
Observed the_observed;

void event(std::string text) {
    the_observed.events.push_back(std::move(text));
}

// Owns one engine StringName, built in place in the byte buffer and destroyed with the scope. It
// must not be copied: a copy would duplicate the raw bytes and both destructors would then destroy
// the same value. ptr() is good only while the object lives.
struct Name {
    alignas(8) unsigned char bytes[8];
    explicit Name(std::string_view text) {
        api.string_name_new(bytes, text.data(), static_cast<GDExtensionInt>(text.size()));
    }
    ~Name() { api.string_name_destroy(bytes); }
    void* ptr() { return bytes; }
};

// The same in-place ownership as Name, for an engine String. The two need different destructors,
// so their buffers can't be swapped.
struct Str {
    alignas(8) unsigned char bytes[8];
    explicit Str(std::string_view text) {
        api.string_new(bytes, text.data(), static_cast<GDExtensionInt>(text.size()));
    }
    ~Str() { api.string_destroy(bytes); }
    void* ptr() { return bytes; }
};

// Raw storage for one engine Variant. Nothing constructs it here, but the destructor runs
// regardless, so an engine call must have written a value into bytes before the scope ends.
struct Var {
    alignas(8) unsigned char bytes[24];
    ~Var() { api.variant_destroy(bytes); }
};

// Asks for the length first, with a null buffer of size 0, then sizes the string and copies into
// it. For "world" the first call gives 5 and the second fills those 5 bytes; the terminator comes
// from std::string.
std::string text_of(const void* string) {
    const GDExtensionInt length = api.string_to_utf8(string, nullptr, 0);
    std::string text(static_cast<std::size_t>(length), '\0');
    api.string_to_utf8(string, text.data(), length);
    return text;
}

// There is no direct route from StringName to UTF-8 in the table, so this builds a temporary
// String first and must destroy it by hand, because the raw buffer has no destructor.
std::string text_of_name(const void* name) {
    alignas(8) unsigned char string[8];
    const GDExtensionConstTypePtr args[] = {name};
    api.string_from_string_name(string, args);
    std::string text = text_of(string);
    api.string_destroy(string);
    return text;
}

void print_line(std::string_view text) {
    Str string(text);
    Var variant;
    // print takes variants, so the String is wrapped first. The variant is a separate value with
    // its own destruction, and both are released when the function returns.
    api.variant_from_string(variant.bytes, string.ptr());
    const GDExtensionConstTypePtr args[] = {variant.bytes};
    api.print(nullptr, args, 1);
}

std::string id_valid(GDObjectInstanceID id) {
    // Engine integers are signed 64-bit, so the unsigned id is converted, keeping its bits, and
    // passed by address as a raw typed argument.
    auto signed_id = static_cast<GDExtensionInt>(id);
    const GDExtensionConstTypePtr args[] = {&signed_id};
    std::uint8_t valid = 0;
    api.is_instance_id_valid(&valid, args, 1);
    return valid != 0 ? "1" : "0";
}

// The extension's half of an object. attach allocates it and free_instance deletes it. The id is
// stored so that free_instance can test validity without asking the object for it.
struct Instance {
    GDExtensionObjectPtr object;
    GDObjectInstanceID id;
};

// Supplies no binding of its own: attach sets the binding explicitly with the Instance pointer.
void* binding_create(void*, void*) {
    return nullptr;
}
// Unlike free_instance, this reads the id from the object itself, so the object's memory must
// still be readable when the engine calls it. The logged flag shows whether the id is still
// registered by then.
void binding_free(void*, void* object, void*) {
    event("binding_free id_valid=" + id_valid(api.get_instance_id(object)));
}
GDExtensionBool binding_reference(void*, void*, GDExtensionBool) {
    return 1;
}
const GDExtensionInstanceBindingCallbacks binding_callbacks{binding_create, binding_free,
                                                            binding_reference};

// Ties a new Instance to an engine object, for both creation and recreation. set_instance makes
// the object an instance of the registered class, and set_instance_binding stores the same pointer
// under this library's token with the callbacks above. The live count goes up here and down in
// free_instance, so the two must stay paired.
Instance* attach(GDExtensionObjectPtr object) {
    auto* instance = new Instance{object, api.get_instance_id(object)};
    Name name(class_name);
    api.set_instance(object, name.ptr(), instance);
    api.set_instance_binding(object, api.library, instance, &binding_callbacks);
    ++the_observed.live_instances;
    return instance;
}

GDExtensionObjectPtr create_instance(void*, GDExtensionBool notify) {
    event("create notify=" + std::to_string(notify));
    // The engine object is built as the parent class, Node; attach then turns it into the
    // extension class.
    Name node("Node");
    GDExtensionObjectPtr object = api.construct(node.ptr());
    attach(object);
    // Sent only when the engine asks for it, and after attach, so the instance is already in place
    // when the notification arrives. args holds the addresses of the raw values in parameter
    // order.
    if (notify != 0) {
        GDExtensionInt what = 0;
        GDExtensionBool reversed = 0;
        const GDExtensionConstTypePtr args[] = {&what, &reversed};
        api.method_bind_ptrcall(api.notification, object, args, nullptr);
    }
    return object;
}

void free_instance(void*, GDExtensionClassInstancePtr instance) {
    auto* fake = static_cast<Instance*>(instance);
    // Logged before the delete because it reads fake->id.
    event("free_instance id_valid=" + id_valid(fake->id));
    delete fake;
    --the_observed.live_instances;
}

// Gives an existing object a fresh Instance. It returns the instance, whereas create_instance
// returns the object.
GDExtensionClassInstancePtr recreate_instance(void*, GDExtensionObjectPtr object) {
    event("recreate");
    return attach(object);
}

// Reached through the pointer that get_virtual returns. It leaves three traces: the counter, the
// event and a printed line.
void ready(GDExtensionClassInstancePtr, const GDExtensionConstTypePtr*, GDExtensionTypePtr) {
    ++the_observed.ready_calls;
    event("ready");
    print_line("fake ready");
}

GDExtensionClassCallVirtual get_virtual(void*, GDExtensionConstStringNamePtr name,
                                        std::uint32_t hash) {
    // Both the name and the hash must match. "_ready" with another hash yields null, which tells
    // the engine that the virtual is not implemented.
    return text_of_name(name) == "_ready" && hash == 3218959716u ? ready : nullptr;
}

// add(a: int, b: int) -> int
void add_call(void*, GDExtensionClassInstancePtr, const GDExtensionConstVariantPtr* args,
              GDExtensionInt count, GDExtensionVariantPtr result, GDExtensionCallError* error) {
    // With 1 argument this reports too few and with 3 too many, each with expected set to 2, and
    // the result is left untouched. On success error is not written, so the caller's initial value
    // stands.
    if (count != 2) {
        error->error = count < 2 ? GDEXTENSION_CALL_ERROR_TOO_FEW_ARGUMENTS
                                 : GDEXTENSION_CALL_ERROR_TOO_MANY_ARGUMENTS;
        error->expected = 2;
        return;
    }
    GDExtensionInt values[2];
    for (int i = 0; i < 2; ++i) {
        // The type is checked before conversion, since the converter expects an int variant. For
        // (1, "x") the first pass stores 1, and the second reports argument 1 with int expected.
        if (api.variant_get_type(args[i]) != GDEXTENSION_VARIANT_TYPE_INT) {
            error->error = GDEXTENSION_CALL_ERROR_INVALID_ARGUMENT;
            error->argument = i;
            error->expected = GDEXTENSION_VARIANT_TYPE_INT;
            return;
        }
        api.int_from_variant(&values[i], const_cast<void*>(args[i]));
    }
    GDExtensionInt sum = values[0] + values[1];
    // The result slot arrives holding a valid variant, and variant_from_int constructs over raw
    // memory, so the old value is destroyed first.
    api.variant_destroy(result);
    api.variant_from_int(result, &sum);
}

// The typed path: args point straight at 64-bit integers and the result is assigned in place.
// There is no count or type check, so the caller must match the registered signature.
void add_ptrcall(void*, GDExtensionClassInstancePtr, const GDExtensionConstTypePtr* args,
                 GDExtensionTypePtr result) {
    *static_cast<GDExtensionInt*>(result) =
        *static_cast<const GDExtensionInt*>(args[0]) + *static_cast<const GDExtensionInt*>(args[1]);
}

// greet(name: String = "world") -> void
void greet_call(void*, GDExtensionClassInstancePtr, const GDExtensionConstVariantPtr* args,
                GDExtensionInt count, GDExtensionVariantPtr, GDExtensionCallError* error) {
    if (count > 1) {
        error->error = GDEXTENSION_CALL_ERROR_TOO_MANY_ARGUMENTS;
        error->expected = 1;
        return;
    }
    // Used when the call arrives with no argument; it matches the default registered for greet, so
    // both routes print "hello world".
    std::string name = "world";
    if (count == 1) {
        alignas(8) unsigned char string[8];
        // Converts into raw storage, which is why the String is destroyed by hand once its text
        // has been copied.
        api.string_from_variant(string, const_cast<void*>(args[0]));
        name = text_of(string);
        api.string_destroy(string);
    }
    print_line("hello " + name);
}

void greet_ptrcall(void*, GDExtensionClassInstancePtr, const GDExtensionConstTypePtr* args,
                   GDExtensionTypePtr) {
    print_line("hello " + text_of(args[0]));
}

// ping_back(target: Node) -> void: calls target.play() through Object.call.
void ping_back_call(void*, GDExtensionClassInstancePtr, const GDExtensionConstVariantPtr* args,
                    GDExtensionInt count, GDExtensionVariantPtr, GDExtensionCallError* error) {
    if (count != 1) {
        error->error = count < 1 ? GDEXTENSION_CALL_ERROR_TOO_FEW_ARGUMENTS
                                 : GDEXTENSION_CALL_ERROR_TOO_MANY_ARGUMENTS;
        error->expected = 1;
        return;
    }
    GDExtensionObjectPtr target = nullptr;
    // Writes the object pointer into target; the variant in args keeps its own value.
    api.object_from_variant(&target, const_cast<void*>(args[0]));
    Name play("play");
    Var method;
    api.variant_from_string_name(method.bytes, play.ptr());
    // Object.call takes the method name as its first argument, so the count of 1 means that play
    // receives no arguments.
    const GDExtensionConstVariantPtr call_args[] = {method.bytes};
    Var result;
    GDExtensionCallError inner{GDEXTENSION_CALL_OK, -1, -1};
    // Fills result, which Var then destroys. The inner error is copied out, so a failed call on
    // the target shows up as the failure of ping_back.
    api.method_bind_call(api.call, target, call_args, 1, result.bytes, &inner);
    *error = inner;
}

void ping_back_ptrcall(void*, GDExtensionClassInstancePtr, const GDExtensionConstTypePtr*,
                       GDExtensionTypePtr) {}

// Bundles a property description with the strings it points to. info holds addresses inside this
// same object, so a Property must stay where it was built and outlive the registration call that
// uses it.
struct Property {
    Name name;
    Name class_name;
    Str hint_string;
    GDExtensionPropertyInfo info;
    Property(std::string_view argument, GDExtensionVariantType type,
             std::string_view object_class = "")
        : name(argument), class_name(object_class), hint_string("") {
        info = GDExtensionPropertyInfo{type, name.ptr(), class_name.ptr(), 0, hint_string.ptr(), 6};
    }
};

// Describes one method and registers it on cls. A null result means that the method returns
// nothing. metadata has two entries, so argument_count must not exceed 2 unless that array grows.
// The local name and info last only until the engine call returns.
void register_method(Name& cls, std::string_view method, std::uint32_t flags,
                     GDExtensionClassMethodCall call, GDExtensionClassMethodPtrCall ptrcall,
                     GDExtensionPropertyInfo* result, GDExtensionPropertyInfo* arguments,
                     std::uint32_t argument_count, GDExtensionVariantPtr* defaults,
                     std::uint32_t default_count) {
    Name name(method);
    GDExtensionClassMethodArgumentMetadata metadata[2] = {
        GDEXTENSION_METHOD_ARGUMENT_METADATA_NONE, GDEXTENSION_METHOD_ARGUMENT_METADATA_NONE};
    GDExtensionClassMethodInfo info{
        name.ptr(),     nullptr,
        call,           ptrcall,
        flags,          static_cast<GDExtensionBool>(result != nullptr ? 1 : 0),
        result,         GDEXTENSION_METHOD_ARGUMENT_METADATA_NONE,
        argument_count, arguments,
        metadata,       default_count,
        defaults};
    api.register_method(api.library, cls.ptr(), &info);
}

void register_fake_service() {
    Name cls(class_name);
    Name parent("Node");
    GDExtensionClassCreationInfo4 info{};
    info.is_exposed = 1;
    info.is_runtime = 1;
    info.create_instance_func = create_instance;
    info.free_instance_func = free_instance;
    info.recreate_instance_func = recreate_instance;
    info.get_virtual_func = get_virtual;
    // The class comes first, because the methods and the signal below are attached to it by name.
    api.register_class(api.library, cls.ptr(), parent.ptr(), &info);

    {
        // Each block keeps its Property objects alive until its registration call has returned,
        // then releases the engine strings.
        Property result("", GDEXTENSION_VARIANT_TYPE_INT);
        Property a("a", GDEXTENSION_VARIANT_TYPE_INT);
        Property b("b", GDEXTENSION_VARIANT_TYPE_INT);
        // Copies only the plain info structs to get a contiguous array; their pointers still lead
        // into a and b.
        GDExtensionPropertyInfo arguments[] = {a.info, b.info};
        register_method(cls, "add", GDEXTENSION_METHOD_FLAG_NORMAL | GDEXTENSION_METHOD_FLAG_CONST,
                        add_call, add_ptrcall, &result.info, arguments, 2, nullptr, 0);
    }
    {
        Property name("name", GDEXTENSION_VARIANT_TYPE_STRING);
        Str world("world");
        Var fallback;
        api.variant_from_string(fallback.bytes, world.ptr());
        // One default for one argument, which makes the name optional for greet.
        GDExtensionVariantPtr defaults[] = {fallback.bytes};
        register_method(cls, "greet", GDEXTENSION_METHOD_FLAG_NORMAL, greet_call, greet_ptrcall,
                        nullptr, &name.info, 1, defaults, 1);
    }
    {
        Property target("target", GDEXTENSION_VARIANT_TYPE_OBJECT, "Node");
        register_method(cls, "ping_back", GDEXTENSION_METHOD_FLAG_NORMAL, ping_back_call,
                        ping_back_ptrcall, nullptr, &target.info, 1, nullptr, 0);
    }
    {
        Name signal("pinged");
        Property who("who", GDEXTENSION_VARIANT_TYPE_STRING);
        api.register_signal(api.library, cls.ptr(), signal.ptr(), &who.info, 1);
    }
}

void initialize(void*, GDExtensionInitializationLevel level) {
    event("initialize " + std::to_string(level));
    // Other levels are logged but register nothing. deinitialize unregisters at the same level,
    // keeping the pair balanced.
    if (level == GDEXTENSION_INITIALIZATION_SCENE) {
        register_fake_service();
    }
}

void deinitialize(void*, GDExtensionInitializationLevel level) {
    event("deinitialize " + std::to_string(level));
    if (level == GDEXTENSION_INITIALIZATION_SCENE) {
        Name cls(class_name);
        api.unregister_class(api.library, cls.ptr());
    }
}

// Casts the engine's untyped function pointer to the given signature. The compiler can't check
// that F belongs to the name, so the two must be changed together.
template <class F>
F lookup(GDExtensionInterfaceGetProcAddress get_proc_address, const char* name) {
    return reinterpret_cast<F>(get_proc_address(name));
}

// The hash selects the method signature as well as the name. The temporary names are released on
// return; only the bind pointer is kept.
GDExtensionMethodBindPtr method_bind(const char* cls, const char* method, GDExtensionInt hash) {
    Name c(cls);
    Name m(method);
    return api.get_method_bind(c.ptr(), m.ptr(), hash);
}

// Takes the getter as a parameter because it is needed only during entry and has no place in api.
GDExtensionPtrUtilityFunction utility(const char* function, GDExtensionInt hash,
                                      GDExtensionInterfaceVariantGetPtrUtilityFunction get) {
    Name name(function);
    return get(name.ptr(), hash);
}

}  // namespace

Knobs& knobs() {
    return the_knobs;
}
Observed& observed() {
    return the_observed;
}
// Restores default knobs and clears the log and counters. Do this with no instances alive: freeing
// one afterwards would take live_instances from 0 to -1.
void reset() {
    the_knobs = Knobs();
    the_observed = Observed();
}

GDExtensionBool entry(GDExtensionInterfaceGetProcAddress gpa, GDExtensionClassLibraryPtr library,
                      GDExtensionInitialization* initialization) {
    // Logged before the knob is checked, so a refused load still leaves "entry" in the log. In
    // that case neither api nor initialization is written.
    event("entry");
    if (the_knobs.entry_fails) {
        return 0;
    }
    api.library = library;
    api.register_class = lookup<GDExtensionInterfaceClassdbRegisterExtensionClass4>(
        gpa, "classdb_register_extension_class4");
    api.register_method = lookup<GDExtensionInterfaceClassdbRegisterExtensionClassMethod>(
        gpa, "classdb_register_extension_class_method");
    api.register_signal = lookup<GDExtensionInterfaceClassdbRegisterExtensionClassSignal>(
        gpa, "classdb_register_extension_class_signal");
    api.unregister_class = lookup<GDExtensionInterfaceClassdbUnregisterExtensionClass>(
        gpa, "classdb_unregister_extension_class");
    api.construct =
        lookup<GDExtensionInterfaceClassdbConstructObject2>(gpa, "classdb_construct_object2");
    api.get_method_bind =
        lookup<GDExtensionInterfaceClassdbGetMethodBind>(gpa, "classdb_get_method_bind");
    api.set_instance = lookup<GDExtensionInterfaceObjectSetInstance>(gpa, "object_set_instance");
    api.set_instance_binding =
        lookup<GDExtensionInterfaceObjectSetInstanceBinding>(gpa, "object_set_instance_binding");
    api.get_instance_id =
        lookup<GDExtensionInterfaceObjectGetInstanceId>(gpa, "object_get_instance_id");
    api.method_bind_ptrcall =
        lookup<GDExtensionInterfaceObjectMethodBindPtrcall>(gpa, "object_method_bind_ptrcall");
    api.method_bind_call =
        lookup<GDExtensionInterfaceObjectMethodBindCall>(gpa, "object_method_bind_call");
    api.string_new = lookup<GDExtensionInterfaceStringNewWithUtf8CharsAndLen2>(
        gpa, "string_new_with_utf8_chars_and_len2");
    api.string_name_new = lookup<GDExtensionInterfaceStringNameNewWithUtf8CharsAndLen>(
        gpa, "string_name_new_with_utf8_chars_and_len");
    api.string_to_utf8 = lookup<GDExtensionInterfaceStringToUtf8Chars>(gpa, "string_to_utf8_chars");
    api.variant_get_type = lookup<GDExtensionInterfaceVariantGetType>(gpa, "variant_get_type");
    api.variant_destroy = lookup<GDExtensionInterfaceVariantDestroy>(gpa, "variant_destroy");
    auto destructor =
        lookup<GDExtensionInterfaceVariantGetPtrDestructor>(gpa, "variant_get_ptr_destructor");
    auto constructor =
        lookup<GDExtensionInterfaceVariantGetPtrConstructor>(gpa, "variant_get_ptr_constructor");
    auto from_type = lookup<GDExtensionInterfaceGetVariantFromTypeConstructor>(
        gpa, "get_variant_from_type_constructor");
    auto to_type = lookup<GDExtensionInterfaceGetVariantToTypeConstructor>(
        gpa, "get_variant_to_type_constructor");
    // The getters fetched just above are used once here and then dropped. Index 2 picks the String
    // constructor that takes a StringName.
    api.string_destroy = destructor(GDEXTENSION_VARIANT_TYPE_STRING);
    api.string_name_destroy = destructor(GDEXTENSION_VARIANT_TYPE_STRING_NAME);
    api.string_from_string_name = constructor(GDEXTENSION_VARIANT_TYPE_STRING, 2);
    api.variant_from_int = from_type(GDEXTENSION_VARIANT_TYPE_INT);
    api.variant_from_string = from_type(GDEXTENSION_VARIANT_TYPE_STRING);
    api.variant_from_string_name = from_type(GDEXTENSION_VARIANT_TYPE_STRING_NAME);
    api.int_from_variant = to_type(GDEXTENSION_VARIANT_TYPE_INT);
    api.string_from_variant = to_type(GDEXTENSION_VARIANT_TYPE_STRING);
    api.object_from_variant = to_type(GDEXTENSION_VARIANT_TYPE_OBJECT);
    auto get_utility = lookup<GDExtensionInterfaceVariantGetPtrUtilityFunction>(
        gpa, "variant_get_ptr_utility_function");
    // From here on the lookups build Name objects, so string_name_new, string_name_destroy and
    // get_method_bind must already be set.
    api.print = utility("print", 2648703342, get_utility);
    api.is_instance_id_valid = utility("is_instance_id_valid", 2232439758, get_utility);
    api.notification = method_bind("Object", "notification", 4023243586);
    api.call = method_bind("Object", "call", 3400424181);

    initialization->minimum_initialization_level = GDEXTENSION_INITIALIZATION_SCENE;
    initialization->userdata = nullptr;
    // With null_initialize set, entry still reports success but hands over no initialize callback,
    // while deinitialize is supplied as usual.
    initialization->initialize = the_knobs.null_initialize ? nullptr : initialize;
    initialization->deinitialize = deinitialize;
    return 1;
}

}  // namespace fake

#ifdef FAKE_EXPORT_ENTRY
// Built only with FAKE_EXPORT_ENTRY. C linkage and default visibility let a loader find the symbol
// by its plain name in a shared library; it forwards to the same entry that tests can call
// directly.
extern "C" __attribute__((visibility("default"))) GDExtensionBool kesp_library_init(
    GDExtensionInterfaceGetProcAddress get_proc_address, GDExtensionClassLibraryPtr library,
    GDExtensionInitialization* initialization) {
    return fake::entry(get_proc_address, library, initialization);
}
#endif
