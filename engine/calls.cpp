// Method calls on objects: the engine's Object::callp (script methods first,
// then the class chain), Variant calls of native binds and typed calls.

#include <cstring>

#include "internal.h"

namespace standin::detail {

namespace {

// What the call of an extension method needs, copied out of ClassDB so that
// registrations made during the call cannot pull it away.
struct ExtensionEntry {
    // Class and method joined by a dot, used in failure messages.
    std::string name;
    void* userdata;
    GDExtensionClassMethodCall call_func;
    GDExtensionClassMethodPtrCall ptrcall_func;
    bool is_static;
};

// Looks only at the methods of this one class; the callers walk up the parents themselves. On
// false, out is left as it was.
bool find_extension_method(const ClassInfo& info, std::string_view method, ExtensionEntry& out) {
    const MethodRecord* m = info.find_method(method);
    if (m == nullptr) {
        return false;
    }
    out = ExtensionEntry{info.name + "." + m->name, m->method_userdata, m->call_func,
                         m->ptrcall_func, (m->method_flags & GDEXTENSION_METHOD_FLAG_STATIC) != 0};
    return true;
}

// A typed argument or result of a native bind.
struct Slot {
    // Only the member that matches the type is used, so address(), set() and get() must be given
    // the same type for one slot.
    std::uint8_t boolean = 0;
    std::int64_t integer = 0;
    double real = 0.0;
    // Stays null until set() or a native method's result fills it, which is how the destructor
    // knows whether there is a String to destroy.
    void* string = nullptr;  // an engine String
    Object* object = nullptr;

