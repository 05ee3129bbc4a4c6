/*
 * Pins down how the worker uses the heap. Ticks after the first must allocate nothing, and a
 * failed allocation during set-up must end the process. Both checks rely on the counter and the
 * armed failure, which have a test of their own.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <new>
#include <string>

#include "allocation_counter.h"
#include "ecs/component_registry.h"
#include "ecs_logic/worker.h"
#include "fake_os.h"
#include "fatal_messages.h"

namespace {

class WorkerMemory : public fake_os::test {};

TEST_F(WorkerMemory, TicksAfterTheFirstAllocateNothing) {
    ecs_logic::worker_state state;
    // Runs before the counter exists, so what the first tick allocates is not counted.
    ecs_logic::tick(state);
    const test_support::allocation_counter counter;
    for (int tick = 0; tick < 100; ++tick) {
        ecs_logic::tick(state);
    }
    EXPECT_EQ(counter.on_this_thread(), 0u);
    // One write per tick, 1 + 100: the ticks did print while allocating nothing.
    EXPECT_EQ(fake_os::write_calls, 101u);
}

TEST(AllocationCounter, CountsOnTheCallingThreadAndFailsOnRequest) {
    const test_support::allocation_counter counter;
    runtime::vector<int> values(3);
    EXPECT_EQ(counter.on_this_thread(), 1u);
    EXPECT_GE(counter.in_process(), 1u);

    test_support::fail_next_allocation_of_at_least(1024);
    void* small = ::operator new(16, std::nothrow);  // too small to be the one
    EXPECT_NE(small, nullptr);
    EXPECT_EQ(::operator new(1024, std::nothrow), nullptr);
    void* after = ::operator new(1024, std::nothrow);  // only the next one fails
    EXPECT_NE(after, nullptr);
    ::operator delete(small);
    ::operator delete(after);
}

using WorkerMemoryDeathTest = WorkerMemory;

// The first allocation of the set-up is the registry's first record.
TEST_F(WorkerMemoryDeathTest, AFailedAllocationInTheSetUpEndsTheProcessWithItsSize) {
    // Built before the failure is armed, or this string's own allocation could be the one that
    // fails.
    const std::string message = fatal_messages::allocation_failed(sizeof(ecs::component_record));
    EXPECT_EXIT(
        {
            test_support::fail_next_allocation_of_at_least(1);
            const ecs_logic::worker_state state;
        },
        testing::KilledBySignal(SIGABRT), testing::StartsWith(message));
}

}  // namespace
