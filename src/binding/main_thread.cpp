#include "binding/main_thread.h"

#include <pthread.h>

#include <atomic>

#include "runtime/fatal.h"

namespace binding {
namespace {

// Written once by the entry function, before any thread of the library exists.
std::atomic<bool> main_thread_known{false};
pthread_t main_thread_handle{};

}  // namespace

void record_main_thread() noexcept {
    main_thread_handle = pthread_self();
    main_thread_known.store(true, std::memory_order_release);
}

bool on_main_thread() noexcept {
    return main_thread_known.load(std::memory_order_acquire) &&
           pthread_equal(main_thread_handle, pthread_self()) != 0;
}

void check_main_thread(runtime::source_location where) noexcept {
#if !defined(GDBIND_EXPERIMENTAL_THREADS)
    if (!on_main_thread()) {
        runtime::fatal(
            "attempted to access binding from different thread than main thread; this is UB - "
            "configure with -DGDBIND_EXPERIMENTAL_THREADS=ON to drop this check if you "
            "synchronize engine access yourself",
            where);
    }
#else
    (void)where;
#endif
}

}  // namespace binding
