#pragma once
// Every allocation of the library goes through here, so that running out of
// memory ends the process with one known message.

#include <cstddef>
#include <limits>
#include <new>
#include <utility>

#include "runtime/fatal.h"

namespace runtime {

[[nodiscard]] inline void* allocate_bytes(std::size_t size, std::size_t alignment) noexcept {
    void* block = alignment > __STDCPP_DEFAULT_NEW_ALIGNMENT__
                      ? ::operator new (size, std::align_val_t{alignment}, std::nothrow)
                      : ::operator new(size, std::nothrow);
    if (block == nullptr) {
        allocation_failed(size);
    }
    return block;
}

inline void free_bytes(void* block, std::size_t alignment) noexcept {
    if (alignment > __STDCPP_DEFAULT_NEW_ALIGNMENT__) {
        ::operator delete (block, std::align_val_t{alignment});
    } else {
        ::operator delete(block);
    }
}

// Room for `count` objects of type T; a size beyond the address space is fatal too.
template <class T>
[[nodiscard]] T* allocate_array(std::size_t count) noexcept {
    // T may itself be a pointer type; its size is what is wanted.
    constexpr std::size_t element_size = sizeof(T);  // NOLINT(bugprone-sizeof-expression)
    if (count > std::numeric_limits<std::size_t>::max() / element_size) {
        allocation_failed(std::numeric_limits<std::size_t>::max());
    }
    return static_cast<T*>(allocate_bytes(count * element_size, alignof(T)));
}

template <class T, class... Args>
[[nodiscard]] T* create(Args&&... args) {
    return ::new (allocate_bytes(sizeof(T), alignof(T))) T(std::forward<Args>(args)...);
}

template <class T>
void destroy(T* object) noexcept {
    if (object != nullptr) {
        object->~T();
        free_bytes(object, alignof(T));
    }
}

}  // namespace runtime
