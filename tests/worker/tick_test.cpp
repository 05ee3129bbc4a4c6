/*
 * Runs ticks against the faked clock and output and checks the results: the returned and printed
 * number, the motion, the heartbeat and the order in which these happen. Many expected floats are
 * compared bit by bit, because rounding is part of what is pinned down. The counter and the
 * heartbeat are globals that outlive a worker_state, so tests that depend on a start value need it
 * stored first. The last test runs the endless loop in a child process and checks its output and
 * its sleeps from inside the fake sleep.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string_view>

#include "ecs_logic/heartbeat.h"
#include "ecs_logic/worker.h"
#include "fake_os.h"
#include "lib/components.h"
#include "world_probe.h"

namespace {

using vedaduzuvo::Position;
using vedaduzuvo::Velocity;

// A new worker_state already holds this entity, with a Position at zero and a Velocity of 1 along
// x.
constexpr ecs::entity the_entity{0};

// With Mass, gives the world component sets beyond the worker's own, so that the motion query
// meets several tables.
struct Tag {
    static constexpr std::string_view component_name = "tests::Tag";
    char unused;
};

struct Mass {
    static constexpr std::string_view component_name = "tests::Mass";
    float kilograms;
};

// Comparing bits tells -0.0 from +0.0, which == on floats does not.
[[nodiscard]] std::uint32_t bits(float value) {
    return std::bit_cast<std::uint32_t>(value);
}

class WorkerTick : public fake_os::test {
  protected:
    void SetUp() override {
        fake_os::test::SetUp();
        ecs_logic::ecs_tick.store(0);
    }
    [[nodiscard]] Position& position() {
        return world_probe::value_of<Position>(state.world, the_entity);
    }

    // Built before SetUp runs, so before the fakes are installed and the counter is set to 0.
    ecs_logic::worker_state state;
};

TEST_F(WorkerTick, TheFirstTickIsNumberOneAndPrintsItInOneWrite) {
    EXPECT_EQ(ecs_logic::tick(state), 1u);
    EXPECT_EQ(ecs_logic::ecs_tick.load(), 1u);
    EXPECT_EQ(fake_os::printed(), "1\n");
    EXPECT_EQ(fake_os::write_calls, 1u);
}

TEST_F(WorkerTick, EachLineIsTheNewCounterValueWhichWrapsAfterTheLargest) {
    struct case_row {
        std::uint32_t before;
        std::uint32_t number;
        std::string_view line;
    };
    const case_row cases[] = {
        {0, 1, "1\n"},
        {9, 10, "10\n"},
        {4'294'967'294u, 4'294'967'295u, "4294967295\n"},
        {4'294'967'295u, 0, "0\n"},
    };
    for (const case_row& row : cases) {
        SCOPED_TRACE(row.before);
        ecs_logic::ecs_tick.store(row.before);
        fake_os::output_length = 0;
        EXPECT_EQ(ecs_logic::tick(state), row.number);
        EXPECT_EQ(ecs_logic::ecs_tick.load(), row.number);
        EXPECT_EQ(fake_os::printed(), row.line);
    }
    // After the wrap the loop goes on as before.
    fake_os::output_length = 0;
    EXPECT_EQ(ecs_logic::tick(state), 1u);
    EXPECT_EQ(fake_os::printed(), "1\n");
}

TEST(WorkerMotion, TheStepIsTheFloatNearestOneTenth) {
    EXPECT_EQ(bits(ecs_logic::MOTION_STEP), 0x3DCCCCCDu);
    EXPECT_EQ(ecs_logic::TICK_INTERVAL.tv_sec, 1);
    EXPECT_EQ(ecs_logic::TICK_INTERVAL.tv_nsec, 0);
}

TEST_F(WorkerTick, PositionAfterNTicksIsTheSingleRoundedSumOfNSteps) {
    struct case_row {
        int ticks;
        float x;
    };
    // The sum drifts as the additions round: 1000 steps end at 99.9990463, not 100.
    const case_row cases[] = {
        {1, 0.100000001f}, {2, 0.200000003f},   {3, 0.300000012f},
        {10, 1.00000012f}, {1000, 99.9990463f},
    };
    for (const case_row& row : cases) {
        SCOPED_TRACE(row.ticks);
        ecs_logic::worker_state fresh;
        float reference = 0.0f;
        for (int done = 0; done < row.ticks; ++done) {
            ecs_logic::tick(fresh);
            // At velocity 1 the product is exact, so a fused step would give the same sum;
            // ProductAndSumAreRoundedSeparatelyOnEachAxis uses velocities that tell the two apart.
            const float product = 1.0f * ecs_logic::MOTION_STEP;
            reference = product + reference;
        }
        const Position& moved = world_probe::value_of<Position>(fresh.world, the_entity);
        EXPECT_EQ(bits(moved.x), bits(row.x));
        EXPECT_EQ(bits(moved.x), bits(reference));
        // +0.0 exactly: 0 * step + 0 keeps the sign bit clear.
        EXPECT_EQ(bits(moved.y), 0u);
        EXPECT_EQ(bits(moved.z), 0u);
    }
}

TEST_F(WorkerTick, MovingMarksThePositionChangedAndLeavesTheVelocityAlone) {
    // Cleared so that the match below can come only from the move.
    world_probe::column_of<Position>(state.world, the_entity).changed_ticks()[0] = 0;
    ecs_logic::tick(state);
    EXPECT_EQ(world_probe::column_of<Position>(state.world, the_entity).changed_ticks()[0],
              state.world.change_tick());
    // Rules out that the check above held merely because both ticks were 0.
    EXPECT_EQ(state.world.change_tick(), 1u);
    const Velocity& velocity = world_probe::value_of<Velocity>(state.world, the_entity);
    EXPECT_EQ(velocity.x, 1.0f);
    EXPECT_EQ(velocity.y, 0.0f);
    EXPECT_EQ(velocity.z, 0.0f);
}

TEST_F(WorkerTick, ProductAndSumAreRoundedSeparatelyOnEachAxis) {
    // On each axis a fused multiply-add would give another float; the axes differ, so
    // one taken for another shows too.
    const Velocity velocity{6.5f, -3.25f, 12.5f};
    const Position start{0.100000001f, 0.200000003f, 1.10000002f};
    const Position expected{0.750000060f, -0.125000015f, 2.34999990f};
    const Position fused{std::fma(velocity.x, ecs_logic::MOTION_STEP, start.x),
                         std::fma(velocity.y, ecs_logic::MOTION_STEP, start.y),
                         std::fma(velocity.z, ecs_logic::MOTION_STEP, start.z)};
    world_probe::value_of<Velocity>(state.world, the_entity) = velocity;
    position() = start;
    ecs_logic::tick(state);
    EXPECT_EQ(bits(position().x), bits(expected.x));
    EXPECT_EQ(bits(position().y), bits(expected.y));
    EXPECT_EQ(bits(position().z), bits(expected.z));
    // Checks the inputs themselves: were the fused result equal on an axis, that axis could not
    // show a fused step.
    EXPECT_NE(bits(fused.x), bits(expected.x));
    EXPECT_NE(bits(fused.y), bits(expected.y));
    EXPECT_NE(bits(fused.z), bits(expected.z));
}

TEST_F(WorkerTick, XStopsAtTwoToThe21WhereOneTenthIsBelowHalfASpacing) {
    // From 2^20 up to 2^21 floats are 0.125 apart, so a step of 0.1 rounds up to 0.125 and x gains
    // more than 0.1 each time. From 2^21 the spacing is 0.25: 0.1 is less than half of it, and the
    // sum rounds back.
    constexpr std::uint32_t steps_to_reach = 18'073'720;
    // Starts at 1, so it makes one step fewer than needed; calling move_entities directly leaves
    // out the clock and the output.
    for (std::uint32_t step = 1; step < steps_to_reach; ++step) {
        ecs_logic::move_entities(state.motion_query, state.world);
    }
    EXPECT_LT(position().x, 2'097'152.0f);
    ecs_logic::move_entities(state.motion_query, state.world);
    EXPECT_EQ(position().x, 2'097'152.0f);
    for (int step = 0; step < 1000; ++step) {
        ecs_logic::move_entities(state.motion_query, state.world);
    }
    EXPECT_EQ(position().x, 2'097'152.0f);
}

TEST_F(WorkerTick, EveryMatchedTableIsWalkedOnceAndAnEmptyOneIsSkipped) {
    // Makes a matching table without rows; it and the one from the spawn come after the state's
    // query was built.
    state.world.archetype_of<Position, Velocity, Mass>();
    const ecs::entity other = state.world.spawn(Tag{}, Velocity{0, 2, 0}, Position{0, 0, 5});
    EXPECT_EQ(ecs_logic::tick(state), 1u);

    ASSERT_EQ(state.motion_query.matches().tables().size(), 3u);
    EXPECT_EQ(position().x, 0.100000001f);
    const Position& moved = world_probe::value_of<Position>(state.world, other);
    EXPECT_EQ(moved.x, 0.0f);
    EXPECT_EQ(moved.y, 0.200000003f);
    EXPECT_EQ(moved.z, 5.0f);
    EXPECT_EQ(fake_os::printed(), "1\n");
}

TEST_F(WorkerTick, TheHeartbeatIsTheWallClockInMillisecondsWrappingIn64Bits) {
    struct case_row {
        std::int64_t seconds;
        std::int64_t nanoseconds;
        // Seconds * 1000 plus whole milliseconds, modulo 2^64. In the row with the largest
        // seconds, (2^63 - 1) * 1000 + 999 is 500 * 2^64 - 1, which wraps to 2^64 - 1.
        std::uint64_t heartbeat;
    };
    // One tick per row, in order: the heartbeat also follows a clock set back.
    const case_row cases[] = {
        {1'700'000'000, 123'456'789, 1'700'000'000'123},
        {0, 999'999, 0},  // the first millisecond reads like "no tick yet"
        {0, 1'000'000, 1},
        {std::numeric_limits<std::int64_t>::max(), 999'999'999,
         std::numeric_limits<std::uint64_t>::max()},
        {5, 0, 5'000},
    };
    for (const case_row& row : cases) {
        SCOPED_TRACE(row.seconds);
        fake_os::clock = {0, 0, row.seconds, row.nanoseconds};
        ecs_logic::tick(state);
        EXPECT_EQ(ecs_logic::ecs_last_beat_ms.load(), row.heartbeat);
    }
    EXPECT_EQ(fake_os::clock_calls, 5);
}

TEST_F(WorkerTick, TheHeartbeatReadsTheWallClock) {
    ecs_logic::tick(state);
    ecs_logic::tick(state);
    ASSERT_EQ(fake_os::clock_calls, 2);
    // The monotonic clock counts from boot: readers compare with the wall clock.
    EXPECT_EQ(fake_os::clock_ids[0], CLOCK_REALTIME);
    EXPECT_EQ(fake_os::clock_ids[1], CLOCK_REALTIME);
}

// What the fakes saw while a tick ran: each step must find the earlier ones done.
struct seen_during_tick {
    std::uint32_t tick_at_clock;
    std::uint64_t beat_at_clock;
    std::uint64_t beat_at_write;
    float x_at_write;
};
// Global because the hooks are plain function pointers, so the lambdas set below cannot capture
// anything.
seen_during_tick seen{};
ecs_logic::worker_state* observed = nullptr;

TEST_F(WorkerTick, StepsRunAdvanceClockStampMoveThenPrint) {
    // 41 and 7 differ from what the tick stores, so the hooks can tell whether a store has
    // happened yet; the -1 in x_at_write stays if on_write is not called.
    ecs_logic::ecs_tick.store(41);
    ecs_logic::ecs_last_beat_ms.store(7);
    fake_os::clock = {0, 0, 1'700'000'000, 5'000'000};
    seen = {0, 0, 0, -1.0f};
    observed = &state;
    fake_os::on_clock = [] {
        seen.tick_at_clock = ecs_logic::ecs_tick.load();
        seen.beat_at_clock = ecs_logic::ecs_last_beat_ms.load();
    };
    fake_os::on_write = [] {
        seen.beat_at_write = ecs_logic::ecs_last_beat_ms.load();
        seen.x_at_write = world_probe::value_of<Position>(observed->world, the_entity).x;
    };
    EXPECT_EQ(ecs_logic::tick(state), 42u);

    EXPECT_EQ(seen.tick_at_clock, 42u);  // advanced before the clock is read
    EXPECT_EQ(seen.beat_at_clock, 7u);   // stamped only from that reading
    EXPECT_EQ(seen.beat_at_write, 1'700'000'000'005u);
    EXPECT_EQ(bits(seen.x_at_write), bits(0.100000001f));
    EXPECT_EQ(fake_os::printed(), "42\n");
}

class WorkerLoopDeathTest : public fake_os::test {};

// The loop never returns, so it runs in a child that a fake sleep ends.
TEST_F(WorkerLoopDeathTest, TicksAtOnceThenSleepsOneSecondOnTheMonotonicClockEachTime) {
    // Runs inside the child on each sleep. Exit codes tell failures apart: 10 + call for wrong
    // output, 20 + call for a wrong sleep, so 21 means the second sleep was wrong.
    fake_os::on_sleep = [](std::size_t call) {
        constexpr std::string_view printed_by[] = {"1\n", "1\n2\n", "1\n2\n3\n"};
        if (fake_os::printed() != printed_by[call]) {
            std::_Exit(10 + static_cast<int>(call));
        }
        const fake_os::sleep_call& sleep = fake_os::sleeps[call];
        if (sleep.clock != CLOCK_MONOTONIC || sleep.flags != 0 || sleep.request.tv_sec != 1 ||
            sleep.request.tv_nsec != 0 || !sleep.remain_is_request) {
            std::_Exit(20 + static_cast<int>(call));
        }
        // The third sleep ends the child with success; going on would also index past printed_by.
        if (call == 2) {
            std::_Exit(0);
        }
    };
    ecs_logic::ecs_tick.store(0);
    EXPECT_EXIT(ecs_logic::ecs_thread_main(), testing::ExitedWithCode(0), "");
}

}  // namespace
