// The built libkespclient.so, loaded with dlopen by the stand-in engine.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>
#include <thread>

#include "own_process.h"
#include "standin.h"

namespace {

// Loading comes before initialize. If it fails, ASSERT_TRUE leaves SetUp at once and gtest skips
// the test body but still runs TearDown, so shutdown is also reached on an engine that was never
// initialized.
class SharedLibrary : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(engine_.load_library(KESP_LIBRARY_PATH));
        engine_.initialize();
    }
    void TearDown() override { engine_.shutdown(); }
    standin::Engine engine_;
};

TEST_F(SharedLibrary, RegistersTheServiceClassWithItsScriptApi) {
    ASSERT_TRUE(engine_.registered_class("KespECSService").has_value());
    EXPECT_EQ(engine_.registered_methods("KespECSService").size(), 3U);
    EXPECT_EQ(engine_.registered_signals("KespECSService").size(), 1U);
}

TEST_F(SharedLibrary, AnswersStatusQueriesBeforeTheWorkerStarts) {
    standin::Object* service = engine_.instantiate("KespECSService");
    const standin::CallResult tick = engine_.call(service, "get_ecs_tick");
    ASSERT_TRUE(tick.ok());
    EXPECT_EQ(tick.value.as_int(), 0);
    const standin::CallResult alive = engine_.call(service, "is_ecs_alive");
    ASSERT_TRUE(alive.ok());
    EXPECT_FALSE(alive.value.as_bool());

    // Starts at -1 so that a typed call which returned OK without writing its result could not
    // pass for tick 0.
    std::int64_t typed_tick = -1;
    EXPECT_EQ(engine_.ptrcall(service, "get_ecs_tick", {}, &typed_tick), GDEXTENSION_CALL_OK);
    EXPECT_EQ(typed_tick, 0);
}

// The second round is the point of the test: registration must work again in the same process
// after the first engine has been shut down and destroyed.
TEST(SharedLibraryReload, LoadsAgainInANewEngine) {
    for (int round = 0; round < 2; ++round) {
        standin::Engine engine;
        ASSERT_TRUE(engine.load_library(KESP_LIBRARY_PATH));
        engine.initialize();
        EXPECT_TRUE(engine.registered_class("KespECSService").has_value()) << "round " << round;
        engine.shutdown();
    }
}

// The highest tick number among the lines written to `fd` so far; 0 for none.
std::uint64_t last_tick_in(int fd) {
    std::string text;
    char buffer[4096];
    for (ssize_t got = 0;
         (got = ::pread(fd, buffer, sizeof buffer, static_cast<off_t>(text.size()))) > 0;) {
        text.append(buffer, static_cast<std::size_t>(got));
    }
    std::uint64_t last = 0;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.find_first_not_of("0123456789") == std::string::npos) {
            last = std::max<std::uint64_t>(last, std::stoull(line));
        }
    }
    return last;
}

// Waits until the tick lines in `fd` reach `tick`; the deadline only ends the wait for a
// worker that stopped. Whether they did is the caller's to check.
void wait_for_tick(int fd, std::uint64_t tick) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (last_tick_in(fd) < tick && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// The engine closes the library once it has deinitialized it, at exit and when it
// unloads the extension; the ECS thread goes on running the library's code.
TEST(SharedLibraryClosed, WorkerTicksOnAfterTheEngineClosesTheLibrary) {
    const auto ticks_after_close = [] {
        // The worker's tick lines go to a file, read back after the library is closed.
        std::FILE* ticks = std::tmpfile();
        ASSERT_NE(ticks, nullptr);
        ASSERT_EQ(::dup2(::fileno(ticks), STDOUT_FILENO), STDOUT_FILENO);
        {
            standin::Options options;
            options.close_library = true;
            standin::Engine engine(options);
            ASSERT_TRUE(engine.load_library(KESP_LIBRARY_PATH));
            engine.initialize();
            standin::Object* service = engine.instantiate("KespECSService");
            engine.make_ready(service);
            wait_for_tick(STDOUT_FILENO, 1);
            ASSERT_GE(last_tick_in(STDOUT_FILENO), 1U);
            engine.free_object(service);
            engine.shutdown();  // every level deinitialized, then dlclose
        }
        // Two more ticks: the worker has slept and woken twice since the close.
        const std::uint64_t at_close = last_tick_in(STDOUT_FILENO);
        wait_for_tick(STDOUT_FILENO, at_close + 2);
        EXPECT_GE(last_tick_in(STDOUT_FILENO), at_close + 2);
    };
    // Ended as a program ends, with the exit handlers of what is still loaded.
    EXPECT_EXIT(test_support::run_in_child(ticks_after_close, /*as_a_program_ends=*/true),
                testing::ExitedWithCode(0), "");
}

}  // namespace
