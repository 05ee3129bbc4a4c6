// The shared library's own global allocation functions, on malloc and free. When memory
// runs out they end the process through the library's fatal path instead of throwing
// std::bad_alloc, so none of the exception runtime is linked in. Only the shared library
// takes this file (the test programs bring a counting replacement of their own), and its
// version script keeps these definitions local: the host process's allocator is untouched.

#include <cstddef>
#include <cstdlib>
#include <new>

#include "runtime/fatal.h"

namespace {

// Null when memory is exhausted. A request for 0 bytes still gets a block of its own.
void* allocate(std::size_t size) noexcept {
    return std::malloc(size == 0 ? 1 : size);
}

void* allocate(std::size_t size, std::align_val_t alignment) noexcept {
    // posix_memalign takes no alignment below that of a pointer.
    auto align = static_cast<std::size_t>(alignment);
    if (align < sizeof(void*)) {
        align = sizeof(void*);
    }
    void* block = nullptr;
    return posix_memalign(&block, align, size == 0 ? 1 : size) == 0 ? block : nullptr;
}

template <class... Alignment>
void* allocate_or_die(std::size_t size, Alignment... alignment) noexcept {
    void* const block = allocate(size, alignment...);
    if (block == nullptr) {
        runtime::allocation_failed(size);
    }
    return block;
}

}  // namespace

void* operator new(std::size_t size) {
    return allocate_or_die(size);
}
void* operator new[](std::size_t size) {
    return allocate_or_die(size);
}
void* operator new(std::size_t size, std::align_val_t alignment) {
    return allocate_or_die(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
    return allocate_or_die(size, alignment);
}
void* operator new(std::size_t size, const std::nothrow_t& /*tag*/) noexcept {
    return allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t& /*tag*/) noexcept {
    return allocate(size);
}
void* operator new(std::size_t size, std::align_val_t alignment,
                   const std::nothrow_t& /*tag*/) noexcept {
    return allocate(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment,
                     const std::nothrow_t& /*tag*/) noexcept {
    return allocate(size, alignment);
}

void operator delete(void* block) noexcept {
    std::free(block);
}
void operator delete[](void* block) noexcept {
    std::free(block);
}
void operator delete(void* block, std::size_t /*size*/) noexcept {
    std::free(block);
}
void operator delete[](void* block, std::size_t /*size*/) noexcept {
    std::free(block);
}
void operator delete(void* block, std::align_val_t /*alignment*/) noexcept {
    std::free(block);
}
void operator delete[](void* block, std::align_val_t /*alignment*/) noexcept {
    std::free(block);
}
void operator delete(void* block, std::size_t /*size*/, std::align_val_t /*alignment*/) noexcept {
    std::free(block);
}
void operator delete[](void* block, std::size_t /*size*/, std::align_val_t /*alignment*/) noexcept {
    std::free(block);
}
void operator delete(void* block, const std::nothrow_t& /*tag*/) noexcept {
    std::free(block);
}
void operator delete[](void* block, const std::nothrow_t& /*tag*/) noexcept {
    std::free(block);
}
void operator delete(void* block, std::align_val_t /*alignment*/,
                     const std::nothrow_t& /*tag*/) noexcept {
    std::free(block);
}
void operator delete[](void* block, std::align_val_t /*alignment*/,
                       const std::nothrow_t& /*tag*/) noexcept {
    std::free(block);
}
