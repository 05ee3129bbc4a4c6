#pragma once
// The stand-in engine: loads an extension library, drives it as the engine
// does and records everything the library asks of the engine.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "binding/gdextension.h"
#include "standin/object.h"
#include "standin/values.h"

namespace standin {

namespace detail {
struct EngineImpl;
}

struct Options {
    bool editor_hint = false;  // what Engine.is_editor_hint answers
    bool echo_prints = false;  // also write every printed line to stdout
    bool echo_errors = true;   // also write every error report to stderr
    // The engine initializes the Editor level only in an editor build.
    bool initialize_editor_level = true;
    // dlclose the library that load_library opened once shutdown() has
    // deinitialized it, as the engine does at exit and on unloading an extension.
    bool close_library = false;
};

// Wrong answers the engine can be told to give, so that the library's checks of them
// are reached. Each holds until it is switched off again.
struct Faults {
    bool construct_returns_null = false;  // classdb_construct_object2 makes nothing
    bool instance_id_zero = false;        // object_get_instance_id answers 0
    bool instance_id_invalid = false;     // the utility is_instance_id_valid answers false
    // Asked for this id (0: none), object_get_instance_from_id answers `answer_from_id`:
    // null as for a freed object, or another object as for an id used again.
    GDObjectInstanceID id_answered_wrongly = 0;
    Object* answer_from_id = nullptr;
};

// One print_error call of the library.
struct ErrorRecord {
    std::string description;
    std::string function;
    std::string file;
    std::int32_t line;
    bool editor_notify;
};

// An error the engine reported itself (a refused registration, a wrong hash, ...).
struct EngineError {
    std::string function;  // the interface function or engine step that failed
    std::string message;
};

// A copied GDExtensionPropertyInfo.
struct PropertyRecord {
    GDExtensionVariantType type = GDEXTENSION_VARIANT_TYPE_NIL;
    std::string name;
    std::string class_name;
    std::uint32_t hint = 0;
    std::string hint_string;
    std::uint32_t usage = 0;
};

inline constexpr std::uint32_t property_usage_default = 6;
inline constexpr std::uint32_t property_usage_nil_is_variant = 131072;

// A copied GDExtensionClassCreationInfo4 with its names.
struct ClassRecord {
    std::string name;
    std::string parent;
    std::optional<std::string> icon_path;  // empty when the library passed null
    GDExtensionClassCreationInfo4 info;    // icon_path cleared: the text is above
};

// A copied GDExtensionClassMethodInfo.
struct MethodRecord {
    std::string class_name;
    std::string name;
    void* method_userdata = nullptr;
    GDExtensionClassMethodCall call_func = nullptr;
    GDExtensionClassMethodPtrCall ptrcall_func = nullptr;
    std::uint32_t method_flags = 0;
    bool has_return_value = false;
    PropertyRecord return_value;
    GDExtensionClassMethodArgumentMetadata return_value_metadata =
        GDEXTENSION_METHOD_ARGUMENT_METADATA_NONE;
    std::vector<PropertyRecord> arguments;
    std::vector<GDExtensionClassMethodArgumentMetadata> arguments_metadata;
    std::vector<Variant> default_arguments;
};

struct SignalRecord {
    std::string class_name;
    std::string name;
    std::vector<PropertyRecord> arguments;
};

// One registration call received, accepted or not.
struct Registration {
    enum class Kind { extension_class, method, signal, unregister };
    Kind kind;
    std::string class_name;
    std::string name;  // method or signal name; empty otherwise
    bool accepted;
};

struct CallResult {
    Variant value;
    CallError error{GDEXTENSION_CALL_OK, 0, 0};
    bool ok() const { return error.error == GDEXTENSION_CALL_OK; }
};

class Engine {
  public:
    explicit Engine(Options options = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The running engine; aborts when there is none.
    static Engine& current();
    // The lookup function handed to the library's entry.
    static GDExtensionInterfaceGetProcAddress get_proc_address();
    // An interface function by name, typed; null for an unknown name.
    template <class F>
    static F interface_function(const char* name) {
        return reinterpret_cast<F>(get_proc_address()(name));
    }
    // The library handle the engine passes to the entry (stable for the process).
    static GDExtensionClassLibraryPtr library_handle();

    // Loading. Each returns false on a load failure, with an engine error.
    bool load_library(const std::string& path);  // dlopen + kesp_library_init
    bool load_entry(GDExtensionInitializationFunction entry);
    const GDExtensionInitialization& initialization() const;
    void initialize();  // Core, Servers, Scene, Editor
    void shutdown();    // frees remaining objects, then deinitializes in reverse
    const std::vector<GDExtensionInitializationLevel>& levels_initialized() const;
    const std::vector<GDExtensionInitializationLevel>& levels_deinitialized() const;

    // Switches.
    void set_editor_hint(bool on);
    bool editor_hint() const;
    void set_echo_prints(bool on);
    void set_echo_errors(bool on);
    // Runs after each line that print records, while the library's print call is
    // still in progress, so a test can call back into the library from there.
    // An empty function removes the hook.
    void set_print_hook(std::function<void(const std::string& line)> hook);
    // The next class registration is refused as an already registered class.
    void refuse_next_class(bool on = true);
    Faults& faults();
    // Another engine (native) class, e.g. a node type for test scenes.
    void add_native_class(std::string name, std::string parent);

    // Objects.
    Object* construct(std::string_view class_name);  // ClassDB::instantiate, notified
    Object* instantiate(std::string_view class_name, bool notify_postinitialize = true);
    // Reload of the library's part of an object: free_instance and the
    // binding's free callback, then recreate_instance_func. Returns the new instance.
    GDExtensionClassInstancePtr recreate(Object* object);
    // Only calls the class's recreate_instance_func (e.g. with a null object).
    GDExtensionClassInstancePtr recreate_instance(std::string_view class_name, Object* object);
    void free_object(Object* object);  // memdelete / Object.free()
    void queue_free(Object* object);   // Node.queue_free(): freed by flush_deferred()
    void flush_deferred();             // the end of the frame
    // NOTIFICATION_READY: a script's _ready if the object has one, else the
    // extension's, whose virtual lookup is asked anew on every call (no cache).
    void make_ready(Object* object);
    Object* singleton(std::string_view name);
    Object* object_from_id(GDObjectInstanceID id) const;
    std::size_t live_objects() const;  // not counting the singletons

    // Calls from scripts: a Variant call (Object::callp) ...
    template <class... A>
    CallResult call(Object* object, std::string_view method, A&&... args) {
        std::vector<Variant> values;
        values.reserve(sizeof...(A));
        (values.emplace_back(std::forward<A>(args)), ...);
        return call_with(object, method, values);
    }
    CallResult call_with(Object* object, std::string_view method, const std::vector<Variant>& args);
    CallResult call_with_pointers(Object* object, std::string_view method,
                                  const GDExtensionConstVariantPtr* args, GDExtensionInt count);
    // ... and a typed call (ptrcall); INVALID_METHOD for an unknown method.
    GDExtensionCallErrorType ptrcall(Object* object, std::string_view method,
                                     std::initializer_list<const void*> args, void* result);
    // The class's virtual lookup, as the engine asks it.
    GDExtensionClassCallVirtual virtual_lookup(std::string_view class_name, std::string_view name,
                                               std::uint32_t hash);

    // What the engine saw.
    const std::vector<std::string>& printed() const;
    void clear_printed();
    const std::vector<ErrorRecord>& errors() const;  // print_error calls
    const std::vector<EngineError>& engine_errors() const;
    void clear_errors();
    // Interface functions the library called, by name, in order. Calls through
    // pointers the engine handed out are logged as "constructor:STRING:1",
    // "destructor:STRING", "from_type:INT", "to_type:FLOAT", "utility:print",
    // and each method-bind call is followed by "method_bind:Object.notification".
    const std::vector<std::string>& interface_calls() const;
    void clear_interface_calls();
    const std::vector<std::string>& looked_up() const;  // get_proc_address names
    const std::vector<Registration>& registrations() const;
    std::vector<ClassRecord> registered_classes() const;  // extension classes now registered
    std::optional<ClassRecord> registered_class(std::string_view name) const;
    std::vector<MethodRecord> registered_methods(std::string_view class_name) const;
    std::vector<SignalRecord> registered_signals(std::string_view class_name) const;
    void* class_tag(std::string_view class_name) const;
    // The class's methods and signals as a script sees them, one line each.
    std::string script_api(std::string_view class_name) const;
    std::size_t live_strings() const;
    std::size_t live_string_names() const;
    LiveValues live_values() const;
    const std::vector<std::string>& crash_messages() const;
    // Forgets what the engine saw (prints, errors, calls, look-ups, registrations, crash
    // messages), as a long run that starts each step afresh needs; classes and objects stay.
    void clear_records();

  private:
    std::unique_ptr<detail::EngineImpl> impl_;
};

}  // namespace standin
