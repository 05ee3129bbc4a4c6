#pragma once
// Engine values as the stand-in engine keeps them: Variant (24 bytes), String,
// StringName and NodePath (8 bytes each). The classes here have exactly the
// byte layout that crosses the extension boundary, so a pointer handed over by
// the library can be read as one of them and a test can hand one of them over.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iosfwd>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "binding/gdextension.h"

namespace standin {

class Object;
class Variant;
using CallError = GDExtensionCallError;

namespace detail {
struct VariantAccess;
}

// The engine's upper-case name of a variant type ("NIL", "STRING_NAME", ...).
std::string_view type_name(GDExtensionVariantType type);
// The name a script writes for the type ("bool", "String", "Object", ...).
std::string_view script_type_name(GDExtensionVariantType type);
// The engine's answer to variant_can_convert_strict.
bool can_convert_strict(GDExtensionVariantType from, GDExtensionVariantType to);

// An owning engine Variant. Copies are deep; the moved-from Variant is NIL.
class Variant {
  public:
    Variant() noexcept;
    template <class B>
    requires std::is_same_v<B, bool>  // no pointer-to-bool conversion by accident
    Variant(B value) : Variant(value, BoolTag{}) {}
    template <class I>
    requires(std::is_integral_v<I> && !std::is_same_v<I, bool>) Variant(I value)
        : Variant(static_cast<std::int64_t>(value), IntTag{}) {}
    template <class F>
    requires std::is_floating_point_v<F> Variant(F value)
        : Variant(static_cast<double>(value), FloatTag{}) {}
    Variant(const char* utf8);  // STRING
    Variant(std::string_view utf8);
    Variant(const std::string& utf8);
    Variant(Object* object);           // OBJECT, also for a null pointer
    Variant(std::nullptr_t) = delete;  // say nil() or object(nullptr)

    static Variant nil() { return Variant(); }
    template <class T>
    static Variant from(T&& value) {
        return Variant(std::forward<T>(value));
    }
    static Variant string_name(std::string_view utf8);
    static Variant node_path(std::string_view path);
    static Variant object(Object* object) { return Variant(object); }
    static Variant dictionary(std::initializer_list<std::pair<Variant, Variant>> entries = {});
    static Variant array(std::initializer_list<Variant> elements = {});
    static Variant array(std::vector<Variant> elements);

    Variant(const Variant& other);
    Variant(Variant&& other) noexcept;
    Variant& operator=(const Variant& other);
    Variant& operator=(Variant&& other) noexcept;
    ~Variant();

    GDExtensionVariantType type() const { return static_cast<GDExtensionVariantType>(type_); }
    bool is_nil() const { return type_ == GDEXTENSION_VARIANT_TYPE_NIL; }

    // The engine's conversions, as get_variant_to_type_constructor makes them.
    bool as_bool() const;
    std::int64_t as_int() const;
    double as_float() const;
    std::string as_string() const;
    std::string as_string_name() const;
    Object* as_object() const;        // the stored pointer: may be null or stale
    std::uint64_t object_id() const;  // OBJECT: the stored instance id, else 0

    // How the engine's print shows the value.
    std::string text() const;

    // Contents of an ARRAY or DICTIONARY (empty for any other type).
    std::vector<Variant> elements() const;
    std::vector<std::pair<Variant, Variant>> entries() const;

    // The 24 bytes that cross the boundary.
    void* ptr() { return this; }
    const void* ptr() const { return this; }
    static Variant& at(void* bytes) { return *static_cast<Variant*>(bytes); }
    static const Variant& at(const void* bytes) { return *static_cast<const Variant*>(bytes); }

    // Same type and same value (objects by pointer and id, containers element-wise).
    friend bool operator==(const Variant& a, const Variant& b);

  private:
    friend struct detail::VariantAccess;
    struct BoolTag {};
    struct IntTag {};
    struct FloatTag {};
    Variant(bool value, BoolTag);
    Variant(std::int64_t value, IntTag);
    Variant(double value, FloatTag);

    struct ObjectRef {
        std::uint64_t id;
        Object* object;
    };
    union Payload {
        std::uint8_t boolean;
        std::int64_t integer;
        double real;
        void* record;
        ObjectRef object;
    };

    std::int32_t type_;
    std::int32_t reserved_ = 0;
    Payload payload_;
};

void PrintTo(const Variant& value, std::ostream* out);

// An owning engine String (8 bytes). A zeroed String reads as empty, as in the engine.
class String {
  public:
    String();
    explicit String(std::string_view utf8);
    String(const String& other);
    String(String&& other) noexcept;
    String& operator=(const String& other);
    String& operator=(String&& other) noexcept;
    ~String();

    std::string text() const;
    void* ptr() { return &record_; }
    const void* ptr() const { return &record_; }
    // The text of a String that the library owns.
    static std::string text_at(const void* bytes);

  private:
    void* record_;
};

// An owning engine StringName (8 bytes).
class StringName {
  public:
    StringName();
    explicit StringName(std::string_view utf8);
    StringName(const StringName& other);
    StringName(StringName&& other) noexcept;
    StringName& operator=(const StringName& other);
    StringName& operator=(StringName&& other) noexcept;
    ~StringName();

    std::string text() const;
    void* ptr() { return &record_; }
    const void* ptr() const { return &record_; }
    static std::string text_at(const void* bytes);

  private:
    void* record_;
};

static_assert(sizeof(Variant) == gdextension_layout::variant_size);
static_assert(sizeof(String) == gdextension_layout::string_size);
static_assert(sizeof(StringName) == gdextension_layout::string_name_size);

// Engine values alive now, in the whole process: the library may keep values
// across engines, so these counts are not per engine. Every constructed value
// counts, the empty ones included, and so does each value held by a Variant.
struct LiveValues {
    std::size_t strings = 0;
    std::size_t string_names = 0;
    std::size_t node_paths = 0;
    std::size_t dictionaries = 0;
    std::size_t arrays = 0;
    std::size_t total() const {
        return strings + string_names + node_paths + dictionaries + arrays;
    }
    friend bool operator==(const LiveValues&, const LiveValues&) = default;
};
LiveValues live_values();
void PrintTo(const LiveValues& values, std::ostream* out);

}  // namespace standin
