// Variant: its byte layout, its conversions and its text, as the engine has them.

#include <array>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <ostream>

#include "internal.h"

namespace standin {

namespace {

constexpr std::array<std::string_view, GDEXTENSION_VARIANT_TYPE_VARIANT_MAX> upper_names = {
#define STANDIN_UPPER_NAME(name, script_name) #name,
    GDEXTENSION_VARIANT_TYPES(STANDIN_UPPER_NAME)
#undef STANDIN_UPPER_NAME
};

constexpr std::array<std::string_view, GDEXTENSION_VARIANT_TYPE_VARIANT_MAX> script_names = {
#define STANDIN_SCRIPT_NAME(name, script_name) script_name,
    GDEXTENSION_VARIANT_TYPES(STANDIN_SCRIPT_NAME)
#undef STANDIN_SCRIPT_NAME
};

// A tag read from raw memory can hold any number, so both ends are tested before it indexes a
// table.
bool in_range(GDExtensionVariantType type) {
    return type >= 0 && type < GDEXTENSION_VARIANT_TYPE_VARIANT_MAX;
}

// For these five tags payload_.record is the union member in use. Copying, destruction and
// checking all rely on this test, so a new type that owns a record must be listed here and given a
// case in kind_of.
bool holds_record(std::int32_t type) {
    return type == GDEXTENSION_VARIANT_TYPE_STRING ||
           type == GDEXTENSION_VARIANT_TYPE_STRING_NAME ||
           type == GDEXTENSION_VARIANT_TYPE_NODE_PATH ||
           type == GDEXTENSION_VARIANT_TYPE_DICTIONARY || type == GDEXTENSION_VARIANT_TYPE_ARRAY;
}

// Expects a tag for which holds_record is true. The default stands for arrays, so a record type
// that lacks a case would be handled as an array.
detail::Kind kind_of(std::int32_t type) {
    switch (type) {
        case GDEXTENSION_VARIANT_TYPE_STRING:
            return detail::Kind::string;
        case GDEXTENSION_VARIANT_TYPE_STRING_NAME:
            return detail::Kind::string_name;
        case GDEXTENSION_VARIANT_TYPE_NODE_PATH:
            return detail::Kind::node_path;
        case GDEXTENSION_VARIANT_TYPE_DICTIONARY:
            return detail::Kind::dictionary;
        default:
            return detail::Kind::array;
    }
}

std::string float_text(double value) {
    // NaN and infinity are answered first because their texts have no '.' and no 'e'; the suffix
    // step below would turn "inf" into "inf.0".
    if (std::isnan(value)) {
        return "nan";
    }
    if (std::isinf(value)) {
        return value < 0 ? "-inf" : "inf";
    }
    char buffer[64];
    // Without a format argument, to_chars writes the shortest text that reads back as the same
    // double, which fits easily into 64 bytes. 1.0 comes out as "1" and gets its suffix below,
    // while 1e+30 already has an 'e' and stays as it is.
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    std::string text(buffer, result.ptr);
    // A float shows that it is one, as the engine's print does ("1.0").
    if (text.find_first_of(".e") == std::string::npos) {
        text += ".0";
    }
    return text;
}

// Reads the source once and writes to a separate string, so added backslashes are not escaped
// again: a"b becomes "a\"b", outer quotes included. Bytes of multi-byte UTF-8 characters match no
// case and pass through unchanged.
std::string c_escape_quoted(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\a':
                out += "\\a";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\v':
                out += "\\v";
                break;
            case '\'':
                out += "\\'";
                break;
            case '"':
                out += "\\\"";
                break;
            default:
                out += c;
        }
    }
    out += '"';
    return out;
}

// Returns a reference into the record, or to a static empty string when there is no record, so it
// must not outlive the Variant. The value must be of a text type: a dictionary or array record
// would be cast to the wrong type here.
const std::string& record_text(const Variant& value) {
    static const std::string empty;
    const auto* record =
        static_cast<const detail::TextRecord*>(detail::VariantAccess::record(value));
    return record == nullptr ? empty : record->text;
}

