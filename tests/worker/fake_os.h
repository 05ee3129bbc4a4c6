#pragma once
// Scripted stand-ins for the calls in runtime::os. State lives in fixed arrays,
// so a test that counts allocations sees only the library's own.

#include <gtest/gtest.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string_view>

#include "runtime/system.h"

namespace fake_os {

// What clock_gettime reports: a result of -1 sets errno to `error`.
struct clock_reading {
    int result;
    int error;
    std::int64_t seconds;
    std::int64_t nanoseconds;
};

// One scripted write: a negative `accepts` fails with `error`; otherwise at most
// that many bytes are taken.
struct write_outcome {
    ssize_t accepts;
    int error = 0;
};

// One scripted sleep: `remain` is written back when `result` is EINTR.
struct sleep_outcome {
    int result;
    timespec remain;
};

struct sleep_call {
    clockid_t clock;
    int flags;
    timespec request;
    bool remain_is_request;
};

inline constexpr std::size_t script_room = 16;

inline clock_reading clock{0, 0, 1'700'000'000, 0};
inline int clock_calls = 0;
inline clockid_t clock_ids[script_room] = {};  // the clock each call asked for
// Called on each clock read before it answers, e.g. to see what the tick did so far.
inline void (*on_clock)() = nullptr;

inline write_outcome write_script[script_room] = {};
inline std::size_t write_script_length = 0;  // past the script every write takes all
inline std::size_t write_calls = 0;
inline char output[1 << 16] = {};
inline std::size_t output_length = 0;  // wraps to 0 when full
// Called on each write to standard output before it takes any bytes.
inline void (*on_write)() = nullptr;

inline sleep_outcome sleep_script[script_room] = {};
inline std::size_t sleep_script_length = 0;  // past the script every sleep returns 0
inline sleep_call sleeps[script_room] = {};
inline std::size_t sleep_calls = 0;
// Called on each sleep, e.g. to end a process that runs the endless loop.
inline void (*on_sleep)(std::size_t call) = nullptr;

inline int fake_clock_gettime(clockid_t clock_id, timespec* time) {
    const auto call = static_cast<std::size_t>(clock_calls++);
    if (call < script_room) {
        clock_ids[call] = clock_id;
    }
    if (on_clock != nullptr) {
        on_clock();
    }
    if (clock.result == -1) {
        errno = clock.error;
        return -1;
    }
    time->tv_sec = clock.seconds;
    time->tv_nsec = clock.nanoseconds;
    return clock.result;
}

inline ssize_t fake_write(int fd, const void* bytes, size_t count) {
    const std::size_t call = write_calls++;
    if (fd != STDOUT_FILENO) {
        return runtime::posix_calls.write(fd, bytes, count);
    }
    if (on_write != nullptr) {
        on_write();
    }
    std::size_t taken = count;
    if (call < write_script_length) {
        if (write_script[call].accepts < 0) {
            errno = write_script[call].error;
            return -1;
        }
        taken = std::min(count, static_cast<std::size_t>(write_script[call].accepts));
    }
    if (output_length + taken > sizeof(output)) {
        output_length = 0;
    }
    std::memcpy(output + output_length, bytes, taken);
    output_length += taken;
    return static_cast<ssize_t>(taken);
}

inline int fake_clock_nanosleep(clockid_t clock_id, int flags, const timespec* request,
                                timespec* remain) {
    const std::size_t call = sleep_calls++;
    if (call < script_room) {
        sleeps[call] = {clock_id, flags, *request, remain == request};
    }
    if (on_sleep != nullptr) {
        on_sleep(call);
    }
    if (call < sleep_script_length) {
        if (sleep_script[call].result == EINTR) {
            *remain = sleep_script[call].remain;
        }
        return sleep_script[call].result;
    }
    return 0;
}

[[nodiscard]] inline std::string_view printed() {
    return {output, output_length};
}

// Installs the fakes with a clean script; the real calls come back afterwards.
class test : public testing::Test {
  protected:
    void SetUp() override {
        clock = {0, 0, 1'700'000'000, 0};
        clock_calls = 0;
        std::fill(std::begin(clock_ids), std::end(clock_ids), clockid_t{-1});
        on_clock = nullptr;
        write_script_length = 0;
        write_calls = 0;
        output_length = 0;
        on_write = nullptr;
        sleep_script_length = 0;
        sleep_calls = 0;
        on_sleep = nullptr;
        runtime::os = {fake_clock_gettime, fake_clock_nanosleep, fake_write};
    }
    void TearDown() override { runtime::os = runtime::posix_calls; }
};

}  // namespace fake_os
