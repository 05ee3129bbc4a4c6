// Heap values behind Strings, StringNames, NodePaths, Dictionaries and Arrays,
// with the process-wide registry that counts them and catches reuse.

#include <unistd.h>

#include <array>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <ostream>

#include "internal.h"

namespace standin::detail {

namespace {

// Creates, checks, copies and frees the heap records behind the 8-byte engine values. A record
// enters one process-wide set when it is made and leaves it just before it is deleted, so a handle
// from the library can be looked up there before it is read. The handle functions load the pointer
// from the caller's bytes, check it, then read, clone or free the record, and String and
// StringName own their records through the same functions. A null record is accepted as an empty
// value, while other misuse ends the process with a message. UTF-8 and Latin-1 input is decoded
// here too.
struct Registry {
    std::unordered_set<const Record*> live;
    std::array<std::size_t, kind_count> counts{};
};

// Process-wide: the library may keep values it made under one engine while the
// next engine runs, and a value outlives no engine's bookkeeping that way.
Registry& registry() {
    // Allocated once and never deleted, so a value destroyed during static destruction at exit
    // still finds the registry.
    static Registry* instance = new Registry();
    return *instance;
}

const char* kind_name(Kind kind) {
    switch (kind) {
        case Kind::string:
            return "String";
        case Kind::string_name:
            return "StringName";
        case Kind::node_path:
            return "NodePath";
        case Kind::dictionary:
            return "Dictionary";
        case Kind::array:
            return "Array";
    }
    // Reached for a kind that no case names, so that a failure message can still be built.
    return "value";
}

// Enters a new record in the live set and raises its kind's count, then returns the same pointer.
// The kind must be set before the call because it picks the counter. release undoes both steps.
template <class R>
R* track(R* record) {
    Registry& r = registry();
    r.live.insert(record);
    ++r.counts[static_cast<std::size_t>(record->kind)];
    return record;
}

}  // namespace

// Uses a single write to descriptor 2 instead of a stream, so no text is left in a buffer when
// abort raises SIGABRT. Callers depend on it not returning: clone has no return value after its
// call.
void fail(std::string_view message) {
    std::string text = "standin: ";
    text += message;
    text += '\n';
    [[maybe_unused]] ssize_t written = ::write(2, text.data(), text.size());
    std::abort();
}

// The longest value, -9223372036854775808, takes 20 characters, so 24 are enough and the error
// code needs no check. to_chars writes no terminating zero, which is why the string is built from
// the end pointer.
std::string decimal(std::int64_t value) {
    char buffer[24];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string decimal(std::uint64_t value) {
    char buffer[24];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// Serves the three text kinds, which share one record type. The text is stored as given, with no
// UTF-8 check at this point.
TextRecord* new_text(Kind kind, std::string text) {
    auto* record = new TextRecord();
    record->kind = kind;
    record->text = std::move(text);
    return track(record);
}

// Keeps the entries as a list in the order given; equal keys are not merged here.
DictionaryRecord* new_dictionary(std::vector<std::pair<Variant, Variant>> entries) {
    auto* record = new DictionaryRecord();
    record->kind = Kind::dictionary;
    record->entries = std::move(entries);
    return track(record);
}

ArrayRecord* new_array(std::vector<Variant> elements) {
    auto* record = new ArrayRecord();
    record->kind = Kind::array;
    record->elements = std::move(elements);
    return track(record);
}

// Makes a separately tracked record with the same contents. Copying a container's vector copies
// the Variants in it, and those copies are deep, so cloning an array of two Strings raises the
// array count by one and the string count by two.
Record* clone(const Record* record) {
    switch (record->kind) {
        case Kind::string:
        case Kind::string_name:
        case Kind::node_path:
            return new_text(record->kind, static_cast<const TextRecord*>(record)->text);
        case Kind::dictionary:
            return new_dictionary(static_cast<const DictionaryRecord*>(record)->entries);
        case Kind::array:
            return new_array(static_cast<const ArrayRecord*>(record)->elements);
    }
    fail("clone of a value of unknown kind");
}

// Looks the address up in the live set before reading kind, because reading a freed record would
// be undefined. Null passes through as the empty value, so callers must handle a null result. The
// who text names the operation in the failure message.
const Record* checked(const void* record, Kind kind, const char* who) {
    if (record == nullptr) {
        return nullptr;
    }
    const auto* r = static_cast<const Record*>(record);
    if (registry().live.count(r) == 0) {
        fail(std::string(who) + " was given a " + kind_name(kind) +
             " that is not alive (destroyed already, or never constructed)");
    }
    if (r->kind != kind) {
        fail(std::string(who) + " was given a " + kind_name(r->kind) + " where a " +
             kind_name(kind) + " belongs");
    }
    return r;
}

// Ignores null, which is what lets a moved-from String be destroyed. The record leaves the set and
// the counts before the delete, so the registry no longer lists it while the Variants inside a
// container are being destroyed.
void release(Record* record, Kind kind, const char* who) {
    if (record == nullptr) {
        return;
    }
    checked(record, kind, who);
    Registry& r = registry();
    r.live.erase(record);
    --r.counts[static_cast<std::size_t>(kind)];
    // The delete goes through the concrete record type so that the text or vector inside is
    // destroyed as well. checked has already made sure that kind matches the record.
    switch (kind) {
        case Kind::string:
        case Kind::string_name:
        case Kind::node_path:
            delete static_cast<TextRecord*>(record);
            return;
        case Kind::dictionary:
            delete static_cast<DictionaryRecord*>(record);
            return;
        case Kind::array:
            delete static_cast<ArrayRecord*>(record);
            return;
    }
}

std::size_t live_count(Kind kind) {
    return registry().counts[static_cast<std::size_t>(kind)];
}

namespace {

// memcpy lets the eight bytes sit at any alignment in the caller's storage.
void* read_handle(const void* handle) {
    void* record;
    std::memcpy(&record, handle, sizeof record);
    return record;
}

void write_handle(void* handle, void* record) {
    std::memcpy(handle, &record, sizeof record);
}

}  // namespace

// The two kinds of null differ: a null handle stops the process, while a handle whose bytes are
// zero reads as empty text.
std::string handle_text(const void* handle, Kind kind, const char* who) {
    if (handle == nullptr) {
        fail(std::string(who) + " was given a null " + kind_name(kind) + " pointer");
    }
    const auto* record = static_cast<const TextRecord*>(checked(read_handle(handle), kind, who));
    return record == nullptr ? std::string() : record->text;
}

// Treats the target as raw memory and overwrites it unread. A live value already there must be
// destroyed first, or its record stays in the counts.
void handle_make_text(void* handle, Kind kind, std::string text) {
    if (handle == nullptr) {
        fail(std::string("constructing a ") + kind_name(kind) + " into a null pointer");
    }
    write_handle(handle, new_text(kind, std::move(text)));
}

// Overwrites the target unread, like handle_make_text. A zeroed source still gives the target a
// real empty record of the right kind, so the copy is counted as a live value.
void handle_copy(void* out, const void* from, Kind kind, const char* who) {
    if (out == nullptr || from == nullptr) {
        fail(std::string(who) + " was given a null " + kind_name(kind) + " pointer");
    }
    const Record* source = checked(read_handle(from), kind, who);
    if (source != nullptr) {
        write_handle(out, clone(source));
    } else if (kind == Kind::dictionary) {
        write_handle(out, new_dictionary({}));
    } else if (kind == Kind::array) {
        write_handle(out, new_array({}));
    } else {
        write_handle(out, new_text(kind, std::string()));
    }
}

void handle_destroy(void* handle, Kind kind, const char* who) {
    if (handle == nullptr) {
        fail(std::string(who) + " was given a null " + kind_name(kind) + " pointer");
    }
    // The bytes are left as they are, as the engine leaves them: destroying
    // the same value twice is then caught as a value that is not alive.
    release(static_cast<Record*>(read_handle(handle)), kind, who);
}

// Returns null for a zeroed handle, which the caller must read as an empty dictionary. The handle
// keeps ownership, so the pointer is good only until that value is destroyed.
const DictionaryRecord* handle_dictionary(const void* handle, const char* who) {
    if (handle == nullptr) {
        fail(std::string(who) + " was given a null Dictionary pointer");
    }
    return static_cast<const DictionaryRecord*>(
        checked(read_handle(handle), Kind::dictionary, who));
}

const ArrayRecord* handle_array(const void* handle, const char* who) {
    if (handle == nullptr) {
        fail(std::string(who) + " was given a null Array pointer");
    }
    return static_cast<const ArrayRecord*>(checked(read_handle(handle), Kind::array, who));
}

namespace {

// Encodes one code point in one to four bytes. For 0x20AC the three-byte branch gives 0xE2, 0x82
// and 0xAC. There is no range check here, so callers must pass at most 0x10FFFF.
void append_code_point(std::string& out, std::uint32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

constexpr std::uint32_t replacement_character = 0xFFFD;

void refuse_null_characters(const char* chars, const char* who) {
    if (chars == nullptr) {
        fail(std::string(who) + " was given a null character pointer (\"\" is the empty text)");
    }
}

}  // namespace

Utf8Text parse_utf8(const char* bytes, std::int64_t size, const char* who) {
    Utf8Text result{std::string(), true};
    refuse_null_characters(bytes, who);
    const std::size_t length = size < 0 ? std::strlen(bytes) : static_cast<std::size_t>(size);
    const auto* s = reinterpret_cast<const unsigned char*>(bytes);
    std::size_t i = 0;
    while (i < length && s[i] != 0) {
        const unsigned char lead = s[i];
        std::size_t need = 0;
        std::uint32_t c = 0;
        std::uint32_t minimum = 0;
        if (lead < 0x80) {
            result.text += static_cast<char>(lead);
            ++i;
            continue;
        } else if ((lead & 0xE0) == 0xC0) {
            need = 1;
            c = lead & 0x1Fu;
            minimum = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            need = 2;
            c = lead & 0x0Fu;
            minimum = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            need = 3;
            c = lead & 0x07u;
            minimum = 0x10000;
        } else {
            append_code_point(result.text, replacement_character);
            result.valid = false;
            ++i;
            continue;
        }
        std::size_t j = 1;
        for (; j <= need; ++j) {
            if (i + j >= length || (s[i + j] & 0xC0) != 0x80) {
                break;
            }
            c = (c << 6) | (s[i + j] & 0x3Fu);
        }
        if (j <= need || c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            append_code_point(result.text, replacement_character);
            result.valid = false;
            i += j;
            continue;
        }
        append_code_point(result.text, c);
        i += need + 1;
    }
    return result;
}

std::string latin1_to_utf8(const char* chars, const char* who) {
    std::string text;
    refuse_null_characters(chars, who);
    for (const auto* s = reinterpret_cast<const unsigned char*>(chars); *s != 0; ++s) {
        append_code_point(text, *s);
    }
    return text;
}

}  // namespace standin::detail

namespace standin {

using detail::Kind;

String::String() : record_(detail::new_text(Kind::string, std::string())) {}
String::String(std::string_view utf8)
    : record_(detail::new_text(Kind::string, std::string(utf8))) {}
String::String(const String& other) : record_(nullptr) {
    detail::handle_copy(&record_, &other.record_, Kind::string, "String copy");
}
// Takes over the record without making one, so the counts do not change. The source is left null
// and reads as empty.
String::String(String&& other) noexcept : record_(other.record_) {
    other.record_ = nullptr;
}
// The clone is made before anything is given up, and the old record is released when copy goes out
// of scope.
String& String::operator=(const String& other) {
    if (this != &other) {
        String copy(other);
        std::swap(record_, copy.record_);
    }
    return *this;
}
// The source receives this object's former record, which therefore stays counted until the source
// is destroyed or assigned to.
String& String::operator=(String&& other) noexcept {
    std::swap(record_, other.record_);
    return *this;
}
String::~String() {
    detail::release(static_cast<detail::Record*>(record_), Kind::string, "String destructor");
}
std::string String::text() const {
    return detail::handle_text(&record_, Kind::string, "String");
}
std::string String::text_at(const void* bytes) {
    return detail::handle_text(bytes, Kind::string, "String::text_at");
}

// StringName repeats String's ownership scheme under its own kind, so a String handle passed where
// a StringName belongs is caught by checked. Equal names are not shared: each has its own record.
StringName::StringName() : record_(detail::new_text(Kind::string_name, std::string())) {}
StringName::StringName(std::string_view utf8)
    : record_(detail::new_text(Kind::string_name, std::string(utf8))) {}
StringName::StringName(const StringName& other) : record_(nullptr) {
    detail::handle_copy(&record_, &other.record_, Kind::string_name, "StringName copy");
}
StringName::StringName(StringName&& other) noexcept : record_(other.record_) {
    other.record_ = nullptr;
}
StringName& StringName::operator=(const StringName& other) {
    if (this != &other) {
        StringName copy(other);
        std::swap(record_, copy.record_);
    }
    return *this;
}
StringName& StringName::operator=(StringName&& other) noexcept {
    std::swap(record_, other.record_);
    return *this;
}
StringName::~StringName() {
    detail::release(static_cast<detail::Record*>(record_), Kind::string_name,
                    "StringName destructor");
}
std::string StringName::text() const {
    return detail::handle_text(&record_, Kind::string_name, "StringName");
}
std::string StringName::text_at(const void* bytes) {
    return detail::handle_text(bytes, Kind::string_name, "StringName::text_at");
}

// Returns a snapshot that later changes do not touch, so two of them can be compared around an
// operation.
LiveValues live_values() {
    LiveValues values;
    values.strings = detail::live_count(Kind::string);
    values.string_names = detail::live_count(Kind::string_name);
    values.node_paths = detail::live_count(Kind::node_path);
    values.dictionaries = detail::live_count(Kind::dictionary);
    values.arrays = detail::live_count(Kind::array);
    return values;
}

// GoogleTest finds this overload through the argument's namespace and uses it to show the counts
// when a comparison fails.
void PrintTo(const LiveValues& values, std::ostream* out) {
    *out << "{strings " << values.strings << ", string_names " << values.string_names
         << ", node_paths " << values.node_paths << ", dictionaries " << values.dictionaries
         << ", arrays " << values.arrays << "}";
}

}  // namespace standin
