/*
 * Scripts faults of the clock, the sleep and standard output, then checks which ones the worker
 * gets over and which end it. Interrupted sleeps and writes are resumed, and a closed standard
 * output costs the line but not the tick. The other faults tried here must abort with a fatal line
 * that names the cause. Runs that are expected to die do so in a child process, so the counts and
 * the state in the parent stay as they were.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <initializer_list>
#include <string>
#include <string_view>

#include "ecs_logic/heartbeat.h"
#include "ecs_logic/worker.h"
#include "fake_os.h"
#include "fatal_messages.h"
#include "lib/components.h"
#include "runtime/system.h"
#include "world_probe.h"

namespace {

using fatal_messages::assertion_failed;
using fatal_messages::before_the_epoch;
using fatal_messages::buffered_data_unwritten;
using fatal_messages::invalid_timestamp;
using fatal_messages::os_error;
using fatal_messages::printing_failed;
using testing::AllOf;
using testing::ContainsRegex;
using testing::HasSubstr;
using testing::KilledBySignal;

// The fatal line names the worker's own call site, then the exact message.
auto fatal_from_worker(std::string_view message) {
    // The pattern leaves the file name, line and column open, so edits that move the call do not
    // break the tests; the message itself must match exactly.
    return AllOf(ContainsRegex("^src/ecs_logic/[a-z_]+\\.cpp:[0-9]+:[0-9]+: fatal: "),
                 HasSubstr(fatal_messages::line(message)));
}

std::string clock_fault(std::string_view reason) {
    return fatal_messages::unexpected_error_result("clock_gettime", reason);
}

class ClockFaultDeathTest : public fake_os::test {
  protected:
    ecs_logic::worker_state state;
};

TEST_F(ClockFaultDeathTest, EachBadReadingEndsTheTickWithItsMessage) {
    struct case_row {
        const char* name;
        fake_os::clock_reading reading;
        std::string message;
    };
    // The epoch message gives the distance back to zero: -2 s + 0.25 s = -1.75 s, so it reads
    // 1.750000000.
    const case_row cases[] = {
        {"failed call", {-1, EINVAL, 0, 0}, clock_fault(os_error("Invalid argument", EINVAL))},
        {"nanoseconds of a whole second",
         {0, 0, 1'700'000'000, 1'000'000'000},
         clock_fault(invalid_timestamp)},
        {"negative nanoseconds", {0, 0, 1'700'000'000, -1}, clock_fault(invalid_timestamp)},
        // The nanoseconds are tested first.
        {"before the epoch with a whole second of nanoseconds",
         {0, 0, -1, 1'000'000'000},
         clock_fault(invalid_timestamp)},
        {"a second before the epoch", {0, 0, -1, 0}, clock_fault(before_the_epoch("1.000000000"))},
        {"between two seconds before the epoch",
         {0, 0, -2, 250'000'000},
         clock_fault(before_the_epoch("1.750000000"))},
    };
    for (const case_row& row : cases) {
        SCOPED_TRACE(row.name);
        fake_os::clock = row.reading;
        EXPECT_EXIT(ecs_logic::tick(state), KilledBySignal(SIGABRT),
                    fatal_from_worker(row.message));
    }
}

class SleepTest : public fake_os::test {};

TEST_F(SleepTest, AnInterruptedSleepGoesOnForTheRemainder) {
    struct case_row {
        const char* name;
        std::size_t script_length;
        fake_os::sleep_outcome script[2];
        std::size_t calls;
        timespec second_request;
    };
    // An interruption that leaves zero time counts as a finished sleep, so the last row expects no
    // second call.
    const case_row cases[] = {
        {"uninterrupted", 0, {}, 1, {}},
        {"interrupted once", 2, {{EINTR, {0, 400'000'000}}, {0, {}}}, 2, {0, 400'000'000}},
        {"interrupted with nothing left", 1, {{EINTR, {0, 0}}}, 1, {}},
    };
    for (const case_row& row : cases) {
        SCOPED_TRACE(row.name);
        // Rewinds the fake, so this row's first sleep reads script entry 0 and is recorded in
        // sleeps[0].
        fake_os::sleep_calls = 0;
        fake_os::sleep_script_length = row.script_length;
        std::copy(row.script, row.script + row.script_length, fake_os::sleep_script);
        runtime::sleep_monotonic(ecs_logic::TICK_INTERVAL);

        ASSERT_EQ(fake_os::sleep_calls, row.calls);
        EXPECT_EQ(fake_os::sleeps[0].request.tv_sec, 1);
        EXPECT_EQ(fake_os::sleeps[0].request.tv_nsec, 0);
        for (std::size_t call = 0; call < row.calls; ++call) {
            EXPECT_EQ(fake_os::sleeps[call].clock, CLOCK_MONOTONIC);
            EXPECT_EQ(fake_os::sleeps[call].flags, 0);
            // One timespec serves as request and remainder, so what an interrupted call leaves is
            // already the next request.
            EXPECT_TRUE(fake_os::sleeps[call].remain_is_request);
        }
        if (row.calls == 2) {
            EXPECT_EQ(fake_os::sleeps[1].request.tv_sec, row.second_request.tv_sec);
            EXPECT_EQ(fake_os::sleeps[1].request.tv_nsec, row.second_request.tv_nsec);
        }
    }
}

class SleepFaultDeathTest : public fake_os::test {};

TEST_F(SleepFaultDeathTest, AnyOtherResultFailsTheEqualityWithEintr) {
    // clock_nanosleep returns its error number instead of setting errno, so the fault is scripted
    // as the result.
    fake_os::sleep_script[0] = {EINVAL, {}};
    fake_os::sleep_script_length = 1;
    EXPECT_EXIT(ecs_logic::ecs_thread_main(), KilledBySignal(SIGABRT),
                fatal_from_worker(assertion_failed("clock_nanosleep", EINVAL, EINTR)));
}

class StdoutTest : public fake_os::test {
  protected:
    void SetUp() override {
        fake_os::test::SetUp();
        // The next tick prints 12345 and a newline, six bytes, enough to be split over several
        // writes.
        ecs_logic::ecs_tick.store(12'344);
    }
    // Outcomes are matched to writes by write_calls, which this does not reset: call it before the
    // first write, with at most script_room outcomes.
    void script(std::initializer_list<fake_os::write_outcome> outcomes) {
        std::copy(outcomes.begin(), outcomes.end(), fake_os::write_script);
        fake_os::write_script_length = outcomes.size();
    }

    ecs_logic::worker_state state;
};

TEST_F(StdoutTest, AnInterruptedWriteIsRepeated) {
    script({{-1, EINTR}, {-1, EINTR}});
    ecs_logic::tick(state);
    EXPECT_EQ(fake_os::printed(), "12345\n");
    EXPECT_EQ(fake_os::write_calls, 3u);
}

TEST_F(StdoutTest, PartialWritesFinishTheLine) {
    // Takes 1, 23 and 4; the fourth write is past the script and takes the last two bytes.
    script({{1}, {2}, {1}});
    ecs_logic::tick(state);
    EXPECT_EQ(fake_os::printed(), "12345\n");
    EXPECT_EQ(fake_os::write_calls, 4u);
}

TEST_F(StdoutTest, AClosedStdoutDropsLinesWhileTicksGoOn) {
    script({{-1, EBADF}, {-1, EBADF}});
    EXPECT_EQ(ecs_logic::tick(state), 12'345u);
    EXPECT_EQ(ecs_logic::tick(state), 12'346u);
    EXPECT_EQ(fake_os::printed(), "");
    // One attempt per tick: EBADF is not retried as EINTR is.
    EXPECT_EQ(fake_os::write_calls, 2u);
    EXPECT_EQ(world_probe::value_of<vedaduzuvo::Position>(state.world, ecs::entity{0}).x,
              0.200000003f);
}

using StdoutDeathTest = StdoutTest;

TEST_F(StdoutDeathTest, AnyOtherFailureIsFatal) {
    struct case_row {
        fake_os::write_outcome outcome;
        std::string message;
    };
    // A write that takes zero bytes sets no errno, so it has its own message instead of an OS
    // error.
    const case_row cases[] = {
        {{-1, EIO}, printing_failed(os_error("Input/output error", EIO))},
        {{-1, ENOSPC}, printing_failed(os_error("No space left on device", ENOSPC))},
        {{0}, printing_failed(buffered_data_unwritten)},
    };
    for (const case_row& row : cases) {
        SCOPED_TRACE(row.message);
        // The tick runs in the child, so write_calls stays 0 here and each row's outcome is used
        // by the first write.
        script({row.outcome});
        EXPECT_EXIT(ecs_logic::tick(state), KilledBySignal(SIGABRT),
                    fatal_from_worker(row.message));
    }
}

}  // namespace
