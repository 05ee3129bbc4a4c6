#pragma once
// A once-guard whose done state costs one acquire load to test: the first
// caller runs the body, concurrent callers block until it is done, and the
// guard is never reset.

#include <atomic>
#include <mutex>
#include <utility>

namespace runtime {

class once_guard {
  public:
    template <class Body>
    void call(Body&& body) {
        if (done_.load(std::memory_order_acquire)) {
            return;
        }
        std::call_once(flag_, [&] {
            std::forward<Body>(body)();
            done_.store(true, std::memory_order_release);
        });
    }

    [[nodiscard]] bool done() const noexcept { return done_.load(std::memory_order_acquire); }

  private:
    std::atomic<bool> done_{false};
    std::once_flag flag_;
};

}  // namespace runtime
