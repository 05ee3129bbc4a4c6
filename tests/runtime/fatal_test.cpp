/*
 * Checks that a fatal error reports itself on standard error and then ends the process with
 * SIGABRT. Each dying statement runs in a death test's child process, so a reporter installed or
 * an allocation failure armed there never reaches the parent.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <string_view>

#include <unistd.h>

#include "allocation_counter.h"
#include "fatal_messages.h"
#include "runtime/fatal.h"
#include "runtime/memory.h"

namespace {

using testing::KilledBySignal;

TEST(Fatal, WritesLocationAndMessageThenAborts) {
    EXPECT_EXIT(runtime::fatal("the sky fell"), KilledBySignal(SIGABRT),
                "^tests/runtime/fatal_test.cpp:[0-9]+:[0-9]+: fatal: the sky fell\n$");
}

std::string_view reported;
void remember(std::string_view message, const runtime::source_location& /*where*/) noexcept {
    reported = message;
    // The reporter runs first; show that it did before the handler goes on.
    (void)!write(2, "reporter saw: ", 14);
    (void)!write(2, message.data(), message.size());
    (void)!write(2, "\n", 1);
}

TEST(Fatal, InstalledReporterRunsBeforeStandardError) {
    EXPECT_EXIT(
        {
            runtime::set_fatal_reporter(remember);
            runtime::fatal("lost the plot");
        },
        KilledBySignal(SIGABRT), "reporter saw: lost the plot\n.*fatal: lost the plot\n");
}

TEST(Fatal, FailedAllocationNamesTheSize) {
    EXPECT_EXIT(
        {
            test_support::fail_next_allocation_of_at_least(4000);
            runtime::vector<char> storage;
            storage.reserve(4321);
        },
        KilledBySignal(SIGABRT), "^" + fatal_messages::allocation_failed(4321) + "$");
}

TEST(Fatal, LongMessagesAreCutNotOverrun) {
    const runtime::string huge(10000, 'x');
    // The pattern accepts any number of x and a missing newline, because the message may be cut at
    // either point.
    EXPECT_EXIT(runtime::fatal(huge), KilledBySignal(SIGABRT), "fatal: x+\n?$");
}

}  // namespace
