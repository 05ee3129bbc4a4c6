/*
 * Gives the library and the engine one binary vocabulary: untyped handles, fixed-width enums,
 * structs of callbacks and function-pointer types. Control enters through a
 * GDExtensionInitializationFunction, which gets a lookup function, a library handle and a
 * GDExtensionInitialization to fill with the level callbacks. Names given to the lookup function
 * yield untyped pointers, to be cast to the matching GDExtensionInterface type. Classes and
 * methods are then described to the engine in structs whose callbacks it calls later, handing back
 * the instance pointer or userdata it was given. The handles are plain void pointers, so the
 * compiler does not catch a String passed where a StringName belongs.
 */
#pragma once
// The engine's GDExtension C interface, as far as this library uses it
// (4.6 API, 64-bit targets, single-precision build). Declared here from the
// interface's documented layout; the static_asserts pin every size and offset.

#include <cstddef>
#include <cstdint>

extern "C" {

using GDExtensionBool = std::uint8_t;
using GDExtensionInt = std::int64_t;
using GDObjectInstanceID = std::uint64_t;

using GDExtensionVariantPtr = void*;
using GDExtensionConstVariantPtr = const void*;
using GDExtensionUninitializedVariantPtr = void*;
using GDExtensionStringNamePtr = void*;
using GDExtensionConstStringNamePtr = const void*;
using GDExtensionUninitializedStringNamePtr = void*;
using GDExtensionStringPtr = void*;
using GDExtensionConstStringPtr = const void*;
using GDExtensionUninitializedStringPtr = void*;
using GDExtensionTypePtr = void*;
using GDExtensionConstTypePtr = const void*;
using GDExtensionUninitializedTypePtr = void*;
using GDExtensionObjectPtr = void*;
using GDExtensionConstObjectPtr = const void*;
using GDExtensionClassInstancePtr = void*;
using GDExtensionMethodBindPtr = const void*;
using GDExtensionClassLibraryPtr = void*;

// Every Variant type in the engine's order, which gives its number from 0:
// X(upper-case name, the name scripts know).
#define GDEXTENSION_VARIANT_TYPES(X)              \
    X(NIL, "Nil")                                 \
    X(BOOL, "bool")                               \
    X(INT, "int")                                 \
    X(FLOAT, "float")                             \
    X(STRING, "String")                           \
    X(VECTOR2, "Vector2")                         \
    X(VECTOR2I, "Vector2i")                       \
    X(RECT2, "Rect2")                             \
    X(RECT2I, "Rect2i")                           \
    X(VECTOR3, "Vector3")                         \
    X(VECTOR3I, "Vector3i")                       \
    X(TRANSFORM2D, "Transform2D")                 \
    X(VECTOR4, "Vector4")                         \
    X(VECTOR4I, "Vector4i")                       \
    X(PLANE, "Plane")                             \
    X(QUATERNION, "Quaternion")                   \
    X(AABB, "AABB")                               \
    X(BASIS, "Basis")                             \
    X(TRANSFORM3D, "Transform3D")                 \
    X(PROJECTION, "Projection")                   \
    X(COLOR, "Color")                             \
    X(STRING_NAME, "StringName")                  \
    X(NODE_PATH, "NodePath")                      \
    X(RID, "RID")                                 \
    X(OBJECT, "Object")                           \
    X(CALLABLE, "Callable")                       \
    X(SIGNAL, "Signal")                           \
    X(DICTIONARY, "Dictionary")                   \
    X(ARRAY, "Array")                             \
    X(PACKED_BYTE_ARRAY, "PackedByteArray")       \
    X(PACKED_INT32_ARRAY, "PackedInt32Array")     \
    X(PACKED_INT64_ARRAY, "PackedInt64Array")     \
    X(PACKED_FLOAT32_ARRAY, "PackedFloat32Array") \
    X(PACKED_FLOAT64_ARRAY, "PackedFloat64Array") \
    X(PACKED_STRING_ARRAY, "PackedStringArray")   \
    X(PACKED_VECTOR2_ARRAY, "PackedVector2Array") \
    X(PACKED_VECTOR3_ARRAY, "PackedVector3Array") \
    X(PACKED_COLOR_ARRAY, "PackedColorArray")     \
    X(PACKED_VECTOR4_ARRAY, "PackedVector4Array")

// Expands the list once, so each number comes from the position in it: NIL is 0, BOOL 1, INT 2.
// VARIANT_MAX follows the last entry and therefore equals the number of types, and is not a type
// itself. An entry added in the middle renumbers everything after it.
enum GDExtensionVariantType : std::int32_t {
// Pastes the upper-case name onto the prefix and drops the script name, which the shared list
// carries for other expansions. STRING becomes GDEXTENSION_VARIANT_TYPE_STRING.
#define GDEXTENSION_VARIANT_TYPE_ENUMERATOR(name, script_name) GDEXTENSION_VARIANT_TYPE_##name,
    GDEXTENSION_VARIANT_TYPES(GDEXTENSION_VARIANT_TYPE_ENUMERATOR)
#undef GDEXTENSION_VARIANT_TYPE_ENUMERATOR
        GDEXTENSION_VARIANT_TYPE_VARIANT_MAX
};
// Checkpoints spread along the list: an entry added or lost before one of them shifts its number
// and stops the build. Two entries swapped between checkpoints leave these values alone, so their
// order has to be kept by hand.
static_assert(GDEXTENSION_VARIANT_TYPE_STRING == 4 && GDEXTENSION_VARIANT_TYPE_STRING_NAME == 21 &&
              GDEXTENSION_VARIANT_TYPE_OBJECT == 24 && GDEXTENSION_VARIANT_TYPE_ARRAY == 28 &&
              GDEXTENSION_VARIANT_TYPE_VARIANT_MAX == 39);

// The engine brings levels up in ascending order and takes them down in descending order. A class
// can only be registered once the level that provides its parent class is up.
enum GDExtensionInitializationLevel : std::int32_t {
    GDEXTENSION_INITIALIZATION_CORE = 0,
    GDEXTENSION_INITIALIZATION_SERVERS = 1,
    GDEXTENSION_INITIALIZATION_SCENE = 2,
    // Reached only when the editor is running, so nothing a game needs at run time can be set up
    // here.
    GDEXTENSION_INITIALIZATION_EDITOR = 3,
    // A count of the levels above, useful as a bound; it is never a level to initialise.
    GDEXTENSION_MAX_INITIALIZATION_LEVEL = 4,
};

// Outcome of a call made with Variants. Zero means success, and any other value tells how to read
// the two remaining fields of GDExtensionCallError.
enum GDExtensionCallErrorType : std::int32_t {
    GDEXTENSION_CALL_OK = 0,
    GDEXTENSION_CALL_ERROR_INVALID_METHOD = 1,
    GDEXTENSION_CALL_ERROR_INVALID_ARGUMENT = 2,
    GDEXTENSION_CALL_ERROR_TOO_MANY_ARGUMENTS = 3,
    GDEXTENSION_CALL_ERROR_TOO_FEW_ARGUMENTS = 4,
    GDEXTENSION_CALL_ERROR_INSTANCE_IS_NULL = 5,
    GDEXTENSION_CALL_ERROR_METHOD_NOT_CONST = 6,
};

// Each value is a separate bit, so a method can carry several: const plus vararg is 4 | 16 = 20.
// The combination goes into the unsigned method_flags field, since 20 is no enumerator.
enum GDExtensionClassMethodFlags : std::int32_t {
    GDEXTENSION_METHOD_FLAG_NORMAL = 1,
    GDEXTENSION_METHOD_FLAG_EDITOR = 2,
    GDEXTENSION_METHOD_FLAG_CONST = 4,
    GDEXTENSION_METHOD_FLAG_VIRTUAL = 8,
    GDEXTENSION_METHOD_FLAG_VARARG = 16,
    GDEXTENSION_METHOD_FLAG_STATIC = 32,
};

// Narrows down a Variant type that is wider than the native one: Variant integers have 64 bits and
// Variant floats are doubles. The explicit numbers must stay, because counting on from NONE would
// give 1, 2 and 3 instead of 7, 9 and 13.
enum GDExtensionClassMethodArgumentMetadata : std::int32_t {
    GDEXTENSION_METHOD_ARGUMENT_METADATA_NONE = 0,
    GDEXTENSION_METHOD_ARGUMENT_METADATA_INT_IS_UINT32 = 7,
    GDEXTENSION_METHOD_ARGUMENT_METADATA_REAL_IS_FLOAT = 9,
    // Applies to object values, and says that null is not an acceptable one.
    GDEXTENSION_METHOD_ARGUMENT_METADATA_OBJECT_IS_REQUIRED = 13,
};

// Filled in by the callee of a Variant call. If the second argument has the wrong type where a
// String is wanted, it holds error 2, argument 1 and expected 4.
struct GDExtensionCallError {
    GDExtensionCallErrorType error;
    // Zero-based index of the offending argument; it has a meaning only with INVALID_ARGUMENT.
    std::int32_t argument;
    // A Variant type number for INVALID_ARGUMENT, but an argument count for TOO_MANY_ARGUMENTS and
    // TOO_FEW_ARGUMENTS, so the error must be looked at first.
    std::int32_t expected;
};

using GDExtensionInterfaceFunctionPtr = void (*)();
using GDExtensionInterfaceGetProcAddress = GDExtensionInterfaceFunctionPtr (*)(const char* name);

// Filled by the entry function before it returns. The engine keeps the two callbacks for the whole
// life of the library, so they must point to functions that stay loaded with it.
struct GDExtensionInitialization {
    // The lowest level the library needs; its callbacks are not run for levels below this one.
    GDExtensionInitializationLevel minimum_initialization_level;
    // Passed back unchanged as the first argument of both callbacks; the engine does not look
    // inside it.
    void* userdata;
    // Runs once for each level on the way up, so the body has to test level before it does work
    // meant for one of them.
    void (*initialize)(void* userdata, GDExtensionInitializationLevel level);
    // Mirrors initialize on the way down, which lets each level undo its own work while the lower
    // levels still exist.
    void (*deinitialize)(void* userdata, GDExtensionInitializationLevel level);
};

using GDExtensionInitializationFunction = GDExtensionBool (*)(
    GDExtensionInterfaceGetProcAddress get_proc_address, GDExtensionClassLibraryPtr library,
    GDExtensionInitialization* initialization);

// Describes one property, argument or return value. It is also used as an array element, so its 48
// bytes are the stride by which the engine steps from one entry to the next.
struct GDExtensionPropertyInfo {
    GDExtensionVariantType type;
    // Points to a StringName value, not to characters; that value must outlive the call the struct
    // is passed to.
    GDExtensionStringNamePtr name;
    GDExtensionStringNamePtr class_name;
    // Selects how hint_string is to be read, so the two must be set as a pair.
    std::uint32_t hint;
    // Points to a String, unlike the two StringName pointers above; the void pointer types would
    // hide a mix-up.
    GDExtensionStringPtr hint_string;
    // A set of bits that says where the property takes part, such as in storage or in the editor.
    std::uint32_t usage;
};

using GDExtensionClassCallVirtual = void (*)(GDExtensionClassInstancePtr instance,
                                             const GDExtensionConstTypePtr* args,
                                             GDExtensionTypePtr result);

using GDExtensionClassMethodCall = void (*)(void* method_userdata,
                                            GDExtensionClassInstancePtr instance,
                                            const GDExtensionConstVariantPtr* args,
                                            GDExtensionInt argument_count,
                                            GDExtensionVariantPtr result,
                                            GDExtensionCallError* error);

using GDExtensionClassMethodPtrCall = void (*)(void* method_userdata,
                                               GDExtensionClassInstancePtr instance,
                                               const GDExtensionConstTypePtr* args,
                                               GDExtensionTypePtr result);

// Describes one method for registration, with two ways to call it. Both must act alike, because
// the engine picks one according to what it knows about the argument types at the call site.
struct GDExtensionClassMethodInfo {
    GDExtensionStringNamePtr name;
    // Comes back as the first argument of call_func and ptrcall_func, so one pair of generic
    // functions can serve many methods.
    void* method_userdata;
    // The checked route: arguments arrive as Variants with a count, so this function has to verify
    // both and report trouble through its error argument.
    GDExtensionClassMethodCall call_func;
    // The direct route: arguments and result are pointers to raw typed values. There is neither a
    // count nor an error argument, so the caller must already match the declared signature
    // exactly.
    GDExtensionClassMethodPtrCall ptrcall_func;
    std::uint32_t method_flags;
    // Nonzero when return_value_info describes a result; zero for a method that returns nothing.
    GDExtensionBool has_return_value;
    GDExtensionPropertyInfo* return_value_info;
    GDExtensionClassMethodArgumentMetadata return_value_metadata;
    // Length of both arguments_info and arguments_metadata, which are parallel arrays: entry i of
    // each describes argument i.
    std::uint32_t argument_count;
    GDExtensionPropertyInfo* arguments_info;
    GDExtensionClassMethodArgumentMetadata* arguments_metadata;
    // Defaults belong to the last arguments. With argument_count 3 and two defaults,
    // default_arguments[0] is for the second argument and default_arguments[1] for the third.
    std::uint32_t default_argument_count;
    // An array of pointers to Variants, not an array of Variants.
    GDExtensionVariantPtr* default_arguments;
};

// Tells the engine how to create, destroy and talk to instances of a class. Start from a
// value-initialised struct: a callback that is not provided has to read as null, and leftover
// bytes would be called as a function.
struct GDExtensionClassCreationInfo4 {
    GDExtensionBool is_virtual;
    // An abstract class cannot be instantiated by scripts, though others can derive from it.
    GDExtensionBool is_abstract;
    GDExtensionBool is_exposed;
    // For a runtime class the editor works with placeholder instances, so the class's own code
    // does not run there.
    GDExtensionBool is_runtime;
    // Points to a String holding the path, not to a StringName.
    GDExtensionConstStringPtr icon_path;
    // Returns nonzero when the class recognised the name and took the value; zero lets the engine
    // go on looking for the property elsewhere.
    GDExtensionBool (*set_func)(GDExtensionClassInstancePtr, GDExtensionConstStringNamePtr,
                                GDExtensionConstVariantPtr);
    // The out Variant counts only when the result is nonzero.
    GDExtensionBool (*get_func)(GDExtensionClassInstancePtr, GDExtensionConstStringNamePtr,
                                GDExtensionVariantPtr);
    // The returned array stays the property of the library. The engine reads count entries and
    // then hands the array to free_property_list_func, so the two callbacks must be provided
    // together.
    const GDExtensionPropertyInfo* (*get_property_list_func)(GDExtensionClassInstancePtr,
                                                             std::uint32_t* count);
    // Receives the same pointer and count the list callback gave out, which is enough to release
    // it without keeping extra records.
    void (*free_property_list_func)(GDExtensionClassInstancePtr, const GDExtensionPropertyInfo*,
                                    std::uint32_t count);
    // Asked first; property_get_revert_func supplies the actual default value for a name accepted
    // here.
    GDExtensionBool (*property_can_revert_func)(GDExtensionClassInstancePtr,
                                                GDExtensionConstStringNamePtr);
    GDExtensionBool (*property_get_revert_func)(GDExtensionClassInstancePtr,
                                                GDExtensionConstStringNamePtr,
                                                GDExtensionVariantPtr);
    // May edit the given description in place, for example to change its usage bits before the
    // property is shown.
    GDExtensionBool (*validate_property_func)(GDExtensionClassInstancePtr,
                                              GDExtensionPropertyInfo*);
    // The reversed flag gives the order in which a class hierarchy is visited: zero from base to
    // derived, nonzero from derived to base, as in teardown.
    void (*notification_func)(GDExtensionClassInstancePtr, std::int32_t what,
                              GDExtensionBool reversed);
    // Sets is_valid to say whether out was written; with zero there the engine falls back to its
    // own text.
    void (*to_string_func)(GDExtensionClassInstancePtr, GDExtensionBool* is_valid,
                           GDExtensionStringPtr out);
    // Together with unreference_func, follows changes of the reference count and so concerns only
    // classes derived from RefCounted.
    void (*reference_func)(GDExtensionClassInstancePtr);
    void (*unreference_func)(GDExtensionClassInstancePtr);
    // Returns the engine object, not the library's own instance. The usual steps are to construct
    // the parent object, create the instance and tie them together with object_set_instance. A
    // nonzero notify_postinitialize asks the callback to send the post-initialise notification
    // itself.
    GDExtensionObjectPtr (*create_instance_func)(void* class_userdata,
                                                 GDExtensionBool notify_postinitialize);
    // Releases only the library's instance. The engine object is already being destroyed by the
    // engine at this point and must not be freed here.
    void (*free_instance_func)(void* class_userdata, GDExtensionClassInstancePtr instance);
    // Used on hot reload: the engine object lives on and needs a new instance attached, so unlike
    // create_instance_func this returns the instance.
    GDExtensionClassInstancePtr (*recreate_instance_func)(void* class_userdata,
                                                          GDExtensionObjectPtr object);
    // Looks up the implementation of an engine virtual by name and by a hash of its signature;
    // null means that the class does not override it.
    GDExtensionClassCallVirtual (*get_virtual_func)(void* class_userdata,
                                                    GDExtensionConstStringNamePtr name,
                                                    std::uint32_t hash);
    // Alternative to get_virtual_func: returns data for a virtual instead of a function, and that
    // pointer later arrives as virtual_data in the callback below.
    void* (*get_virtual_call_data_func)(void* class_userdata, GDExtensionConstStringNamePtr name,
                                        std::uint32_t hash);
    void (*call_virtual_with_data_func)(GDExtensionClassInstancePtr instance,
                                        GDExtensionConstStringNamePtr name, void* virtual_data,
                                        const GDExtensionConstTypePtr* args,
                                        GDExtensionTypePtr result);
    // Given to the callbacks that create, free, recreate or look up virtuals. The others receive
    // just the instance, so anything they need about the class must be reachable from there.
    void* class_userdata;
};

// Lets a library attach its own data to an engine object. The token tells one library's binding
// from another's, so the same value must be used for setting and for getting it.
struct GDExtensionInstanceBindingCallbacks {
    void* (*create_callback)(void* token, void* instance);
    // Gets back the pointer that create_callback returned or that was set directly, and is the
    // place to release it.
    void (*free_callback)(void* token, void* instance, void* binding);
    // A nonzero reference means the count went up, zero that it went down. On the way down, the
    // result tells whether the binding agrees to the object's deletion.
    GDExtensionBool (*reference_callback)(void* token, void* binding, GDExtensionBool reference);
};

using GDExtensionVariantFromTypeConstructorFunc = void (*)(GDExtensionUninitializedVariantPtr,
                                                           GDExtensionTypePtr);
using GDExtensionTypeFromVariantConstructorFunc = void (*)(GDExtensionUninitializedTypePtr,
                                                           GDExtensionVariantPtr);
using GDExtensionPtrConstructor = void (*)(GDExtensionUninitializedTypePtr,
                                           const GDExtensionConstTypePtr* args);
using GDExtensionPtrDestructor = void (*)(GDExtensionTypePtr);
using GDExtensionPtrUtilityFunction = void (*)(GDExtensionTypePtr result,
                                               const GDExtensionConstTypePtr* args,
                                               std::int32_t argument_count);

// Interface functions, looked up by name through GDExtensionInterfaceGetProcAddress.
using GDExtensionInterfaceClassdbRegisterExtensionClass4 = void (*)(
    GDExtensionClassLibraryPtr library, GDExtensionConstStringNamePtr class_name,
    GDExtensionConstStringNamePtr parent_class_name, const GDExtensionClassCreationInfo4* info);
using GDExtensionInterfaceClassdbRegisterExtensionClassMethod =
    void (*)(GDExtensionClassLibraryPtr library, GDExtensionConstStringNamePtr class_name,
             const GDExtensionClassMethodInfo* method_info);
using GDExtensionInterfaceClassdbRegisterExtensionClassSignal =
    void (*)(GDExtensionClassLibraryPtr library, GDExtensionConstStringNamePtr class_name,
             GDExtensionConstStringNamePtr signal_name,
             const GDExtensionPropertyInfo* argument_info, GDExtensionInt argument_count);
using GDExtensionInterfaceClassdbUnregisterExtensionClass =
    void (*)(GDExtensionClassLibraryPtr library, GDExtensionConstStringNamePtr class_name);
using GDExtensionInterfaceClassdbGetClassTag = void* (*)(GDExtensionConstStringNamePtr class_name);
using GDExtensionInterfaceClassdbConstructObject2 =
    GDExtensionObjectPtr (*)(GDExtensionConstStringNamePtr class_name);
using GDExtensionInterfaceClassdbGetMethodBind =
    GDExtensionMethodBindPtr (*)(GDExtensionConstStringNamePtr class_name,
                                 GDExtensionConstStringNamePtr method_name, GDExtensionInt hash);
using GDExtensionInterfaceObjectSetInstance = void (*)(GDExtensionObjectPtr object,
                                                       GDExtensionConstStringNamePtr class_name,
                                                       GDExtensionClassInstancePtr instance);
using GDExtensionInterfaceObjectSetInstanceBinding =
    void (*)(GDExtensionObjectPtr object, void* token, void* binding,
             const GDExtensionInstanceBindingCallbacks* callbacks);
using GDExtensionInterfaceObjectGetInstanceId =
    GDObjectInstanceID (*)(GDExtensionConstObjectPtr object);
using GDExtensionInterfaceObjectGetInstanceFromId =
    GDExtensionObjectPtr (*)(GDObjectInstanceID instance_id);
using GDExtensionInterfaceGlobalGetSingleton =
    GDExtensionObjectPtr (*)(GDExtensionConstStringNamePtr name);
using GDExtensionInterfaceObjectMethodBindPtrcall = void (*)(GDExtensionMethodBindPtr method_bind,
                                                             GDExtensionObjectPtr object,
                                                             const GDExtensionConstTypePtr* args,
                                                             GDExtensionTypePtr result);
using GDExtensionInterfaceObjectMethodBindCall = void (*)(GDExtensionMethodBindPtr method_bind,
                                                          GDExtensionObjectPtr object,
                                                          const GDExtensionConstVariantPtr* args,
                                                          GDExtensionInt argument_count,
                                                          GDExtensionUninitializedVariantPtr result,
                                                          GDExtensionCallError* error);
using GDExtensionInterfaceStringNewWithUtf8CharsAndLen2 = GDExtensionInt (*)(
    GDExtensionUninitializedStringPtr out, const char* contents, GDExtensionInt size);
using GDExtensionInterfaceStringNameNewWithUtf8CharsAndLen =
    void (*)(GDExtensionUninitializedStringNamePtr out, const char* contents, GDExtensionInt size);
using GDExtensionInterfaceStringNameNewWithLatin1Chars = void (*)(
    GDExtensionUninitializedStringNamePtr out, const char* contents, GDExtensionBool is_static);
using GDExtensionInterfaceStringToUtf8Chars = GDExtensionInt (*)(GDExtensionConstStringPtr self,
                                                                 char* buffer,
                                                                 GDExtensionInt max_length);
using GDExtensionInterfaceGetVariantFromTypeConstructor =
    GDExtensionVariantFromTypeConstructorFunc (*)(GDExtensionVariantType type);
using GDExtensionInterfaceGetVariantToTypeConstructor =
    GDExtensionTypeFromVariantConstructorFunc (*)(GDExtensionVariantType type);
using GDExtensionInterfaceVariantGetPtrConstructor =
    GDExtensionPtrConstructor (*)(GDExtensionVariantType type, std::int32_t constructor);
using GDExtensionInterfaceVariantGetPtrDestructor =
    GDExtensionPtrDestructor (*)(GDExtensionVariantType type);
using GDExtensionInterfaceVariantGetPtrUtilityFunction =
    GDExtensionPtrUtilityFunction (*)(GDExtensionConstStringNamePtr function, GDExtensionInt hash);
using GDExtensionInterfaceVariantGetType =
    GDExtensionVariantType (*)(GDExtensionConstVariantPtr variant);
using GDExtensionInterfaceVariantCanConvertStrict = GDExtensionBool (*)(GDExtensionVariantType from,
                                                                        GDExtensionVariantType to);
using GDExtensionInterfaceVariantNewNil = void (*)(GDExtensionUninitializedVariantPtr out);
using GDExtensionInterfaceVariantDestroy = void (*)(GDExtensionVariantPtr variant);
using GDExtensionInterfacePrintError = void (*)(const char* description, const char* function,
                                                const char* file, std::int32_t line,
                                                GDExtensionBool editor_notify);

}  // extern "C"

