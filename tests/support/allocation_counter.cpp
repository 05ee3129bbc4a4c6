/*
 * Replaces the global allocation functions so that tests can count allocations and make one fail.
 * The operator new forms pass through a common allocate step, which first checks for a requested
 * failure, then counts, then takes memory from the C library; the throwing forms turn its null
 * into std::bad_alloc. Counts are kept per thread and for the process. The delete forms only free
 * the block and do not lower a count.
 */
#include "allocation_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace test_support {
namespace {

// Touched by its own thread only, so it needs no atomic; the process total does.
thread_local std::uint64_t thread_allocations = 0;
std::atomic<std::uint64_t> process_allocations{0};
// 0: no allocation is to fail.
std::atomic<std::size_t> failure_threshold{0};

// Swapping the threshold back to 0 claims the failure, so one request fails once. With a threshold
// of 64 and two threads asking for 100 bytes, one swap succeeds; the other reloads 0 into
// `threshold` and leaves the loop. The loop also covers the weak exchange failing for no reason.
bool should_fail(std::size_t size) noexcept {
    std::size_t threshold = failure_threshold.load(std::memory_order_relaxed);
    while (threshold != 0 && size >= threshold) {
        if (failure_threshold.compare_exchange_weak(threshold, 0, std::memory_order_relaxed)) {
            return true;
        }
    }
    return false;
}

void* allocate(std::size_t size, std::size_t alignment) noexcept {
    // Comes before the counters, so an allocation that is made to fail is not counted.
    if (should_fail(size)) {
        return nullptr;
    }
    ++thread_allocations;
    process_allocations.fetch_add(1, std::memory_order_relaxed);
    if (size == 0) {
        size = 1;  // every allocation yields a distinct pointer
    }
    // malloc is used up to the default alignment of operator new, posix_memalign above it. Blocks
    // from either may go to free, which lets every delete form below ignore size and alignment.
    if (alignment <= __STDCPP_DEFAULT_NEW_ALIGNMENT__) {
        return std::malloc(size);
    }
    void* block = nullptr;
    return posix_memalign(&block, alignment, size) == 0 ? block : nullptr;
}

void* allocate_or_throw(std::size_t size, std::size_t alignment) {
    if (void* block = allocate(size, alignment)) {
        return block;
    }
    throw std::bad_alloc();
}

}  // namespace

std::uint64_t allocations_on_this_thread() noexcept {
    return thread_allocations;
}

std::uint64_t allocations_in_process() noexcept {
    return process_allocations.load(std::memory_order_relaxed);
}

void fail_next_allocation_of_at_least(std::size_t bytes) noexcept {
    // 0 is the mark for "no failure wanted", so a request for 0 bytes is stored as 1.
    failure_threshold.store(bytes == 0 ? 1 : bytes, std::memory_order_relaxed);
}

}  // namespace test_support

using test_support::allocate;
using test_support::allocate_or_throw;

// The alignment passed on by the forms without an alignment argument; it selects the malloc
// branch.
constexpr std::size_t plain = __STDCPP_DEFAULT_NEW_ALIGNMENT__;

void* operator new(std::size_t size) {
    return allocate_or_throw(size, plain);
}
void* operator new[](std::size_t size) {
    return allocate_or_throw(size, plain);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return allocate(size, plain);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return allocate(size, plain);
}
void* operator new(std::size_t size, std::align_val_t alignment) {
    return allocate_or_throw(size, static_cast<std::size_t>(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
    return allocate_or_throw(size, static_cast<std::size_t>(alignment));
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return allocate(size, static_cast<std::size_t>(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return allocate(size, static_cast<std::size_t>(alignment));
}

void operator delete(void* block) noexcept {
    std::free(block);
}
void operator delete[](void* block) noexcept {
    std::free(block);
}
void operator delete(void* block, std::size_t) noexcept {
    std::free(block);
}
void operator delete[](void* block, std::size_t) noexcept {
    std::free(block);
}
void operator delete(void* block, const std::nothrow_t&) noexcept {
    std::free(block);
}
void operator delete[](void* block, const std::nothrow_t&) noexcept {
    std::free(block);
}
void operator delete(void* block, std::align_val_t) noexcept {
    std::free(block);
}
void operator delete[](void* block, std::align_val_t) noexcept {
    std::free(block);
}
void operator delete(void* block, std::size_t, std::align_val_t) noexcept {
    std::free(block);
}
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept {
    std::free(block);
}
void operator delete(void* block, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(block);
}
void operator delete[](void* block, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(block);
}
