#pragma once
// A test is a scene: a fresh stand-in engine with the library (linked into the
// test binary) loaded and initialized, torn down after the test.

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "lib/entry.h"
#include "standin.h"

namespace test_support {

class library_test : public testing::Test {
  protected:
    [[nodiscard]] virtual standin::Options engine_options() const { return {}; }

    void SetUp() override {
        engine_ = std::make_unique<standin::Engine>(engine_options());
        ASSERT_TRUE(engine_->load_entry(&kesp_library_init));
        engine_->initialize();
    }

    void TearDown() override {
        if (engine_) {
            engine_->shutdown();
            engine_.reset();
        }
    }

    [[nodiscard]] standin::Engine& engine() { return *engine_; }

    standin::Object* make_service(bool notify_postinitialize = true) {
        return engine_->instantiate("KespECSService", notify_postinitialize);
    }

    standin::Object* make_node() { return engine_->construct("Node"); }

  private:
    std::unique_ptr<standin::Engine> engine_;
};

}  // namespace test_support

namespace test_support {

// Runs `body` with its failures collected, writes them to standard error (where a
// death test's parent shows them) and ends the process: 0 when all passed.
template <class Body>
[[noreturn]] void run_in_child(Body&& body) {
    testing::TestPartResultArray results;
    {
        const testing::ScopedFakeTestPartResultReporter reporter(
            testing::ScopedFakeTestPartResultReporter::INTERCEPT_ALL_THREADS, &results);
        body();
    }
    bool failed = false;
    for (int index = 0; index < results.size(); ++index) {
        const testing::TestPartResult& result = results.GetTestPartResult(index);
        if (result.failed()) {
            failed = true;
            std::fprintf(stderr, "%s:%d: %s\n", result.file_name() ? result.file_name() : "?",
                         result.line_number(), result.message());
        }
    }
    std::fflush(nullptr);
    std::_Exit(failed ? 1 : 0);
}

}  // namespace test_support

// Runs the statements in a child process of their own and expects them to pass there:
// for tests that start the ECS thread, which lives until its process ends. ASSERT_*
// inside ends the statements early, as in a test body.
#define KESP_IN_OWN_PROCESS(statements) \
    EXPECT_EXIT(::test_support::run_in_child([&] { statements; }), ::testing::ExitedWithCode(0), "")
