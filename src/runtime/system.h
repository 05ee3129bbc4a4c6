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

inline constexpr std::uint64_t nanos_per_second = 1'000'000'000;
inline constexpr std::uint64_t nanos_per_milli = 1'000'000;

// The failing cases of unix_time_ms: a failed call (result -1, errno still set), a
// malformed time, a time before the epoch. Fatal, reported at `where`.
[[noreturn]] void clock_fault(int result, const timespec& now,
                              const runtime::source_location& where);

// Wall-clock milliseconds since the Unix epoch (seconds * 1000 + nanoseconds / 1e6,
// wrapping in 64 bits). A failing clock, a malformed time or a time before the epoch
// is fatal, reported at `where`. Inline: is_ecs_alive costs little more than the clock.
[[nodiscard]] inline std::uint64_t unix_time_ms(
    runtime::source_location where = runtime::source_location::current()) {
    timespec now{};
    const int result = os.clock_gettime(CLOCK_REALTIME, &now);
    // One unsigned comparison also rejects negative nanoseconds.
    if (result == -1 || static_cast<std::uint64_t>(now.tv_nsec) >= nanos_per_second ||
        now.tv_sec < 0) [[unlikely]] {
        clock_fault(result, now, where);
    }
    return static_cast<std::uint64_t>(now.tv_sec) * 1000 +
           static_cast<std::uint64_t>(now.tv_nsec) / nanos_per_milli;
}

// Sleeps `request` on the monotonic clock; a signal does not shorten the sleep.
void sleep_monotonic(timespec request,
                     runtime::source_location where = runtime::source_location::current());

// Hands `line` to file descriptor 1 whole, in as few writes as the descriptor takes. A
// closed descriptor drops the line; any other failure is fatal.
void write_stdout(std::string_view line,
                  runtime::source_location where = runtime::source_location::current());

}  // namespace runtime
