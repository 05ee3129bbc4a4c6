#pragma once
// Running statements in a child process of their own: for tests that start the ECS
// thread, which lives until its process ends.

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace test_support {

// Runs `body` with its failures collected, writes them to standard error (where a
// death test's parent shows them) and ends the process: 0 when all passed. With
// `as_a_program_ends`, through std::exit, so every library's exit handlers run.
template <class Body>
[[noreturn]] void run_in_child(Body&& body, bool as_a_program_ends = false) {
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
    if (as_a_program_ends) {
        std::exit(failed ? 1 : 0);
    }
    std::_Exit(failed ? 1 : 0);
}

}  // namespace test_support

// Runs the statements in a child process of their own and expects them to pass there:
// for tests that start the ECS thread, which lives until its process ends. ASSERT_*
// inside ends the statements early, as in a test body.
#define KESP_IN_OWN_PROCESS(statements) \
    EXPECT_EXIT(::test_support::run_in_child([&] { statements; }), ::testing::ExitedWithCode(0), "")
