// A KespECSService node becoming ready: its log lines, the one ECS thread of the
// process, the editor switch and the access rule. Every test that may start the
// ECS thread runs in a process of its own, since that thread never ends.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "ecs_logic/heartbeat.h"
#include "fatal_messages.h"
#include "lib/service_instance.h"
#include "library_fixture.h"
#include "runtime/thread.h"

namespace {

using standin::Object;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::KilledBySignal;

// The emoji and the full-width parentheses spelled out byte by byte, so a look-alike
// character in the library cannot pass.
const std::string ready_line = "[KESP] \xE2\x9C\x85 KespECSService 运行模式就绪";
const std::string module_load_line = "C++内部加载文件模块 ecs_logic::ecs() 成功";
const std::string ecs_start_line =
    "[KESP] \xF0\x9F\x9A\x80 ECS 线程启动\xEF\xBC\x88全局唯一\xEF\xBC\x89";

std::set<std::string> task_ids() {
    std::set<std::string> ids;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
        ids.insert(entry.path().filename().string());
    }
    return ids;
}

// The threads of the process before a test starts any. A sanitizer's runtime starts a
// helper thread of its own with the process's first new thread, so a short-lived thread
// goes first.
std::set<std::string> tasks_before_any_start() {
    std::thread([] {}).join();
    return task_ids();
}

// The threads that exist now but not `before` (a thread that has ended since is no matter).
std::vector<std::string> new_tasks(const std::set<std::string>& before) {
    std::vector<std::string> added;
    for (const std::string& id : task_ids()) {
        if (before.count(id) == 0) {
            added.push_back(id);
        }
    }
    return added;
}

std::string comm_of(const std::string& task) {
    std::ifstream file("/proc/self/task/" + task + "/comm");
    std::string name;
    std::getline(file, name);
    return name;
}

// Whether `calls` holds `names` in this order, other calls between them allowed.
testing::AssertionResult in_order(const std::vector<std::string>& calls,
                                  const std::vector<std::string>& names) {
    auto at = calls.begin();
    for (const std::string& name : names) {
        at = std::find(at, calls.end(), name);
        if (at == calls.end()) {
            testing::AssertionResult failure = testing::AssertionFailure();
            failure << "no " << name << " in order among:";
            for (const std::string& call : calls) {
                failure << " " << call;
            }
            return failure;
        }
        ++at;
    }
    return testing::AssertionSuccess();
}

class Ready : public test_support::library_test {
  protected:
    void SetUp() override {
        library_test::SetUp();
        first_ = make_service();
        second_ = make_service();
        ASSERT_NE(first_, nullptr);
        ASSERT_NE(second_, nullptr);
        engine().clear_printed();
    }

    std::int64_t tick_of(Object* node) {
        return engine().call(node, "get_ecs_tick").value.as_int();
    }
    bool alive(Object* node) { return engine().call(node, "is_ecs_alive").value.as_bool(); }

    Object* first_ = nullptr;
    Object* second_ = nullptr;
};

class ReadyInEditor : public Ready {
  protected:
    [[nodiscard]] standin::Options engine_options() const override {
        standin::Options options;
        options.editor_hint = true;
        return options;
    }
};

TEST_F(Ready, LogLinesHaveTheirExactBytes) {
    EXPECT_EQ(ready_line.size(), 44U);
    EXPECT_EQ(ecs_start_line.size(), 46U);
    KESP_IN_OWN_PROCESS({
        engine().make_ready(first_);
        EXPECT_THAT(engine().printed(), ElementsAre(ready_line, module_load_line, ecs_start_line));
    });
}

TEST_F(Ready, StartLineComesOnceAndTheOtherLinesOnEveryReady) {
    KESP_IN_OWN_PROCESS({
        engine().make_ready(first_);
        engine().make_ready(second_);
        EXPECT_THAT(engine().printed(), ElementsAre(ready_line, module_load_line, ecs_start_line,
                                                    ready_line, module_load_line));
        engine().clear_printed();
        engine().make_ready(first_);  // the same node once more
        EXPECT_THAT(engine().printed(), ElementsAre(ready_line, module_load_line));
    });
}

TEST_F(Ready, StartsOneUnnamedEcsThreadPerProcess) {
    KESP_IN_OWN_PROCESS({
        const std::set<std::string> before = tasks_before_any_start();
        engine().make_ready(first_);
        const std::vector<std::string> started = new_tasks(before);
        EXPECT_EQ(started.size(), 1U);
        // A thread nobody names keeps the name it inherited from its creator.
        for (const std::string& task : started) {
            EXPECT_EQ(comm_of(task), comm_of(std::to_string(getpid())));
        }

        engine().make_ready(second_);
        engine().make_ready(first_);
        Object* third = make_service();
        engine().make_ready(third);
        EXPECT_EQ(new_tasks(before), started);
    });
}

