// Constructors, converters and destructors of engine values that the
// library fetches by type: variant-from-type, type-from-variant, typed
// constructors by index and typed destructors.

#include <cstring>
#include <optional>

#include "internal.h"

namespace standin::detail {

namespace {

// Copies the bytes out instead of dereferencing a cast pointer, so the source needs no particular
// alignment or declared type. T has to be trivially copyable and must be named by the caller,
// since it cannot be deduced from a void pointer. The source must really hold sizeof(T) bytes: 8
// for an std::int64_t.
template <class T>
T read(const void* from, const char* who) {
    if (from == nullptr) {
        fail(std::string(who) + " was given a null value pointer");
    }
    T value;
    std::memcpy(&value, from, sizeof value);
    return value;
}

// The counterpart of read. T also sets how many bytes are written, and if it is not named it is
// deduced from the value: an int literal would normally write 4 bytes, too many for a one-byte
// bool and too few for an 8-byte integer. That is why many calls below spell the type out.
template <class T>
void write(void* to, T value, const char* who) {
    if (to == nullptr) {
        fail(std::string(who) + " was given a null destination pointer");
    }
    std::memcpy(to, &value, sizeof value);
}

// Reads the bool as a plain byte first, because a C++ bool holding anything other than 0 or 1 is
// undefined. 0 gives false, 1 gives true, and 2 fails with the value in the message.
bool read_bool(const void* from, const char* who) {
    const auto byte = read<std::uint8_t>(from, who);
    if (byte > 1) {
        fail(std::string(who) + " was given a bool byte of value " + decimal(std::uint64_t{byte}));
    }
    return byte == 1;
}

// Guards both levels, the array itself and the element asked for. No argument count is available,
// so the index must lie within what the constructor's signature promises; the callers below take
// one argument and use index 0.
const void* arg(const GDExtensionConstTypePtr* args, int index, const char* who) {
    if (args == nullptr || args[index] == nullptr) {
        fail(std::string(who) + " was given a null argument pointer");
    }
    return args[index];
}

// Constructs over uninitialised memory. An assignment would treat the bytes already there as an
// old Variant and try to release it.
void put_variant(void* out, Variant&& value) {
    VariantAccess::construct_move(out, std::move(value));
}

// Stores the pointer itself as the typed value: a dictionary or array handle is one pointer wide.
// The parameter first converts the record to its Record base, so the stored address is that of the
// base part. The record belongs to the destination afterwards.
void write_record(void* to, Record* record, const char* who) {
    write<void*>(to, record, who);
}

// ---- Variant from a typed value --------------------------------------------

void bool_to_variant(GDExtensionUninitializedVariantPtr out, GDExtensionTypePtr value) {
    // Converters are called through a pointer that was fetched earlier, so the engine and thread
    // checks have to be repeated at each call. The label in the log says which conversion ran.
    enter("from_type:BOOL");
    put_variant(out, Variant(read_bool(value, "from_type:BOOL")));
}
void int_to_variant(GDExtensionUninitializedVariantPtr out, GDExtensionTypePtr value) {
    enter("from_type:INT");
    // Naming std::int64_t fixes both the number of bytes read and the Variant constructor chosen,
    // and so the type of the resulting Variant. The float version does the same with double.
    put_variant(out, Variant(read<std::int64_t>(value, "from_type:INT")));
}
void float_to_variant(GDExtensionUninitializedVariantPtr out, GDExtensionTypePtr value) {
    enter("from_type:FLOAT");
    put_variant(out, Variant(read<double>(value, "from_type:FLOAT")));
}
void string_to_variant(GDExtensionUninitializedVariantPtr out, GDExtensionTypePtr value) {
    enter("from_type:STRING");
    put_variant(out, Variant(handle_text(value, Kind::string, "from_type:STRING")));
}
void string_name_to_variant(GDExtensionUninitializedVariantPtr out, GDExtensionTypePtr value) {
    enter("from_type:STRING_NAME");
    // A StringName and a NodePath reach this point as std::string, just like a String, so the
    // constructor overload could not tell them apart. make_text takes the intended type
    // explicitly.
    put_variant(out, VariantAccess::make_text(
                         GDEXTENSION_VARIANT_TYPE_STRING_NAME,
                         handle_text(value, Kind::string_name, "from_type:STRING_NAME")));
}
void node_path_to_variant(GDExtensionUninitializedVariantPtr out, GDExtensionTypePtr value) {
    enter("from_type:NODE_PATH");
    put_variant(
        out, VariantAccess::make_text(GDEXTENSION_VARIANT_TYPE_NODE_PATH,
                                      handle_text(value, Kind::node_path, "from_type:NODE_PATH")));
}
void object_to_variant(GDExtensionUninitializedVariantPtr out, GDExtensionTypePtr value) {
    EngineImpl& engine = enter("from_type:OBJECT");
    // value points at a variable that holds the object pointer, not at the object itself, hence
    // the read of an Object*.
    auto* object = read<Object*>(value, "from_type:OBJECT");
    // Null is a legal object value and is stored as such. Any other pointer has to be known to
    // check_object; whether the object is still alive is not asked here.
    if (object != nullptr) {
        engine.check_object(object, "from_type:OBJECT");
    }
    put_variant(out, Variant(object));
}
void dictionary_to_variant(GDExtensionUninitializedVariantPtr out, GDExtensionTypePtr value) {
    enter("from_type:DICTIONARY");
    // A handle without a record behind it counts as an empty dictionary. The Variant adopts the
    // record it is given, so it receives a new one or the result of clone, and the caller's handle
    // stays the caller's.
    const DictionaryRecord* from = handle_dictionary(value, "from_type:DICTIONARY");
    put_variant(out, VariantAccess::adopt(GDEXTENSION_VARIANT_TYPE_DICTIONARY,
                                          from == nullptr ? new_dictionary({}) : clone(from)));
}
void array_to_variant(GDExtensionUninitializedVariantPtr out, GDExtensionTypePtr value) {
    enter("from_type:ARRAY");
    // Same treatment as for a dictionary: no record means an empty array, and otherwise a clone is
    // adopted.
    const ArrayRecord* from = handle_array(value, "from_type:ARRAY");
    put_variant(out, VariantAccess::adopt(GDEXTENSION_VARIANT_TYPE_ARRAY,
                                          from == nullptr ? new_array({}) : clone(from)));
}

// ---- Typed value from a Variant, converting as the engine does -------------

void variant_to_bool(GDExtensionUninitializedTypePtr out, GDExtensionVariantPtr variant) {
    enter("to_type:BOOL");
    const bool value = VariantAccess::checked(variant, "to_type:BOOL").as_bool();
    // The type is named because the conditional expression is an int; with T deduced, more than
    // the single byte of a bool would be overwritten.
    write<std::uint8_t>(out, value ? 1 : 0, "to_type:BOOL");
}
void variant_to_int(GDExtensionUninitializedTypePtr out, GDExtensionVariantPtr variant) {
    enter("to_type:INT");
    // Here T comes from the return type of as_int, so that type determines how many bytes land in
    // the destination. The float version depends on as_float in the same way.
    write(out, VariantAccess::checked(variant, "to_type:INT").as_int(), "to_type:INT");
}
void variant_to_float(GDExtensionUninitializedTypePtr out, GDExtensionVariantPtr variant) {
    enter("to_type:FLOAT");
    write(out, VariantAccess::checked(variant, "to_type:FLOAT").as_float(), "to_type:FLOAT");
}
void variant_to_string(GDExtensionUninitializedTypePtr out, GDExtensionVariantPtr variant) {
    enter("to_type:STRING");
    // The whole text is worked out before anything is written, so a failure in the conversion
    // leaves the destination without a half-made string. The StringName and NodePath versions keep
    // the same order, each with its own conversion helper.
    std::string text = convert_to_string(VariantAccess::checked(variant, "to_type:STRING"));
    handle_make_text(out, Kind::string, std::move(text));
}
void variant_to_string_name(GDExtensionUninitializedTypePtr out, GDExtensionVariantPtr variant) {
    enter("to_type:STRING_NAME");
    std::string text =
        convert_to_string_name(VariantAccess::checked(variant, "to_type:STRING_NAME"));
    handle_make_text(out, Kind::string_name, std::move(text));
}
void variant_to_node_path(GDExtensionUninitializedTypePtr out, GDExtensionVariantPtr variant) {
    enter("to_type:NODE_PATH");
    std::string text = convert_to_node_path(VariantAccess::checked(variant, "to_type:NODE_PATH"));
    handle_make_text(out, Kind::node_path, std::move(text));
}
void variant_to_object(GDExtensionUninitializedTypePtr out, GDExtensionVariantPtr variant) {
    enter("to_type:OBJECT");
    // The stored pointer as it is: null for another type, possibly stale.
    write(out, VariantAccess::checked(variant, "to_type:OBJECT").as_object(), "to_type:OBJECT");
}
void variant_to_dictionary(GDExtensionUninitializedTypePtr out, GDExtensionVariantPtr variant) {
    enter("to_type:DICTIONARY");
    const Variant& v = VariantAccess::checked(variant, "to_type:DICTIONARY");
    // convert_to_dictionary yields the contents and new_dictionary wraps them in a new record,
    // which out then owns. The caller releases it with the destructor that ptr_destructor returns
    // for this type.
    write_record(out, new_dictionary(convert_to_dictionary(v)), "to_type:DICTIONARY");
}
void variant_to_array(GDExtensionUninitializedTypePtr out, GDExtensionVariantPtr variant) {
    enter("to_type:ARRAY");
    const Variant& v = VariantAccess::checked(variant, "to_type:ARRAY");
    // As with the dictionary, out receives a new record that the caller must later destroy with
    // the array destructor.
    write_record(out, new_array(convert_to_array(v)), "to_type:ARRAY");
}

// ---- Typed constructors by index --------------------------------------------

struct Constructor {
    // Type and index together are the key of a row. The index is the constructor number the
    // library asks for, not a position in the table, so rows may be moved freely as long as each
    // pair stays unique.
    GDExtensionVariantType type;
    std::int32_t index;
    GDExtensionPtrConstructor function;
};

using Args = const GDExtensionConstTypePtr*;

// For each type listed, index 0 makes the default value, index 1 copies a value of the same type,
// and higher indexes convert from another type. The lambdas capture nothing, which lets them
// convert to plain function pointers. The log label repeats type and index by hand and has to be
// kept in step with its row.
const Constructor constructors[] = {
    {GDEXTENSION_VARIANT_TYPE_STRING, 0,
     [](void* out, Args) {
         enter("constructor:STRING:0");
         // The default constructors ignore their argument array, so it may be null. Even an empty
         // string is made by handle_make_text, so the destination holds a proper handle
         // afterwards.
         handle_make_text(out, Kind::string, std::string());
     }},
    {GDEXTENSION_VARIANT_TYPE_STRING, 1,
     [](void* out, Args args) {
         enter("constructor:STRING:1");
         // A copy within one type goes through handle_copy, while the conversions below read the
         // source as text and make a new handle of the other kind.
         handle_copy(out, arg(args, 0, "constructor:STRING:1"), Kind::string,
                     "constructor:STRING:1");
     }},
    {GDEXTENSION_VARIANT_TYPE_STRING, 2,
     [](void* out, Args args) {
         enter("constructor:STRING:2");
         // The source is read as a StringName and stored as a String. The two Kind values differ
         // on purpose; using one for both would read the argument as the wrong kind of handle.
         handle_make_text(out, Kind::string,
                          handle_text(arg(args, 0, "constructor:STRING:2"), Kind::string_name,
                                      "constructor:STRING:2"));
     }},
    {GDEXTENSION_VARIANT_TYPE_STRING, 3,
     [](void* out, Args args) {
         enter("constructor:STRING:3");
         handle_make_text(out, Kind::string,
                          handle_text(arg(args, 0, "constructor:STRING:3"), Kind::node_path,
                                      "constructor:STRING:3"));
     }},
    {GDEXTENSION_VARIANT_TYPE_STRING_NAME, 0,
     [](void* out, Args) {
         enter("constructor:STRING_NAME:0");
         handle_make_text(out, Kind::string_name, std::string());
     }},
    {GDEXTENSION_VARIANT_TYPE_STRING_NAME, 1,
     [](void* out, Args args) {
         enter("constructor:STRING_NAME:1");
         handle_copy(out, arg(args, 0, "constructor:STRING_NAME:1"), Kind::string_name,
                     "constructor:STRING_NAME:1");
     }},
    {GDEXTENSION_VARIANT_TYPE_STRING_NAME, 2,
     [](void* out, Args args) {
         enter("constructor:STRING_NAME:2");
         handle_make_text(out, Kind::string_name,
                          handle_text(arg(args, 0, "constructor:STRING_NAME:2"), Kind::string,
                                      "constructor:STRING_NAME:2"));
     }},
    {GDEXTENSION_VARIANT_TYPE_NODE_PATH, 0,
     [](void* out, Args) {
         enter("constructor:NODE_PATH:0");
         handle_make_text(out, Kind::node_path, std::string());
     }},
    {GDEXTENSION_VARIANT_TYPE_NODE_PATH, 1,
     [](void* out, Args args) {
         enter("constructor:NODE_PATH:1");
         handle_copy(out, arg(args, 0, "constructor:NODE_PATH:1"), Kind::node_path,
                     "constructor:NODE_PATH:1");
     }},
    {GDEXTENSION_VARIANT_TYPE_NODE_PATH, 2,
     [](void* out, Args args) {
         enter("constructor:NODE_PATH:2");
         handle_make_text(out, Kind::node_path,
                          handle_text(arg(args, 0, "constructor:NODE_PATH:2"), Kind::string,
                                      "constructor:NODE_PATH:2"));
     }},
    {GDEXTENSION_VARIANT_TYPE_BOOL, 0,
     [](void* out, Args) {
         enter("constructor:BOOL:0");
         // Names the one-byte type because the literal 0 is an int, which would overwrite the
         // bytes after the bool.
         write<std::uint8_t>(out, 0, "constructor:BOOL:0");
     }},
    {GDEXTENSION_VARIANT_TYPE_BOOL, 1,
     [](void* out, Args args) {
         enter("constructor:BOOL:1");
         // Goes through read_bool even for a plain copy, so an invalid byte such as 2 fails here
         // and is not passed on.
         const bool value = read_bool(arg(args, 0, "constructor:BOOL:1"), "constructor:BOOL:1");
         write<std::uint8_t>(out, value ? 1 : 0, "constructor:BOOL:1");
     }},
    {GDEXTENSION_VARIANT_TYPE_BOOL, 2,
     [](void* out, Args args) {
         enter("constructor:BOOL:2");
         const auto value =
             read<std::int64_t>(arg(args, 0, "constructor:BOOL:2"), "constructor:BOOL:2");
         // Compares before narrowing. A direct cast of 256 to one byte would give 0 and so false,
         // while the comparison gives 1.
         write<std::uint8_t>(out, value != 0 ? 1 : 0, "constructor:BOOL:2");
     }},
    {GDEXTENSION_VARIANT_TYPE_BOOL, 3,
     [](void* out, Args args) {
         enter("constructor:BOOL:3");
         const auto value = read<double>(arg(args, 0, "constructor:BOOL:3"), "constructor:BOOL:3");
         // Anything that differs from zero is true: 0.5 gives 1 and -0.0 gives 0. NaN gives 1,
         // since it compares unequal to 0.0.
         write<std::uint8_t>(out, value != 0.0 ? 1 : 0, "constructor:BOOL:3");
     }},
    {GDEXTENSION_VARIANT_TYPE_INT, 0,
     [](void* out, Args) {
         enter("constructor:INT:0");
         // The literal is an int, so the 8-byte type is named; otherwise only part of the
         // destination would be set.
         write<std::int64_t>(out, 0, "constructor:INT:0");
     }},
    {GDEXTENSION_VARIANT_TYPE_INT, 1,
     [](void* out, Args args) {
         enter("constructor:INT:1");
         write(out, read<std::int64_t>(arg(args, 0, "constructor:INT:1"), "constructor:INT:1"),
               "constructor:INT:1");
     }},
    {GDEXTENSION_VARIANT_TYPE_INT, 2,
     [](void* out, Args args) {
         enter("constructor:INT:2");
         const double value = read<double>(arg(args, 0, "constructor:INT:2"), "constructor:INT:2");
         // The detour through a Variant makes this constructor follow the same rule as the
         // to_type:INT converter, which also ends in as_int, and leaves fractions and large values
         // to that one place.
         write(out, Variant(value).as_int(), "constructor:INT:2");
     }},
    {GDEXTENSION_VARIANT_TYPE_INT, 3,
     [](void* out, Args args) {
         enter("constructor:INT:3");
         const bool value = read_bool(arg(args, 0, "constructor:INT:3"), "constructor:INT:3");
         write<std::int64_t>(out, value ? 1 : 0, "constructor:INT:3");
     }},
    {GDEXTENSION_VARIANT_TYPE_INT, 4,
     [](void* out, Args args) {
         enter("constructor:INT:4");
         const std::string text =
             handle_text(arg(args, 0, "constructor:INT:4"), Kind::string, "constructor:INT:4");
         // Parsing is likewise left to the Variant, so text turns into the same number here as
         // when a String Variant is converted.
         write(out, Variant(text).as_int(), "constructor:INT:4");
     }},
    {GDEXTENSION_VARIANT_TYPE_FLOAT, 0,
     [](void* out, Args) {
         enter("constructor:FLOAT:0");
         // The literal must be written 0.0: T is deduced from it, and a plain 0 would store an
         // int.
         write(out, 0.0, "constructor:FLOAT:0");
     }},
    {GDEXTENSION_VARIANT_TYPE_FLOAT, 1,
     [](void* out, Args args) {
         enter("constructor:FLOAT:1");
         write(out, read<double>(arg(args, 0, "constructor:FLOAT:1"), "constructor:FLOAT:1"),
               "constructor:FLOAT:1");
     }},
    {GDEXTENSION_VARIANT_TYPE_FLOAT, 2,
     [](void* out, Args args) {
         enter("constructor:FLOAT:2");
         const auto value =
             read<std::int64_t>(arg(args, 0, "constructor:FLOAT:2"), "constructor:FLOAT:2");
         // A double holds integers exactly only up to 2 to the power of 53, so larger values may
         // be rounded: 9007199254740993 becomes 9007199254740992.
         write(out, static_cast<double>(value), "constructor:FLOAT:2");
     }},
    {GDEXTENSION_VARIANT_TYPE_FLOAT, 3,
     [](void* out, Args args) {
         enter("constructor:FLOAT:3");
         const bool value = read_bool(arg(args, 0, "constructor:FLOAT:3"), "constructor:FLOAT:3");
         write(out, value ? 1.0 : 0.0, "constructor:FLOAT:3");
     }},
    {GDEXTENSION_VARIANT_TYPE_FLOAT, 4,
     [](void* out, Args args) {
         enter("constructor:FLOAT:4");
         const std::string text =
             handle_text(arg(args, 0, "constructor:FLOAT:4"), Kind::string, "constructor:FLOAT:4");
         write(out, Variant(text).as_float(), "constructor:FLOAT:4");
     }},
    {GDEXTENSION_VARIANT_TYPE_DICTIONARY, 0,
     [](void* out, Args) {
         enter("constructor:DICTIONARY:0");
         // Allocates a record even for an empty dictionary, so the handle is not null and the
         // caller has something to destroy.
         write_record(out, new_dictionary({}), "constructor:DICTIONARY:0");
     }},
    {GDEXTENSION_VARIANT_TYPE_DICTIONARY, 1,
     [](void* out, Args args) {
         enter("constructor:DICTIONARY:1");
         handle_copy(out, arg(args, 0, "constructor:DICTIONARY:1"), Kind::dictionary,
                     "constructor:DICTIONARY:1");
     }},
    {GDEXTENSION_VARIANT_TYPE_ARRAY, 0,
     [](void* out, Args) {
         enter("constructor:ARRAY:0");
         write_record(out, new_array({}), "constructor:ARRAY:0");
     }},
    {GDEXTENSION_VARIANT_TYPE_ARRAY, 1,
     [](void* out, Args args) {
         enter("constructor:ARRAY:1");
         handle_copy(out, arg(args, 0, "constructor:ARRAY:1"), Kind::array, "constructor:ARRAY:1");
     }},
};

// The engine's full number of constructors, where the stand-in models them all.
std::optional<std::int32_t> constructor_count(GDExtensionVariantType type) {
    // The numbers serve only the error text in ptr_constructor and have to agree with the rows
    // above: BOOL and STRING have indexes 0 to 3, hence 4. Dictionary and Array have rows too but
    // fall into the default case, because their rows are not the engine's full set.
    switch (type) {
        case GDEXTENSION_VARIANT_TYPE_BOOL:
        case GDEXTENSION_VARIANT_TYPE_STRING:
            return 4;
        case GDEXTENSION_VARIANT_TYPE_INT:
        case GDEXTENSION_VARIANT_TYPE_FLOAT:
            return 5;
        case GDEXTENSION_VARIANT_TYPE_STRING_NAME:
        case GDEXTENSION_VARIANT_TYPE_NODE_PATH:
            return 3;
        default:
            return std::nullopt;
    }
}

}  // namespace

// Null means that there is no converter for the type, which includes NIL. No error is raised here;
// get_variant_from_type_constructor does that.
GDExtensionVariantFromTypeConstructorFunc variant_from_type(GDExtensionVariantType type) {
    switch (type) {
        case GDEXTENSION_VARIANT_TYPE_BOOL:
            return bool_to_variant;
        case GDEXTENSION_VARIANT_TYPE_INT:
            return int_to_variant;
        case GDEXTENSION_VARIANT_TYPE_FLOAT:
            return float_to_variant;
        case GDEXTENSION_VARIANT_TYPE_STRING:
            return string_to_variant;
        case GDEXTENSION_VARIANT_TYPE_STRING_NAME:
            return string_name_to_variant;
        case GDEXTENSION_VARIANT_TYPE_NODE_PATH:
            return node_path_to_variant;
        case GDEXTENSION_VARIANT_TYPE_OBJECT:
            return object_to_variant;
        case GDEXTENSION_VARIANT_TYPE_DICTIONARY:
            return dictionary_to_variant;
        case GDEXTENSION_VARIANT_TYPE_ARRAY:
            return array_to_variant;
        default:
            return nullptr;
    }
}

// Covers the same types as variant_from_type, so a type that should convert in both directions has
// to be added to both switches. The functions returned write into uninitialised memory of the
// caller.
GDExtensionTypeFromVariantConstructorFunc type_from_variant(GDExtensionVariantType type) {
    switch (type) {
        case GDEXTENSION_VARIANT_TYPE_BOOL:
            return variant_to_bool;
        case GDEXTENSION_VARIANT_TYPE_INT:
            return variant_to_int;
        case GDEXTENSION_VARIANT_TYPE_FLOAT:
            return variant_to_float;
        case GDEXTENSION_VARIANT_TYPE_STRING:
            return variant_to_string;
        case GDEXTENSION_VARIANT_TYPE_STRING_NAME:
            return variant_to_string_name;
        case GDEXTENSION_VARIANT_TYPE_NODE_PATH:
            return variant_to_node_path;
        case GDEXTENSION_VARIANT_TYPE_OBJECT:
            return variant_to_object;
        case GDEXTENSION_VARIANT_TYPE_DICTIONARY:
            return variant_to_dictionary;
        case GDEXTENSION_VARIANT_TYPE_ARRAY:
            return variant_to_array;
        default:
            return nullptr;
    }
}

GDExtensionPtrConstructor ptr_constructor(GDExtensionVariantType type, std::int32_t index,
                                          EngineImpl& engine) {
    // Type and index must both match. A negative index simply matches no row and ends in an error
    // below.
    for (const Constructor& c : constructors) {
        if (c.type == type && c.index == index) {
            return c.function;
        }
    }
    // Two kinds of miss are told apart. STRING with index 7 has a known count of 4 and is reported
    // as out of bounds, while DICTIONARY with index 2 has no count, as the engine may have such a
    // constructor, and is reported as not modelled.
    if (const std::optional<std::int32_t> count = constructor_count(type)) {
        // The error carries the name of the interface function the library called, not the name of
        // this helper.
        engine.engine_error("variant_get_ptr_constructor",
                            "Index p_constructor = " + decimal(std::int64_t{index}) +
                                " is out of bounds (construct_data[p_type].size() = " +
                                decimal(std::int64_t{*count}) + ").");
    } else {
        engine.engine_error("variant_get_ptr_constructor",
                            "standin: constructor " + decimal(std::int64_t{index}) + " of " +
                                std::string(type_name(type)) +
                                " is not modelled by the stand-in engine.");
    }
    return nullptr;
}

// Each destructor ends the value in place and must be used on a handle of the same kind as the one
// constructed there. It calls enter when it runs, so destroying a value also needs a running
// engine and its main thread.
GDExtensionPtrDestructor ptr_destructor(GDExtensionVariantType type) {
    switch (type) {
        case GDEXTENSION_VARIANT_TYPE_STRING:
            return [](void* value) {
                enter("destructor:STRING");
                handle_destroy(value, Kind::string, "destructor:STRING");
            };
        case GDEXTENSION_VARIANT_TYPE_STRING_NAME:
            return [](void* value) {
                enter("destructor:STRING_NAME");
                handle_destroy(value, Kind::string_name, "destructor:STRING_NAME");
            };
        case GDEXTENSION_VARIANT_TYPE_NODE_PATH:
            return [](void* value) {
                enter("destructor:NODE_PATH");
                handle_destroy(value, Kind::node_path, "destructor:NODE_PATH");
            };
        case GDEXTENSION_VARIANT_TYPE_DICTIONARY:
            return [](void* value) {
                enter("destructor:DICTIONARY");
                handle_destroy(value, Kind::dictionary, "destructor:DICTIONARY");
            };
        case GDEXTENSION_VARIANT_TYPE_ARRAY:
            return [](void* value) {
                enter("destructor:ARRAY");
                handle_destroy(value, Kind::array, "destructor:ARRAY");
            };
        default:
            // Null covers types that need no destructor as well as those without one here. This
            // function does not say which; variant_get_ptr_destructor raises the error for the
            // second group.
            return nullptr;
    }
}

}  // namespace standin::detail
