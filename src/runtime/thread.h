#pragma once
// Creating the library's one background thread: a detached POSIX thread with
// a chosen stack size. The pthread calls form a seam so tests can make them fail.

#include <pthread.h>

#include <cstddef>
#include "runtime/hidden.h"
#include "runtime/source_location.h"

namespace runtime {

inline constexpr std::size_t default_thread_stack_size = std::size_t{2} * 1024 * 1024;
inline constexpr std::size_t minimum_thread_stack_size = 16384;

struct thread_calls {
    int (*attr_init)(pthread_attr_t* attributes);
    int (*attr_setstacksize)(pthread_attr_t* attributes, std::size_t size);
    int (*create)(pthread_t* thread, const pthread_attr_t* attributes, void* (*entry)(void*),
                  void* argument);
    int (*attr_destroy)(pthread_attr_t* attributes);
    int (*detach)(pthread_t thread);
    long (*page_size)();
};

KESP_HIDDEN extern thread_calls threads;
KESP_HIDDEN extern const thread_calls posix_thread_calls;

// The stack size for a new thread: the default unless a setting replaces it, never
// below the minimum.
[[nodiscard]] std::size_t thread_stack_size(std::size_t setting = 0) noexcept;

// Starts `body` on a new detached thread. Any failure is fatal ("failed to spawn thread: ...").
void spawn_detached(void (*body)(), std::size_t stack_size,
                    runtime::source_location where = runtime::source_location::current());

}  // namespace runtime