TEST_F(Ready, StartedWorkerTicksAndIsAlive) {
    KESP_IN_OWN_PROCESS({
        engine().make_ready(first_);
        // A liveness check: the deadline is only there so a dead worker fails the test.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        bool ticked = false;
        while (!ticked && std::chrono::steady_clock::now() < deadline) {
            ticked = tick_of(first_) >= 1 && alive(first_);
            if (!ticked) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        }
        EXPECT_TRUE(ticked);
        EXPECT_GE(tick_of(second_), 1);
        EXPECT_TRUE(alive(second_));
    });
}

TEST_F(ReadyInEditor, StartsNothingUntilTheEditorHintIsOff) {
    KESP_IN_OWN_PROCESS({
        const std::set<std::string> before = tasks_before_any_start();
        engine().make_ready(first_);
        engine().make_ready(second_);
        EXPECT_THAT(engine().printed(), IsEmpty());
        EXPECT_THAT(new_tasks(before), IsEmpty());
        EXPECT_EQ(ecs_logic::ecs_tick.load(), 0U);
        EXPECT_EQ(tick_of(first_), 0);
        EXPECT_FALSE(alive(first_));

        // The hint is asked anew on every ready: the first ready outside the editor
        // is the one that starts the worker.
        engine().set_editor_hint(false);
        engine().make_ready(second_);
        EXPECT_THAT(engine().printed(), ElementsAre(ready_line, module_load_line, ecs_start_line));
        EXPECT_EQ(new_tasks(before).size(), 1U);
    });
}

TEST_F(Ready, EditorHintSwitchedOnSilencesReady) {
    KESP_IN_OWN_PROCESS({
        const std::set<std::string> before = tasks_before_any_start();
        engine().set_editor_hint(true);
        engine().make_ready(first_);
        EXPECT_THAT(engine().printed(), IsEmpty());
        EXPECT_THAT(new_tasks(before), IsEmpty());
        EXPECT_EQ(ecs_logic::ecs_tick.load(), 0U);
    });
}

TEST_F(Ready, AsksTheEngineSingletonAnewEachTimeAndLeaksNothing) {
    struct case_row {
        const char* name;
        bool editor_hint;
    };
    const case_row cases[] = {{"in the editor", true}, {"outside the editor", false}};
    KESP_IN_OWN_PROCESS({
        for (const case_row& row : cases) {
            SCOPED_TRACE(row.name);
            engine().set_editor_hint(row.editor_hint);
            for (Object* node : {first_, second_, first_}) {
                const standin::LiveValues values = engine().live_values();
                engine().clear_interface_calls();
                engine().make_ready(node);
                EXPECT_EQ(engine().live_values(), values);

                const std::vector<std::string>& calls = engine().interface_calls();
                EXPECT_EQ(std::count(calls.begin(), calls.end(), "global_get_singleton"), 1);
                EXPECT_EQ(
                    std::count(calls.begin(), calls.end(), "method_bind:Engine.is_editor_hint"), 1);
                // The name is made, the singleton fetched, the name destroyed, the object
                // confirmed alive and only then asked.
                EXPECT_TRUE(
                    in_order(calls, {"string_name_new_with_latin1_chars", "global_get_singleton",
                                     "destructor:STRING_NAME", "object_get_instance_from_id",
                                     "method_bind:Engine.is_editor_hint"}));
            }
        }
    });
}

// A String made from the bytes, a Variant of it, the String dropped, the Variant
// printed and destroyed: twice, for the ready and the module-load line.
std::vector<std::string> two_printed_lines() {
    std::vector<std::string> calls;
    for (int line = 0; line < 2; ++line) {
        for (const char* call : {"string_new_with_utf8_chars_and_len2", "from_type:STRING",
                                 "destructor:STRING", "utility:print", "variant_destroy"}) {
            calls.emplace_back(call);
        }
    }
    return calls;
}

TEST_F(Ready, PrintsEachLineThroughOneStringAndOneVariant) {
    KESP_IN_OWN_PROCESS({
        engine().make_ready(first_);  // the worker starts here: only later readies are alike
        engine().clear_interface_calls();
        engine().make_ready(second_);
        const std::vector<std::string>& calls = engine().interface_calls();
        EXPECT_TRUE(in_order(calls, two_printed_lines()));
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "utility:print"), 2);
    });
}

// The real pthread calls, recording what the start asks for. A failing create first
// writes what the engine printed so far to standard error, ahead of the fatal message
// that follows there, so a death test sees which came first.
struct recording_threads {
    static inline std::vector<std::size_t> requested_stack_sizes;
    static inline std::size_t created_stack_size = 0;  // read from the attributes given to create
    static inline int create_calls = 0;
    static inline int create_failure = 0;  // returned by create instead of starting a thread
    static inline standin::Engine* engine = nullptr;

