#pragma once
// The engine may only be called from its main thread: the thread that ran the
// library's entry function.

#include <pthread.h>

#include "runtime/source_location.h"

namespace binding {

namespace detail {
// Written once by the entry function, before any thread of the library exists.
// Zero until then, which no running thread's handle equals.
extern pthread_t main_thread_handle;

[[noreturn]] void wrong_thread(runtime::source_location where) noexcept;
}  // namespace detail

void record_main_thread() noexcept;

[[nodiscard]] inline bool on_main_thread() noexcept {
    return pthread_equal(detail::main_thread_handle, pthread_self()) != 0;
}

// Ends the process when called off the engine's main thread (unless the build
// switched the check off with GDBIND_EXPERIMENTAL_THREADS).
inline void check_main_thread(
    runtime::source_location where = runtime::source_location::current()) noexcept {
#if !defined(GDBIND_EXPERIMENTAL_THREADS)
    if (!on_main_thread()) [[unlikely]] {
        detail::wrong_thread(where);
    }
#else
    (void)where;
#endif
}

}  // namespace binding
