/*
 * Starts a detached pthread through the replaceable call table `threads`. The body pointer travels
 * in a heap record, which the new thread frees, or the starter when no thread came to be. The
 * attributes are set up, given a stack size, used for the create and destroyed, in that order.
 */
#include "runtime/thread.h"

#include <unistd.h>

#include <cerrno>

#include "runtime/fatal.h"
#include "runtime/memory.h"
#include "runtime/text.h"

namespace runtime {
namespace {

long system_page_size() {
    return ::sysconf(_SC_PAGESIZE);
}

// What the new thread needs, handed over on the heap: its body.
struct thread_start {
    void (*body)();
};

void* thread_entry(void* argument) {
    auto* start = static_cast<thread_start*>(argument);
    void (*body)() = start->body;
    // Freed before the body runs, since a body that never returns would keep the record for good.
    destroy(start);
    body();
    return nullptr;
}

// The pthread calls return their error number instead of setting errno, so the result itself is
// described.
void check_zero(int result, const char* call, const runtime::source_location& where) {
    if (result != 0) {
        fatal(concat("unexpected error result from ", call, ": ", describe_os_error(result)),
              where);
    }
}

[[noreturn]] void spawn_failed(const string& reason, const runtime::source_location& where) {
    fatal(concat("failed to spawn thread: ", reason), where);
}

}  // namespace

const thread_calls posix_thread_calls{::pthread_attr_init, ::pthread_attr_setstacksize,
                                      ::pthread_create,    ::pthread_attr_destroy,
                                      ::pthread_detach,    system_page_size};

thread_calls threads = posix_thread_calls;

// With setting 0 the result is 2097152; 1000 is raised to 16384 and 20000 is kept.
std::size_t thread_stack_size(std::size_t setting) noexcept {
    const std::size_t size = setting != 0 ? setting : default_thread_stack_size;
    return size < minimum_thread_stack_size ? minimum_thread_stack_size : size;
}

void spawn_detached(void (*body)(), std::size_t stack_size, runtime::source_location where) {
    auto* start = create<thread_start>(thread_start{body});
    pthread_attr_t attributes;
    check_zero(threads.attr_init(&attributes), "pthread_attr_init", where);

    int result = threads.attr_setstacksize(&attributes, stack_size);
    if (result == EINVAL) {
        // Some systems want whole pages: round up once and try again.
        const auto page = static_cast<std::size_t>(threads.page_size());
        // With 4096-byte pages, 20000 becomes 24095 / 4096 * 4096 = 20480. A page size of 0 would
        // divide by zero, so the size then stays as it is.
        const std::size_t rounded = page == 0 ? stack_size : (stack_size + page - 1) / page * page;
        if (threads.attr_setstacksize(&attributes, rounded) != 0) {
            check_zero(threads.attr_destroy(&attributes), "pthread_attr_destroy", where);
            destroy(start);
            spawn_failed(concat("invalid stack size"), where);
        }
    } else {
        check_zero(result, "pthread_attr_setstacksize", where);
    }

    pthread_t thread{};
    result = threads.create(&thread, &attributes, thread_entry, start);
    // The attributes are done with either way; on failure, before the fatal error.
    check_zero(threads.attr_destroy(&attributes), "pthread_attr_destroy", where);
    if (result != 0) {
        // No thread took the record over, so it still belongs to this function.
        destroy(start);
        spawn_failed(describe_os_error(result), where);
    }
    (void)threads.detach(thread);
}

}  // namespace runtime