    static int attr_setstacksize(pthread_attr_t* attributes, std::size_t size) {
        requested_stack_sizes.push_back(size);
        return runtime::posix_thread_calls.attr_setstacksize(attributes, size);
    }
    static int create(pthread_t* thread, const pthread_attr_t* attributes, void* (*entry)(void*),
                      void* argument) {
        ++create_calls;
        if (create_failure != 0) {
            for (const std::string& line : engine->printed()) {
                std::fprintf(stderr, "printed: %s\n", line.c_str());
            }
            std::fflush(stderr);
            return create_failure;
        }
        if (attributes != nullptr) {
            (void)pthread_attr_getstacksize(attributes, &created_stack_size);
        }
        return runtime::posix_thread_calls.create(thread, attributes, entry, argument);
    }
};

class ReadyWithRecordedThreads : public Ready {
  protected:
    void SetUp() override {
        Ready::SetUp();
        recording_threads::requested_stack_sizes.clear();
        recording_threads::created_stack_size = 0;
        recording_threads::create_calls = 0;
        recording_threads::create_failure = 0;
        recording_threads::engine = &engine();
        runtime::threads = runtime::posix_thread_calls;
        runtime::threads.attr_setstacksize = recording_threads::attr_setstacksize;
        runtime::threads.create = recording_threads::create;
    }
    void TearDown() override {
        runtime::threads = runtime::posix_thread_calls;
        recording_threads::engine = nullptr;
        Ready::TearDown();
    }
};

TEST_F(ReadyWithRecordedThreads, EcsThreadGetsATwoMebibyteStack) {
    KESP_IN_OWN_PROCESS({
        engine().make_ready(first_);
        EXPECT_EQ(recording_threads::requested_stack_sizes, std::vector<std::size_t>{2'097'152});
        EXPECT_EQ(recording_threads::create_calls, 1);
        EXPECT_EQ(recording_threads::created_stack_size, 2'097'152U);
    });
}

// Whether the text holds `parts` in this order, anything between them allowed.
MATCHER_P(HasInOrder, parts, "holds the parts in order") {
    std::size_t at = 0;
    for (const std::string& part : parts) {
        at = arg.find(part, at);
        if (at == std::string::npos) {
            *result_listener << "lacks, at its place, \"" << part << "\"";
            return false;
        }
        at += part.size();
    }
    return true;
}

using ReadyWithRecordedThreadsDeathTest = ReadyWithRecordedThreads;

TEST_F(ReadyWithRecordedThreadsDeathTest, StartLineIsPrintedBeforeAFailedSpawnEndsTheProcess) {
    recording_threads::create_failure = EAGAIN;
    const std::vector<std::string> expected = {
        "printed: " + ready_line + "\nprinted: " + module_load_line +
            "\nprinted: " + ecs_start_line + "\n",
        fatal_messages::line(fatal_messages::spawn_failed(
            fatal_messages::os_error("Resource temporarily unavailable", EAGAIN)))};
    EXPECT_EXIT(engine().make_ready(first_), KilledBySignal(SIGABRT), HasInOrder(expected));
}

using ReadyDeathTest = Ready;

TEST_F(ReadyDeathTest, ReadyOfAnInstanceInUseEndsTheProcess) {
    vedaduzuvo::service_instance& storage = vedaduzuvo::instance_from(first_->instance());
    struct case_row {
        const char* name;
        std::function<void()> ready;
        std::string message;
    };
    const case_row cases[] = {
        {"ready while exclusive access is held",
         [&] {
             const vedaduzuvo::exclusive_access held(storage);
             engine().make_ready(first_);
         },
         fatal_messages::bind_mut_conflict(fatal_messages::borrow_while_mutably_borrowed)},
        {"ready while shared access is held",
         [&] {
             const vedaduzuvo::shared_access held(storage);
             engine().make_ready(first_);
         },
         fatal_messages::bind_mut_conflict(fatal_messages::borrow_mut_while_shared)},
        // The ECS start line is printed inside ecs_logic::ecs(), the last step that
        // the ready's exclusive access covers.
        {"status query while ready prints the ECS start line",
         [&] {
             engine().set_print_hook([&](const std::string& line) {
                 if (line == ecs_start_line) {
                     (void)engine().call(first_, "get_ecs_tick");
                 }
             });
             engine().make_ready(first_);
         },
         fatal_messages::bind_conflict(fatal_messages::borrow_while_mutably_borrowed)},
    };
    for (const case_row& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EXIT(row.ready(), KilledBySignal(SIGABRT),
                    HasSubstr(fatal_messages::line(row.message)));
    }
}

}  // namespace
