/*
 * Checks how a detached thread is started: which stack size is asked for, when a rejected size is
 * retried, and which failures end the process. The runtime makes its pthread calls through a
 * replaceable table, which the fixture fills with fakes before each test and restores afterwards.
 * The fakes record what they are asked, return a scripted error where one is set, and otherwise
 * forward to the real calls, so successful spawns start real threads. Fatal cases run in a death
 * test's child and are judged by its standard error.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <vector>

#include <unistd.h>

#include "fatal_messages.h"
#include "runtime/thread.h"

namespace {

using fatal_messages::line;
using fatal_messages::os_error;
using fatal_messages::spawn_failed;
using fatal_messages::unexpected_error_result;
using testing::AllOf;
using testing::ContainsRegex;
using testing::HasSubstr;
using testing::KilledBySignal;

TEST(ThreadStackSize, DefaultAndFloor) {
    struct row {
        std::size_t setting;
        std::size_t expected;
    };
    const row rows[] = {
        {0, 2097152},        // no setting: 2 MiB
        {1, 16384},          // below the floor
        {16383, 16384},      // just below the floor
        {16384, 16384},      // at the floor
        {3 << 20, 3 << 20},  // a larger setting is kept
    };
    for (const row& r : rows) {
        EXPECT_EQ(runtime::thread_stack_size(r.setting), r.expected) << "setting " << r.setting;
    }
}

// Scripted pthread calls that record what the spawn asked for.
struct fake_threads {
    // The state is static because the call table takes plain functions, which have no object to
    // keep it in.
    static inline std::vector<std::size_t> stack_sizes;
    static inline std::vector<int> stack_size_results;  // consumed front to back
    static inline int create_result = 0;
    static inline int attr_init_result = 0;
    static inline int attr_destroy_calls = 0;
    static inline int detach_calls = 0;
    static inline bool created = false;

    static int attr_init(pthread_attr_t* attributes) {
        return attr_init_result != 0 ? attr_init_result : pthread_attr_init(attributes);
    }
    static int attr_setstacksize(pthread_attr_t* attributes, std::size_t size) {
        // Recorded before the result is chosen, so rejected sizes appear in the list too.
        stack_sizes.push_back(size);
        if (stack_size_results.empty()) {
            return pthread_attr_setstacksize(attributes, size);
        }
        // A scripted result replaces the real call altogether: even a scripted 0 leaves the
        // attributes with the stack size they had.
        const int result = stack_size_results.front();
        stack_size_results.erase(stack_size_results.begin());
        return result;
    }
    static int create(pthread_t* thread, const pthread_attr_t* attributes, void* (*entry)(void*),
                      void* argument) {
        if (create_result != 0) {
            return create_result;
        }
        created = true;
        return pthread_create(thread, attributes, entry, argument);
    }
    static inline int attr_destroy_result = 0;
    static int attr_destroy(pthread_attr_t* attributes) {
        ++attr_destroy_calls;
        // Marks the moment in standard error, so a death test can see it came first.
        (void)!write(2, "[attributes destroyed]\n", 23);
        // The real destroy runs even when a failure is scripted, so the attributes are released
        // either way.
        const int real = pthread_attr_destroy(attributes);
        return attr_destroy_result != 0 ? attr_destroy_result : real;
    }
    static int detach(pthread_t thread) {
        ++detach_calls;
        return pthread_detach(thread);
    }
    // A fixed page size keeps the rounded sizes the same on every machine.
    static long page_size() { return 4096; }
};

class ThreadSpawn : public testing::Test {
  protected:
    // Static state outlives a test, so everything one test scripted or recorded is reset before
    // the next.
    void SetUp() override {
        fake_threads::stack_sizes.clear();
        fake_threads::stack_size_results.clear();
        fake_threads::create_result = 0;
        fake_threads::attr_init_result = 0;
        fake_threads::attr_destroy_calls = 0;
        fake_threads::attr_destroy_result = 0;
        fake_threads::detach_calls = 0;
        fake_threads::created = false;
        runtime::threads =
            runtime::thread_calls{fake_threads::attr_init, fake_threads::attr_setstacksize,
                                  fake_threads::create,    fake_threads::attr_destroy,
                                  fake_threads::detach,    fake_threads::page_size};
    }
    void TearDown() override { runtime::threads = runtime::posix_thread_calls; }
};

// A size every system takes as it is: whole pages, above any minimum (128 KiB on
// AArch64 Linux), so the real call the fake forwards to accepts it.
constexpr std::size_t accepted_size = std::size_t{256} * 1024;

// Never reset, so a test notes the value first and waits for one more.
std::atomic<int> body_runs{0};
void count_run() {
    body_runs.fetch_add(1);
}

// A detached thread cannot be joined, so the test yields until the body has counted itself.
void wait_for_runs(int count) {
    while (body_runs.load() < count) {
        sched_yield();
    }
}

TEST_F(ThreadSpawn, RunsTheBodyOnADetachedThreadWithTheStackSize) {
    const int before = body_runs.load();
    runtime::spawn_detached(count_run, runtime::thread_stack_size());
    wait_for_runs(before + 1);
    EXPECT_EQ(fake_threads::stack_sizes, std::vector<std::size_t>{2097152});
    EXPECT_TRUE(fake_threads::created);
    EXPECT_EQ(fake_threads::attr_destroy_calls, 1);
    EXPECT_EQ(fake_threads::detach_calls, 1);
}

// Zero means that the new thread has not measured its stack yet, which is what the test's loop
// waits on.
std::atomic<std::size_t> observed_stack_size{0};
void record_own_stack_size() {
    pthread_attr_t attributes;
    std::size_t size = 0;
    // This call fills in the attributes of the running thread, and they have to be destroyed after
    // use.
    if (pthread_getattr_np(pthread_self(), &attributes) == 0) {
        pthread_attr_getstacksize(&attributes, &size);
        pthread_attr_destroy(&attributes);
    }
    observed_stack_size.store(size);
}

TEST_F(ThreadSpawn, TheNewThreadRunsOnAStackOfTheChosenSize) {
    observed_stack_size.store(0);
    runtime::spawn_detached(record_own_stack_size, runtime::thread_stack_size());
    while (observed_stack_size.load() == 0) {
        sched_yield();
    }
    EXPECT_EQ(observed_stack_size.load(), 2097152U);
}

TEST_F(ThreadSpawn, RejectedStackSizeIsRetriedOnceRoundedUpToThePageSize) {
    const int before = body_runs.load();
    // The first size is refused and the second accepted. 20000 bytes is more than four pages of
    // 4096, so the retry asks for five: 20480.
    fake_threads::stack_size_results = {EINVAL, 0};
    runtime::spawn_detached(count_run, 20000);
    wait_for_runs(before + 1);
    EXPECT_EQ(fake_threads::stack_sizes, (std::vector<std::size_t>{20000, 20480}));
}

// The attributes are given back before the fatal message is written.
constexpr const char* destroyed_before_fatal = "\\[attributes destroyed\\]\n.*: fatal: ";

TEST_F(ThreadSpawn, SecondStackSizeRejectionIsFatal) {
    fake_threads::stack_size_results = {EINVAL, EINVAL};
    EXPECT_EXIT(runtime::spawn_detached(count_run, 20000), KilledBySignal(SIGABRT),
                AllOf(ContainsRegex(destroyed_before_fatal),
                      HasSubstr(line(spawn_failed(fatal_messages::invalid_stack_size)))));
}

TEST_F(ThreadSpawn, OtherStackSizeErrorIsFatal) {
    // Only EINVAL earns a retry. A second attempt here would find the script empty and go to the
    // real call instead of dying with this message.
    fake_threads::stack_size_results = {ENOMEM};
    EXPECT_EXIT(runtime::spawn_detached(count_run, 20000), KilledBySignal(SIGABRT),
                HasSubstr(line(unexpected_error_result(
                    "pthread_attr_setstacksize", os_error("Cannot allocate memory", ENOMEM)))));
}

TEST_F(ThreadSpawn, FailedCreateIsFatalWithTheSystemError) {
    fake_threads::create_result = EAGAIN;
    EXPECT_EXIT(
        runtime::spawn_detached(count_run, accepted_size), KilledBySignal(SIGABRT),
        AllOf(ContainsRegex(destroyed_before_fatal),
              HasSubstr(line(spawn_failed(os_error("Resource temporarily unavailable", EAGAIN))))));
}

TEST_F(ThreadSpawn, FailedAttributeDestroyIsFatal) {
    // Creation succeeds in this case, so the failed destroy alone has to end the process.
    fake_threads::attr_destroy_result = EINVAL;
    EXPECT_EXIT(runtime::spawn_detached(count_run, accepted_size), KilledBySignal(SIGABRT),
                HasSubstr(line(unexpected_error_result("pthread_attr_destroy",
                                                       os_error("Invalid argument", EINVAL)))));
}

TEST_F(ThreadSpawn, FailedAttributeInitIsFatal) {
    // With no attributes initialised there is nothing to destroy, so this case does not look for
    // the destroy marker.
    fake_threads::attr_init_result = ENOMEM;
    EXPECT_EXIT(runtime::spawn_detached(count_run, 20000), KilledBySignal(SIGABRT),
                HasSubstr(line(unexpected_error_result(
                    "pthread_attr_init", os_error("Cannot allocate memory", ENOMEM)))));
}

}  // namespace
