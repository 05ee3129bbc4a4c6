// get_ecs_tick and is_ecs_alive through both call entries, with the worker's two
// atomics staged by hand and the wall clock faked through runtime::os.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <time.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "allocation_counter.h"
#include "binding/call_failure.h"
#include "ecs_logic/heartbeat.h"
#include "fatal_messages.h"
#include "lib/script_api.h"
#include "lib/service_instance.h"
#include "library_fixture.h"
#include "runtime/system.h"

namespace {

using standin::CallError;
using standin::Object;
using standin::Variant;
using testing::AllOf;
using testing::ContainsRegex;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::KilledBySignal;

// The fake wall clock: what clock_gettime answers, and how often it was asked.
struct clock_reading {
    // Any value but -1 takes the success path in fake_clock_gettime, which fills the timespec from
    // the two fields below.
    int result;
    int error;  // errno when result is -1
    std::int64_t seconds;
    std::int64_t nanoseconds;
};

// At namespace scope because the replacement is installed as a plain function pointer and cannot
// carry state of its own. Tests change it between queries to move time.
clock_reading fake_clock{0, 0, 0, 0};
int clock_reads = 0;

// The read is counted before the failure branch, so a failed read counts too. On failure `time` is
// left unwritten, as errno is the only answer. The clock id is ignored, so these tests don't show
// which clock was asked for.
int fake_clock_gettime(clockid_t /*clock*/, timespec* time) {
    ++clock_reads;
    if (fake_clock.result == -1) {
        errno = fake_clock.error;
        return -1;
    }
    time->tv_sec = static_cast<time_t>(fake_clock.seconds);
    time->tv_nsec = static_cast<long>(fake_clock.nanoseconds);
    return fake_clock.result;
}

// Resets result and error to 0 as well, so it also ends a failure staged earlier through
// fake_clock.
void set_clock(std::int64_t seconds, std::int64_t nanoseconds) {
    fake_clock = {0, 0, seconds, nanoseconds};
}

// The two constants describe one instant and must change together: 1'700'000'010 s * 1000 +
// 500'000'000 ns / 1'000'000 = 1'700'000'010'500 ms.
constexpr std::int64_t now_seconds = 1'700'000'010;
constexpr std::uint64_t now_ms = 1'700'000'010'500;  // at now_seconds + 500'000'000 ns

// Two nodes show which state belongs to a node (the access held on it) and which is process-wide
// (tick, heartbeat and clock). The process-wide part outlives a test, so the fixture sets and
// restores it.
class StatusQueries : public test_support::library_test {
  protected:
    void SetUp() override {
        library_test::SetUp();
        set_clock(now_seconds, 500'000'000);
        clock_reads = 0;
        runtime::os.clock_gettime = fake_clock_gettime;
        first_ = make_service();
        second_ = make_service();
        ASSERT_NE(first_, nullptr);
        ASSERT_NE(second_, nullptr);
    }

    // Puts back the whole call table and zeroes both atomics before the base class tears down.
    // Later tests count on the zeroes: QueryOfANodeInExclusiveUseEndsTheProcess expects tick 0
    // without staging anything.
    void TearDown() override {
        runtime::os = runtime::posix_calls;
        stage(0, 0);
        library_test::TearDown();
    }

    // A beat of 0 stands for no heartbeat yet; other values are milliseconds since the epoch. The
    // stores are two separate steps, which is enough here because the queries that follow run on
    // the staging thread.
    static void stage(std::uint32_t tick, std::uint64_t beat_ms) {
        ecs_logic::ecs_tick.store(tick);
        ecs_logic::ecs_last_beat_ms.store(beat_ms);
    }

    // A tick is unsigned 32-bit and can never read as -7, so an entry that reports OK without
    // writing its result is caught by the caller's comparison.
    std::int64_t tick_typed(Object* node) {
        std::int64_t result = -7;
        EXPECT_EQ(engine().ptrcall(node, "get_ecs_tick", {}, &result), GDEXTENSION_CALL_OK);
        return result;
    }

