#pragma once
// A once-guard whose done state costs one acquire load to test: the first
// caller runs the body, concurrent callers block until it is done, and the
// guard is never reset. Built on a POSIX mutex, which (unlike std::call_once)
// has no throwing path; it is constant-initialised, so no code runs at load.

#include <pthread.h>

#include <atomic>
#include <utility>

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
        // A default mutex that is neither destroyed nor locked twice by its owner
        // cannot fail to lock or unlock.
        (void)pthread_mutex_lock(&running_);
        if (!done_.load(std::memory_order_relaxed)) {
            std::forward<Body>(body)();
            done_.store(true, std::memory_order_release);
        }
        (void)pthread_mutex_unlock(&running_);
    }

    [[nodiscard]] bool done() const noexcept { return done_.load(std::memory_order_acquire); }

  private:
    std::atomic<bool> done_{false};
    pthread_mutex_t running_ = PTHREAD_MUTEX_INITIALIZER;
};

}  // namespace runtime
