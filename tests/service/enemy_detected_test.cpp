// on_enemy_detected as scripts use it: a running stand-in engine with the library
// loaded, a service node and a sound pool whose `play` the tests script.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "binding/call_failure.h"
#include "binding/gdextension.h"
#include "fatal_messages.h"
#include "lib/script_api.h"
#include "standin.h"

// Declared by hand so that the fixture can pass the address to the engine. The signature must be
// kept equal to the definition: C linkage leaves the parameter types out of the symbol, so the
// linker would not notice a difference.
extern "C" GDExtensionBool kesp_library_init(GDExtensionInterfaceGetProcAddress get_proc_address,
                                             GDExtensionClassLibraryPtr library,
                                             GDExtensionInitialization* initialization) noexcept;

namespace {

using fatal_messages::line;
using standin::Args;
using standin::CallError;
using standin::Object;
using standin::Variant;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

const std::string line_prefix = "[C++] 收到主线程请求: 区块 ";
// The engine's report of a refused report, up to its reason.
const std::string report_prefix = fatal_messages::call_failure_report("on_enemy_detected", "");

// "orc" and "12.5" give the prefix, then "orc 状态 12.5". The spaces around the enemy type are
// fixed, so an empty type leaves two spaces in a row.
std::string detection_line(const std::string& enemy_type, const std::string& distance) {
    return line_prefix + enemy_type + " 状态 " + distance;
}

// Instance ids count on through the whole process, so a death test's child, a fresh
// process, numbers its objects differently: the dying statement writes the id it sees
// first, and the matcher reads it back from there.
void announce_id(const Object* object) {
    // The semicolon and newline mark where the number ends, which is how the matcher below cuts it
    // out.
    std::fprintf(stderr, "instance id %llu;\n", static_cast<unsigned long long>(object->id()));
}

// Matches output that contains `before`, the announced id and `after` without a gap. If the child
// wrote "instance id 42;", the search is for before + "42" + after. Output without an announcement
// does not match.
testing::Matcher<const std::string&> has_text_around_announced_id(const std::string& before,
                                                                  const std::string& after) {
    // The texts are captured by copy because the matcher is used after this function has returned.
    return testing::Truly([before, after](const std::string& output) {
        const std::string marker = "instance id ";
        const std::size_t at = output.find(marker);
        // If the marker was not found, this search starts at npos and gives npos too, so both
        // positions can be checked together below.
        const std::size_t end = output.find(";\n", at);
        if (at == std::string::npos || end == std::string::npos) {
            return false;
        }
        const std::string id = output.substr(at + marker.size(), end - at - marker.size());
        return output.find(before + id + after) != std::string::npos;
    });
}

// Gives each test its own engine with the library loaded, one service node and one sound pool. The
// pool starts without a `play` method, so a test that expects a report to succeed has to script
// one first.
class EnemyDetected : public testing::Test {
  protected:
    void SetUp() override {
        engine_ = std::make_unique<standin::Engine>();
        ASSERT_TRUE(engine_->load_entry(&kesp_library_init));
        // The library has to be loaded and initialised before the next line, because
        // KespECSService exists for the engine only once the library has registered it.
        engine_->initialize();
        service_ = engine_->instantiate("KespECSService");
        pool_ = engine_->construct("Node");
        // A fatal failure in SetUp keeps the test body from running, so tests can use both
        // pointers without checking them.
        ASSERT_NE(service_, nullptr);
        ASSERT_NE(pool_, nullptr);
        // Whatever starting up printed or reported is dropped, so tests can compare the complete
        // lists.
        engine_->clear_printed();
        engine_->clear_errors();
    }

    // The `play` callbacks held by the engine capture this fixture. TearDown runs before the
    // fixture's members are destroyed, so the callbacks stay valid through the shutdown.
    void TearDown() override { engine_->shutdown(); }

    standin::Engine& engine() { return *engine_; }

    // `play` on the sound pool runs `during_play` (if any) and counts its runs.
    void script_play(std::function<void()> during_play = {}) {
        // The callback is kept by the engine and runs later, so it holds its own copy of
        // during_play. Locals that during_play captures by reference must live until the last
        // report that can run it.
        pool_->add_script_method("play", 0, [this, during_play] {
            ++plays_;
            if (during_play) {
                during_play();
            }
        });
    }

    standin::CallResult report(const Variant& enemy_type, const Variant& distance,
                               const Variant& sound_pool) {
        // This route hands the library Variants, which it has to convert and may refuse; the
        // result carries both the call error and the returned value.
        return engine_->call(service_, "on_enemy_detected", enemy_type, distance, sound_pool);
    }

