#pragma once
// Declarations shared by the stand-in engine's sources; not for tests.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "binding/gdextension.h"
#include "standin/engine.h"
#include "standin/object.h"
#include "standin/values.h"

namespace standin::detail {

// A fault that the real engine would meet as undefined behaviour (a destroyed
// String used again, a pointer that is no object): the stand-in stops at once
// and says so, "standin: <message>" on stderr, then aborts.
[[noreturn]] void fail(std::string_view message);

std::string decimal(std::int64_t value);
std::string decimal(std::uint64_t value);

// ---- Heap values (strings.cpp) ----------------------------------------------

enum class Kind : std::uint32_t { string, string_name, node_path, dictionary, array };
inline constexpr std::size_t kind_count = 5;

struct Record {
    Kind kind;
};
struct TextRecord : Record {
    std::string text;
};
struct DictionaryRecord : Record {
    std::vector<std::pair<Variant, Variant>> entries;
};
struct ArrayRecord : Record {
    std::vector<Variant> elements;
};

TextRecord* new_text(Kind kind, std::string text);
DictionaryRecord* new_dictionary(std::vector<std::pair<Variant, Variant>> entries);
ArrayRecord* new_array(std::vector<Variant> elements);
Record* clone(const Record* record);
// Checks that the record is alive and of the kind, then deletes it.
void release(Record* record, Kind kind, const char* who);
// The live record of that kind behind a pointer; null stays null (an empty value).
const Record* checked(const void* record, Kind kind, const char* who);
std::size_t live_count(Kind kind);

// 8-byte handles (String, StringName, NodePath, Dictionary, Array): a record
// pointer, null reading as the empty value as a zeroed engine value does.
std::string handle_text(const void* handle, Kind kind, const char* who);
void handle_make_text(void* handle, Kind kind, std::string text);
void handle_copy(void* out, const void* from, Kind kind, const char* who);
void handle_destroy(void* handle, Kind kind, const char* who);
const DictionaryRecord* handle_dictionary(const void* handle, const char* who);
const ArrayRecord* handle_array(const void* handle, const char* who);

struct Utf8Text {
    std::string text;
    bool valid;
};
// The engine's UTF-8 parse: stops at a NUL byte, a negative size means "up to
// the NUL", and each invalid sequence becomes U+FFFD. The interface declares the
// characters a pointer, so null is refused even with no length: "" is the empty text.
Utf8Text parse_utf8(const char* bytes, std::int64_t size, const char* who);
std::string latin1_to_utf8(const char* chars, const char* who);

// ---- Variants (variants.cpp) ------------------------------------------------

struct VariantAccess {
    static void init_nil(void* out);
    static void construct_copy(void* out, const Variant& from);
    static void construct_move(void* out, Variant&& from);
    // Destroys the Variant in place. The bytes stay as they were, as the
    // engine leaves them, so a second destroy is caught.
    static void destroy(void* variant, const char* who);
    // A Variant the library handed over, with its tag and heap value checked.
    static const Variant& checked(const void* variant, const char* who);
    static Variant make_text(GDExtensionVariantType type, std::string text);
    static Variant adopt(GDExtensionVariantType type, Record* record);
    static const Record* record(const Variant& variant);
    static Object* object(const Variant& variant) { return variant.payload_.object.object; }
};

bool is_modelled_type(std::int32_t type);
std::string stringify(const Variant& value);
// As inside a container: texts quoted ("a", &"name", ^"path"), the rest as stringify.
std::string stringify_quoted(const Variant& value);
// Texts of the engine's conversions for a target type.
std::string convert_to_string(const Variant& value);
std::string convert_to_string_name(const Variant& value);
std::string convert_to_node_path(const Variant& value);
std::vector<std::pair<Variant, Variant>> convert_to_dictionary(const Variant& value);
std::vector<Variant> convert_to_array(const Variant& value);

// ---- Classes and native methods (classdb.cpp, methods.cpp) ------------------

struct ClassInfo {
    std::string name;
    std::shared_ptr<ClassInfo> parent;
    bool extension = false;
    bool instantiable = true;
    bool registered = true;
    ClassRecord record;  // extension classes only
    std::vector<MethodRecord> methods;
    std::vector<SignalRecord> signals;

    const MethodRecord* find_method(std::string_view method) const;
};

struct EngineImpl;

// A method of an engine class, reached through classdb_get_method_bind.
struct NativeMethod {
    const char* class_name;
    const char* name;
    GDExtensionInt hash;
    int min_args;
    int max_args;
    GDExtensionVariantType arg_types[2];
    bool has_return;
    GDExtensionVariantType return_type;
    // Typed call; null for a vararg method.
    void (*ptrcall)(EngineImpl& engine, Object& object, const GDExtensionConstTypePtr* args,
                    GDExtensionTypePtr result);
    // Variant call of a vararg method; null for the others, which go through ptrcall.
    Variant (*vararg_call)(EngineImpl& engine, Object& object, const Variant* const* args,
                           GDExtensionInt count, CallError& error);