std::int64_t text_to_int(std::string_view text) {
    // As the engine's String.to_int: digits up to the first '.', other
    // characters skipped, a '-' before any digit flips the sign.
    const std::size_t end = std::min(text.find('.'), text.size());
    std::uint64_t magnitude = 0;
    bool negative = false;
    for (std::size_t i = 0; i < end; ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            const auto digit = static_cast<std::uint64_t>(c - '0');
            // The negative range reaches one further than the positive one, so the limit depends
            // on the sign. The sign can no longer change once magnitude is nonzero.
            const std::uint64_t limit = negative ? 9223372036854775808ull : 9223372036854775807ull;
            // Tests before multiplying, so magnitude cannot overflow. With magnitude
            // 922337203685477580 and digit 8, the positive limit gives (limit - 8) / 10 =
            // 922337203685477579 and the result saturates; the negative limit gives
            // 922337203685477580 and the digit is accepted.
            if (magnitude > (limit - digit) / 10) {
                return negative ? std::numeric_limits<std::int64_t>::min()
                                : std::numeric_limits<std::int64_t>::max();
            }
            magnitude = magnitude * 10 + digit;
        } else if (magnitude == 0 && c == '-') {
            // Leading zeros keep magnitude at 0, so a '-' after them still counts: "--5" gives 5,
            // "0-5" gives -5 and "5-3" gives 53.
            negative = !negative;
        }
    }
    if (negative) {
        // A magnitude of 2^63 has no positive std::int64_t to negate, so the minimum is returned
        // directly.
        return magnitude == 9223372036854775808ull ? std::numeric_limits<std::int64_t>::min()
                                                   : -static_cast<std::int64_t>(magnitude);
    }
    return static_cast<std::int64_t>(magnitude);
}

double text_to_float(std::string_view text) {
    std::size_t start = 0;
    while (start < text.size() && (text[start] == ' ' || text[start] == '\t')) {
        ++start;
    }
    if (start < text.size() && text[start] == '+') {
        ++start;
    }
    // strtod, not std::from_chars: libc++ 14 has no floating-point from_chars. What
    // from_chars refuses and strtod would take (more blanks, a second sign,
    // hexadecimal) and out-of-range text give 0.
    const std::string digits(text.substr(start));
    const std::string_view rest = std::string_view(digits).substr(digits.starts_with('-') ? 1 : 0);
    if (rest.empty() || std::isspace(static_cast<unsigned char>(rest.front())) != 0 ||
        rest.front() == '+' || rest.front() == '-' || rest.starts_with("0x") ||
        rest.starts_with("0X")) {
        return 0.0;
    }
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(digits.c_str(), &end);
    return end == digits.c_str() || errno == ERANGE ? 0.0 : value;
}

// -2^63 is exact as a double and still fits, while 2^63 is the first value too large, hence < at
// one end and >= at the other. -2.9 gives -2, and 1e19 gives the minimum.
std::int64_t float_to_int(double value) {
    // What the processor's truncating conversion gives for the values that C++ leaves open.
    if (std::isnan(value) || value >= 9223372036854775808.0 || value < -9223372036854775808.0) {
        return std::numeric_limits<std::int64_t>::min();
    }
    return static_cast<std::int64_t>(value);
}

}  // namespace

// The views point at string literals, so a caller may keep them for the life of the program.
std::string_view type_name(GDExtensionVariantType type) {
    return in_range(type) ? upper_names[static_cast<std::size_t>(type)] : "UNKNOWN";
}

std::string_view script_type_name(GDExtensionVariantType type) {
    return in_range(type) ? script_names[static_cast<std::size_t>(type)] : "Unknown";
}

