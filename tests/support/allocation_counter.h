#pragma once
// Counts the test binary's heap allocations and fails one on request. Linking
// this library replaces the global operator new and delete.

#include <cstddef>
#include <cstdint>

namespace test_support {

// Allocations since the process started: by the calling thread, and by all threads.
[[nodiscard]] std::uint64_t allocations_on_this_thread() noexcept;
[[nodiscard]] std::uint64_t allocations_in_process() noexcept;

// The next allocation of at least `bytes` bytes, on any thread, fails: the
// nothrow forms of operator new return null, the others throw std::bad_alloc.
void fail_next_allocation_of_at_least(std::size_t bytes) noexcept;

// Allocations made since the counter was made.
class allocation_counter {
  public:
    allocation_counter() noexcept
        : thread_start_(allocations_on_this_thread()), process_start_(allocations_in_process()) {}

    [[nodiscard]] std::uint64_t on_this_thread() const noexcept {
        return allocations_on_this_thread() - thread_start_;
    }
    [[nodiscard]] std::uint64_t in_process() const noexcept {
        return allocations_in_process() - process_start_;
    }

  private:
    std::uint64_t thread_start_;
    std::uint64_t process_start_;
};

}  // namespace test_support