    // The typed entry writes exactly one byte, 1 or 0.
    std::uint8_t alive_typed(Object* node) {
        // Neither start value is 0 or 1. A leftover 0xAA fails the caller's check, and a changed
        // 0xBB means the entry wrote past its single byte.
        std::uint8_t result[2] = {0xAA, 0xBB};
        EXPECT_EQ(engine().ptrcall(node, "is_ecs_alive", {}, result), GDEXTENSION_CALL_OK);
        EXPECT_EQ(result[1], 0xBB);
        return result[0];
    }

    // Checks with EXPECT because gtest's ASSERT macros return without a value and can't be used in
    // a function that returns one. After a failed call the answer's value is still handed back.
    Variant query_variant(Object* node, const char* method) {
        const standin::CallResult answer = engine().call(node, method);
        EXPECT_TRUE(answer.ok()) << method;
        return answer.value;
    }

    Object* first_ = nullptr;
    Object* second_ = nullptr;
};

struct state_row {
    const char* name;
    std::uint32_t tick;
    std::uint64_t beat_ms;
    std::int64_t seconds;
    std::int64_t nanoseconds;
    bool alive;
};

TEST_F(StatusQueries, EveryEntryOfEveryNodeGivesTheSameAnswer) {
    // The heartbeat counts as alive below an age of 3000 ms. In the sub-millisecond row the clock
    // reads 1'700'000'010'999 ms and the beat is 1'700'000'008'000, so the age is 2999; rounding
    // up would make it 3000 and dead. For the beat 60 s ahead, a plain unsigned subtraction would
    // wrap to a huge age, yet the answer must be alive.
    const state_row rows[] = {
        {"before the first tick", 0, 0, now_seconds, 500'000'000, false},
        {"tick counted, heartbeat not yet stamped", 1, 0, now_seconds, 500'000'000, false},
        {"heartbeat 2999 ms old", 2, now_ms - 2999, now_seconds, 500'000'000, true},
        {"heartbeat 3000 ms old", 2, now_ms - 3000, now_seconds, 500'000'000, false},
        // 999.999999 ms of the current second are 999 whole ones, not a rounded 1000.
        {"sub-millisecond part dropped", 2, now_ms - 500 + 999 - 2999, now_seconds, 999'999'999,
         true},
        {"heartbeat ahead of the clock", 3, now_ms + 60'000, now_seconds, 500'000'000, true},
        {"wrapped tick", 4294967295U, now_ms, now_seconds, 500'000'000, true},
    };
    for (const state_row& row : rows) {
        SCOPED_TRACE(row.name);
        stage(row.tick, row.beat_ms);
        set_clock(row.seconds, row.nanoseconds);
        for (Object* node : {first_, second_}) {
            // Restarted for each node: the two tick queries must leave it at 0, then the typed and
            // the Variant alive query add one read each.
            clock_reads = 0;
            EXPECT_EQ(tick_typed(node), static_cast<std::int64_t>(row.tick));
            EXPECT_EQ(query_variant(node, "get_ecs_tick"),
                      Variant(static_cast<std::int64_t>(row.tick)));
            EXPECT_EQ(clock_reads, 0);
            EXPECT_EQ(alive_typed(node), row.alive ? 1 : 0);
            EXPECT_EQ(query_variant(node, "is_ecs_alive"), Variant(row.alive));
            // Read even when there is no heartbeat to compare with.
            EXPECT_EQ(clock_reads, 2);
        }
    }
}

TEST_F(StatusQueries, ForwardClockJumpStaysDeadUntilTheNextHeartbeat) {
    stage(5, now_ms - 10);
    EXPECT_EQ(alive_typed(first_), 1);
    // The beat is now 3'600'010 ms old. Nothing but the stored beat and the current time decides
    // the answer, so a beat stamped with the new time, age 0, brings it back to alive.
    set_clock(now_seconds + 3600, 500'000'000);
    EXPECT_EQ(alive_typed(first_), 0);
    EXPECT_EQ(query_variant(first_, "is_ecs_alive"), Variant(false));
    stage(6, now_ms + 3'600'000);
    EXPECT_EQ(alive_typed(first_), 1);
}

TEST_F(StatusQueries, TickWrapsFromTheLargestUnsignedValueToZero) {
    stage(4294967295U, 0);
    EXPECT_EQ(tick_typed(first_), 4294967295LL);
    EXPECT_EQ(query_variant(first_, "get_ecs_tick").as_int(), 4294967295LL);
    // Unsigned atomic addition wraps modulo 2^32, so 4294967295 + 1 gives 0. Before the wrap the
    // value must be widened as unsigned; sign extension would turn it into -1.
    ecs_logic::ecs_tick.fetch_add(1);
    EXPECT_EQ(tick_typed(first_), 0);
    EXPECT_EQ(query_variant(first_, "get_ecs_tick").as_int(), 0);
}

TEST_F(StatusQueries, QueriesShareTheInstance) {
    stage(3, now_ms);
    // Shared accesses stack: a query on a node already in shared use answers.
    const vedaduzuvo::shared_access held(vedaduzuvo::instance_from(first_->instance()));
    EXPECT_EQ(tick_typed(first_), 3);
    EXPECT_EQ(query_variant(first_, "get_ecs_tick"), Variant(3));
    EXPECT_EQ(alive_typed(first_), 1);
    EXPECT_EQ(query_variant(first_, "is_ecs_alive"), Variant(true));
    // The one left is `held`: every query above has given back the shared access it took.
    EXPECT_EQ(vedaduzuvo::instance_from(first_->instance()).shared_count, 1U);
}

// Pairs a method name with its Variant entry point, so tests can call it directly and choose the
// argument count and the starting contents of the result and error.
struct entry_row {
    const char* method;
    GDExtensionClassMethodCall call;
};

// The order matters: VariantCallReplacesTheResultAndOnlyTheErrorCode matches its expected values
// to these entries by index.
const entry_row variant_entries[] = {
    {"get_ecs_tick", vedaduzuvo::get_ecs_tick_varcall},
    {"is_ecs_alive", vedaduzuvo::is_ecs_alive_varcall},
};

TEST_F(StatusQueries, VariantCallReplacesTheResultAndOnlyTheErrorCode) {
    stage(42, now_ms);
    const Variant expected[] = {Variant(std::int64_t{42}), Variant(true)};
    for (std::size_t i = 0; i < std::size(variant_entries); ++i) {
        SCOPED_TRACE(variant_entries[i].method);
        // Taken before `result` holds its String. Afterwards `result` is an int or a bool, so the
        // counts agree only if the entry destroyed the String instead of overwriting it.
        const standin::LiveValues values = engine().live_values();
        Variant result("what the engine left there");
        // Starts with an error code so that writing OK is visible, and with 7 and 9 so that a
        // write to the other two fields would be too.
        CallError error{GDEXTENSION_CALL_ERROR_INVALID_METHOD, 7, 9};
        variant_entries[i].call(nullptr, first_->instance(), nullptr, 0, result.ptr(), &error);
        EXPECT_EQ(result, expected[i]);
        EXPECT_EQ(error.error, GDEXTENSION_CALL_OK);
        EXPECT_EQ(error.argument, 7);
        EXPECT_EQ(error.expected, 9);
        EXPECT_EQ(engine().live_values(), values);  // the old String was destroyed
    }
    EXPECT_THAT(engine().errors(), IsEmpty());
}

TEST_F(StatusQueries, VariantCallWithArgumentsIsRefusedAndReported) {
    struct count_row {
        GDExtensionInt count;
        const char* reason;
    };
    const count_row counts[] = {
        {1, "function has 0 parameters, but received 1 argument"},
        {2, "function has 0 parameters, but received 2 arguments"},
        {5, "function has 0 parameters, but received 5 arguments"},
    };
    // The array has to outlive the pointers taken from it below, and its five values cover the
    // largest count; smaller counts use the leading ones.
    const Variant argument_values[] = {Variant(1), Variant("x"), Variant(), Variant(2.5),
                                       Variant(true)};
    const GDExtensionConstVariantPtr arguments[] = {
        argument_values[0].ptr(), argument_values[1].ptr(), argument_values[2].ptr(),
        argument_values[3].ptr(), argument_values[4].ptr()};
    // The count is checked before any access is taken, so a busy node answers too.
    const vedaduzuvo::exclusive_access busy(vedaduzuvo::instance_from(first_->instance()));
    for (const entry_row& entry : variant_entries) {
        for (const count_row& row : counts) {
            SCOPED_TRACE(std::string(entry.method) + " with " + std::to_string(row.count));
            engine().clear_errors();
            clock_reads = 0;
            Variant result("untouched");
            // Starts as OK with -1 in both fields, so the checks below prove that a refusal writes
            // all three, unlike a successful call.
            CallError error{GDEXTENSION_CALL_OK, -1, -1};
            entry.call(nullptr, first_->instance(), arguments, row.count, result.ptr(), &error);

            EXPECT_EQ(static_cast<int>(error.error), 1337);
            EXPECT_EQ(error.argument, 0);
            EXPECT_EQ(error.expected, 0);
            EXPECT_EQ(result, Variant("untouched"));
            // The refusal comes before the body of the query, so even is_ecs_alive hasn't read the
            // clock.
            EXPECT_EQ(clock_reads, 0);
            const std::string failure = fatal_messages::call_failure(entry.method, row.reason);
            ASSERT_EQ(engine().errors().size(), 1U);
            EXPECT_EQ(engine().errors()[0].description,
                      fatal_messages::call_failure_report(entry.method, row.reason));
            EXPECT_FALSE(engine().errors()[0].editor_notify);
            // Reported as this binding layer's call handler, not as the failing entry.
            EXPECT_EQ(engine().errors()[0].function, "gdbind::fail_call");
            EXPECT_EQ(engine().errors()[0].file, "src/binding/call_failure.cpp");
            const std::optional<runtime::string> latest = binding::take_latest_call_failure();
            ASSERT_TRUE(latest.has_value());
            EXPECT_EQ(std::string(latest->data(), latest->size()), failure);
        }
    }
}

TEST_F(StatusQueries, TypedEntriesAllocateNothing) {
    stage(9, now_ms);
    std::int64_t tick = 0;
    GDExtensionBool alive = 0;
    // Created after the staging and the output variables, so that it covers just the loop. The
    // entries are called directly to keep the engine's own work out of the count.
    const test_support::allocation_counter allocations;
    for (int i = 0; i < 1000; ++i) {
        vedaduzuvo::get_ecs_tick_ptrcall(nullptr, first_->instance(), nullptr, &tick);
        vedaduzuvo::is_ecs_alive_ptrcall(nullptr, first_->instance(), nullptr, &alive);
    }
    EXPECT_EQ(allocations.on_this_thread(), 0U);
    EXPECT_EQ(tick, 9);
    EXPECT_EQ(alive, 1);
}

TEST_F(StatusQueries, WrongCountFromInsidePlayIsRecordedNotPrinted) {
    Object* pool = make_node();
    std::vector<standin::CallResult> inner;
    std::optional<runtime::string> recorded;
    // on_enemy_detected calls `play` on the pool, so both wrong calls happen while an outer call
    // into the library is still running. The failure is taken inside the lambda, before that outer
    // call returns.
    pool->add_script_method("play", 0, [&] {
        inner.push_back(engine().call(first_, "get_ecs_tick", 1));
        inner.push_back(engine().call(first_, "is_ecs_alive", 1, 2));
        recorded = binding::take_latest_call_failure();
    });
    EXPECT_TRUE(engine().call(first_, "on_enemy_detected", "orc", 1.0, pool).ok());
    // Two answers also show that `play` ran exactly once.
    ASSERT_EQ(inner.size(), 2U);
    for (const standin::CallResult& answer : inner) {
        EXPECT_EQ(static_cast<int>(answer.error.error), 1337);
        EXPECT_EQ(answer.error.argument, 0);
        EXPECT_EQ(answer.error.expected, 0);
    }
    // The newer failure replaced the older one.
    ASSERT_TRUE(recorded.has_value());
    EXPECT_EQ(std::string(recorded->data(), recorded->size()),
              fatal_messages::call_failure("is_ecs_alive",
                                           "function has 0 parameters, but received 2 arguments"));
    EXPECT_THAT(engine().errors(), IsEmpty());
}

using StatusQueriesDeathTest = StatusQueries;

TEST_F(StatusQueriesDeathTest, BadWallClockEndsTheProcess) {
    struct clock_row {
        const char* name;
        clock_reading reading;
        std::string reason;
    };
    // Nanoseconds are valid up to 999'999'999, so 1'000'000'000 is the first value refused. In the
    // last row -1 s plus 0.5 s lies half a second before the epoch, hence 0.500000000 in the
    // message.
    const clock_row rows[] = {
        {"failed read", {-1, EINVAL, 0, 0}, fatal_messages::os_error("Invalid argument", EINVAL)},
        {"a whole second of nanoseconds",
         {0, 0, now_seconds, 1'000'000'000},
         std::string(fatal_messages::invalid_timestamp)},
        // The nanoseconds are tested first.
        {"before the epoch with a whole second of nanoseconds",
         {0, 0, -1, 1'000'000'000},
         std::string(fatal_messages::invalid_timestamp)},
        {"before the epoch",
         {0, 0, -1, 500'000'000},
         fatal_messages::before_the_epoch("0.500000000")},
    };
    for (const clock_row& row : rows) {
        SCOPED_TRACE(row.name);
        // Assigned whole because set_clock can't stage a failed read. No heartbeat is staged, so
        // these deaths also show that the clock is read and checked without one.
        fake_clock = row.reading;
        // The location is the query's own call site.
        const auto message =
            AllOf(ContainsRegex("src/lib/[a-z_]+\\.cpp:[0-9]+:[0-9]+: fatal: "),
                  HasSubstr(fatal_messages::line(
                      fatal_messages::unexpected_error_result("clock_gettime", row.reason))));
        EXPECT_EXIT(alive_typed(first_), KilledBySignal(SIGABRT), message);
        EXPECT_EXIT(query_variant(first_, "is_ecs_alive"), KilledBySignal(SIGABRT), message);
    }
}

TEST_F(StatusQueriesDeathTest, QueryOfANodeInExclusiveUseEndsTheProcess) {
    // Each death statement runs in a child process that has this access held as well, so the abort
    // leaves the test itself running with `held` intact.
    const vedaduzuvo::exclusive_access held(vedaduzuvo::instance_from(first_->instance()));
    const std::string conflict = fatal_messages::line(
        fatal_messages::bind_conflict(fatal_messages::borrow_while_mutably_borrowed));
    EXPECT_EXIT(tick_typed(first_), KilledBySignal(SIGABRT), HasSubstr(conflict));
    EXPECT_EXIT(alive_typed(first_), KilledBySignal(SIGABRT), HasSubstr(conflict));
    EXPECT_EXIT(query_variant(first_, "get_ecs_tick"), KilledBySignal(SIGABRT),
                HasSubstr(conflict));
    EXPECT_EXIT(query_variant(first_, "is_ecs_alive"), KilledBySignal(SIGABRT),
                HasSubstr(conflict));
    // Another node is not affected.
    EXPECT_EQ(tick_typed(second_), 0);
}

TEST_F(StatusQueriesDeathTest, TypedCallOffTheMainThreadEndsTheProcess) {
    const GDExtensionClassMethodPtrCall typed_entries[] = {vedaduzuvo::get_ecs_tick_ptrcall,
                                                           vedaduzuvo::is_ecs_alive_ptrcall};
    for (const GDExtensionClassMethodPtrCall entry : typed_entries) {
        // Wide enough for either entry: the tick fills all eight bytes, the alive flag one.
        std::int64_t result = 0;
        // The thread is started inside the statement so that it exists in the child process. If
        // the entry returned normally, the join would complete and the test would fail because the
        // child did not die.
        EXPECT_EXIT(
            {
                std::thread caller([&] { entry(nullptr, first_->instance(), nullptr, &result); });
                caller.join();
            },
            KilledBySignal(SIGABRT), HasSubstr(fatal_messages::line(fatal_messages::wrong_thread)));
    }
}

}  // namespace
