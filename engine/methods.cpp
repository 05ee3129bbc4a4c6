// Methods of the engine's own classes that the library reaches through
// classdb_get_method_bind, with the API hashes of the 4.6 extension API.

#include <unistd.h>

#include <array>
#include <cstdlib>
#include <cstring>

#include "internal.h"

namespace standin::detail {

namespace {

// Implements a few built-in engine methods and the constant table that describes them to the rest
// of the engine. A table entry's address serves as the method bind: find_native yields it by class
// and method name, and checked_method_bind accepts a pointer only if it equals one of those
// addresses. Each row fills one of two function slots, either a typed function that reads raw
// argument pointers or, for Object.call, one that takes Variants. The typed functions end in
// `fail` on null or malformed input, while the Variant one reports through CallError.
template <class T>
T read_arg(const GDExtensionConstTypePtr* args, int index, const char* who) {
    if (args == nullptr || args[index] == nullptr) {
        fail(std::string(who) + " got a null argument pointer");
    }
    T value;
    // The slot is untyped memory from the caller, so its bytes are copied out instead of being
    // read through a cast pointer. T has to be trivially copyable and as wide as what the caller
    // stored.
    std::memcpy(&value, args[index], sizeof value);
    return value;
}

// Reads the byte as an integer first, because loading anything but 0 or 1 into a C++ bool is
// undefined. A byte of 2 therefore fails here with its value in the message.
bool read_bool(const GDExtensionConstTypePtr* args, int index, const char* who) {
    const auto byte = read_arg<std::uint8_t>(args, index, who);
    if (byte > 1) {
        fail(std::string(who) + " got a bool byte of value " + decimal(std::uint64_t{byte}));
    }
    return byte == 1;
}

void write_bool(GDExtensionTypePtr result, bool value, const char* who) {
    if (result == nullptr) {
        fail(std::string(who) + " got a null result pointer");
    }
    *static_cast<std::uint8_t*>(result) = value ? 1 : 0;
}

void engine_is_editor_hint(EngineImpl& engine, Object&, const GDExtensionConstTypePtr*,
                           GDExtensionTypePtr result) {
    write_bool(result, engine.options.editor_hint, "Engine.is_editor_hint");
}

// Reads both arguments on every call, so a typed caller must pass `reversed` too, although the
// table gives this method a minimum of one argument.
void object_notification(EngineImpl& engine, Object& object, const GDExtensionConstTypePtr* args,
                         GDExtensionTypePtr) {
    // The engine takes `what` as an int, from the 64-bit integer of the call.
    const auto what = read_arg<std::int64_t>(args, 0, "Object.notification");
    const bool reversed = read_bool(args, 1, "Object.notification");
    // The cast keeps the low 32 bits: 4294967309, which is 2^32 + 13, is delivered as 13.
    engine.deliver_notification(object, static_cast<std::int32_t>(what), reversed);
}

void object_is_class(EngineImpl&, Object& object, const GDExtensionConstTypePtr* args,
                     GDExtensionTypePtr result) {
    if (args == nullptr || args[0] == nullptr) {
        fail("Object.is_class got a null argument pointer");
    }
    const std::string name = handle_text(args[0], Kind::string, "Object.is_class");
    write_bool(result, object.is_class(name), "Object.is_class");
}

void os_crash(EngineImpl& engine, Object&, const GDExtensionConstTypePtr* args,
              GDExtensionTypePtr) {
    if (args == nullptr || args[0] == nullptr) {
        fail("OS.crash got a null argument pointer");
    }
    const std::string message = handle_text(args[0], Kind::string, "OS.crash");
    engine.crash_messages.push_back(message);
    const std::string line = "FATAL: " + message + "\n";
    // Goes straight to descriptor 2 because std::abort need not flush buffered streams.
    [[maybe_unused]] ssize_t written = ::write(2, line.data(), line.size());
    std::abort();
}

void node_queue_free(EngineImpl& engine, Object& object, const GDExtensionConstTypePtr*,
                     GDExtensionTypePtr) {
    engine.queue_free(object, "Node.queue_free");
}

Variant object_call(EngineImpl& engine, Object& object, const Variant* const* args,
                    GDExtensionInt count, CallError& error) {
    if (count < 1) {
        error.error = GDEXTENSION_CALL_ERROR_TOO_FEW_ARGUMENTS;
        error.expected = 1;
        return Variant();
    }
    // Element 0 names the method and the rest are its arguments, so a call with count 3 reaches
    // callp with args + 1 and count 2. The count test above has to come first, as args[0] may not
    // exist.
    const Variant& method = *args[0];
    if (method.type() != GDEXTENSION_VARIANT_TYPE_STRING_NAME &&
        method.type() != GDEXTENSION_VARIANT_TYPE_STRING) {
        error.error = GDEXTENSION_CALL_ERROR_INVALID_ARGUMENT;
        error.argument = 0;
        error.expected = GDEXTENSION_VARIANT_TYPE_STRING_NAME;
        return Variant();
    }
    return engine.callp(object, method.as_string_name(), args + 1, count - 1, error);
}

constexpr auto nil = GDEXTENSION_VARIANT_TYPE_NIL;

// Row order is free, but the array size must follow the number of rows: too small does not
// compile, too large leaves blank entries that the lookups still visit.
const std::array<NativeMethod, 6> natives = {{
    {"Engine",
     "is_editor_hint",
     36873697,
     0,
     0,
     {nil, nil},
     true,
     GDEXTENSION_VARIANT_TYPE_BOOL,
     engine_is_editor_hint,
     nullptr},
    {"Object",
     "notification",
     4023243586,
     1,
     2,
     {GDEXTENSION_VARIANT_TYPE_INT, GDEXTENSION_VARIANT_TYPE_BOOL},
     false,
     nil,
     object_notification,
     nullptr},
    {"Object", "call", 3400424181, 1, -1, {nil, nil}, true, nil, nullptr, object_call},
    {"Object",
     "is_class",
     3927539163,
     1,
     1,
     {GDEXTENSION_VARIANT_TYPE_STRING, nil},
     true,
     GDEXTENSION_VARIANT_TYPE_BOOL,
     object_is_class,
     nullptr},
    {"OS",
     "crash",
     83702148,
     1,
     1,
     {GDEXTENSION_VARIANT_TYPE_STRING, nil},
     false,
     nil,
     os_crash,
     nullptr},
    {"Node", "queue_free", 3218959716, 0, 0, {nil, nil}, false, nil, node_queue_free, nullptr},
}};

}  // namespace

std::string NativeMethod::full_name() const {
    return std::string(class_name) + "." + name;
}

std::span<const NativeMethod> native_methods() {
    return natives;
}

// Matches the exact class and does not climb to ancestors: "Node" with "is_class" gives null,
// because that method is listed under "Object".
const NativeMethod* find_native(std::string_view class_name, std::string_view method) {
    for (const NativeMethod& n : natives) {
        if (class_name == n.class_name && method == n.name) {
            return &n;
        }
    }
    return nullptr;
}

// Compares addresses without reading through `bind`, so a stray pointer is never dereferenced. The
// missing return at the end relies on `fail` not returning.
const NativeMethod* checked_method_bind(const void* bind, const char* who) {
    for (const NativeMethod& n : natives) {
        if (bind == &n) {
            return &n;
        }
    }
    fail(std::string(who) + " was given a pointer that is no method bind of this engine");
}

}  // namespace standin::detail
