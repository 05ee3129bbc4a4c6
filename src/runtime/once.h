#pragma once
// A once-guard whose done state costs one acquire load to test: the first
// caller runs the body, concurrent callers block until it is done, and the
// guard is never reset. Built on the library's POSIX mutex, which (unlike
// std::call_once) has no throwing path; constant-initialised, so no code runs
// at load.

#include <atomic>
#include <utility>

#include "runtime/mutex.h"

namespace runtime {

class once_guard {
  public:
    constexpr once_guard() noexcept = default;
    once_guard(const once_guard&) = delete;
    once_guard& operator=(const once_guard&) = delete;

    template <class Body>
    void call(Body&& body) {
        if (done_.load(std::memory_order_acquire)) {
            return;
        }
        const scoped_lock hold(running_);
        if (!done_.load(std::memory_order_relaxed)) {
            std::forward<Body>(body)();
            done_.store(true, std::memory_order_release);
        }
    }

    [[nodiscard]] bool done() const noexcept { return done_.load(std::memory_order_acquire); }

  private:
    std::atomic<bool> done_{false};
    mutex running_;
};

}  // namespace runtime