// The order of the tests matters: equal types and a nil target are accepted before a nil source is
// limited to objects. The table is one-way: int converts to float but float does not convert to
// int, and a string name converts to a string but not the reverse.
bool can_convert_strict(GDExtensionVariantType from, GDExtensionVariantType to) {
    if (from == to || to == GDEXTENSION_VARIANT_TYPE_NIL) {
        return true;
    }
    if (from == GDEXTENSION_VARIANT_TYPE_NIL) {
        return to == GDEXTENSION_VARIANT_TYPE_OBJECT;
    }
    switch (to) {
        case GDEXTENSION_VARIANT_TYPE_FLOAT:
            return from == GDEXTENSION_VARIANT_TYPE_BOOL || from == GDEXTENSION_VARIANT_TYPE_INT;
        case GDEXTENSION_VARIANT_TYPE_STRING:
            return from == GDEXTENSION_VARIANT_TYPE_NODE_PATH ||
                   from == GDEXTENSION_VARIANT_TYPE_STRING_NAME;
        default:
            return false;
    }
}

Variant::Variant() noexcept : type_(GDEXTENSION_VARIANT_TYPE_NIL) {
    // Sets both the id and the pointer, so the payload starts from known values. The typed
    // constructors delegate here before they write their own member, because moves and plain
    // copies take the payload as a whole.
    payload_.object = ObjectRef{0, nullptr};
}

Variant::Variant(bool value, BoolTag) : Variant() {
    type_ = GDEXTENSION_VARIANT_TYPE_BOOL;
    payload_.boolean = value ? 1 : 0;
}

Variant::Variant(std::int64_t value, IntTag) : Variant() {
    type_ = GDEXTENSION_VARIANT_TYPE_INT;
    payload_.integer = value;
}

Variant::Variant(double value, FloatTag) : Variant() {
    type_ = GDEXTENSION_VARIANT_TYPE_FLOAT;
    payload_.real = value;
}

// Building a string_view from a null pointer is undefined, so null becomes the empty string.
Variant::Variant(const char* utf8) : Variant(std::string_view(utf8 == nullptr ? "" : utf8)) {}

Variant::Variant(std::string_view utf8) : Variant() {
    type_ = GDEXTENSION_VARIANT_TYPE_STRING;
    payload_.record = detail::new_text(detail::Kind::string, std::string(utf8));
}

Variant::Variant(const std::string& utf8) : Variant(std::string_view(utf8)) {}

Variant::Variant(Object* object) : Variant() {
    type_ = GDEXTENSION_VARIANT_TYPE_OBJECT;
    // The id is read now, so the object must be alive at this point. as_bool and stringify later
    // hand id and pointer to the engine together. The Variant does not own the object.
    payload_.object = ObjectRef{object == nullptr ? 0 : object->id(), object};
}

Variant Variant::string_name(std::string_view utf8) {
    return detail::VariantAccess::make_text(GDEXTENSION_VARIANT_TYPE_STRING_NAME,
                                            std::string(utf8));
}

Variant Variant::node_path(std::string_view path) {
    return detail::VariantAccess::make_text(GDEXTENSION_VARIANT_TYPE_NODE_PATH, std::string(path));
}

Variant Variant::dictionary(std::initializer_list<std::pair<Variant, Variant>> entries) {
    // An initializer_list gives only const access to its elements, so the pairs are copied into
    // the vector; adopt then takes over the new record without another clone.
    return detail::VariantAccess::adopt(
        GDEXTENSION_VARIANT_TYPE_DICTIONARY,
        detail::new_dictionary(std::vector<std::pair<Variant, Variant>>(entries)));
}

Variant Variant::array(std::initializer_list<Variant> elements) {
    return array(std::vector<Variant>(elements));
}

Variant Variant::array(std::vector<Variant> elements) {
    return detail::VariantAccess::adopt(GDEXTENSION_VARIANT_TYPE_ARRAY,
                                        detail::new_array(std::move(elements)));
}

Variant::Variant(const Variant& other) : type_(other.type_) {
    // Each Variant releases its own record, so a copy needs a clone; sharing the pointer would
    // make two destructors release the same record.
    if (holds_record(type_) && other.payload_.record != nullptr) {
        payload_.object = ObjectRef{0, nullptr};
        payload_.record = detail::clone(static_cast<const detail::Record*>(other.payload_.record));
    } else {
        // Inline values, and record types whose pointer is null, need no more than their bytes. A
        // copied object Variant refers to the same object.
        std::memcpy(&payload_, &other.payload_, sizeof payload_);
    }
}

