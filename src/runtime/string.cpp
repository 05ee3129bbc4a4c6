/*
 * Text lives either in the object's own bytes or in one allocated block, and data_ pointing at
 * local_ is what marks the first case. Both appends obtain room through grown_size and grow, then
 * write the new bytes and the terminating zero. The old block that grow returns goes to release,
 * which ignores null.
 */
#include "runtime/string.h"

#include <cstdint>
#include <cstring>
#include <limits>

#include "runtime/allocation.h"

namespace runtime {

string& string::operator=(const string& other) {
    // Assigning a string to itself must be skipped: clear would cut the text before it is copied.
    // Otherwise the present storage is reused when it is large enough.
    if (this != &other) {
        clear();
        append(other.data_, other.size_);
    }
    return *this;
}

string& string::operator=(string&& other) noexcept {
    if (this != &other) {
        // The old block is released first, because take overwrites the pointer to it.
        release(is_local() ? nullptr : data_);
        data_ = local_;
        take(other);
    }
    return *this;
}

string::~string() {
    release(is_local() ? nullptr : data_);
}

void string::take(string& other) noexcept {
    size_ = other.size_;
    if (other.is_local()) {
        data_ = local_;
        std::memcpy(local_, other.local_, sizeof(local_));
    } else {
        data_ = other.data_;
        // Must be read before other.local_ gets its zero below, as the two share the same bytes in
        // the union.
        capacity_ = other.capacity_;
        other.data_ = other.local_;
    }
    other.size_ = 0;
    other.local_[0] = '\0';
}

void string::reserve(std::size_t size) {
    if (size > capacity()) {
        release(grow(size));
    }
}

void string::clear() noexcept {
    size_ = 0;
    data_[0] = '\0';
}

void string::release(char* storage) noexcept {
    if (storage != nullptr) {
        free_bytes(storage, alignof(char));
    }
}

char* string::grow(std::size_t size) {
    // Also keeps `2 * old_capacity` and the terminating zero from overflowing.
    if (size >= std::numeric_limits<std::size_t>::max() / 2) {
        allocation_failed(std::numeric_limits<std::size_t>::max());
    }
    // At least double, so that appending a byte at a time stays linear.
    const std::size_t old_capacity = capacity();
    // A local string has capacity 15, so a request for 16 gives room for 30 and a block of 31
    // bytes with the zero.
    const std::size_t room = size < 2 * old_capacity ? 2 * old_capacity : size;
    char* const fresh = static_cast<char*>(allocate_bytes(room + 1, alignof(char)));
    // The copy comes before capacity_ is set, since that write lands on the characters of a local
    // text.
    std::memcpy(fresh, data_, size_ + 1);
    char* const old = is_local() ? nullptr : data_;
    data_ = fresh;
    capacity_ = room;
    return old;
}

std::size_t string::grown_size(std::size_t extra) const noexcept {
    // Compared by subtraction so that the check itself cannot overflow; size_ stays below half the
    // range because grow refuses more.
    if (extra > std::numeric_limits<std::size_t>::max() / 2 - size_) {
        allocation_failed(std::numeric_limits<std::size_t>::max());
    }
    return size_ + extra;
}

string& string::append(const char* text, std::size_t size) {
    if (size > capacity() - size_) {
        // `text` may be this string's own text, which moves (and inside the object gets
        // overwritten) when the storage grows: find it again in the new storage.
        const auto begin = reinterpret_cast<std::uintptr_t>(data_);
        const auto at = reinterpret_cast<std::uintptr_t>(text);
        const bool own = at >= begin && at < begin + size_;
        release(grow(grown_size(size)));
        // Only the offset into the old text is used here, as the old block is already freed.
        if (own) {
            text = data_ + (at - begin);
        }
    }
    if (size != 0) {
        std::memcpy(data_ + size_, text, size);
    }
    size_ += size;
    data_[size_] = '\0';
    return *this;
}

string& string::append(std::size_t count, char fill) {
    if (count > capacity() - size_) {
        release(grow(grown_size(count)));
    }
    std::memset(data_ + size_, fill, count);
    size_ += count;
    data_[size_] = '\0';
    return *this;
}

}  // namespace runtime
