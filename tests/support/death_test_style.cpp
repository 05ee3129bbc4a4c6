// Death tests re-run the binary rather than fork it: each child then starts as
// a fresh process, without the state earlier tests left behind.
#include <gtest/gtest.h>

namespace {

// Set once the flags are parsed, so that neither the flag's own initialisation
// nor the command line's default overrides it.
class threadsafe_death_tests : public testing::Environment {
  public:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

testing::Environment* const installed =
    testing::AddGlobalTestEnvironment(new threadsafe_death_tests);

}  // namespace