Variant::Variant(Variant&& other) noexcept : type_(other.type_) {
    std::memcpy(&payload_, &other.payload_, sizeof payload_);
    // Turning the source into nil leaves its destructor no record to release, so ownership has
    // passed on exactly once.
    other.type_ = GDEXTENSION_VARIANT_TYPE_NIL;
    other.payload_.object = ObjectRef{0, nullptr};
}

Variant& Variant::operator=(const Variant& other) {
    if (this != &other) {
        // The clone is made before the target is touched, so an exception while copying leaves the
        // target unchanged. After the swap, copy holds the old value and releases it at the end of
        // the block.
        Variant copy(other);
        *this = std::move(copy);
    }
    return *this;
}

// Swaps instead of releasing: the source receives the target's old value and releases it when it
// is itself destroyed or overwritten. A source assigned from is therefore not necessarily nil,
// unlike one passed to the move constructor.
Variant& Variant::operator=(Variant&& other) noexcept {
    if (this != &other) {
        std::swap(type_, other.type_);
        Payload mine;
        std::memcpy(&mine, &payload_, sizeof payload_);
        std::memcpy(&payload_, &other.payload_, sizeof payload_);
        std::memcpy(&other.payload_, &mine, sizeof payload_);
    }
    return *this;
}

Variant::~Variant() {
    // An object Variant does not own its object, so destroying it leaves the object alone.
    if (holds_record(type_)) {
        detail::release(static_cast<detail::Record*>(payload_.record), kind_of(type_),
                        "Variant destructor");
    }
}

bool Variant::as_bool() const {
    switch (type_) {
        case GDEXTENSION_VARIANT_TYPE_BOOL:
            return payload_.boolean != 0;
        case GDEXTENSION_VARIANT_TYPE_INT:
            return payload_.integer != 0;
        case GDEXTENSION_VARIANT_TYPE_FLOAT:
            // -0.0 equals 0.0 and gives false; NaN is unequal to it and gives true.
            return payload_.real != 0.0;
        case GDEXTENSION_VARIANT_TYPE_STRING:
        case GDEXTENSION_VARIANT_TYPE_STRING_NAME:
        case GDEXTENSION_VARIANT_TYPE_NODE_PATH:
            return !record_text(*this).empty();
        case GDEXTENSION_VARIANT_TYPE_OBJECT: {
            // A freed object counts as null, as the engine validates the id.
            const detail::EngineImpl* engine = detail::current_impl();
            // Without a current engine no id can be confirmed, so even a nonnull pointer gives
            // false.
            return payload_.object.object != nullptr && engine != nullptr &&
                   engine->object_from_id_is(payload_.object.id, payload_.object.object);
        }
        case GDEXTENSION_VARIANT_TYPE_DICTIONARY:
            return !entries().empty();
        case GDEXTENSION_VARIANT_TYPE_ARRAY:
            return !elements().empty();
        default:
            return false;
    }
}

// Of the three text types just String is parsed; string names and node paths fall to the default
// and give 0, as objects and containers do.
std::int64_t Variant::as_int() const {
    switch (type_) {
        case GDEXTENSION_VARIANT_TYPE_BOOL:
            return payload_.boolean != 0 ? 1 : 0;
        case GDEXTENSION_VARIANT_TYPE_INT:
            return payload_.integer;
        case GDEXTENSION_VARIANT_TYPE_FLOAT:
            return float_to_int(payload_.real);
        case GDEXTENSION_VARIANT_TYPE_STRING:
            return text_to_int(record_text(*this));
        default:
            return 0;
    }
}

double Variant::as_float() const {
    switch (type_) {
        case GDEXTENSION_VARIANT_TYPE_BOOL:
            return payload_.boolean != 0 ? 1.0 : 0.0;
        case GDEXTENSION_VARIANT_TYPE_INT:
            return static_cast<double>(payload_.integer);
        case GDEXTENSION_VARIANT_TYPE_FLOAT:
            return payload_.real;
        case GDEXTENSION_VARIANT_TYPE_STRING:
            return text_to_float(record_text(*this));
        default:
            return 0.0;
    }
}

