// Death tests re-run the binary rather than fork it: each child starts as a fresh
// process with a fresh engine, without what earlier tests left behind.
#include <gtest/gtest.h>

namespace {

class threadsafe_death_tests : public testing::Environment {
  public:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

testing::Environment* const installed =
    testing::AddGlobalTestEnvironment(new threadsafe_death_tests);

}  // namespace
