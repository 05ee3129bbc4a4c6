// ClassDB: the engine's classes, the extension classes the library registers,
// their methods and signals, and the script view of them.

#include "internal.h"

namespace standin::detail {

namespace {

// Accepts letters, underscores and digits, but no digit in front: "a1" passes, "1a" and the empty
// name do not. Bytes from 0x80 up count as letters, so names in UTF-8 pass too.
bool valid_identifier(std::string_view name) {
    if (name.empty()) {
        return false;
    }
    auto letter = [](unsigned char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c >= 0x80;
    };
    if (!letter(static_cast<unsigned char>(name[0]))) {
        return false;
    }
    for (char ch : name) {
        // Where char is signed, a byte from 0x80 up would be negative and fail the letter test
        // without this cast.
        const auto c = static_cast<unsigned char>(ch);
        if (!letter(c) && !(c >= '0' && c <= '9')) {
            return false;
        }
    }
    return true;
}

std::string type_text(const PropertyRecord& property) {
    if (property.type == GDEXTENSION_VARIANT_TYPE_OBJECT) {
        return property.class_name.empty() ? "Object" : property.class_name;
    }
    // NIL stands for "any type" here. script_api() sorts out results that mean "returns nothing"
    // before it asks for the text.
    if (property.type == GDEXTENSION_VARIANT_TYPE_NIL) {
        return "Variant";
    }
    return std::string(script_type_name(property.type));
}

std::string argument_list(const std::vector<PropertyRecord>& arguments,
                          const std::vector<Variant>& defaults, bool vararg) {
    std::string text;
    // Defaults belong to the last arguments. With three arguments and one default, first_default
    // is 2 and argument 2 shows defaults[0]. If there are more defaults than arguments it is 0,
    // since the unsigned subtraction would wrap around.
    const std::size_t first_default =
        arguments.size() >= defaults.size() ? arguments.size() - defaults.size() : 0;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (i > 0) {
            text += ", ";
        }
        // An unnamed argument is shown by its position, so the first one reads arg0.
        text += arguments[i].name.empty() ? "arg" + decimal(std::uint64_t{i}) : arguments[i].name;
        text += ": " + type_text(arguments[i]);
        if (i >= first_default) {
            text += " = " + stringify_quoted(defaults[i - first_default]);
        }
    }
    if (vararg) {
        text += arguments.empty() ? "..." : ", ...";
    }
    return text;
}

}  // namespace

// Searches this class only, not its parents. The pointer goes into the methods vector, so the next
// register_method() on this class may invalidate it; copy what is needed before calling into the
// library.
const MethodRecord* ClassInfo::find_method(std::string_view method) const {
    for (const MethodRecord& m : methods) {
        if (m.name == method) {
            return &m;
        }
    }
    return nullptr;
}

// Null for an unknown name. The caller shares ownership, so the class outlives its removal from
// the map for as long as the pointer is held.
std::shared_ptr<ClassInfo> EngineImpl::find_class(std::string_view name) const {
    auto it = classes.find(name);
    return it == classes.end() ? nullptr : it->second;
}

// A wrong name or parent ends in fail() here, whereas the register functions below record an
// engine error and go on. An empty parent makes a root class; any other parent has to be added
// first.
void EngineImpl::add_native(std::string name, std::string_view parent, bool instantiable) {
    if (find_class(name) != nullptr) {
        fail("the class " + name + " exists already");
    }
    auto info = std::make_shared<ClassInfo>();
    info->name = name;
    info->instantiable = instantiable;
    if (!parent.empty()) {
        info->parent = find_class(parent);
        if (info->parent == nullptr) {
            fail("the parent class " + std::string(parent) + " of " + name + " does not exist");
        }
    }
    classes.emplace(std::move(name), std::move(info));
}

// Each attempt ends up in registrations, refused ones with accepted false, so the log shows what
// the library tried as well as what worked.
void EngineImpl::register_class(std::string name, std::string parent,
                                const GDExtensionClassCreationInfo4& info,
                                std::optional<std::string> icon_path) {
    const char* who = "classdb_register_extension_class4";
    Registration registration{Registration::Kind::extension_class, name, "", false};
    std::shared_ptr<ClassInfo> parent_info = find_class(parent);
    // refuse_next makes this attempt fail as if the name were taken. It holds for one registration
    // only and is also used up when the name really is a duplicate.
    if (refuse_next || find_class(name) != nullptr) {
        refuse_next = false;
        engine_error(who, "Attempt to register extension class '" + name +
                              "', which appears to be already registered.");
    } else if (!valid_identifier(name)) {
        engine_error(who, "Attempt to register extension class '" + name +
                              "', which is not a valid class identifier.");
    } else if (parent_info == nullptr) {
        engine_error(who, "Attempt to register an extension class '" + name +
                              "' using non-existing parent class '" + parent + "'.");
    } else {
        auto c = std::make_shared<ClassInfo>();
        c->name = name;
        c->parent = std::move(parent_info);
        c->extension = true;
        c->record.name = name;
        c->record.parent = parent;
        c->record.icon_path = std::move(icon_path);
        c->record.info = info;
        c->record.info.icon_path = nullptr;  // the library's String; the text is kept above
        classes.emplace(name, std::move(c));
        // Keeps the order of registration, which registered_classes() reports; the classes map is
        // searched by name and does not record it.
        extension_order.push_back(name);
        registration.accepted = true;
    }
    registrations.push_back(std::move(registration));
}

