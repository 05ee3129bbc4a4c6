/*
 * Checks that a once_guard runs its body a single time and that callers arriving meanwhile wait
 * for it to finish. The racing test repeats with eight threads and a fresh guard per round, since
 * a used guard would skip the body; the second test covers repeated calls on one thread.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "runtime/once.h"

namespace {

TEST(OnceGuard, RacingFirstCallersRunTheBodyOnceAndAllSeeItDone) {
    for (int round = 0; round < 50; ++round) {
        runtime::once_guard guard;
        std::atomic<int> runs{0};
        std::atomic<bool> finished{false};
        std::atomic<int> saw_done_early{0};
        std::atomic<bool> go{false};
        std::vector<std::thread> callers;
        for (int index = 0; index < 8; ++index) {
            callers.emplace_back([&] {
                // Spinning on go holds the threads that have already started, so that they reach
                // the guard close together.
                while (!go.load()) {
                }
                guard.call([&] {
                    runs.fetch_add(1);
                    // Long enough for the others to arrive while the body runs.
                    std::this_thread::sleep_for(std::chrono::milliseconds(2));
                    finished.store(true);
                });
                // Every caller returns only once the body is complete.
                if (!finished.load() || runs.load() != 1 || !guard.done()) {
                    saw_done_early.fetch_add(1);
                }
            });
        }
        go.store(true);
        for (std::thread& caller : callers) {
            caller.join();
        }
        EXPECT_EQ(runs.load(), 1);
        EXPECT_EQ(saw_done_early.load(), 0);
    }
}

TEST(OnceGuard, LaterCallsDoNothing) {
    runtime::once_guard guard;
    int runs = 0;
    EXPECT_FALSE(guard.done());
    guard.call([&] { ++runs; });
    guard.call([&] { ++runs; });
    EXPECT_TRUE(guard.done());
    EXPECT_EQ(runs, 1);
}

}  // namespace
