/*
 * Ties engine values to C++ scopes through three move-only wrappers over a shared raw byte buffer.
 * Values come from named factories, because the default constructors are private and give an
 * unowned wrapper. Ownership leaves a wrapper through a move or, for a Variant, through move_into.
 */
#pragma once
// Owning wrappers for the engine's opaque values. Each holds the engine's bytes
// and calls the engine's destructor exactly once, so a scope is a lifetime.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "binding/gdextension.h"
#include "runtime/memory.h"

namespace binding {

// Plain storage that constructs and destroys nothing in the engine, so it can be copied freely;
// whoever uses it must track whether a live value is inside.
template <std::size_t Size>
class engine_value_bytes {
  public:
    [[nodiscard]] void* get() noexcept { return bytes_.data(); }
    [[nodiscard]] const void* get() const noexcept { return bytes_.data(); }

  private:
    // The engine treats these bytes as its own object, so they are aligned to 8 and not to 1 as a
    // bare byte array would be. They start zeroed, which does not make them a constructed value.
    alignas(8) std::array<std::byte, Size> bytes_{};
};

// Copying is deleted since duplicated bytes would mean two destructor calls for one value; copy_of
// asks the engine for a real second one.
class string_name {
  public:
    [[nodiscard]] static string_name from_utf8(std::string_view text);
    [[nodiscard]] static string_name from_latin1(const char* text);
    [[nodiscard]] static string_name empty();
    [[nodiscard]] static string_name copy_of(GDExtensionConstStringNamePtr other);

    string_name(string_name&& other) noexcept;
    string_name& operator=(string_name&& other) noexcept;
    string_name(const string_name&) = delete;
    string_name& operator=(const string_name&) = delete;
    ~string_name();

    // The pointer refers to storage inside the wrapper, so it must not be used after the wrapper
    // is moved from or destroyed.
    [[nodiscard]] GDExtensionStringNamePtr get() noexcept { return value_.get(); }
    [[nodiscard]] GDExtensionConstStringNamePtr get() const noexcept { return value_.get(); }

  private:
    string_name() = default;
    engine_value_bytes<gdextension_layout::string_name_size> value_;
    // False in a fresh or moved-from wrapper, and then the destructor leaves the bytes alone.
    bool owned_ = false;
};

// Follows the same ownership rules as string_name, and can also take over a String that was
// constructed elsewhere.
class string {
  public:
    [[nodiscard]] static string from_utf8(std::string_view text);
    [[nodiscard]] static string empty();
    [[nodiscard]] static string copy_of(GDExtensionConstStringPtr other);
    [[nodiscard]] static string from_string_name(GDExtensionConstStringNamePtr name);
    // Takes over a String the engine has just written into `bytes`.
    [[nodiscard]] static string adopt(
        const engine_value_bytes<gdextension_layout::string_size>& bytes);

    string(string&& other) noexcept;
    string& operator=(string&& other) noexcept;
    string(const string&) = delete;
    string& operator=(const string&) = delete;
    ~string();

    [[nodiscard]] GDExtensionStringPtr get() noexcept { return value_.get(); }
    [[nodiscard]] GDExtensionConstStringPtr get() const noexcept { return value_.get(); }

    [[nodiscard]] runtime::string to_utf8() const;

  private:
    string() = default;
    engine_value_bytes<gdextension_layout::string_size> value_;
    bool owned_ = false;
};

// The characters of any engine String, as UTF-8.
[[nodiscard]] runtime::string utf8_of(GDExtensionConstStringPtr engine_string);

// Can be move-constructed, so factories can return it, but not assigned; replacing an existing
// Variant goes through move_into.
class variant {
  public:
    [[nodiscard]] static variant nil();
    [[nodiscard]] static variant from_bool(bool value);
    [[nodiscard]] static variant from_int(std::int64_t value);
    [[nodiscard]] static variant from_string(const string& value);
    [[nodiscard]] static variant from_string_name(const string_name& value);

    variant(variant&& other) noexcept;
    variant& operator=(variant&& other) = delete;
    variant(const variant&) = delete;
    variant& operator=(const variant&) = delete;
    ~variant();

    [[nodiscard]] GDExtensionVariantPtr get() noexcept { return value_.get(); }
    [[nodiscard]] GDExtensionConstVariantPtr get() const noexcept { return value_.get(); }

    // Destroys what `target` holds and moves this value's bytes in; this wrapper is then empty.
    void move_into(GDExtensionVariantPtr target) noexcept;

  private:
    variant() = default;
    engine_value_bytes<gdextension_layout::variant_size> value_;
    bool owned_ = false;
};

}  // namespace binding
