/*
 * Owning wrappers for the engine's StringName, String and Variant, whose bytes are stored in
 * place. Each factory lets the engine construct the value in those bytes and then sets owned_.
 * Moves copy the bytes and clear the flag in the source, so one wrapper destroys the value.
 * Creation and destruction both go through engine(), so the interface must be usable for as long
 * as an owned value exists.
 */
#include "binding/engine_values.h"

#include <cstring>
#include <utility>

#include "binding/interface.h"

namespace binding {
namespace {

// The engine takes a pointer to characters; an empty view may hold none.
const char* characters_of(std::string_view text) {
    return text.empty() ? "" : text.data();
}

}  // namespace

string_name string_name::from_utf8(std::string_view text) {
    string_name name;
    engine().string_name_new_with_utf8_chars_and_len(name.get(), characters_of(text),
                                                     static_cast<GDExtensionInt>(text.size()));
    // Set only after the engine has built the value, since the destructor hands the bytes back on
    // the strength of this flag.
    name.owned_ = true;
    return name;
}

string_name string_name::from_latin1(const char* text) {
    string_name name;
    // No length is passed, so the text must end with a zero byte. The last argument, 0, says the
    // characters are not static, so the engine does not rely on them staying in memory.
    engine().string_name_new_with_latin1_chars(name.get(), text, 0);
    name.owned_ = true;
    return name;
}

string_name string_name::empty() {
    string_name name;
    engine().string_name_new_default(name.get(), nullptr);
    name.owned_ = true;
    return name;
}

string_name string_name::copy_of(GDExtensionConstStringNamePtr other) {
    string_name name;
    // Engine constructors take an array of pointers to their arguments, even for a single one. The
    // source remains its owner's to destroy.
    const GDExtensionConstTypePtr args[] = {other};
    engine().string_name_new_copy(name.get(), args);
    name.owned_ = true;
    return name;
}

string_name::string_name(string_name&& other) noexcept
    : value_(other.value_), owned_(std::exchange(other.owned_, false)) {}

string_name& string_name::operator=(string_name&& other) noexcept {
    // Without this test a self-assignment would destroy the value and then keep its dead bytes.
    if (this != &other) {
        // The old value must go back to the engine before its bytes are overwritten, or it would
        // leak.
        if (owned_) {
            engine().string_name_destroy(get());
        }
        value_ = other.value_;
        owned_ = std::exchange(other.owned_, false);
    }
    return *this;
}

string_name::~string_name() {
    if (owned_) {
        engine().string_name_destroy(get());
    }
}

string string::from_utf8(std::string_view text) {
    string result;
    // The engine's report on invalid UTF-8 is not needed: the text is passed on unchanged.
    (void)engine().string_new_with_utf8_chars_and_len2(result.get(), characters_of(text),
                                                       static_cast<GDExtensionInt>(text.size()));
    result.owned_ = true;
    return result;
}

string string::empty() {
    string result;
    engine().string_new_default(result.get(), nullptr);
    result.owned_ = true;
    return result;
}

string string::copy_of(GDExtensionConstStringPtr other) {
    string result;
    const GDExtensionConstTypePtr args[] = {other};
    engine().string_new_copy(result.get(), args);
    result.owned_ = true;
    return result;
}

string string::from_string_name(GDExtensionConstStringNamePtr name) {
    string result;
    const GDExtensionConstTypePtr args[] = {name};
    engine().string_new_from_string_name(result.get(), args);
    result.owned_ = true;
    return result;
}

// Takes over a String the engine has already constructed in these bytes. No copy is made in the
// engine, so the caller must not destroy the value as well.
string string::adopt(const engine_value_bytes<gdextension_layout::string_size>& bytes) {
    string result;
    result.value_ = bytes;
    result.owned_ = true;
    return result;
}

string::string(string&& other) noexcept
    : value_(other.value_), owned_(std::exchange(other.owned_, false)) {}

string& string::operator=(string&& other) noexcept {
    if (this != &other) {
        if (owned_) {
            engine().string_destroy(get());
        }
        value_ = other.value_;
        owned_ = std::exchange(other.owned_, false);
    }
    return *this;
}

string::~string() {
    if (owned_) {
        engine().string_destroy(get());
    }
}

runtime::string string::to_utf8() const {
    return utf8_of(get());
}

runtime::string utf8_of(GDExtensionConstStringPtr engine_string) {
    const engine_interface& api = engine();
    // The first call has no buffer and only measures; the second writes into text of exactly that
    // size. A lone "é" measures 2, its UTF-8 bytes, and an empty String gives an empty text.
    const GDExtensionInt length = api.string_to_utf8_chars(engine_string, nullptr, 0);
    runtime::string text(static_cast<std::size_t>(length), '\0');
    (void)api.string_to_utf8_chars(engine_string, text.data(), length);
    return text;
}

variant variant::nil() {
    variant result;
    engine().variant_new_nil(result.get());
    result.owned_ = true;
    return result;
}

variant variant::from_bool(bool value) {
    variant result;
    // The engine reads the value through a pointer to its own one-byte bool type, hence the local.
    GDExtensionBool byte = value ? 1 : 0;
    engine().variant_from_bool(result.get(), &byte);
    result.owned_ = true;
    return result;
}

variant variant::from_int(std::int64_t value) {
    variant result;
    engine().variant_from_int(result.get(), &value);
    result.owned_ = true;
    return result;
}

variant variant::from_string(const string& value) {
    variant result;
    // The constructor copies; it takes a non-const pointer by the interface's shape only.
    engine().variant_from_string(result.get(), const_cast<void*>(value.get()));  // NOLINT
    result.owned_ = true;
    return result;
}

variant variant::from_string_name(const string_name& value) {
    variant result;
    // The cast is there for the same reason as in from_string; the name still belongs to the
    // caller.
    engine().variant_from_string_name(result.get(), const_cast<void*>(value.get()));  // NOLINT
    result.owned_ = true;
    return result;
}

variant::variant(variant&& other) noexcept
    : value_(other.value_), owned_(std::exchange(other.owned_, false)) {}

variant::~variant() {
    if (owned_) {
        engine().variant_destroy(get());
    }
}

// Hands the value to storage owned by someone else, such as a return slot. The target must already
// hold a constructed Variant, because it is destroyed first, and must not be this object's own
// storage.
void variant::move_into(GDExtensionVariantPtr target) noexcept {
    engine().variant_destroy(target);
    std::memcpy(target, get(), gdextension_layout::variant_size);
    // The bytes now belong to the target; leaving the flag set would destroy the same Variant
    // twice.
    owned_ = false;
}

}  // namespace binding
