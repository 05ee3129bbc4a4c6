#pragma once
// The operating-system calls of the worker and the status queries, each
// wrapped once with its error handling. The table of raw calls is the one
// seam through which tests produce clock faults, EINTR and write errors.

#include <sys/types.h>
#include <time.h>

#include <cstdint>
#include <string_view>
#include "runtime/hidden.h"
#include "runtime/source_location.h"

namespace runtime {

struct system_calls {
    int (*clock_gettime)(clockid_t clock, timespec* time);
    int (*clock_nanosleep)(clockid_t clock, int flags, const timespec* request, timespec* remain);
    ssize_t (*write)(int fd, const void* bytes, size_t count);
};

// The calls in use; the real ones unless a test swapped them.
KESP_HIDDEN extern system_calls os;

// The real calls, so a test can restore or forward to them.
KESP_HIDDEN extern const system_calls posix_calls;

// Wall-clock milliseconds since the Unix epoch (seconds * 1000 + nanoseconds / 1e6,
// wrapping in 64 bits). A failing clock, a malformed time or a time before the epoch
// is fatal, reported at `where`.
[[nodiscard]] std::uint64_t unix_time_ms(
    runtime::source_location where = runtime::source_location::current());

// Sleeps `request` on the monotonic clock; a signal does not shorten the sleep.
void sleep_monotonic(timespec request,
                     runtime::source_location where = runtime::source_location::current());

// Hands `line` to file descriptor 1 whole, in as few writes as the descriptor takes. A
// closed descriptor drops the line; any other failure is fatal.
void write_stdout(std::string_view line,
                  runtime::source_location where = runtime::source_location::current());

}  // namespace runtime