    std::string full_name() const;
};

std::span<const NativeMethod> native_methods();
const NativeMethod* find_native(std::string_view class_name, std::string_view method);
const NativeMethod* checked_method_bind(const void* bind, const char* who);

// ---- The engine -------------------------------------------------------------

struct EngineImpl {
    explicit EngineImpl(Options engine_options);

    Options options;
    std::thread::id main_thread;

    // The library.
    void* dl_handle = nullptr;  // what load_library opened; null for load_entry
    bool loaded = false;
    bool shut_down = false;
    GDExtensionInitialization initialization{};
    int level_initialized = -1;
    std::vector<GDExtensionInitializationLevel> levels_up;
    std::vector<GDExtensionInitializationLevel> levels_down;

    // ClassDB.
    std::map<std::string, std::shared_ptr<ClassInfo>, std::less<>> classes;
    std::vector<std::string> extension_order;
    bool refuse_next = false;
    Faults faults;

    // ObjectDB: every object ever made stays in `objects` (the graveyard).
    std::vector<std::unique_ptr<Object>> objects;
    std::unordered_map<GDObjectInstanceID, Object*> live;
    std::unordered_set<const Object*> known;
    std::deque<GDObjectInstanceID> deferred;
    std::map<std::string, Object*, std::less<>> singletons;

    // What the engine saw.
    std::vector<std::string> printed;
    std::function<void(const std::string&)> print_hook;
    std::vector<std::string> calls;
    std::vector<std::string> lookups;
    std::vector<std::string> crash_messages;
    std::vector<ErrorRecord> errors;
    std::vector<EngineError> engine_errors;
    std::vector<Registration> registrations;

    void log(std::string name) { calls.push_back(std::move(name)); }
    void engine_error(std::string function, std::string message);
    void print_line(std::string line);

    // ClassDB (classdb.cpp).
    std::shared_ptr<ClassInfo> find_class(std::string_view name) const;
    void add_native(std::string name, std::string_view parent, bool instantiable);
    void register_class(std::string name, std::string parent,
                        const GDExtensionClassCreationInfo4& info,
                        std::optional<std::string> icon_path);
    void register_method(std::string class_name, MethodRecord method);
    void register_signal(std::string class_name, SignalRecord signal);
    void unregister_class(std::string class_name);
    std::string script_api(std::string_view class_name) const;

    // ObjectDB and object life (objects.cpp).
    Object& check_object(const void* pointer, const char* who) const;
    Object* new_object(std::shared_ptr<ClassInfo> native_class);
    Object* instantiate(std::string_view class_name, bool notify, const char* who);
    void set_instance(Object& object, std::string_view class_name,
                      GDExtensionClassInstancePtr instance);
    void set_instance_binding(Object& object, void* token, void* binding,
                              const GDExtensionInstanceBindingCallbacks& callbacks);
    GDExtensionClassInstancePtr recreate(Object& object);
    void free_object(Object& object, const char* who);
    void queue_free(Object& object, const char* who);
    void flush_deferred();
    void deliver_notification(Object& object, std::int32_t what, bool reversed);
    void make_ready(Object& object);
    std::string object_text(const Object* object, GDObjectInstanceID id) const;
    // The id still names this very object.
    bool object_from_id_is(GDObjectInstanceID id, const Object* object) const;
    GDExtensionClassCallVirtual virtual_lookup(const ClassInfo& info, std::string_view name,
                                               std::uint32_t hash) const;

    // Calls (calls.cpp).
    Variant callp(Object& object, std::string_view method, const Variant* const* args,
                  GDExtensionInt count, CallError& error);
    Variant call_bind(const NativeMethod& method, Object& object, const Variant* const* args,
                      GDExtensionInt count, CallError& error);
    void ptrcall_bind(const NativeMethod& method, Object& object,
                      const GDExtensionConstTypePtr* args, GDExtensionTypePtr result,
                      const char* who);
    bool ptrcall(Object& object, std::string_view method, const GDExtensionConstTypePtr* args,
                 GDExtensionTypePtr result);

    // The library (loader.cpp).
    bool run_entry(GDExtensionInitializationFunction entry, const std::string& name);
    void initialize_levels();
    void shutdown();
};

// The running engine, or null.
EngineImpl* current_impl();
void set_current_impl(EngineImpl* impl);
// The running engine, for an interface function: logs the call by name and
// checks that it comes from the engine's main thread.
EngineImpl& enter(const char* name);

GDExtensionInterfaceFunctionPtr lookup_interface(const char* name);
GDExtensionInterfaceGetProcAddress proc_address_function();
GDExtensionClassLibraryPtr library_pointer();

// Utility functions (utilities.cpp).
GDExtensionPtrUtilityFunction find_utility(std::string_view name, GDExtensionInt hash,
                                           EngineImpl& engine);

// Value constructors handed to the library (interface_values.cpp).
GDExtensionVariantFromTypeConstructorFunc variant_from_type(GDExtensionVariantType type);
GDExtensionTypeFromVariantConstructorFunc type_from_variant(GDExtensionVariantType type);
GDExtensionPtrConstructor ptr_constructor(GDExtensionVariantType type, std::int32_t index,
                                          EngineImpl& engine);
GDExtensionPtrDestructor ptr_destructor(GDExtensionVariantType type);

}  // namespace standin::detail
