// The built libkespclient.so, loaded with dlopen by the stand-in engine.

#include <gtest/gtest.h>

#include <cstdint>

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

}  // namespace
