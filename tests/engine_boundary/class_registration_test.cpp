// How the engine is told of KespECSService: the record, the order of calls and
// the levels at which they happen.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string>
#include <vector>

#include "lib/service_class.h"
#include "lib/service_instance.h"
#include "lib/service_ready.h"
#include "library_fixture.h"

namespace {

using standin::Registration;
using Kind = standin::Registration::Kind;

class ClassRegistration : public test_support::library_test {};

// Callbacks are compared by address, so a pointer set in the wrong field fails here, and the
// optional callbacks the class does not use must be null.
TEST_F(ClassRegistration, RecordMatchesTheClassFieldByField) {
    const auto record = engine().registered_class("KespECSService");
    // The record is read through the optional below, so a missing class has to end the test here.
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(record->parent, "Node");
    EXPECT_FALSE(record->icon_path.has_value());
    const GDExtensionClassCreationInfo4& info = record->info;
    EXPECT_EQ(info.is_virtual, 0);
    EXPECT_EQ(info.is_abstract, 0);
    EXPECT_EQ(info.is_exposed, 1);
    EXPECT_EQ(info.is_runtime, 1);
    EXPECT_EQ(info.create_instance_func, &vedaduzuvo::service_create_instance);
    EXPECT_EQ(info.free_instance_func, &vedaduzuvo::service_free_instance);
    EXPECT_EQ(info.recreate_instance_func, &vedaduzuvo::service_recreate_instance);
    EXPECT_EQ(info.get_virtual_func, &vedaduzuvo::service_get_virtual);
    EXPECT_EQ(info.set_func, nullptr);
    EXPECT_EQ(info.get_func, nullptr);
    EXPECT_EQ(info.get_property_list_func, nullptr);
    EXPECT_EQ(info.free_property_list_func, nullptr);
    EXPECT_EQ(info.property_can_revert_func, nullptr);
    EXPECT_EQ(info.property_get_revert_func, nullptr);
    EXPECT_EQ(info.validate_property_func, nullptr);
    EXPECT_EQ(info.notification_func, nullptr);
    EXPECT_EQ(info.to_string_func, nullptr);
    EXPECT_EQ(info.reference_func, nullptr);
    EXPECT_EQ(info.unreference_func, nullptr);
    EXPECT_EQ(info.get_virtual_call_data_func, nullptr);
    EXPECT_EQ(info.call_virtual_with_data_func, nullptr);
    EXPECT_EQ(info.class_userdata, nullptr);
    // A refused class has a null tag, as RefusedClass checks, so a tag shows that the engine took
    // the class.
    EXPECT_NE(engine().class_tag("KespECSService"), nullptr);
}

TEST_F(ClassRegistration, ClassComesBeforeItsMethodsAndSignal) {
    const std::vector<Registration>& calls = engine().registrations();
    // One class, three methods and one signal make five. Any other count ends the test before the
    // fixed indexes below could read past the end.
    ASSERT_EQ(calls.size(), 5U);
    EXPECT_EQ(calls[0].kind, Kind::extension_class);
    EXPECT_EQ(calls[0].class_name, "KespECSService");
    const char* methods[] = {"on_enemy_detected", "is_ecs_alive", "get_ecs_tick"};
    for (std::size_t index = 0; index < 3; ++index) {
        // Record 0 is the class, so method `index` sits at 1 + index: get_ecs_tick, at 2, is
        // calls[3].
        EXPECT_EQ(calls[1 + index].kind, Kind::method);
        EXPECT_EQ(calls[1 + index].name, methods[index]);
        EXPECT_TRUE(calls[1 + index].accepted);
    }
    EXPECT_EQ(calls[4].kind, Kind::signal);
    EXPECT_EQ(calls[4].name, "enemy_detected");
    for (const Registration& call : calls) {
        EXPECT_EQ(call.class_name, "KespECSService");
    }
}

TEST_F(ClassRegistration, ShutdownUnregistersTheClassOnce) {
    engine().shutdown();
    const std::vector<Registration>& calls = engine().registrations();
    const auto unregisters = std::count_if(calls.begin(), calls.end(), [](const Registration& r) {
        return r.kind == Kind::unregister;
    });
    // Exactly one unregister that is also the last record means that nothing is registered after
    // the class has gone.
    EXPECT_EQ(unregisters, 1);
    EXPECT_EQ(calls.back().kind, Kind::unregister);
    EXPECT_TRUE(calls.back().accepted);
    EXPECT_FALSE(engine().registered_class("KespECSService").has_value());
}

// Drives the levels one at a time, as the engine does, and looks after each.
TEST(ClassRegistrationLevels, OnlySceneLevelRegistersAndUnregisters) {
    // The test owns a bare engine instead of using the library fixture, so that it can make each
    // level call itself.
    standin::Engine engine;
    ASSERT_TRUE(engine.load_entry(&kesp_library_init));
    const GDExtensionInitialization& init = engine.initialization();
    EXPECT_EQ(init.minimum_initialization_level, GDEXTENSION_INITIALIZATION_SCENE);
    // Both pointers are called directly below, so a null one must stop the test.
    ASSERT_NE(init.initialize, nullptr);
    ASSERT_NE(init.deinitialize, nullptr);

    const GDExtensionInitializationLevel levels[] = {
        GDEXTENSION_INITIALIZATION_CORE, GDEXTENSION_INITIALIZATION_SERVERS,
        GDEXTENSION_INITIALIZATION_SCENE, GDEXTENSION_INITIALIZATION_EDITOR};
    // These are running totals: Core and Servers leave 0, Scene adds the class, three methods and
    // a signal, and Editor leaves the 5 as they are.
    const std::size_t registered_after[] = {0, 0, 5, 5};
    for (std::size_t index = 0; index < 4; ++index) {
        // Cleared on each pass, so that the emptiness check sees only the calls of this level.
        engine.clear_interface_calls();
        init.initialize(init.userdata, levels[index]);
        EXPECT_EQ(engine.registrations().size(), registered_after[index]) << "level " << index;
        if (levels[index] != GDEXTENSION_INITIALIZATION_SCENE) {
            EXPECT_TRUE(engine.interface_calls().empty()) << "level " << index;
        }
    }
    const std::size_t unregistered_after[] = {0, 1, 1, 1};  // Editor, Scene, Servers, Core
    for (std::size_t step = 0; step < 4; ++step) {
        // Levels go down in the reverse of the order they came up: step 0 gives index 3 (Editor),
        // step 1 gives index 2 (Scene), and step 3 gives index 0 (Core).
        const std::size_t index = 3 - step;
        init.deinitialize(init.userdata, levels[index]);
        const auto unregisters =
            std::count_if(engine.registrations().begin(), engine.registrations().end(),
                          [](const Registration& r) { return r.kind == Kind::unregister; });
        EXPECT_EQ(static_cast<std::size_t>(unregisters), unregistered_after[step])
            << "level " << index;
    }
    // Nothing of the library's is left in the engine once Core is down.
    EXPECT_EQ(engine.live_string_names(), 0U);
}

class RefusedClass : public testing::Test {
  protected:
    void SetUp() override {
        engine_for_refusal_ = std::make_unique<standin::Engine>();
        // The refusal must be armed before initialize(), because the class is registered during
        // it.
        engine_for_refusal_->refuse_next_class();
        // A failed assertion in SetUp makes gtest skip the test body, but TearDown still runs.
        ASSERT_TRUE(engine_for_refusal_->load_entry(&kesp_library_init));
        engine_for_refusal_->initialize();
    }
    void TearDown() override {
        // The library is taken down while the engine object still exists; only then is that object
        // released.
        engine_for_refusal_->shutdown();
        engine_for_refusal_.reset();
    }
    std::unique_ptr<standin::Engine> engine_for_refusal_;
};

TEST_F(RefusedClass, IsReportedAndMethodsAreStillRegistered) {
    standin::Engine& refusing = *engine_for_refusal_;
    EXPECT_EQ(refusing.class_tag("KespECSService"), nullptr);
    // front() of an empty vector is undefined, so a missing error has to end the test here.
    ASSERT_FALSE(refusing.errors().empty());
    EXPECT_EQ(refusing.errors().front().description,
              "Failed to register class `KespECSService`; check preceding Godot stderr messages.");
    EXPECT_FALSE(refusing.errors().front().editor_notify);
    // The error line comes right after the class call, before any method registration.
    const std::vector<std::string>& log = refusing.interface_calls();
    const auto error_line = std::find(log.begin(), log.end(), "print_error");
    const auto first_method =
        std::find(log.begin(), log.end(), "classdb_register_extension_class_method");
    // find gives end() for a missing name. A missing error line therefore fails this check, while
    // a missing method call would let it pass, which the next check rules out.
    EXPECT_LT(error_line, first_method);
    EXPECT_NE(first_method, log.end());
    // The class call, then the three methods and the signal all the same.
    const std::vector<Registration>& calls = refusing.registrations();
    ASSERT_EQ(calls.size(), 5U);
    EXPECT_EQ(calls[0].kind, Kind::extension_class);
    // The refused call is still recorded, only marked as not accepted, so the total stays at five.
    EXPECT_FALSE(calls[0].accepted);
    EXPECT_EQ(calls[1].name, "on_enemy_detected");
    EXPECT_EQ(calls[4].name, "enemy_detected");
}

// One lookup by name and hash, and whether the class must answer it with a function.
struct virtual_case {
    const char* name;
    std::uint32_t hash;
    bool overridden;
};

class VirtualLookup : public test_support::library_test,
                      public testing::WithParamInterface<virtual_case> {};

// Anything but the exact pair of name and hash must give null, which tells the engine that the
// class has no override.
TEST_P(VirtualLookup, AnswersReadyAlone) {
    const virtual_case& c = GetParam();
    const GDExtensionClassCallVirtual answer =
        engine().virtual_lookup("KespECSService", c.name, c.hash);
    if (c.overridden) {
        EXPECT_EQ(answer, &vedaduzuvo::service_ready);
    } else {
        EXPECT_EQ(answer, nullptr);
    }
}

// A name alone is not enough: "_ready" with this hash plus one, or with 0, must find nothing.
constexpr std::uint32_t no_args_hash = 3218959716;

// The rows vary one part at a time: first the right name with wrong hashes, then the right hash
// with other names, including ones that differ only in case, a trailing space or a missing last
// letter.
INSTANTIATE_TEST_SUITE_P(Names, VirtualLookup,
                         testing::Values(virtual_case{"_ready", no_args_hash, true},
                                         virtual_case{"_ready", no_args_hash + 1, false},
                                         virtual_case{"_ready", 0, false},
                                         virtual_case{"_process", no_args_hash, false},
                                         virtual_case{"_enter_tree", no_args_hash, false},
                                         virtual_case{"_READY", no_args_hash, false},
                                         virtual_case{"_ready ", no_args_hash, false},
                                         virtual_case{"_read", no_args_hash, false},
                                         virtual_case{"", no_args_hash, false}),
                         [](const testing::TestParamInfo<virtual_case>& param_info) {
                             // Test names must be distinct and hold only letters, digits and
                             // underscores. The index keeps the three "_ready" rows apart, and the
                             // row "_ready " at index 6 becomes "case6__ready_".
                             std::string name = "case" + std::to_string(param_info.index) + "_";
                             for (const char c : std::string(param_info.param.name)) {
                                 // isalnum is undefined for negative values, which a plain char
                                 // can have, hence the cast.
                                 name += std::isalnum(static_cast<unsigned char>(c)) != 0 ? c : '_';
                             }
                             return name;
                         });

// This is a TEST_F on a parameterized fixture: it runs once and has no parameter, so GetParam must
// not be called in it.
TEST_F(VirtualLookup, LeavesNoEngineStringBehind) {
    // One lookup that finds a function and one that does not, so a string kept alive on either
    // path would change the counts.
    const standin::LiveValues before = engine().live_values();
    (void)engine().virtual_lookup("KespECSService", "_ready", no_args_hash);
    (void)engine().virtual_lookup("KespECSService", "_process", no_args_hash);
    EXPECT_EQ(engine().live_values(), before);
}

}  // namespace