    // The typed call, as the engine makes it for a statically typed script.
    GDExtensionCallErrorType report_typed(const std::string& enemy_type, double distance,
                                          Object* sound_pool) {
        const standin::String text(enemy_type);
        // Each typed argument is the address of a value, so the object needs a variable of its own
        // and is passed as &object. The String and the distance likewise have to stay alive until
        // the call returns.
        GDExtensionObjectPtr object = sound_pool;
        return engine_->ptrcall(service_, "on_enemy_detected", {text.ptr(), &distance, &object},
                                nullptr);
    }

    // Both call entries, for behaviour that must hold through each: a report of "orc"
    // at 1.0 to the given sound pool.
    struct entry {
        const char* name;
        std::function<void(Object* sound_pool)> report;
    };
    // The results are dropped on purpose: the tests that loop over these entries judge by how the
    // process ends or by what was recorded, which reads the same for both.
    std::vector<entry> entries() {
        return {
            {"Variant call", [this](Object* sound_pool) { report("orc", 1.0, sound_pool); }},
            {"typed call", [this](Object* sound_pool) { report_typed("orc", 1.0, sound_pool); }}};
    }

    std::unique_ptr<standin::Engine> engine_;
    // Plain pointers to objects the engine made. The fixture never deletes them; a test that wants
    // one gone asks the engine to free it.
    Object* service_ = nullptr;
    Object* pool_ = nullptr;
    // Counts the runs of `play` on the sound pool, also where a test scripts its own callback and
    // adds to it there. It is not reset between the rows of a table.
    int plays_ = 0;
};

// ---- The logged line ---------------------------------------------------------

struct distance_case {
    // Scripts pass a double, but the text is that of the nearest float. The double 0.1 becomes a
    // float slightly above 0.1 and still prints as "0.1", the shortest text that identifies it.
    double distance;
    const char* text;
};

TEST_F(EnemyDetected, LogsTheDistanceInItsNumberFormThroughBothEntries) {
    script_play();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const distance_case cases[] = {
        {3.0, "3"},
        {12.5, "12.5"},
        {0.1, "0.1"},
        {1e-7, "0.0000001"},
        {-3.5, "-3.5"},
        {nan, "NaN"},
        {-nan, "NaN"},
        {inf, "inf"},
        {-inf, "-inf"},
        {-0.0, "-0"},
        {static_cast<double>(std::numeric_limits<float>::max()),
         "340282350000000000000000000000000000000"},
        // Beyond the float range: rounds to infinity, never refused or clamped.
        {1e300, "inf"},
        {-1e300, "-inf"},
        // Rounds to the smallest denormal float.
        {1e-45, "0.000000000000000000000000000000000000000000001"},
    };
    for (const distance_case& c : cases) {
        // Cleared for each row, so the list below holds exactly two lines: the typed call's first,
        // then the Variant call's.
        engine().clear_printed();
        ASSERT_EQ(report_typed("orc", c.distance, pool_), GDEXTENSION_CALL_OK);
        const standin::CallResult varcall = report("orc", c.distance, pool_);
        EXPECT_TRUE(varcall.ok()) << c.text;
        EXPECT_THAT(engine().printed(),
                    ElementsAre(detection_line("orc", c.text), detection_line("orc", c.text)));
    }
    // Two reports for each row, so the 14 rows give 28 runs.
    EXPECT_EQ(plays_, 2 * static_cast<int>(std::size(cases)));
    EXPECT_THAT(engine().errors(), IsEmpty());
}

TEST_F(EnemyDetected, LogsTheEnemyTypeUnchanged) {
    script_play();
    // An empty enemy type is a valid report, not a missing argument. The second report shows that
    // spaces and characters of several bytes come through unchanged.
    report("", 3.0, pool_);
    report("哥布林 弓手", 3.0, pool_);
    report_typed("", 3.0, pool_);
    EXPECT_THAT(engine().printed(), ElementsAre("[C++] 收到主线程请求: 区块  状态 3",
                                                detection_line("哥布林 弓手", "3"),
                                                "[C++] 收到主线程请求: 区块  状态 3"));
}

// Arguments of other types that the engine converts strictly.
TEST_F(EnemyDetected, TakesWhatTheEngineStrictlyConverts) {
    script_play();
    struct convertible_case {
        Variant enemy_type;
        Variant distance;
        std::string line;
    };
    // The name and path types become text, the integer 7 is logged as "7" and true as "1". Going
    // from text to a number is not among the strict conversions; BadEnemyReport covers those
    // refusals.
    const convertible_case cases[] = {
        {Variant::string_name("troll"), 2.0, detection_line("troll", "2")},
        {Variant::node_path("camp/troll"), 2.0, detection_line("camp/troll", "2")},
        {"orc", Variant(7), detection_line("orc", "7")},
        {"orc", Variant(true), detection_line("orc", "1")},
    };
    for (const convertible_case& c : cases) {
        engine().clear_printed();
        const standin::CallResult result = report(c.enemy_type, c.distance, pool_);
        EXPECT_TRUE(result.ok()) << c.line;
        EXPECT_THAT(engine().printed(), ElementsAre(c.line));
    }
    EXPECT_EQ(plays_, static_cast<int>(std::size(cases)));
}

TEST_F(EnemyDetected, VariantCallAnswersNilAndSuccess) {
    script_play();
    const std::vector<Variant> args = {"orc", 1.0, pool_};
    const standin::CallResult result = engine().call_with(service_, "on_enemy_detected", args);
    EXPECT_EQ(result.error.error, GDEXTENSION_CALL_OK);
    EXPECT_TRUE(result.value.is_nil());
    EXPECT_EQ(plays_, 1);
}

// Called directly, to see what the entry does to a result slot and record it is handed.
TEST_F(EnemyDetected, VariantCallReplacesTheResultAndOnlyTheErrorCode) {
    script_play();
    const Variant args[] = {"orc", 1.0, pool_};
    // The entry takes an array of pointers to Variants, not an array of Variants, so `args` has to
    // outlive the call.
    const GDExtensionConstVariantPtr arg_ptrs[] = {args[0].ptr(), args[1].ptr(), args[2].ptr()};
    // Taken once the arguments exist. They are still alive at the second count, so only the result
    // slot can make a difference.
    const standin::LiveValues before = standin::live_values();
    {
        // The slot starts with a String, which owns storage. Overwriting it without destroying it
        // first would show in the live values.
        Variant result("what the engine left there");
        // Filled with an error and two unusual numbers, so that each write shows: the code has to
        // become OK while 7 and 9 stay as they are.
        CallError error{GDEXTENSION_CALL_ERROR_INVALID_METHOD, 7, 9};
        vedaduzuvo::on_enemy_detected_varcall(nullptr, service_->instance(), arg_ptrs,
                                              static_cast<GDExtensionInt>(std::size(arg_ptrs)),
                                              result.ptr(), &error);
        EXPECT_TRUE(result.is_nil());
        EXPECT_EQ(error.error, GDEXTENSION_CALL_OK);
        EXPECT_EQ(error.argument, 7);
        EXPECT_EQ(error.expected, 9);
    }
    EXPECT_EQ(standin::live_values(), before);  // the old String was destroyed
    EXPECT_EQ(plays_, 1);
    EXPECT_THAT(engine().errors(), IsEmpty());
}

TEST_F(EnemyDetected, LogsThenChecksTheSoundPoolThenCallsPlay) {
    std::size_t lines_when_played = 0;
    // Looks at the printed lines from inside `play`; finding one there proves that the line was
    // logged before the call and not after it.
    script_play([&] { lines_when_played = engine().printed().size(); });
    engine().clear_interface_calls();
    report("orc", 1.0, pool_);
    EXPECT_EQ(lines_when_played, 1u);

    const std::vector<std::string>& calls = engine().interface_calls();
    // Gives the index of the first call of that name, or the size of the list when there is none.
    const auto position = [&](const std::string& name) {
        return std::find(calls.begin(), calls.end(), name) - calls.begin();
    };
    const auto print = position("utility:print");
    const auto liveness = position("object_get_instance_from_id");
    const auto play = position("object_method_bind_call");
    // A name that was never called would get an index equal to the size. With `play` below the
    // size and the other two below `play`, this one check shows that all three were found.
    ASSERT_LT(play, static_cast<std::ptrdiff_t>(calls.size()));
    EXPECT_LT(print, liveness);
    EXPECT_LT(liveness, play);
}

TEST_F(EnemyDetected, DiscardsWhatPlayReturnsAndLeaksNothing) {
    pool_->add_script_method("play", 0, [this] {
        ++plays_;
        // A dictionary with an array inside owns several engine values, so a returned value that
        // was not destroyed would raise the live count.
        return Variant::dictionary({{"volume", 0.5}, {"clip", Variant::array({"a", "b"})}});
    });
    const standin::LiveValues before = standin::live_values();
    {
        const standin::CallResult result = report("orc", 1.0, pool_);
        EXPECT_TRUE(result.ok());
        EXPECT_TRUE(result.value.is_nil());
    }
    EXPECT_EQ(report_typed("orc", 1.0, pool_), GDEXTENSION_CALL_OK);
    EXPECT_EQ(plays_, 2);
    EXPECT_EQ(standin::live_values(), before);
}

// The typed entry trusts the engine's typing: it checks no class.
TEST_F(EnemyDetected, TypedCallTakesAnyObjectAsSoundPool) {
    // A plain Object is not a Node. The Variant call refuses the same argument with "cannot
    // convert to class Node", as the conversion cases show.
    Object* plain = engine().construct("Object");
    plain->add_script_method("play", 0, [this] { ++plays_; });
    EXPECT_EQ(report_typed("orc", 1.0, plain), GDEXTENSION_CALL_OK);
    EXPECT_EQ(plays_, 1);
}

// ---- Failed inbound calls ----------------------------------------------------

// A bad call: reported and answered with 1337/0/0; no body, no access, no leak.
class BadEnemyReport : public EnemyDetected {
  protected:
    // Judges one bad call by itself: the logs are cleared first, and the live values are counted
    // while the caller's arguments already exist. It can be called repeatedly, but not after a
    // successful report in the same test, because plays_ has to be still 0.
    void expect_refused(const std::vector<Variant>& args, const std::string& report_text) {
        SCOPED_TRACE(report_text);
        engine().clear_printed();
        engine().clear_errors();
        engine().clear_interface_calls();
        const standin::LiveValues before = standin::live_values();
        {
            const standin::CallResult result =
                engine().call_with(service_, "on_enemy_detected", args);
            EXPECT_EQ(result.error.error, 1337);
            // The argument and expected fields stay 0 even for a failed conversion; which
            // parameter failed, and why, is told only in the error report.
            EXPECT_EQ(result.error.argument, 0);
            EXPECT_EQ(result.error.expected, 0);
        }
        EXPECT_EQ(standin::live_values(), before);
        ASSERT_EQ(engine().errors().size(), 1u);
        EXPECT_EQ(engine().errors()[0].description, report_text);
        EXPECT_FALSE(engine().errors()[0].editor_notify);
        EXPECT_THAT(engine().printed(), IsEmpty());
        EXPECT_EQ(plays_, 0);
        // The result Variant is left as the engine made it: nothing built, nothing destroyed.
        EXPECT_THAT(engine().interface_calls(), testing::Not(testing::Contains("variant_new_nil")));
        EXPECT_THAT(engine().interface_calls(), testing::Not(testing::Contains("variant_destroy")));
        EXPECT_THAT(engine().interface_calls(),
                    testing::Not(testing::Contains("object_method_bind_call")));
    }
};

TEST_F(BadEnemyReport, WrongArgumentCount) {
    script_play();
    struct count_case {
        std::vector<Variant> args;
        const char* reason;
    };
    // Too many arguments are refused just like too few, even though the first three would do. The
    // wording follows the number: "1 argument", but "0 arguments".
    const count_case cases[] = {
        {{}, "function has 3 parameters, but received 0 arguments"},
        {{"orc"}, "function has 3 parameters, but received 1 argument"},
        {{"orc", 1.0}, "function has 3 parameters, but received 2 arguments"},
        {{"orc", 1.0, pool_, 4}, "function has 3 parameters, but received 4 arguments"},
    };
    for (const count_case& c : cases) {
        expect_refused(c.args, report_prefix + c.reason);
    }
}

TEST_F(BadEnemyReport, ArgumentThatCannotBeConverted) {
    script_play();
    Object* freed = engine().construct("Node");
    // The Variant has to be made while the node is alive. Freeing the node afterwards leaves a
    // Variant that still names it, which is the state one of the cases needs.
    const Variant freed_node(freed);
    engine().free_object(freed);
    Object* plain = engine().construct("Object");
    const std::string plain_text = Variant(plain).text();

    // Parameters are counted from 0 in these reports, whereas the reasons for a failed `play`
    // further down count from 1.
    const std::string enemy_type = "parameter #0 (String) conversion\n  Source: ";
    const std::string distance = "parameter #1 (float) conversion\n  Source: ";
    const std::string sound_pool = "parameter #2 (Node) conversion\n  Source: ";
    struct conversion_case {
        std::vector<Variant> args;
        std::string reason_and_source;
    };
    // Each row has one bad argument, and the expected text names its position, the two types and
    // the value. For the sound pool, a null object, a freed one and one of the wrong class have
    // reasons of their own.
    const conversion_case cases[] = {
        {{5, 1.0, pool_}, enemy_type + "cannot convert from INT to STRING: 5"},
        {{1.5, 1.0, pool_}, enemy_type + "cannot convert from FLOAT to STRING: 1.5"},
        {{Variant::nil(), 1.0, pool_}, enemy_type + "cannot convert from NIL to STRING: <null>"},
        // An OBJECT without an object counts as NIL.
        {{Variant::object(nullptr), 1.0, pool_},
         enemy_type + "cannot convert from NIL to STRING: <Object#null>"},
        {{Variant::array({1, 2}), 1.0, pool_},
         enemy_type + "cannot convert from ARRAY to STRING: [1, 2]"},
        {{"orc", "far", pool_}, distance + "cannot convert from STRING to FLOAT: far"},
        // An empty value text leaves the ": " out.
        {{"orc", "", pool_}, distance + "cannot convert from STRING to FLOAT"},
        {{"orc", Variant::dictionary({{"near", 2}}), pool_},
         distance + "cannot convert from DICTIONARY to FLOAT: " +
             Variant::dictionary({{"near", 2}}).text()},
        {{"orc", Variant::nil(), pool_}, distance + "cannot convert from NIL to FLOAT: <null>"},
        {{"orc", pool_, pool_},
         distance + "cannot convert from OBJECT to FLOAT: " + Variant(pool_).text()},
        {{"orc", 1.0, 5}, sound_pool + "cannot convert from INT to OBJECT: 5"},
        {{"orc", 1.0, "pool"}, sound_pool + "cannot convert from STRING to OBJECT: pool"},
        {{"orc", 1.0, Variant::nil()}, sound_pool + "object handle cannot be null: <null>"},
        {{"orc", 1.0, Variant::object(nullptr)},
         sound_pool + "object handle cannot be null: <Object#null>"},
        {{"orc", 1.0, freed_node},
         sound_pool + "variant holds object which is no longer alive: " + freed_node.text()},
        {{"orc", 1.0, plain}, sound_pool + "cannot convert to class Node: " + plain_text},
    };
    for (const conversion_case& c : cases) {
        expect_refused(c.args, report_prefix + c.reason_and_source);
    }
}

// The first argument that fails is the one reported.
TEST_F(BadEnemyReport, ConvertsInOrder) {
    script_play();
    // All three arguments are bad here, yet only #0 is reported. The next call repairs the first,
    // and then #1 is named although the 7 is still wrong.
    expect_refused({5, "far", 7},
                   report_prefix +
                       "parameter #0 (String) conversion\n  Source: cannot convert from INT to "
                       "STRING: 5");
    expect_refused({"orc", "far", 7},
                   report_prefix +
                       "parameter #1 (float) conversion\n  Source: cannot convert from STRING to "
                       "FLOAT: far");
}

TEST_F(EnemyDetected, TypedCallWithNullSoundPoolIsReported) {
    script_play();
    const standin::LiveValues before = standin::live_values();
    // The text ends without a value, unlike the Variant call's ": <null>", because a typed call
    // has no Variant whose text could be added.
    const std::string text =
        report_prefix + "parameter #2 (Node) conversion\n  Source: object handle cannot be null";
    {
        // The object slot holds null.
        EXPECT_EQ(report_typed("orc", 1.0, nullptr), GDEXTENSION_CALL_OK);
    }
    {
        // No object slot at all.
        const standin::String name("orc");
        double distance = 1.0;
        // The typed call has no error record to fill, so it answers OK even though the body did
        // not run. The error report is the only sign of the failure.
        EXPECT_EQ(engine().ptrcall(service_, "on_enemy_detected", {name.ptr(), &distance, nullptr},
                                   nullptr),
                  GDEXTENSION_CALL_OK);
    }
    // One report for the slot that holds null and one for the missing slot, both with the same
    // text.
    ASSERT_EQ(engine().errors().size(), 2u);
    EXPECT_EQ(engine().errors()[0].description, text);
    EXPECT_EQ(engine().errors()[1].description, text);
    EXPECT_THAT(engine().printed(), IsEmpty());
    EXPECT_EQ(plays_, 0);
    EXPECT_EQ(standin::live_values(), before);
}

// ---- Outcomes of play --------------------------------------------------------

using EnemyDetectedDeathTest = EnemyDetected;

TEST_F(EnemyDetectedDeathTest, SoundPoolWithoutPlayEndsTheProcess) {
    // The pool is a bare Node here. The fatal end happens in the child process, so the engine of
    // the parent test is untouched.
    EXPECT_EXIT(report("orc", 1.0, pool_), testing::KilledBySignal(SIGABRT),
                HasSubstr(line(fatal_messages::play_failed_because("method not found"))));
}

TEST_F(EnemyDetectedDeathTest, PlayThatNeedsAnArgumentEndsTheProcess) {
    // The library calls `play` without arguments, so a version that needs one is refused by the
    // engine before its callback runs.
    pool_->add_script_method("play", 1, [](const Args&) {});
    EXPECT_EXIT(report("orc", 1.0, pool_), testing::KilledBySignal(SIGABRT),
                HasSubstr(line(fatal_messages::play_failed_because(
                    "function has 1 parameter, but received 0 arguments"))));
}

TEST_F(EnemyDetectedDeathTest, EachCallErrorOfPlayEndsTheProcessWithItsReason) {
    struct error_case {
        std::int32_t code;
        std::int32_t argument;
        std::int32_t expected;
        const char* reason;
    };
    // A position from the engine counts from 0 and is printed from 1, so argument 0 becomes
    // "parameter #1". Its value is a STRING_NAME because `play` is reached through Object.call,
    // whose first argument is the method's name. A code that is not known is printed as its
    // number.
    const error_case cases[] = {
        {GDEXTENSION_CALL_ERROR_INVALID_METHOD, 0, 0, "method not found"},
        {GDEXTENSION_CALL_ERROR_INVALID_ARGUMENT, 0, GDEXTENSION_VARIANT_TYPE_INT,
         "parameter #1 -- cannot convert from STRING_NAME to INT"},
        // A position past what was passed has no value to name.
        {GDEXTENSION_CALL_ERROR_INVALID_ARGUMENT, 1, GDEXTENSION_VARIANT_TYPE_DICTIONARY,
         "parameter #2 -- cannot convert from NIL to DICTIONARY"},
        {GDEXTENSION_CALL_ERROR_TOO_MANY_ARGUMENTS, -1, 0,
         "function has 0 parameters, but received 0 arguments"},
        {GDEXTENSION_CALL_ERROR_TOO_FEW_ARGUMENTS, -1, 2,
         "function has 2 parameters, but received 0 arguments"},
        {GDEXTENSION_CALL_ERROR_INSTANCE_IS_NULL, 0, 0, "instance is null"},
        {GDEXTENSION_CALL_ERROR_METHOD_NOT_CONST, 0, 0, "method is not const"},
        {99, 0, 0, "unknown reason (error code 99)"},
    };
    for (const error_case& c : cases) {
        // Adding `play` again replaces the one from the previous row. The callback sets the call
        // error itself, so the engine hands the library exactly this code and these numbers.
        pool_->add_script_method("play", 0, [c](const Args&, CallError& error) {
            error.error = static_cast<GDExtensionCallErrorType>(c.code);
            error.argument = c.argument;
            error.expected = c.expected;
        });
        EXPECT_EXIT(report("orc", 1.0, pool_), testing::KilledBySignal(SIGABRT),
                    HasSubstr(line(fatal_messages::play_failed_because(c.reason))))
            << c.reason;
    }
}

TEST_F(EnemyDetectedDeathTest, SoundPoolFreedBeforeTheBodyEndsTheProcess) {
    // The typed entry checks no liveness of its own: the body's check catches it.
    script_play();
    engine().free_object(pool_);
    EXPECT_EXIT(
        {
            announce_id(pool_);
            report_typed("orc", 1.0, pool_);
        },
        testing::KilledBySignal(SIGABRT),
        has_text_around_announced_id(": fatal: " + fatal_messages::freed_instance_before_id("Node"),
                                     std::string(fatal_messages::freed_instance_after_id) + "\n"));
}

// The body asks the engine for the sound pool by its id and needs the very object back.
TEST_F(EnemyDetectedDeathTest, SoundPoolTheEngineNoLongerAnswersForEndsTheProcess) {
    script_play();
    // A living node that is not the sound pool. When the engine answers the pool's id with it, the
    // id is alive but belongs to another object, and the message differs from the one for a freed
    // node.
    Object* other = engine().construct("Node");
    struct answer_case {
        const char* name;
        Object* answer;
        std::string before_id;
        std::string after_id;
    };
    const answer_case cases[] = {
        {"freed", nullptr, ": fatal: " + fatal_messages::freed_instance_before_id("Node"),
         std::string(fatal_messages::freed_instance_after_id) + "\n"},
        {"id used again", other, ": fatal: " + fatal_messages::stale_instance_before_id("Node"),
         std::string(fatal_messages::stale_instance_after_id) + "\n"},
    };
    for (const answer_case& c : cases) {
        for (const entry& outer : entries()) {
            // The faults are set inside the dying statement, so they exist only in the child, and
            // the next round starts with an engine that answers correctly.
            EXPECT_EXIT(
                {
                    announce_id(pool_);
                    engine().faults().id_answered_wrongly = pool_->id();
                    engine().faults().answer_from_id = c.answer;
                    outer.report(pool_);
                },
                testing::KilledBySignal(SIGABRT),
                has_text_around_announced_id(c.before_id, c.after_id))
                << c.name << " through the " << outer.name;
        }
    }
}

// ---- Calls made from inside play ---------------------------------------------

// Each entry holds exclusive access across play, so a shared one taken inside conflicts.
TEST_F(EnemyDetectedDeathTest, SameNodeQueriedFromPlayEndsTheProcess) {
    // The query asks for shared access to the node whose report is still running, so it ends the
    // process instead of answering.
    script_play([this] { engine().call(service_, "get_ecs_tick"); });
    for (const entry& outer : entries()) {
        EXPECT_EXIT(outer.report(pool_), testing::KilledBySignal(SIGABRT),
                    HasSubstr(line(fatal_messages::bind_conflict(
                        fatal_messages::borrow_while_mutably_borrowed))))
            << outer.name;
    }
}

// Either entry inside play, under either entry outside: both take exclusive access.
TEST_F(EnemyDetectedDeathTest, SameNodeReportedToFromPlayEndsTheProcess) {
    // The inner report gets a pool of its own with a `play` that does nothing, so the only thing
    // left to conflict is access to the service node.
    Object* other_pool = engine().construct("Node");
    other_pool->add_script_method("play", 0, [] {});
    // Two entries outside and two inside give four combinations, and each of them has to fail with
    // the exclusive access message.
    for (const entry& outer : entries()) {
        for (const entry& inner : entries()) {
            script_play([inner, other_pool] { inner.report(other_pool); });
            EXPECT_EXIT(outer.report(pool_), testing::KilledBySignal(SIGABRT),
                        HasSubstr(line(fatal_messages::bind_mut_conflict(
                            fatal_messages::borrow_while_mutably_borrowed))))
                << inner.name << " inside " << outer.name;
        }
    }
}

TEST_F(EnemyDetected, OtherServiceNodesAnswerFromInsidePlay) {
    // Access is held for each node separately, so a second service node can be queried and
    // reported to while the first is busy.
    Object* other_service = engine().instantiate("KespECSService");
    Object* other_pool = engine().construct("Node");
    int other_plays = 0;
    other_pool->add_script_method("play", 0, [&] { ++other_plays; });
    std::vector<standin::CallResult> inner;
    script_play([&] {
        inner.push_back(engine().call(other_service, "get_ecs_tick"));
        inner.push_back(engine().call(other_service, "is_ecs_alive"));
        inner.push_back(
            engine().call(other_service, "on_enemy_detected", "troll", 2.0, other_pool));
    });
    EXPECT_TRUE(report("orc", 1.0, pool_).ok());
    ASSERT_EQ(inner.size(), 3u);
    for (const standin::CallResult& result : inner) {
        EXPECT_TRUE(result.ok());
    }
    EXPECT_EQ(other_plays, 1);
    // The outer line comes first because it is logged before `play` runs, and the inner report
    // happens inside `play`.
    EXPECT_THAT(engine().printed(),
                ElementsAre(detection_line("orc", "1"), detection_line("troll", "2")));
    EXPECT_THAT(engine().errors(), IsEmpty());
}

TEST_F(EnemyDetected, FailedCallsInsidePlayAreRecordedNotPrinted) {
    // One call to make from inside `play`, with the code it has to answer and the full text it has
    // to leave recorded.
    struct inner_call {
        const char* what;
        std::function<std::int32_t()> call;  // gives the call-error code the engine got
        std::int32_t answer;
        std::string recorded;
    };
    // Builds a call now and makes it later, inside `play`, so the method and the arguments are
    // captured by copy.
    const auto variant_call = [this](std::string method, std::vector<Variant> args) {
        return [this, method, args] {
            return static_cast<std::int32_t>(
                engine().call_with(service_, method, args).error.error);
        };
    };
    const std::string conversion = "\n  Source: ";
    // Refused before any access is taken, so even the busy node answers.
    const inner_call calls[] = {
        {"too few arguments", variant_call("on_enemy_detected", {"orc"}), 1337,
         report_prefix + "function has 3 parameters, but received 1 argument"},
        {"a query with an argument", variant_call("is_ecs_alive", {1}), 1337,
         fatal_messages::call_failure_report("is_ecs_alive",
                                             "function has 0 parameters, but received 1 argument")},
        // Each argument in turn fails its conversion, the last one included.
        {"enemy_type", variant_call("on_enemy_detected", {5, 1.0, pool_}), 1337,
         report_prefix + "parameter #0 (String) conversion" + conversion +
             "cannot convert from INT to STRING: 5"},
        {"distance", variant_call("on_enemy_detected", {"orc", "far", pool_}), 1337,
         report_prefix + "parameter #1 (float) conversion" + conversion +
             "cannot convert from STRING to FLOAT: far"},
        {"sound_pool", variant_call("on_enemy_detected", {"orc", 1.0, 5}), 1337,
         report_prefix + "parameter #2 (Node) conversion" + conversion +
             "cannot convert from INT to OBJECT: 5"},
        // The typed entry checks for null before it takes access.
        {"typed call without a sound pool",
         [this] { return static_cast<std::int32_t>(report_typed("orc", 1.0, nullptr)); },
         GDEXTENSION_CALL_OK,
         report_prefix + "parameter #2 (Node) conversion" + conversion +
             "object handle cannot be null"},
    };
    std::vector<std::int32_t> answers;
    std::vector<std::string> recorded;
    // The answers are only collected here and compared after the outer report has returned, when
    // each can be traced to its row.
    script_play([&] {
        for (const inner_call& c : calls) {
            answers.push_back(c.call());
            // Taking the failure after each call also removes it, so what is found next time
            // belongs to the next call.
            const std::optional<runtime::string> failure = binding::take_latest_call_failure();
            // The recorded text lacks the opening words that a printed report has. They are added
            // here so that both can be compared with the same expected text.
            recorded.push_back(failure ? std::string(fatal_messages::call_failed) +
                                             std::string(failure->data(), failure->size())
                                       : "nothing recorded");
        }
    });
    EXPECT_TRUE(report("orc", 1.0, pool_).ok());
    ASSERT_EQ(answers.size(), std::size(calls));
    for (std::size_t index = 0; index < std::size(calls); ++index) {
        SCOPED_TRACE(calls[index].what);
        EXPECT_EQ(answers[index], calls[index].answer);
        EXPECT_EQ(recorded[index], calls[index].recorded);
    }
    EXPECT_THAT(engine().errors(), IsEmpty());
    EXPECT_EQ(plays_, 1);

    // Back outside play, failures print again.
    engine().call(service_, "on_enemy_detected");
    // Exactly one report is expected, the one from the call just made; the failures inside `play`
    // must not turn up late.
    ASSERT_EQ(engine().errors().size(), 1u);
    EXPECT_EQ(engine().errors()[0].description,
              report_prefix + "function has 3 parameters, but received 0 arguments");
}

TEST_F(EnemyDetected, FailureRecordedInsideASuccessfulPlayIsDiscarded) {
    std::vector<standin::CallResult> inner;
    // The inner call has one argument instead of three, so it fails and leaves a record, while
    // `play` itself succeeds.
    script_play([&] { inner.push_back(engine().call(service_, "on_enemy_detected", "orc")); });
    for (const entry& outer : entries()) {
        SCOPED_TRACE(outer.name);
        inner.clear();
        (void)binding::take_latest_call_failure();
        outer.report(pool_);
        ASSERT_EQ(inner.size(), 1u);
        EXPECT_EQ(inner[0].error.error, 1337);
        // The outer report has to clear the record when `play` succeeds. If it stayed, a later
        // failing `play` could name it as its source.
        const std::optional<runtime::string> left = binding::take_latest_call_failure();
        // The streamed text is evaluated only when the check fails, which is just when `left`
        // holds a value.
        EXPECT_FALSE(left.has_value()) << std::string_view(*left);
    }
    EXPECT_THAT(engine().errors(), IsEmpty());
}

// A failure a script met before the report (printed then) is not what made play fail.
TEST_F(EnemyDetectedDeathTest, FailureFromBeforePlayIsNotItsSource) {
    // The query with an extra argument fails before the report starts. The pool has no `play`, so
    // the reason must be the plain "method not found", with no mention of that earlier failure.
    for (const entry& outer : entries()) {
        EXPECT_EXIT(
            {
                engine().call(service_, "get_ecs_tick", 1);
                outer.report(pool_);
            },
            testing::KilledBySignal(SIGABRT),
            HasSubstr(line(fatal_messages::play_failed_because("method not found"))))
            << outer.name;
    }
}

TEST_F(EnemyDetectedDeathTest, FailureRecordedInsideAFailingPlayBecomesItsSource) {
    // This `play` first makes a bad call, which is recorded, and then fails itself. The message
    // has to name the bad call as the source, not the text that belongs to the error code set
    // here.
    pool_->add_script_method("play", 0, [this](const Args&, CallError& error) {
        engine().call(service_, "on_enemy_detected", "orc");
        error.error = GDEXTENSION_CALL_ERROR_INVALID_METHOD;
    });
    for (const entry& outer : entries()) {
        // The bad query made first is outside `play` and must not be picked, even though it failed
        // too.
        EXPECT_EXIT(
            {
                engine().call(service_, "get_ecs_tick", 1);
                outer.report(pool_);
            },
            testing::KilledBySignal(SIGABRT),
            HasSubstr(line(fatal_messages::play_failed_from(
                "KespECSService::on_enemy_detected()",
                "function has 3 parameters, but received 1 argument"))))
            << outer.name;
    }
}

TEST_F(EnemyDetectedDeathTest, ServiceNodeFreedFromInsidePlayCrashesTheEngine) {
    // Frees the node at once, while its report is still running. The process is ended by the
    // engine and not by the library, which is why the expected text starts with "FATAL: " and not
    // with ": fatal: ".
    script_play([this] { engine().free_object(service_); });
    EXPECT_EXIT(
        {
            announce_id(service_);
            report("orc", 1.0, pool_);
        },
        testing::KilledBySignal(SIGABRT),
        has_text_around_announced_id(
            "FATAL: " + std::string(fatal_messages::destroyed_while_bound_before_id),
            std::string(fatal_messages::destroyed_while_bound_after_id) + "\n"));
}

TEST_F(EnemyDetected, ServiceNodeQueuedForDeletionFromInsidePlayIsFreedQuietly) {
    script_play([this] { engine().queue_free(service_); });
    EXPECT_TRUE(report("orc", 1.0, pool_).ok());
    // Queuing only marks the node: it is still alive when the report has returned and goes when
    // the deferred work is flushed. By then the report no longer holds access, so nothing crashes.
    EXPECT_TRUE(service_->alive());
    engine().flush_deferred();
    EXPECT_FALSE(service_->alive());
    EXPECT_THAT(engine().crash_messages(), IsEmpty());
    EXPECT_THAT(engine().errors(), IsEmpty());
}

}  // namespace