// Accepts every type, because it goes through stringify: the integer 5 gives "5". as_string_name
// instead gives an empty string for types that are not a string or a string name.
std::string Variant::as_string() const {
    return detail::convert_to_string(*this);
}

std::string Variant::as_string_name() const {
    return detail::convert_to_string_name(*this);
}

// Returns the stored pointer without asking whether the object still lives; as_bool makes that
// check.
Object* Variant::as_object() const {
    return type_ == GDEXTENSION_VARIANT_TYPE_OBJECT ? payload_.object.object : nullptr;
}

std::uint64_t Variant::object_id() const {
    return type_ == GDEXTENSION_VARIANT_TYPE_OBJECT ? payload_.object.id : 0;
}

std::string Variant::text() const {
    return detail::stringify(*this);
}

// Returns a copy of the elements, so the result outlives the Variant and changes to it do not
// reach the record. A different type and a null record both give an empty vector.
std::vector<Variant> Variant::elements() const {
    if (type_ != GDEXTENSION_VARIANT_TYPE_ARRAY || payload_.record == nullptr) {
        return {};
    }
    return static_cast<const detail::ArrayRecord*>(payload_.record)->elements;
}

std::vector<std::pair<Variant, Variant>> Variant::entries() const {
    if (type_ != GDEXTENSION_VARIANT_TYPE_DICTIONARY || payload_.record == nullptr) {
        return {};
    }
    return static_cast<const detail::DictionaryRecord*>(payload_.record)->entries;
}

bool operator==(const Variant& a, const Variant& b) {
    // No conversion takes place: the integer 1 and the float 1.0 differ, and so do a string and a
    // string name with the same text.
    if (a.type_ != b.type_) {
        return false;
    }
    switch (a.type_) {
        case GDEXTENSION_VARIANT_TYPE_NIL:
            return true;
        case GDEXTENSION_VARIANT_TYPE_BOOL:
            return a.payload_.boolean == b.payload_.boolean;
        case GDEXTENSION_VARIANT_TYPE_INT:
            return a.payload_.integer == b.payload_.integer;
        case GDEXTENSION_VARIANT_TYPE_FLOAT:
            // Follows floating-point rules: NaN is unequal even to itself, so an array that holds
            // one is unequal to its own copy.
            return a.payload_.real == b.payload_.real;
        case GDEXTENSION_VARIANT_TYPE_STRING:
        case GDEXTENSION_VARIANT_TYPE_STRING_NAME:
        case GDEXTENSION_VARIANT_TYPE_NODE_PATH:
            return record_text(a) == record_text(b);
        case GDEXTENSION_VARIANT_TYPE_OBJECT:
            // Both parts must agree, so a new object at a reused address with another id is not
            // the same. Nobody asks the engine, so two Variants of one freed object stay equal.
            return a.payload_.object.object == b.payload_.object.object &&
                   a.payload_.object.id == b.payload_.object.id;
        case GDEXTENSION_VARIANT_TYPE_DICTIONARY:
            // Compares the pairs in stored order, so equal pairs inserted in a different order
            // make unequal dictionaries. Keys and values come back to this operator one by one.
            return a.entries() == b.entries();
        case GDEXTENSION_VARIANT_TYPE_ARRAY:
            return a.elements() == b.elements();
        default:
            return std::memcmp(&a.payload_, &b.payload_, sizeof a.payload_) == 0;
    }
}

// GoogleTest looks for a function of this name and signature in the value's own namespace when it
// prints a value. The integer 5 shows as INT(5).
void PrintTo(const Variant& value, std::ostream* out) {
    *out << type_name(value.type()) << "(" << value.text() << ")";
}

}  // namespace standin