    void* address(GDExtensionVariantType type) {
        switch (type) {
            case GDEXTENSION_VARIANT_TYPE_BOOL:
                return &boolean;
            case GDEXTENSION_VARIANT_TYPE_INT:
                return &integer;
            case GDEXTENSION_VARIANT_TYPE_FLOAT:
                return &real;
            case GDEXTENSION_VARIANT_TYPE_STRING:
                return &string;
            default:
                // Every type without a case of its own is handled as an object pointer, here and
                // in set(). get() differs: it gives an empty Variant for such types, and an object
                // only for OBJECT.
                return &object;
        }
    }
    void set(GDExtensionVariantType type, const Variant& value) {
        switch (type) {
            case GDEXTENSION_VARIANT_TYPE_BOOL:
                boolean = value.as_bool() ? 1 : 0;
                break;
            case GDEXTENSION_VARIANT_TYPE_INT:
                integer = value.as_int();
                break;
            case GDEXTENSION_VARIANT_TYPE_FLOAT:
                real = value.as_float();
                break;
            case GDEXTENSION_VARIANT_TYPE_STRING:
                handle_make_text(&string, Kind::string, value.as_string());
                break;
            default:
                object = value.as_object();
        }
    }
    Variant get(GDExtensionVariantType type) const {
        switch (type) {
            case GDEXTENSION_VARIANT_TYPE_BOOL:
                return Variant(boolean != 0);
            case GDEXTENSION_VARIANT_TYPE_INT:
                return Variant(integer);
            case GDEXTENSION_VARIANT_TYPE_FLOAT:
                return Variant(real);
            case GDEXTENSION_VARIANT_TYPE_STRING:
                return Variant(handle_text(&string, Kind::string, "native result"));
            case GDEXTENSION_VARIANT_TYPE_OBJECT:
                return Variant(object);
            default:
                return Variant();
        }
    }
    // Destroys the String whether set() made it for an argument or a native method wrote it as a
    // result. This also covers the early returns of call_bind.
    ~Slot() {
        if (string != nullptr) {
            handle_destroy(&string, Kind::string, "native argument");
        }
    }
};

}  // namespace

// The first match answers: the built-in free, then the object's script methods, then the classes
// from the most derived one upwards. The object must be alive, which call_with_pointers checks
// beforehand.
Variant EngineImpl::callp(Object& object, std::string_view method, const Variant* const* args,
                          GDExtensionInt count, CallError& error) {
    error = CallError{GDEXTENSION_CALL_OK, 0, 0};
    // Tested before the script methods, so a script method named free is not reached through here.
    if (method == "free") {
        if (count != 0) {
            error.error = GDEXTENSION_CALL_ERROR_TOO_MANY_ARGUMENTS;
            error.expected = 0;
            return Variant();
        }
        free_object(object, "Object.free");
        return Variant();
    }
    auto script = object.script_methods_.find(method);
    if (script != object.script_methods_.end()) {
        // Held by value: the method may free its own object or add methods.
        const Object::ScriptMethod entry = script->second;
        // The count must lie between required and maximum. With required 1 and maximum 2, no
        // arguments give TOO_FEW with expected 1, and three give TOO_MANY with expected 2.
        if (count < entry.required) {
            error.error = GDEXTENSION_CALL_ERROR_TOO_FEW_ARGUMENTS;
            error.expected = entry.required;
            return Variant();
        }
        if (count > entry.maximum) {
            error.error = GDEXTENSION_CALL_ERROR_TOO_MANY_ARGUMENTS;
            error.expected = entry.maximum;
            return Variant();
        }
        Variant result = (*entry.fn)(Args(args, static_cast<std::size_t>(count)), error);
        // A script that has no such method after all lets the class answer.
        if (error.error != GDEXTENSION_CALL_ERROR_INVALID_METHOD) {
            return result;
        }
        // Without this reset, the argument and expected values left by the script would survive
        // into the INVALID_METHOD reported at the end, which sets only the error code.
        error = CallError{GDEXTENSION_CALL_OK, 0, 0};
    }
    // The shared pointer keeps the class and its parents in memory for the whole call, even if the
    // method frees the object or unregisters the class.
    const std::shared_ptr<ClassInfo> most_derived =
        object.extension_ != nullptr ? object.extension_ : object.native_;
    for (const ClassInfo* c = most_derived.get(); c != nullptr; c = c->parent.get()) {
        ExtensionEntry entry;
        if (c->extension && find_extension_method(*c, method, entry)) {
            if (entry.call_func == nullptr) {
                fail(entry.name + " was registered without a call_func");
            }
            Variant result;
            // Starts at OK, so a call_func that leaves the record untouched counts as successful.
            CallError inner{GDEXTENSION_CALL_OK, 0, 0};
            // A static method gets no instance.
            entry.call_func(entry.userdata, entry.is_static ? nullptr : object.instance_,
                            reinterpret_cast<const GDExtensionConstVariantPtr*>(args), count,
                            result.ptr(), &inner);
            // The library wrote the result through a raw pointer, so it is checked before it is
            // used as a Variant.
            VariantAccess::checked(result.ptr(), "the result Variant of call_func");
            error = inner;
            return result;
        }
        if (!c->extension) {
            // Native methods are found by class name and method name, not in the method list that
            // extension classes fill.
            if (const NativeMethod* native = find_native(c->name, method)) {
                return call_bind(*native, object, args, count, error);
            }
        }
    }
    error.error = GDEXTENSION_CALL_ERROR_INVALID_METHOD;
    return Variant();
}

Variant EngineImpl::call_bind(const NativeMethod& method, Object& object,
                              const Variant* const* args, GDExtensionInt count, CallError& error) {
    error = CallError{GDEXTENSION_CALL_OK, 0, 0};
    // Vararg methods get the Variants as they are and have to check count and types themselves.
    if (method.vararg_call != nullptr) {
        return method.vararg_call(*this, object, args, count, error);
    }
    if (count > method.max_args) {
        error.error = GDEXTENSION_CALL_ERROR_TOO_MANY_ARGUMENTS;
        error.expected = method.max_args;
        return Variant();
    }
    if (count < method.min_args) {
        error.error = GDEXTENSION_CALL_ERROR_TOO_FEW_ARGUMENTS;
        error.expected = method.min_args;
        return Variant();
    }
    // Arguments are checked as a debug build of the engine checks them:
    // only strict conversions pass. Missing ones take their defaults.
    Slot slots[2];
    // Room for two arguments: max_args of a method that comes this way must not exceed 2.
    const void* pointers[2] = {nullptr, nullptr};
    for (int i = 0; i < method.max_args; ++i) {
        const GDExtensionVariantType type = method.arg_types[i];
        if (i < count) {
            const Variant& arg = *args[i];
            // Stops at the first argument that does not fit and reports its index and the wanted
            // type. Strings already converted for earlier arguments are released with their slots.
            if (!can_convert_strict(arg.type(), type)) {
                error.error = GDEXTENSION_CALL_ERROR_INVALID_ARGUMENT;
                error.argument = i;
                error.expected = type;
                return Variant();
            }
            slots[i].set(type, arg);
        }
        // Set for omitted arguments too, whose slot keeps its initial value. With min_args 0 and
        // max_args 1, a call without arguments passes a pointer to false, 0, 0.0 or a null handle,
        // depending on the type.
        pointers[i] = slots[i].address(type);
    }
    Slot result;
    // The method gets a result address even when has_return is false; whatever it writes there is
    // then dropped.
    method.ptrcall(*this, object, pointers, result.address(method.return_type));
    return method.has_return ? result.get(method.return_type) : Variant();
}

// A typed call carries no type information, so the object's class is checked here before the
// method touches it. The name in who only appears in messages. For a vararg method an engine error
// is recorded and result stays unwritten.
void EngineImpl::ptrcall_bind(const NativeMethod& method, Object& object,
                              const GDExtensionConstTypePtr* args, GDExtensionTypePtr result,
                              const char* who) {
    if (!object.is_class(method.class_name)) {
        fail(std::string(who) + " called " + method.full_name() + " on an object of class " +
             object.class_name());
    }
    if (method.ptrcall == nullptr) {
        engine_error(
            who, "Vararg method '" + method.full_name() + "' cannot be called through ptrcall.");
        return;
    }
    method.ptrcall(*this, object, args, result);
}

// Unlike callp, this ignores script methods and free, and has no argument count to check: args and
// result must already match the method's signature. True means that a method was found, even if it
// was a vararg one that ptrcall_bind refused; Engine::ptrcall turns false into INVALID_METHOD.
bool EngineImpl::ptrcall(Object& object, std::string_view method,
                         const GDExtensionConstTypePtr* args, GDExtensionTypePtr result) {
    const std::shared_ptr<ClassInfo> most_derived =
        object.extension_ != nullptr ? object.extension_ : object.native_;
    for (const ClassInfo* c = most_derived.get(); c != nullptr; c = c->parent.get()) {
        ExtensionEntry entry;
        if (c->extension && find_extension_method(*c, method, entry)) {
            if (entry.ptrcall_func == nullptr) {
                fail(entry.name + " was registered without a ptrcall_func");
            }
            entry.ptrcall_func(entry.userdata, entry.is_static ? nullptr : object.instance_, args,
                               result);
            return true;
        }
        if (!c->extension) {
            if (const NativeMethod* native = find_native(c->name, method)) {
                ptrcall_bind(*native, object, args, result, "ptrcall");
                return true;
            }
        }
    }
    return false;
}

}  // namespace standin::detail