// Duplicates are looked for in the class itself only. A method with the same name as one of a
// parent class is accepted, and hides it, because calls search from the most derived class
// upwards.
void EngineImpl::register_method(std::string class_name, MethodRecord method) {
    Registration registration{Registration::Kind::method, class_name, method.name, false};
    std::shared_ptr<ClassInfo> info = find_class(class_name);
    if (info == nullptr || !info->extension) {
        engine_error("classdb_register_extension_class_method",
                     "Attempt to register extension method '" + method.name +
                         "' for unexisting class '" + class_name + "'.");
    } else if (info->find_method(method.name) != nullptr) {
        engine_error("classdb_register_extension_class_method",
                     "Method already bound '" + class_name + "::" + method.name + "'.");
    } else {
        // The owner is filled in here from the class that was looked up, whatever the record held
        // before.
        method.class_name = class_name;
        info->methods.push_back(std::move(method));
        registration.accepted = true;
    }
    registrations.push_back(std::move(registration));
}

void EngineImpl::register_signal(std::string class_name, SignalRecord signal) {
    Registration registration{Registration::Kind::signal, class_name, signal.name, false};
    std::shared_ptr<ClassInfo> info = find_class(class_name);
    bool duplicate = false;
    // Unlike methods, signals must be unique along the whole parent chain: if a parent has "hit",
    // a derived class cannot add its own. For an unknown class the loop does not run and the next
    // check reports it.
    for (const ClassInfo* c = info.get(); c != nullptr && !duplicate; c = c->parent.get()) {
        for (const SignalRecord& s : c->signals) {
            duplicate = duplicate || s.name == signal.name;
        }
    }
    if (info == nullptr || !info->extension) {
        engine_error("classdb_register_extension_class_signal",
                     "Attempt to register extension class signal '" + signal.name +
                         "' for unexisting class '" + class_name + "'.");
    } else if (duplicate) {
        engine_error("classdb_register_extension_class_signal",
                     "Class '" + class_name + "' already has signal '" + signal.name + "'.");
    } else {
        signal.class_name = class_name;
        info->signals.push_back(std::move(signal));
        registration.accepted = true;
    }
    registrations.push_back(std::move(registration));
}

// Classes have to go in reverse order of inheritance: if B extends A, A is refused until B has
// been unregistered.
void EngineImpl::unregister_class(std::string class_name) {
    Registration registration{Registration::Kind::unregister, class_name, "", false};
    std::shared_ptr<ClassInfo> info = find_class(class_name);
    bool has_children = false;
    for (const auto& [name, c] : classes) {
        // Looking at direct children is enough, since a grandchild keeps its own parent registered
        // and that parent is then found here.
        has_children = has_children || (c->extension && c->parent == info);
    }
    if (info == nullptr || !info->extension) {
        engine_error("classdb_unregister_extension_class",
                     "Attempt to unregister unexisting extension class '" + class_name + "'.");
    } else if (has_children) {
        engine_error("classdb_unregister_extension_class",
                     "Attempt to unregister class '" + class_name +
                         "' while other extension classes inherit from it.");
    } else {
        // Objects of the class keep their reference to it; ClassDB forgets it.
        info->registered = false;
        classes.erase(class_name);
        std::erase(extension_order, class_name);
        registration.accepted = true;
    }
    registrations.push_back(std::move(registration));
}

// Writes one line for each method and signal the class itself registered, such as "func play() ->
// void"; inherited ones are left out. The text is empty for an unknown class as well as for one
// with nothing registered.
std::string EngineImpl::script_api(std::string_view class_name) const {
    std::shared_ptr<ClassInfo> info = find_class(class_name);
    if (info == nullptr) {
        return std::string();
    }
    std::string text;
    for (const MethodRecord& m : info->methods) {
        if ((m.method_flags & GDEXTENSION_METHOD_FLAG_STATIC) != 0) {
            text += "static ";
        }
        if ((m.method_flags & GDEXTENSION_METHOD_FLAG_CONST) != 0) {
            text += "const ";
        }
        text += "func " + m.name + "(" +
                argument_list(m.arguments, m.default_arguments,
                              (m.method_flags & GDEXTENSION_METHOD_FLAG_VARARG) != 0) +
                ") -> ";
        // A NIL result reads as "returns nothing" unless it is marked as any Variant.
        if (!m.has_return_value || (m.return_value.type == GDEXTENSION_VARIANT_TYPE_NIL &&
                                    (m.return_value.usage & property_usage_nil_is_variant) == 0)) {
            text += "void";
        } else {
            text += type_text(m.return_value);
        }
        text += "\n";
    }
    for (const SignalRecord& s : info->signals) {
        // Signals are printed without defaults or varargs, hence the empty list and false.
        text += "signal " + s.name + "(" + argument_list(s.arguments, {}, false) + ")\n";
    }
    return text;
}

}  // namespace standin::detail
