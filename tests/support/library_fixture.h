#pragma once
// A test is a scene: a fresh stand-in engine with the library (linked into the
// test binary) loaded and initialized, torn down after the test.

#include <gtest/gtest.h>

#include <memory>

#include "lib/entry.h"
#include "own_process.h"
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
