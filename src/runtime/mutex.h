#pragma once
// A POSIX mutex for the library's process-wide state. Unlike std::mutex it has no
// throwing path; it is constant-initialised (nothing runs at load) and never
// destroyed, as that state lives until the process ends.

#include <pthread.h>

namespace runtime {

class mutex {
  public:
    constexpr mutex() noexcept = default;
    mutex(const mutex&) = delete;
    mutex& operator=(const mutex&) = delete;

    // A default mutex that is never destroyed and never locked twice by one thread
    // cannot fail to lock or unlock.
    void lock() noexcept { (void)pthread_mutex_lock(&handle_); }
    void unlock() noexcept { (void)pthread_mutex_unlock(&handle_); }

  private:
    pthread_mutex_t handle_ = PTHREAD_MUTEX_INITIALIZER;
};

// Holds `m` for the guard's scope.
class scoped_lock {
  public:
    explicit scoped_lock(mutex& m) noexcept : mutex_(m) { mutex_.lock(); }
    ~scoped_lock() { mutex_.unlock(); }
    scoped_lock(const scoped_lock&) = delete;
    scoped_lock& operator=(const scoped_lock&) = delete;

  private:
    mutex& mutex_;
};

}  // namespace runtime
