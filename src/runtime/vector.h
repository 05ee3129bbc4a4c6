/*
 * Keeps elements in one raw block where the first size_ slots hold live objects and the rest, up
 * to capacity_, are unconstructed memory. Elements are therefore built with placement new and
 * destroyed by explicit destructor calls. When room runs out, a larger block is allocated and
 * move_to shifts the elements over and frees the old one, which invalidates pointers, references
 * and iterators into the vector.
 */
#pragma once
// A growable array on the library's allocation: the part of std::vector the
// library uses, where exhaustion and impossible sizes end the process through
// the library's own fatal path.

#include <cstddef>
#include <initializer_list>
#include <new>
#include <utility>

#include "runtime/allocation.h"

namespace runtime {

template <class T>
class vector {
  public:
    using value_type = T;
    using size_type = std::size_t;
    using iterator = T*;
    using const_iterator = const T*;

    vector() noexcept = default;
    explicit vector(std::size_t count) { resize(count); }
    vector(std::initializer_list<T> items) {
        reserve(items.size());
        for (const T& item : items) {
            ::new (static_cast<void*>(data_ + size_)) T(item);
            // Counted only once constructed, so size_ matches the number of live elements at each
            // step.
            ++size_;
        }
    }
    vector(const vector& other) {
        reserve(other.size_);
        for (const T& item : other) {
            ::new (static_cast<void*>(data_ + size_)) T(item);
            ++size_;
        }
    }
    // The source is left empty with no block, so its destructor frees nothing and it can be filled
    // again.
    vector(vector&& other) noexcept
        : data_(std::exchange(other.data_, nullptr)),
          size_(std::exchange(other.size_, 0)),
          capacity_(std::exchange(other.capacity_, 0)) {}
    vector& operator=(const vector& other) {
        if (this != &other) {
            // The copy is complete before the swap; the old elements are then destroyed with the
            // local copy.
            vector copy(other);
            swap(copy);
        }
        return *this;
    }
    vector& operator=(vector&& other) noexcept {
        // Going through a temporary also makes self-assignment work: the contents move out to
        // taken and the swap brings them back.
        vector taken(std::move(other));
        swap(taken);
        return *this;
    }
    ~vector() {
        clear();
        // A vector that never allocated passes null here, which operator delete accepts.
        free_bytes(data_, alignof(T));
    }

    [[nodiscard]] T* data() noexcept { return data_; }
    [[nodiscard]] const T* data() const noexcept { return data_; }
    [[nodiscard]] std::size_t size() const noexcept { return size_; }
    [[nodiscard]] std::size_t capacity() const noexcept { return capacity_; }
    [[nodiscard]] bool empty() const noexcept { return size_ == 0; }

    // No bounds check: the index must be below size().
    T& operator[](std::size_t index) noexcept { return data_[index]; }
    const T& operator[](std::size_t index) const noexcept { return data_[index]; }
    // The vector must not be empty, as size_ - 1 would wrap around.
    [[nodiscard]] T& back() noexcept { return data_[size_ - 1]; }
    [[nodiscard]] const T& back() const noexcept { return data_[size_ - 1]; }

    [[nodiscard]] T* begin() noexcept { return data_; }
    [[nodiscard]] T* end() noexcept { return data_ + size_; }
    [[nodiscard]] const T* begin() const noexcept { return data_; }
    [[nodiscard]] const T* end() const noexcept { return data_ + size_; }

    void reserve(std::size_t count) {
        // Never shrinks, and a count of 0 allocates nothing.
        if (count > capacity_) {
            move_to(allocate_array<T>(count), count);
        }
    }

    // New elements are value-initialised (zero for scalars). Growing by a little at a
    // time stays amortised: the room at least doubles.
    void resize(std::size_t count) {
        if (count > capacity_) {
            // With 4 elements in a room of 4, resize(5) reserves 8, while resize(20) reserves
            // exactly 20.
            reserve(count > 2 * size_ ? count : 2 * size_);
        }
        while (size_ < count) {
            ::new (static_cast<void*>(data_ + size_)) T();
            ++size_;
        }
        // Shrinking destroys from the end and keeps the block for later growth.
        while (size_ > count) {
            data_[--size_].~T();
        }
    }

    template <class... Args>
    T& emplace_back(Args&&... args) {
        if (size_ == capacity_) {
            // The new element is built before the old ones move: an argument may refer
            // to one of them.
            const std::size_t grown = capacity_ == 0 ? 1 : 2 * capacity_;
            T* const fresh = allocate_array<T>(grown);
            ::new (static_cast<void*>(fresh + size_)) T(std::forward<Args>(args)...);
            // move_to handles only the first size_ elements, so the new one, already in place
            // behind them, is left alone.
            move_to(fresh, grown);
        } else {
            ::new (static_cast<void*>(data_ + size_)) T(std::forward<Args>(args)...);
        }
        // In both branches the new element sits at index size_ and is counted only now.
        return data_[size_++];
    }
    void push_back(const T& item) { emplace_back(item); }
    void push_back(T&& item) { emplace_back(std::move(item)); }

    // Destroys the elements but keeps the block, so refilling up to the same capacity does not
    // allocate.
    void clear() noexcept {
        while (size_ > 0) {
            data_[--size_].~T();
        }
    }

    // Exchanges only the three fields; no element is moved or copied.
    void swap(vector& other) noexcept {
        std::swap(data_, other.data_);
        std::swap(size_, other.size_);
        std::swap(capacity_, other.capacity_);
    }

    friend bool operator==(const vector& left, const vector& right) noexcept {
        if (left.size_ != right.size_) {
            return false;
        }
        for (std::size_t i = 0; i < left.size_; ++i) {
            if (!(left.data_[i] == right.data_[i])) {
                return false;
            }
        }
        return true;
    }

  private:
    // Moves the elements into `fresh`, which has room for `capacity` of them.
    void move_to(T* fresh, std::size_t capacity) noexcept {
        for (std::size_t i = 0; i < size_; ++i) {
            ::new (static_cast<void*>(fresh + i)) T(std::move(data_[i]));
            // Each source element is destroyed right after its move, since freeing the old block
            // runs no destructors.
            data_[i].~T();
        }
        // size_ is untouched: the same number of elements now lives in the new block.
        free_bytes(data_, alignof(T));
        data_ = fresh;
        capacity_ = capacity;
    }

    T* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

}  // namespace runtime
