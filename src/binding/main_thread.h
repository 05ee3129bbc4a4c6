#pragma once
// The engine may only be called from its main thread: the thread that ran the
// library's entry function. The check runs before every engine call, so it
// costs no call: it compares the thread pointer (one register read) with the
// one the entry function saw.

#include <pthread.h>

#include "runtime/hidden.h"
#include "runtime/source_location.h"

namespace binding {

// Distinct for every running thread: the register that addresses the thread's own
// control block (fs:0 on x86-64, TPIDR_EL0 on AArch64).
[[nodiscard]] inline const void* current_thread_pointer() noexcept {
#if defined(__has_builtin) && __has_builtin(__builtin_thread_pointer)
    return __builtin_thread_pointer();
#else
    return reinterpret_cast<const void*>(pthread_self());
#endif
}

namespace detail {
// Written once by the entry function, before any thread of the library exists.
// Null until then, which no running thread's thread pointer equals.
KESP_HIDDEN extern const void* main_thread_pointer;

[[noreturn]] void wrong_thread(runtime::source_location where) noexcept;
}  // namespace detail

void record_main_thread() noexcept;

[[nodiscard]] inline bool on_main_thread() noexcept {
    return detail::main_thread_pointer == current_thread_pointer();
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
