#pragma once
// Text on the library's allocation: the part of std::string the library uses.
// Texts of up to 15 bytes live inside the object, as they do in std::string,
// so the same texts allocate as before.

#include <cstddef>
#include <string_view>

namespace runtime {

class string {
  public:
    string() noexcept = default;
    string(const char* text)  // NOLINT(google-explicit-constructor): as std::string
        : string(std::string_view(text)) {}
    explicit string(std::string_view text) : string(text.data(), text.size()) {}
    string(const char* text, std::size_t size) { append(text, size); }
    string(std::size_t count, char fill) { append(count, fill); }
    string(const string& other) : string(other.data_, other.size_) {}
    string(string&& other) noexcept { take(other); }
    string& operator=(const string& other);
    string& operator=(string&& other) noexcept;
    ~string();

    [[nodiscard]] const char* data() const noexcept { return data_; }
    [[nodiscard]] char* data() noexcept { return data_; }
    [[nodiscard]] const char* c_str() const noexcept { return data_; }
    [[nodiscard]] std::size_t size() const noexcept { return size_; }
    [[nodiscard]] bool empty() const noexcept { return size_ == 0; }
    [[nodiscard]] std::size_t capacity() const noexcept {
        return is_local() ? local_capacity : capacity_;
    }
    operator std::string_view() const noexcept {  // NOLINT(google-explicit-constructor)
        return {data_, size_};
    }

    void reserve(std::size_t size);
    void clear() noexcept;
    void push_back(char c) { append(1, c); }
    string& append(const char* text, std::size_t size);
    string& append(std::size_t count, char fill);
    string& append(const char* text) { return append(std::string_view(text)); }
    string& append(std::string_view text) { return append(text.data(), text.size()); }
    string& append(const string& text) { return append(text.data_, text.size_); }
    string& append(const char* first, const char* last) {
        return append(first, static_cast<std::size_t>(last - first));
    }

    friend bool operator==(const string& left, std::string_view right) noexcept {
        return std::string_view(left) == right;
    }

  private:
    static constexpr std::size_t local_capacity = 15;

    [[nodiscard]] bool is_local() const noexcept { return data_ == local_; }
    // Moves the text to new storage with room for `size` bytes and the terminating
    // zero; returns the old storage when it was allocated, for the caller to release.
    // Text kept inside the object is overwritten.
    [[nodiscard]] char* grow(std::size_t size);
    static void release(char* storage) noexcept;
    // size() + extra; fatal when no storage could be that large.
    [[nodiscard]] std::size_t grown_size(std::size_t extra) const noexcept;
    // Takes `other`'s text, leaving it empty; this string holds no storage of its own.
    void take(string& other) noexcept;

    char* data_ = local_;
    std::size_t size_ = 0;
    union {
        std::size_t capacity_;
        char local_[local_capacity + 1] = {};
    };
};

}  // namespace runtime