namespace standin::detail {

// Guards the payload: checked refuses every other tag before it looks at a record. A newly
// supported type needs an entry here, and one in holds_record and kind_of as well if it owns a
// record.
bool is_modelled_type(std::int32_t type) {
    switch (type) {
        case GDEXTENSION_VARIANT_TYPE_NIL:
        case GDEXTENSION_VARIANT_TYPE_BOOL:
        case GDEXTENSION_VARIANT_TYPE_INT:
        case GDEXTENSION_VARIANT_TYPE_FLOAT:
        case GDEXTENSION_VARIANT_TYPE_STRING:
        case GDEXTENSION_VARIANT_TYPE_STRING_NAME:
        case GDEXTENSION_VARIANT_TYPE_NODE_PATH:
        case GDEXTENSION_VARIANT_TYPE_OBJECT:
        case GDEXTENSION_VARIANT_TYPE_DICTIONARY:
        case GDEXTENSION_VARIANT_TYPE_ARRAY:
            return true;
        default:
            return false;
    }
}

void VariantAccess::init_nil(void* out) {
    if (out == nullptr) {
        fail("a Variant was to be constructed into a null pointer");
    }
    // Placement new starts a Variant in the caller's memory and destroys nothing there. Bytes that
    // still hold a live Variant would lose their record, so they must be destroyed first.
    new (out) Variant();
}

void VariantAccess::construct_copy(void* out, const Variant& from) {
    if (out == nullptr) {
        fail("a Variant was to be constructed into a null pointer");
    }
    new (out) Variant(from);
}

void VariantAccess::construct_move(void* out, Variant&& from) {
    if (out == nullptr) {
        fail("a Variant was to be constructed into a null pointer");
    }
    // The source becomes nil but remains a Variant, so its owner still destroys it as usual.
    new (out) Variant(std::move(from));
}

// Checks the pointer, then the tag, then the record, since each step reads through what the one
// before has accepted. The reference it returns is to the caller's own memory, not to a copy.
const Variant& VariantAccess::checked(const void* variant, const char* who) {
    if (variant == nullptr) {
        fail(std::string(who) + " was given a null Variant pointer");
    }
    const auto& v = *static_cast<const Variant*>(variant);
    // Tag 5, a Vector2, is a real type that is not modelled; tag 99 is outside the table. The
    // message tells the two apart.
    if (!is_modelled_type(v.type_)) {
        fail(std::string(who) + " was given a Variant with type tag " +
             decimal(std::int64_t{v.type_}) +
             (in_range(v.type()) ? ", a type the stand-in does not model"
                                 : ", which is no variant type (garbage or destroyed bytes?)"));
    }
    if (holds_record(v.type_)) {
        // The qualification is needed: inside this class the plain name would find
        // VariantAccess::checked. This call compares the record with the kind that the tag asks
        // for.
        detail::checked(v.payload_.record, kind_of(v.type_), who);
    }
    return v;
}

// Releases the record directly rather than through ~Variant, so that a failure names the caller in
// who. Tag and pointer stay as they were, so the memory must not be used as a Variant again until
// a new one is constructed there.
void VariantAccess::destroy(void* variant, const char* who) {
    auto& v = const_cast<Variant&>(checked(variant, who));
    if (holds_record(v.type_)) {
        release(static_cast<Record*>(v.payload_.record), kind_of(v.type_), who);
    }
}

Variant VariantAccess::make_text(GDExtensionVariantType type, std::string text) {
    return adopt(type, new_text(kind_of(type), std::move(text)));
}

// Takes over the record without cloning it, so the caller must not release it afterwards. Its kind
// must match type, because the destructor derives the kind from the tag.
Variant VariantAccess::adopt(GDExtensionVariantType type, Record* record) {
    Variant v;
    v.type_ = type;
    v.payload_.record = record;
    return v;
}

// Null means either an inline type or a record type without a record; record_text turns both into
// empty text.
const Record* VariantAccess::record(const Variant& variant) {
    return holds_record(variant.type_) ? static_cast<const Record*>(variant.payload_.record)
                                       : nullptr;
}

// Inside a container, texts are quoted so that they cannot be mistaken.
std::string stringify_quoted(const Variant& value) {
    // An array holding the string a, the string name b and the node path c reads ["a", &"b",
    // ^"c"]. Other values, nested containers among them, go back to stringify, which quotes their
    // contents in turn.
    switch (value.type()) {
        case GDEXTENSION_VARIANT_TYPE_STRING:
            return c_escape_quoted(value.as_string());
        case GDEXTENSION_VARIANT_TYPE_STRING_NAME:
            return "&" + c_escape_quoted(value.as_string());
        case GDEXTENSION_VARIANT_TYPE_NODE_PATH:
            return "^" + c_escape_quoted(value.as_string());
        default:
            return detail::stringify(value);
    }
}

std::string stringify(const Variant& value) {
    switch (value.type()) {
        case GDEXTENSION_VARIANT_TYPE_NIL:
            return "<null>";
        case GDEXTENSION_VARIANT_TYPE_BOOL:
            return value.as_bool() ? "true" : "false";
        case GDEXTENSION_VARIANT_TYPE_INT:
            return decimal(value.as_int());
        case GDEXTENSION_VARIANT_TYPE_FLOAT:
            return float_text(value.as_float());
        case GDEXTENSION_VARIANT_TYPE_STRING:
        case GDEXTENSION_VARIANT_TYPE_STRING_NAME:
        case GDEXTENSION_VARIANT_TYPE_NODE_PATH:
            // At the top level a text appears bare, without quotes or escapes; stringify_quoted
            // adds them inside containers.
            return record_text(value);
        case GDEXTENSION_VARIANT_TYPE_OBJECT: {
            Object* object = VariantAccess::object(value);
            if (object == nullptr) {
                return "<Object#null>";
            }
            const EngineImpl* engine = current_impl();
            // With no engine to ask, a nonnull pointer is described as freed. Otherwise the engine
            // gets both pointer and id and supplies the text.
            return engine == nullptr ? "<Freed Object>"
                                     : engine->object_text(object, value.object_id());
        }
        case GDEXTENSION_VARIANT_TYPE_DICTIONARY: {
            // Blanks inside the braces tell a dictionary from an array at a glance.
            std::string text = "{ ";
            bool first = true;
            for (const auto& [key, entry] : value.entries()) {
                if (!first) {
                    text += ", ";
                }
                first = false;
                text += stringify_quoted(key) + ": " + stringify_quoted(entry);
            }
            // One entry gives { "a": 1 }. An empty dictionary gives two blanks between the braces,
            // one from each end.
            return text + " }";
        }
        case GDEXTENSION_VARIANT_TYPE_ARRAY: {
            std::string text = "[";
            bool first = true;
            for (const Variant& element : value.elements()) {
                if (!first) {
                    text += ", ";
                }
                first = false;
                text += stringify_quoted(element);
            }
            return text + "]";
        }
        default:
            // Reached for a tag without a case above: a Vector2 gives <Vector2>, and a tag outside
            // the table gives <Unknown>.
            return "<" + std::string(script_type_name(value.type())) + ">";
    }
}

std::string convert_to_string(const Variant& value) {
    return stringify(value);
}

std::string convert_to_string_name(const Variant& value) {
    // Just these two types carry their text over; a node path or a number gives an empty string,
    // although convert_to_string would give its text.
    if (value.type() == GDEXTENSION_VARIANT_TYPE_STRING_NAME ||
        value.type() == GDEXTENSION_VARIANT_TYPE_STRING) {
        return record_text(value);
    }
    return std::string();
}

std::string convert_to_node_path(const Variant& value) {
    // A string name is not accepted here and gives an empty path, just as a node path gives an
    // empty string name above.
    if (value.type() == GDEXTENSION_VARIANT_TYPE_NODE_PATH ||
        value.type() == GDEXTENSION_VARIANT_TYPE_STRING) {
        return record_text(value);
    }
    return std::string();
}

// A value of another type gives an empty result instead of a failure, so callers that must tell
// the two apart have to test the type first.
std::vector<std::pair<Variant, Variant>> convert_to_dictionary(const Variant& value) {
    return value.entries();
}

std::vector<Variant> convert_to_array(const Variant& value) {
    return value.elements();
}

}  // namespace standin::detail
