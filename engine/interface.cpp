// The engine's extension interface: the C functions the library looks up by
// name, each logged by name and checked to come from the engine's main thread.

#include <algorithm>
#include <array>
#include <cstring>
#include <type_traits>

#include "binding/interface.h"
#include "internal.h"
#include "runtime/write_all.h"

namespace standin::detail {

namespace {

// Any stable address serves as the engine's handle of the library.
char library_token;

// Compares addresses, not contents: the only accepted handle is the address of library_token,
// which library_pointer hands out.
void check_library(GDExtensionClassLibraryPtr library, const char* who) {
    if (library != &library_token) {
        fail(std::string(who) +
             " was given a library pointer that is not the one the engine "
             "passed to the entry function");
    }
}

std::string name_text(GDExtensionConstStringNamePtr name, const char* who) {
    return handle_text(name, Kind::string_name, who);
}

// Copies every field, texts included, so the record does not depend on the library's property info
// or its handles after the registering call returns.
PropertyRecord copy_property(const GDExtensionPropertyInfo& info, const char* who) {
    PropertyRecord property;
    property.type = info.type;
    property.name = name_text(info.name, who);
    property.class_name = name_text(info.class_name, who);
    property.hint = info.hint;
    property.hint_string = handle_text(info.hint_string, Kind::string, who);
    property.usage = info.usage;
    return property;
}

// ---- ClassDB ---------------------------------------------------------------

void classdb_register_extension_class4(GDExtensionClassLibraryPtr library,
                                       GDExtensionConstStringNamePtr class_name,
                                       GDExtensionConstStringNamePtr parent_class_name,
                                       const GDExtensionClassCreationInfo4* info) {
    const char* who = "classdb_register_extension_class4";
    // enter comes before the argument checks in the interface functions: it stops the call when no
    // engine runs or the thread is wrong, and logs the name. So even a call with bad arguments is
    // in the log.
    EngineImpl& engine = enter(who);
    check_library(library, who);
    if (info == nullptr) {
        fail(std::string(who) + " was given a null creation info");
    }
    std::optional<std::string> icon_path;
    // A null icon_path leaves the optional empty, which stays distinct from a path that is given
    // but empty.
    if (info->icon_path != nullptr) {
        icon_path = handle_text(info->icon_path, Kind::string, who);
    }
    engine.register_class(name_text(class_name, who), name_text(parent_class_name, who), *info,
                          std::move(icon_path));
}

void classdb_register_extension_class_method(GDExtensionClassLibraryPtr library,
                                             GDExtensionConstStringNamePtr class_name,
                                             const GDExtensionClassMethodInfo* method_info) {
    const char* who = "classdb_register_extension_class_method";
    EngineImpl& engine = enter(who);
    check_library(library, who);
    if (method_info == nullptr) {
        fail(std::string(who) + " was given a null method info");
    }
    // The method info is read completely into a MethodRecord before register_method runs, so a bad
    // part stops the call with nothing registered. The call pointers and the userdata are stored
    // as given, and must stay valid as long as the method can be called.
    const GDExtensionClassMethodInfo& m = *method_info;
    MethodRecord method;
    method.name = name_text(m.name, who);
    method.method_userdata = m.method_userdata;
    method.call_func = m.call_func;
    method.ptrcall_func = m.ptrcall_func;
    method.method_flags = m.method_flags;
    method.has_return_value = m.has_return_value != 0;
    // return_value_info is looked at only when a value is returned; a method without one may leave
    // it null, and return_value keeps its default.
    if (method.has_return_value) {
        if (m.return_value_info == nullptr) {
            fail(std::string(who) + ": has_return_value is set but return_value_info is null");
        }
        method.return_value = copy_property(*m.return_value_info, who);
        method.return_value_metadata = m.return_value_metadata;
    }
    // Both arrays are needed, since the loop reads the type info and the metadata at the same
    // index. With a count of 0 both may be null.
    if (m.argument_count > 0 && (m.arguments_info == nullptr || m.arguments_metadata == nullptr)) {
        fail(std::string(who) + ": argument_count is set but the argument arrays are null");
    }
    for (std::uint32_t i = 0; i < m.argument_count; ++i) {
        method.arguments.push_back(copy_property(m.arguments_info[i], who));
        method.arguments_metadata.push_back(m.arguments_metadata[i]);
    }
    if (m.default_argument_count > 0 && m.default_arguments == nullptr) {
        fail(std::string(who) + ": default_argument_count is set but default_arguments is null");
    }
    for (std::uint32_t i = 0; i < m.default_argument_count; ++i) {
        method.default_arguments.push_back(VariantAccess::checked(m.default_arguments[i], who));
    }
    engine.register_method(name_text(class_name, who), std::move(method));
}

void classdb_register_extension_class_signal(GDExtensionClassLibraryPtr library,
                                             GDExtensionConstStringNamePtr class_name,
                                             GDExtensionConstStringNamePtr signal_name,
                                             const GDExtensionPropertyInfo* argument_info,
                                             GDExtensionInt argument_count) {
    const char* who = "classdb_register_extension_class_signal";
    EngineImpl& engine = enter(who);
    check_library(library, who);
    // The count is signed here, unlike a method's, so a negative one has to be refused too. A
    // signal without arguments may pass a null array.
    if (argument_count < 0 || (argument_count > 0 && argument_info == nullptr)) {
        fail(std::string(who) + " was given a bad argument array");
    }
    SignalRecord signal;
    signal.name = name_text(signal_name, who);
    for (GDExtensionInt i = 0; i < argument_count; ++i) {
        signal.arguments.push_back(copy_property(argument_info[i], who));
    }
    engine.register_signal(name_text(class_name, who), std::move(signal));
}

void classdb_unregister_extension_class(GDExtensionClassLibraryPtr library,
                                        GDExtensionConstStringNamePtr class_name) {
    const char* who = "classdb_unregister_extension_class";
    EngineImpl& engine = enter(who);
    check_library(library, who);
    engine.unregister_class(name_text(class_name, who));
}

void* classdb_get_class_tag(GDExtensionConstStringNamePtr class_name) {
    const char* who = "classdb_get_class_tag";
    EngineImpl& engine = enter(who);
    // The tag is the ClassInfo's address, and null for an unknown class. The shared pointer from
    // find_class is gone on return, so the tag does not keep the class alive.
    return engine.find_class(name_text(class_name, who)).get();
}

GDExtensionObjectPtr classdb_construct_object2(GDExtensionConstStringNamePtr class_name) {
    const char* who = "classdb_construct_object2";
    EngineImpl& engine = enter(who);
    // The fault answers before the class name is read, so null comes back without an engine error.
    if (engine.faults.construct_returns_null) {
        return nullptr;
    }
    // Without the post-initialize notification: the caller sends it when it wants it.
    return engine.instantiate(name_text(class_name, who), false, who);
}

GDExtensionMethodBindPtr classdb_get_method_bind(GDExtensionConstStringNamePtr class_name,
                                                 GDExtensionConstStringNamePtr method_name,
                                                 GDExtensionInt hash) {
    const char* who = "classdb_get_method_bind";
    EngineImpl& engine = enter(who);
    const std::string c = name_text(class_name, who);
    const std::string m = name_text(method_name, who);
    // A bind of a class is found from any class that inherits it.
    const NativeMethod* found = nullptr;
    // Walks from the named class up through its parents and stops at the first class that has the
    // method, so the nearest one wins. An unknown class gives a null start, the loop does not run,
    // and the not-found error below covers it as well. k is a plain pointer, so the classes must
    // be held elsewhere during the walk.
    for (const ClassInfo* k = engine.find_class(c).get(); k != nullptr && found == nullptr;
         k = k->parent.get()) {
        found = find_native(k->name, m);
    }
    if (found == nullptr) {
        engine.engine_error(who, "Method '" + c + "." + m + "' not found.");
        return nullptr;
    }
    // The hash is compared only once the method is found, so a wrong name and a wrong hash give
    // different errors. The search does not go on to a parent after a mismatch.
    if (found->hash != hash) {
        engine.engine_error(who, "Method '" + c + "." + m +
                                     "' has changed and no compatibility fallback has been "
                                     "provided. Please open an issue.");
        return nullptr;
    }
    // The bind handed out is the NativeMethod's own address; the two bind calls turn it back
    // through checked_method_bind.
    return found;
}

// ---- Objects ---------------------------------------------------------------

Object& live_object(EngineImpl& engine, const void* pointer, const char* who) {
    // For calls that use the object: check_object validates the pointer, then a freed object ends
    // the call with its id in the message. object_get_instance_id uses check_object alone, since
    // it also answers for freed objects.
    Object& object = engine.check_object(pointer, who);
    if (!object.alive()) {
        fail(std::string(who) + " was given object #" + decimal(object.id()) +
             ", which was freed already");
    }
    return object;
}

void object_set_instance(GDExtensionObjectPtr object, GDExtensionConstStringNamePtr class_name,
                         GDExtensionClassInstancePtr instance) {
    const char* who = "object_set_instance";
    EngineImpl& engine = enter(who);
    // Null is an engine error here and the call just returns; a freed object goes through
    // live_object and fails.
    if (object == nullptr) {
        engine.engine_error(who, "Parameter \"p_object\" is null.");
        return;
    }
    engine.set_instance(live_object(engine, object, who), name_text(class_name, who), instance);
}

void object_set_instance_binding(GDExtensionObjectPtr object, void* token, void* binding,
                                 const GDExtensionInstanceBindingCallbacks* callbacks) {
    const char* who = "object_set_instance_binding";
    EngineImpl& engine = enter(who);
    if (callbacks == nullptr) {
        fail(std::string(who) + " was given null callbacks");
    }
    engine.set_instance_binding(live_object(engine, object, who), token, binding, *callbacks);
}

GDObjectInstanceID object_get_instance_id(GDExtensionConstObjectPtr object) {
    const char* who = "object_get_instance_id";
    EngineImpl& engine = enter(who);
    // A freed object's memory still holds its id here; the engine's may not.
    const GDObjectInstanceID id = engine.check_object(object, who).id();
    return engine.faults.instance_id_zero ? 0 : id;
}

GDExtensionObjectPtr object_get_instance_from_id(GDObjectInstanceID instance_id) {
    EngineImpl& engine = enter("object_get_instance_from_id");
    // The test for 0 keeps a lookup of id 0 out of the fault when id_answered_wrongly is 0 itself.
    // Otherwise a matching id gets answer_from_id, whether or not it is in live.
    if (instance_id != 0 && instance_id == engine.faults.id_answered_wrongly) {
        return engine.faults.answer_from_id;
    }
    auto it = engine.live.find(instance_id);
    return it == engine.live.end() ? nullptr : it->second;
}

GDExtensionObjectPtr global_get_singleton(GDExtensionConstStringNamePtr name) {
    const char* who = "global_get_singleton";
    EngineImpl& engine = enter(who);
    const std::string text = name_text(name, who);
    auto it = engine.singletons.find(text);
    if (it == engine.singletons.end()) {
        engine.engine_error(who, "Failed to retrieve non-existent singleton '" + text + "'.");
        return nullptr;
    }
    return it->second;
}

void object_method_bind_ptrcall(GDExtensionMethodBindPtr method_bind, GDExtensionObjectPtr object,
                                const GDExtensionConstTypePtr* args, GDExtensionTypePtr result) {
    const char* who = "object_method_bind_ptrcall";
    EngineImpl& engine = enter(who);
    const NativeMethod& method = *checked_method_bind(method_bind, who);
    Object& target = live_object(engine, object, who);
    // Logged after both checks, as a second entry behind the interface function's own name, so the
    // log also shows which method was reached.
    engine.log("method_bind:" + method.full_name());
    engine.ptrcall_bind(method, target, args, result, who);
}

void object_method_bind_call(GDExtensionMethodBindPtr method_bind, GDExtensionObjectPtr object,
                             const GDExtensionConstVariantPtr* args, GDExtensionInt argument_count,
                             GDExtensionUninitializedVariantPtr result,
                             GDExtensionCallError* error) {
    const char* who = "object_method_bind_call";
    EngineImpl& engine = enter(who);
    const NativeMethod& method = *checked_method_bind(method_bind, who);
    Object& target = live_object(engine, object, who);
    if (argument_count < 0 || (argument_count > 0 && args == nullptr)) {
        fail(std::string(who) + " was given a bad argument array");
    }
    for (GDExtensionInt i = 0; i < argument_count; ++i) {
        VariantAccess::checked(args[i], who);
    }
    engine.log("method_bind:" + method.full_name());
    // Collected in a local because the caller may pass a null error.
    CallError inner{GDEXTENSION_CALL_OK, 0, 0};
    // The value is moved into the result slot even when inner reports an error, so the caller has
    // a Variant to destroy either way.
    Variant value = engine.call_bind(method, target, reinterpret_cast<const Variant* const*>(args),
                                     argument_count, inner);
    // The result slot is uninitialised: the engine constructs over it.
    VariantAccess::construct_move(result, std::move(value));
    if (error != nullptr) {
        *error = inner;
    }
}

// ---- Strings ---------------------------------------------------------------

GDExtensionInt string_new_with_utf8_chars_and_len2(GDExtensionUninitializedStringPtr out,
                                                   const char* contents, GDExtensionInt size) {
    const char* who = "string_new_with_utf8_chars_and_len2";
    EngineImpl& engine = enter(who);
    Utf8Text parsed = parse_utf8(contents, size, who);
    // out is constructed before validity is looked at, so the caller has a String to destroy even
    // when 30 is returned.
    handle_make_text(out, Kind::string, std::move(parsed.text));
    if (!parsed.valid) {
        engine.engine_error(
            who,
            "Unicode parsing error, some characters were replaced with \xEF\xBF\xBD "
            "(U+FFFD): Invalid UTF-8 sequence.");
        return 30;  // ERR_INVALID_DATA
    }
    return 0;
}

void string_name_new_with_utf8_chars_and_len(GDExtensionUninitializedStringNamePtr out,
                                             const char* contents, GDExtensionInt size) {
    const char* who = "string_name_new_with_utf8_chars_and_len";
    EngineImpl& engine = enter(who);
    Utf8Text parsed = parse_utf8(contents, size, who);
    // This function returns nothing, so an invalid sequence shows only in the engine error; the
    // name is made with the replaced text all the same.
    handle_make_text(out, Kind::string_name, std::move(parsed.text));
    if (!parsed.valid) {
        engine.engine_error(
            who,
            "Unicode parsing error, some characters were replaced with \xEF\xBF\xBD "
            "(U+FFFD): Invalid UTF-8 sequence.");
    }
}

void string_name_new_with_latin1_chars(GDExtensionUninitializedStringNamePtr out,
                                       const char* contents, GDExtensionBool) {
    const char* who = "string_name_new_with_latin1_chars";
    enter(who);
    // No validity test is needed, because every Latin-1 byte is a code point. The last parameter
    // is unnamed and has no effect here.
    handle_make_text(out, Kind::string_name, latin1_to_utf8(contents, who));
}

GDExtensionInt string_to_utf8_chars(GDExtensionConstStringPtr self, char* buffer,
                                    GDExtensionInt max_length) {
    const char* who = "string_to_utf8_chars";
    enter(who);
    const std::string text = handle_text(self, Kind::string, who);
    // The full length in bytes is returned, not the number copied: a text of 5 bytes with
    // max_length 3 copies 3 and returns 5. A caller can ask for the size with a null buffer first,
    // then fetch the text. No terminating zero is written.
    const auto length = static_cast<GDExtensionInt>(text.size());
    if (buffer != nullptr && max_length > 0) {
        std::memcpy(buffer, text.data(), static_cast<std::size_t>(std::min(length, max_length)));
    }
    return length;
}

// ---- Variants --------------------------------------------------------------

GDExtensionVariantFromTypeConstructorFunc get_variant_from_type_constructor(
    GDExtensionVariantType type) {
    const char* who = "get_variant_from_type_constructor";
    EngineImpl& engine = enter(who);
    GDExtensionVariantFromTypeConstructorFunc f = variant_from_type(type);
    // A null answer is explained by an engine error: nil is refused as invalid, and other types
    // without a conversion are named as not modelled. The null still goes back, so the caller must
    // test for it.
    if (f == nullptr) {
        engine.engine_error(who, type == GDEXTENSION_VARIANT_TYPE_NIL
                                     ? "Getting Variant conversion function with invalid type."
                                     : "standin: the Variant conversion of " +
                                           std::string(type_name(type)) + " is not modelled.");
    }
    return f;
}

GDExtensionTypeFromVariantConstructorFunc get_variant_to_type_constructor(
    GDExtensionVariantType type) {
    const char* who = "get_variant_to_type_constructor";
    EngineImpl& engine = enter(who);
    GDExtensionTypeFromVariantConstructorFunc f = type_from_variant(type);
    if (f == nullptr) {
        engine.engine_error(who, type == GDEXTENSION_VARIANT_TYPE_NIL
                                     ? "Getting Variant conversion function with invalid type."
                                     : "standin: the Variant conversion to " +
                                           std::string(type_name(type)) + " is not modelled.");
    }
    return f;
}

GDExtensionPtrConstructor variant_get_ptr_constructor(GDExtensionVariantType type,
                                                      std::int32_t constructor) {
    EngineImpl& engine = enter("variant_get_ptr_constructor");
    return ptr_constructor(type, constructor, engine);
}

GDExtensionPtrDestructor variant_get_ptr_destructor(GDExtensionVariantType type) {
    const char* who = "variant_get_ptr_destructor";
    EngineImpl& engine = enter(who);
    // Types held by value need no destructor and get none, as from the engine.
    const bool needs_one = type == 25 || type == 26 || (type >= 29 && type <= 38);
    // The error is only a record; the answer still comes from ptr_destructor. Type 27 lies outside
    // the listed numbers, so it records nothing.
    if (needs_one) {
        engine.engine_error(who, "standin: the destructor of " + std::string(type_name(type)) +
                                     " is not modelled.");
    }
    return ptr_destructor(type);
}

GDExtensionPtrUtilityFunction variant_get_ptr_utility_function(
    GDExtensionConstStringNamePtr function, GDExtensionInt hash) {
    const char* who = "variant_get_ptr_utility_function";
    EngineImpl& engine = enter(who);
    return find_utility(name_text(function, who), hash, engine);
}

GDExtensionVariantType variant_get_type(GDExtensionConstVariantPtr variant) {
    const char* who = "variant_get_type";
    enter(who);
    return VariantAccess::checked(variant, who).type();
}

GDExtensionBool variant_can_convert_strict(GDExtensionVariantType from, GDExtensionVariantType to) {
    enter("variant_can_convert_strict");
    return can_convert_strict(from, to) ? 1 : 0;
}

void variant_new_nil(GDExtensionUninitializedVariantPtr out) {
    enter("variant_new_nil");
    // out is raw storage, so a nil is built in it and nothing is destroyed first. variant_destroy
    // is the counterpart that ends a Variant.
    VariantAccess::init_nil(out);
}

void variant_destroy(GDExtensionVariantPtr variant) {
    const char* who = "variant_destroy";
    enter(who);
    VariantAccess::destroy(variant, who);
}

// ---- Errors ----------------------------------------------------------------

void print_error(const char* description, const char* function, const char* file, std::int32_t line,
                 GDExtensionBool editor_notify) {
    EngineImpl& engine = enter("print_error");
    // Each of the three texts may be null and then becomes an empty string.
    auto text = [](const char* s) { return std::string(s == nullptr ? "" : s); };
    ErrorRecord record{text(description), text(function), text(file), line, editor_notify != 0};
    // The echo comes before the push because the record is moved into the list. Without the option
    // the record is still kept.
    if (engine.options.echo_errors) {
        runtime::write_all(2, "ERROR: " + record.description + "\n   at: " + record.function +
                                  " (" + record.file + ":" + decimal(std::int64_t{line}) + ")\n");
    }
    engine.errors.push_back(std::move(record));
}

// Gives functions of different types one common pointer type for the table. The caller has to cast
// back to the exact type before calling, as C++ only defines the call through the original type.
template <class F>
GDExtensionInterfaceFunctionPtr erase(F f) {
    return reinterpret_cast<GDExtensionInterfaceFunctionPtr>(f);
}

struct Entry {
    std::string_view name;
    GDExtensionInterfaceFunctionPtr function;
};

// The engine offers each function the library looks up, under that name.
#define STANDIN_ENTRY(name, type) {#name, erase(&name)},
// Expands the library's own list of function names: a listed name x becomes the text "x" with the
// address of x. A name added to that list needs a function of the same name here, or this does not
// compile.
const auto interface_table = std::to_array<Entry>({BINDING_INTERFACE_FUNCTIONS(STANDIN_ENTRY)});
#undef STANDIN_ENTRY

// Each function's type must be the one the library calls it by, or the table lies.
#define STANDIN_SIGNATURE_CHECK(name, type) static_assert(std::is_same_v<decltype(&name), type>);
BINDING_INTERFACE_FUNCTIONS(STANDIN_SIGNATURE_CHECK)
#undef STANDIN_SIGNATURE_CHECK

GDExtensionInterfaceFunctionPtr get_proc_address(const char* name) {
    if (name == nullptr) {
        return nullptr;
    }
    // Names are logged only while an engine runs, including names that are not offered; the lookup
    // itself works without one.
    if (EngineImpl* engine = current_impl()) {
        engine->lookups.emplace_back(name);
    }
    return lookup_interface(name);
}

}  // namespace

GDExtensionClassLibraryPtr library_pointer() {
    return &library_token;
}

GDExtensionInterfaceGetProcAddress proc_address_function() {
    return &get_proc_address;
}

// The common gate of the interface functions. The null test must come first because the thread
// test reads the engine, and only a call that passes both is logged and gets the reference.
EngineImpl& enter(const char* name) {
    EngineImpl* engine = current_impl();
    if (engine == nullptr) {
        fail(std::string(name) + " was called while no engine runs");
    }
    if (std::this_thread::get_id() != engine->main_thread) {
        fail(std::string(name) + " was called from a thread other than the engine's main thread");
    }
    engine->log(name);
    return *engine;
}

// Compares by content and gives null for an unknown name. name must not be null, since it is
// compared as a string_view; get_proc_address turns null away before.
GDExtensionInterfaceFunctionPtr lookup_interface(const char* name) {
    for (const Entry& e : interface_table) {
        if (e.name == name) {
            return e.function;
        }
    }
    return nullptr;
}

}  // namespace standin::detail