namespace gdextension_layout {

// Opaque engine values as this library sees them.
inline constexpr std::size_t string_size = 8;
// Like String, a single pointer to shared engine data, so it is copied and destroyed through the
// engine and never byte by byte.
inline constexpr std::size_t string_name_size = 8;
// A type tag padded to 8 bytes plus 16 bytes of payload. This depends on the single-precision
// build; with double-precision reals the payload is larger, and a buffer of 24 bytes would be
// overrun.
inline constexpr std::size_t variant_size = 24;

// The boolean is one byte by declaration, not a C++ bool, whose size the language leaves to the
// compiler.
static_assert(sizeof(GDExtensionBool) == 1 && sizeof(GDExtensionInt) == 8 &&
              sizeof(GDObjectInstanceID) == 8);
// The enums name std::int32_t as their underlying type; without it the compiler could choose
// another size and shift the fields behind them.
static_assert(sizeof(GDExtensionVariantType) == 4 && sizeof(GDExtensionInitializationLevel) == 4 &&
              sizeof(GDExtensionCallErrorType) == 4 &&
              sizeof(GDExtensionClassMethodArgumentMetadata) == 4);

// A 4-byte level, 4 bytes of padding and three 8-byte pointers: 4 + 4 + 24 = 32.
static_assert(sizeof(GDExtensionInitialization) == 32);
static_assert(offsetof(GDExtensionInitialization, minimum_initialization_level) == 0);
static_assert(offsetof(GDExtensionInitialization, userdata) == 8);
static_assert(offsetof(GDExtensionInitialization, initialize) == 16);
static_assert(offsetof(GDExtensionInitialization, deinitialize) == 24);

// Four one-byte flags padded to 8 bytes, then 19 pointers: 8 + 19 * 8 = 160.
static_assert(sizeof(GDExtensionClassCreationInfo4) == 160);
static_assert(offsetof(GDExtensionClassCreationInfo4, is_virtual) == 0);
static_assert(offsetof(GDExtensionClassCreationInfo4, is_abstract) == 1);
static_assert(offsetof(GDExtensionClassCreationInfo4, is_exposed) == 2);
static_assert(offsetof(GDExtensionClassCreationInfo4, is_runtime) == 3);
// The flags end at byte 3, and pointer alignment moves the first pointer on to 8.
static_assert(offsetof(GDExtensionClassCreationInfo4, icon_path) == 8);
static_assert(offsetof(GDExtensionClassCreationInfo4, set_func) == 16);
static_assert(offsetof(GDExtensionClassCreationInfo4, get_func) == 24);
static_assert(offsetof(GDExtensionClassCreationInfo4, get_property_list_func) == 32);
static_assert(offsetof(GDExtensionClassCreationInfo4, free_property_list_func) == 40);
static_assert(offsetof(GDExtensionClassCreationInfo4, property_can_revert_func) == 48);
static_assert(offsetof(GDExtensionClassCreationInfo4, property_get_revert_func) == 56);
static_assert(offsetof(GDExtensionClassCreationInfo4, validate_property_func) == 64);
static_assert(offsetof(GDExtensionClassCreationInfo4, notification_func) == 72);
static_assert(offsetof(GDExtensionClassCreationInfo4, to_string_func) == 80);
static_assert(offsetof(GDExtensionClassCreationInfo4, reference_func) == 88);
static_assert(offsetof(GDExtensionClassCreationInfo4, unreference_func) == 96);
static_assert(offsetof(GDExtensionClassCreationInfo4, create_instance_func) == 104);
static_assert(offsetof(GDExtensionClassCreationInfo4, free_instance_func) == 112);
static_assert(offsetof(GDExtensionClassCreationInfo4, recreate_instance_func) == 120);
static_assert(offsetof(GDExtensionClassCreationInfo4, get_virtual_func) == 128);
static_assert(offsetof(GDExtensionClassCreationInfo4, get_virtual_call_data_func) == 136);
static_assert(offsetof(GDExtensionClassCreationInfo4, call_virtual_with_data_func) == 144);
// The last field: 17 callbacks start at 16, and 16 + 17 * 8 = 152.
static_assert(offsetof(GDExtensionClassCreationInfo4, class_userdata) == 152);

static_assert(sizeof(GDExtensionClassMethodInfo) == 88);
static_assert(offsetof(GDExtensionClassMethodInfo, name) == 0);
static_assert(offsetof(GDExtensionClassMethodInfo, method_userdata) == 8);
static_assert(offsetof(GDExtensionClassMethodInfo, call_func) == 16);
static_assert(offsetof(GDExtensionClassMethodInfo, ptrcall_func) == 24);
static_assert(offsetof(GDExtensionClassMethodInfo, method_flags) == 32);
static_assert(offsetof(GDExtensionClassMethodInfo, has_return_value) == 36);
// The one-byte flag sits at 36, so bytes 37 to 39 are padding before this pointer.
static_assert(offsetof(GDExtensionClassMethodInfo, return_value_info) == 40);
static_assert(offsetof(GDExtensionClassMethodInfo, return_value_metadata) == 48);
// Follows the 4-byte metadata at 48 directly; the two share one 8-byte slot without padding.
static_assert(offsetof(GDExtensionClassMethodInfo, argument_count) == 52);
static_assert(offsetof(GDExtensionClassMethodInfo, arguments_info) == 56);
static_assert(offsetof(GDExtensionClassMethodInfo, arguments_metadata) == 64);
static_assert(offsetof(GDExtensionClassMethodInfo, default_argument_count) == 72);
// The count before it covers 72 to 75, and 4 bytes of padding bring the pointer to 80.
static_assert(offsetof(GDExtensionClassMethodInfo, default_arguments) == 80);

// The last field ends at 44, and 4 bytes of tail padding round the size up to a multiple of 8 to
// keep array elements aligned.
static_assert(sizeof(GDExtensionPropertyInfo) == 48);
static_assert(offsetof(GDExtensionPropertyInfo, type) == 0);
static_assert(offsetof(GDExtensionPropertyInfo, name) == 8);
static_assert(offsetof(GDExtensionPropertyInfo, class_name) == 16);
static_assert(offsetof(GDExtensionPropertyInfo, hint) == 24);
static_assert(offsetof(GDExtensionPropertyInfo, hint_string) == 32);
static_assert(offsetof(GDExtensionPropertyInfo, usage) == 40);

// Three 4-byte fields with no padding, as none of them needs 8-byte alignment.
static_assert(sizeof(GDExtensionCallError) == 12);
static_assert(offsetof(GDExtensionCallError, error) == 0);
static_assert(offsetof(GDExtensionCallError, argument) == 4);
static_assert(offsetof(GDExtensionCallError, expected) == 8);

// Checks the total alone: three pointers of 8 bytes. The order of the callbacks is not pinned here
// and must be kept by hand.
static_assert(sizeof(GDExtensionInstanceBindingCallbacks) == 24);

}  // namespace gdextension_layout
