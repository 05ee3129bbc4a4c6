/*
 * Runs the clock, sleep and output calls through the replaceable table os and turns their failures
 * into fatal messages that carry the caller's location. Interrupted sleeps and writes are resumed
 * rather than reported. Messages are built with concat, which may allocate, so errno is read
 * before that happens.
 */
#include "runtime/system.h"

#include <unistd.h>

#include <cerrno>

#include "runtime/fatal.h"
#include "runtime/text.h"

namespace runtime {

const system_calls posix_calls{::clock_gettime, ::clock_nanosleep, ::write};

// The writable copy; posix_calls is defined above it so that it is initialised first.
system_calls os = posix_calls;

namespace {

[[noreturn]] void unexpected_error(std::string_view call, const string& error,
                                   const runtime::source_location& where) {
    fatal(concat("unexpected error result from ", call, ": ", error), where);
}

}  // namespace

// Expects one of the three failures to have been found already: whatever passes the first two
// checks is reported as a time before the epoch. With tv_sec -2 and tv_nsec 750000000, seconds
// goes from 2 to 1 and nanos becomes 250000000, giving "1.250000000s".
void clock_fault(int result, const timespec& now, const runtime::source_location& where) {
    if (result == -1) {
        unexpected_error("clock_gettime", describe_os_error(errno), where);
    }
    if (static_cast<std::uint64_t>(now.tv_nsec) >= nanos_per_second) {
        unexpected_error("clock_gettime", concat("invalid data: invalid timestamp"), where);
    }
    // Distance to the epoch: -(tv_sec) seconds, less the nanoseconds already past it.
    std::uint64_t seconds = 0 - static_cast<std::uint64_t>(now.tv_sec);
    std::uint64_t nanos = static_cast<std::uint64_t>(now.tv_nsec);
    if (nanos != 0) {
        seconds -= 1;
        nanos = nanos_per_second - nanos;
    }
    // Filled from the last digit backwards, so leading zeros of the fraction remain.
    char fraction[10] = "000000000";
    for (int digit = 8; digit >= 0; --digit) {
        fraction[digit] = static_cast<char>('0' + nanos % 10);
        nanos /= 10;
    }
    unexpected_error("clock_gettime",
                     concat("the wall clock is ", seconds, ".", std::string_view(fraction, 9),
                            "s before the Unix epoch"),
                     where);
}

void sleep_monotonic(timespec request, runtime::source_location where) {
    for (;;) {
        // The time left is written back into request, so a 5 second sleep interrupted after 2 goes
        // on for 3. This call returns its error number directly instead of setting errno.
        const int result = os.clock_nanosleep(CLOCK_MONOTONIC, 0, &request, &request);
        if (result == 0) {
            return;
        }
        if (result != EINTR) {
            fatal(concat("assertion `left == right` failed: clock_nanosleep\n  left: ", result,
                         "\n right: ", EINTR),
                  where);
        }
        if (request.tv_sec <= 0 && request.tv_nsec <= 0) {
            return;
        }
    }
}

void write_stdout(std::string_view line, runtime::source_location where) {
    // No lock: the ECS thread is the library's only writer to standard output, and a
    // line of at most eleven bytes goes out in one write.
    while (!line.empty()) {
        const ssize_t written = os.write(STDOUT_FILENO, line.data(), line.size());
        if (written < 0) {
            // Saved at once, since later calls may change errno.
            const int error = errno;
            if (error == EINTR) {
                continue;
            }
            if (error == EBADF) {
                return;  // Standard output is closed: the line is dropped, as a stream would.
            }
            fatal(concat("failed printing to stdout: ", describe_os_error(error)), where);
        }
        // Without this case a write that accepts nothing would repeat forever.
        if (written == 0) {
            fatal(concat("failed printing to stdout: failed to write the buffered data"), where);
        }
        // After a partial write only the unwritten tail is offered again.
        line.remove_prefix(static_cast<std::size_t>(written));
    }
}

}  // namespace runtime
