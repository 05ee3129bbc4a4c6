// Creating, recreating and freeing KespECSService nodes, and the access rule
// every entry point follows.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "lib/service_instance.h"
#include "library_fixture.h"
#include "runtime/memory.h"

namespace {

using testing::KilledBySignal;
using vedaduzuvo::exclusive_access;
using vedaduzuvo::instance_from;
using vedaduzuvo::service_instance;
using vedaduzuvo::shared_access;

// True when `expected` appear in `calls` in this order (other calls may stand between).
bool in_order(const std::vector<std::string>& calls, std::initializer_list<const char*> expected) {
    auto next = calls.begin();
    for (const char* name : expected) {
        next = std::find(next, calls.end(), name);
        if (next == calls.end()) {
            return false;
        }
        ++next;
    }
    return true;
}

class ServiceInstance : public test_support::library_test {
  protected:
    service_instance& storage_of(standin::Object* node) { return instance_from(node->instance()); }

    std::vector<std::string> calls_after(const std::string& first) {
        const std::vector<std::string>& calls = engine().interface_calls();
        const auto start = std::find(calls.begin(), calls.end(), first);
        return {start, calls.end()};
    }
};

TEST_F(ServiceInstance, CreateAttachesThenSendsOnePostInitializeNotification) {
    engine().clear_interface_calls();
    standin::Object* node = make_service(true);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->class_name(), "KespECSService");
    EXPECT_EQ(node->native_class(), "Node");
    EXPECT_EQ(node->notifications(), (std::vector<standin::Object::Notification>{{0, false}}));

    EXPECT_TRUE(in_order(
        engine().interface_calls(),
        {"classdb_construct_object2", "object_get_instance_id", "utility:is_instance_id_valid",
         "object_set_instance", "object_set_instance_binding", "object_get_instance_from_id",
         "method_bind:Object.notification"}));

    const service_instance& storage = storage_of(node);
    EXPECT_EQ(storage.shared_count, 0U);
    EXPECT_EQ(storage.exclusive_count, 0U);
    EXPECT_EQ(storage.record.base().object, node->ptr());
    EXPECT_EQ(storage.record.base().id, node->id());
    ASSERT_EQ(node->bindings().size(), 1U);
    EXPECT_EQ(node->bindings()[0].binding, node->instance());
}

TEST_F(ServiceInstance, CreateWithoutNotifySendsNone) {
    standin::Object* node = make_service(false);
    EXPECT_TRUE(node->notifications().empty());
}

TEST_F(ServiceInstance, InstanceBindingCallbacksDoNothingOfSubstance) {
    standin::Object* node = make_service();
    const standin::Object::Binding& binding = node->bindings().at(0);
    EXPECT_EQ(binding.callbacks.create_callback(binding.token, node->ptr()), nullptr);
    EXPECT_EQ(binding.callbacks.reference_callback(binding.token, binding.binding, 1), 1);
    EXPECT_EQ(binding.callbacks.reference_callback(binding.token, binding.binding, 0), 1);
    binding.callbacks.free_callback(binding.token, node->ptr(), binding.binding);
}

TEST_F(ServiceInstance, RecreateMakesFreshStorageWithoutNotification) {
    standin::Object* node = make_service(false);
    engine().clear_interface_calls();
    const GDExtensionClassInstancePtr fresh = engine().recreate(node);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(node->instance(), fresh);
    // The engine keeps the returned instance itself; the binding shows the library attached it.
    ASSERT_EQ(node->bindings().size(), 1U);
    EXPECT_EQ(node->bindings()[0].binding, fresh);
    EXPECT_TRUE(in_order(engine().interface_calls(),
                         {"object_get_instance_id", "utility:is_instance_id_valid",
                          "object_set_instance", "object_set_instance_binding"}));
    const std::vector<std::string>& calls = engine().interface_calls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "classdb_construct_object2"), 0);
    EXPECT_TRUE(node->notifications().empty());
    const service_instance& storage = instance_from(fresh);
    EXPECT_EQ(storage.shared_count, 0U);
    EXPECT_EQ(storage.exclusive_count, 0U);
    EXPECT_EQ(storage.record.base().id, node->id());
}

TEST_F(ServiceInstance, RecreateOfNullIsFatal) {
    EXPECT_EXIT((void)engine().recreate_instance("KespECSService", nullptr),
                KilledBySignal(SIGABRT), "fatal: instance base is null pointer\n");
}

// The engine's answers while the base is made and identified, each checked before the
// storage is attached.
TEST_F(ServiceInstance, BaseTheEngineDoesNotGiveOrIdentifyIsFatal) {
    enum class entry { create, recreate };
    struct fault_case {
        const char* name;
        bool standin::Faults::*fault;
        entry through;
        const char* message;
    };
    constexpr const char* null_id =
        "fatal: null instance ID when constructing object; this very likely causes UB\n";
    constexpr const char* invalid_id =
        "fatal: failed to construct the base object: instance ID [0-9]+ is not valid; was the "
        "object freed during initialization\\?\n";
    const fault_case cases[] = {
        {"no object constructed", &standin::Faults::construct_returns_null, entry::create,
         "fatal: instance base is null pointer\n"},
        {"instance id 0", &standin::Faults::instance_id_zero, entry::create, null_id},
        {"instance id 0 on recreate", &standin::Faults::instance_id_zero, entry::recreate, null_id},
        {"instance id not valid", &standin::Faults::instance_id_invalid, entry::create, invalid_id},
        {"instance id not valid on recreate", &standin::Faults::instance_id_invalid,
         entry::recreate, invalid_id},
    };
    for (const fault_case& c : cases) {
        EXPECT_EXIT(
            {
                standin::Object* node = c.through == entry::recreate ? make_service() : nullptr;
                engine().faults().*c.fault = true;
                if (c.through == entry::create) {
                    (void)make_service();
                } else {
                    (void)engine().recreate(node);
                }
            },
            KilledBySignal(SIGABRT), c.message)
            << c.name;
    }
}

TEST_F(ServiceInstance, NotifyByteOtherThanZeroOrOneIsFatal) {
    EXPECT_EXIT((void)vedaduzuvo::service_create_instance(nullptr, 2), KilledBySignal(SIGABRT),
                "fatal: Invalid GDExtensionBool value: 2\n");
}

TEST_F(ServiceInstance, FreeWhenIdleIsQuiet) {
    standin::Object* node = make_service();
    engine().free_object(node);
    EXPECT_FALSE(node->alive());
    EXPECT_TRUE(engine().crash_messages().empty());
    EXPECT_TRUE(engine().errors().empty());
}

TEST_F(ServiceInstance, FreeWhileInUseCrashesTheEngineWithTheDestroyMessage) {
    standin::Object* node = make_service();
    const std::string expected =
        "FATAL: Destroyed an object from Godot side, while a bind\\(\\) or bind_mut\\(\\) call was "
        "active.\n"
        "  This is a bug in your code that may cause UB and logic errors. Make sure that objects "
        "are not\n"
        "  destroyed while you still hold a C\\+\\+ reference to them, or use queue_free\\(\\) "
        "which is safe.\n"
        "  object: KespECSService \\(instance ID " +
        std::to_string(node->id()) + "\\)\n";
    EXPECT_EXIT(
        {
            const exclusive_access access(storage_of(node));
            engine().free_object(node);
        },
        KilledBySignal(SIGABRT), expected);
    EXPECT_EXIT(
        {
            const shared_access access(storage_of(node));
            engine().free_object(node);
        },
        KilledBySignal(SIGABRT), "FATAL: Destroyed an object from Godot side");
}

TEST_F(ServiceInstance, SharedAccessesStackAndRelease) {
    standin::Object* node = make_service();
    service_instance& storage = storage_of(node);
    {
        const shared_access first(storage);
        const shared_access second(storage);
        EXPECT_EQ(storage.shared_count, 2U);
    }
    EXPECT_EQ(storage.shared_count, 0U);
    {
        const exclusive_access only(storage);
        EXPECT_EQ(storage.exclusive_count, 1U);
    }
    EXPECT_EQ(storage.exclusive_count, 0U);
}

TEST_F(ServiceInstance, NodesHaveAccessOfTheirOwn) {
    service_instance& first = storage_of(make_service());
    service_instance& second = storage_of(make_service());
    const exclusive_access held(first);
    const shared_access shared(second);
    EXPECT_EQ(second.shared_count, 1U);
}

constexpr const char* shared_conflict_while_exclusive =
    "fatal: bind\\(\\) failed, already bound; T = vedaduzuvo::KespECSService.\n"
    "  Make sure to use base_mut\\(\\) or base\\(\\) instead of to_handle\\(\\) when possible.\n"
    "  Details: cannot borrow while accessible mutable borrow exists.\n";

constexpr const char* exclusive_conflict_while_exclusive =
    "fatal: bind_mut\\(\\) failed, already bound; T = vedaduzuvo::KespECSService.\n"
    "  Make sure to use base_mut\\(\\) instead of to_handle\\(\\) when possible.\n"
    "  Details: cannot borrow while accessible mutable borrow exists.\n";

constexpr const char* exclusive_conflict_while_shared =
    "fatal: bind_mut\\(\\) failed, already bound; T = vedaduzuvo::KespECSService.\n"
    "  Make sure to use base_mut\\(\\) instead of to_handle\\(\\) when possible.\n"
    "  Details: cannot borrow mutable while shared borrow exists.\n";

TEST_F(ServiceInstance, ConflictingAccessIsFatal) {
    service_instance& storage = storage_of(make_service());
    EXPECT_EXIT(
        {
            const exclusive_access held(storage);
            const shared_access refused(storage);
        },
        KilledBySignal(SIGABRT), shared_conflict_while_exclusive);
    EXPECT_EXIT(
        {
            const exclusive_access held(storage);
            const exclusive_access refused(storage);
        },
        KilledBySignal(SIGABRT), exclusive_conflict_while_exclusive);
    EXPECT_EXIT(
        {
            const shared_access held(storage);
            const exclusive_access refused(storage);
        },
        KilledBySignal(SIGABRT), exclusive_conflict_while_shared);
}

TEST_F(ServiceInstance, SharedCountAtItsLimitIsFatal) {
    service_instance& storage = storage_of(make_service());
    EXPECT_EXIT(
        {
            storage.shared_count = UINT64_MAX;
            const shared_access refused(storage);
        },
        KilledBySignal(SIGABRT), "Details: could not increment shared count.\n");
}

TEST_F(ServiceInstance, ConflictAlsoReachesTheEnginesErrorPrint) {
    service_instance& storage = storage_of(make_service());
    EXPECT_EXIT(
        {
            const exclusive_access held(storage);
            const shared_access refused(storage);
        },
        KilledBySignal(SIGABRT), "ERROR: bind\\(\\) failed, already bound");
}

constexpr const char* main_thread_message =
    "attempted to access binding from different thread than main thread; this is UB";

TEST_F(ServiceInstance, CreateOffTheMainThreadIsFatalBeforeAnythingIsConstructed) {
    EXPECT_EXIT(
        {
            std::thread other([] { (void)vedaduzuvo::service_create_instance(nullptr, 1); });
            other.join();
        },
        KilledBySignal(SIGABRT),
        std::string("fatal: ") + main_thread_message +
            " - configure with -DGDBIND_EXPERIMENTAL_THREADS=ON");
}

TEST_F(ServiceInstance, FatalOffTheMainThreadSkipsTheEnginesErrorPrint) {
    EXPECT_EXIT(
        {
            std::thread other([] { (void)vedaduzuvo::service_create_instance(nullptr, 1); });
            other.join();
        },
        KilledBySignal(SIGABRT), testing::Not(testing::HasSubstr("ERROR:")));
}

TEST_F(ServiceInstance, FreeOfAnIdleNodeOffTheMainThreadNeedsNoEngine) {
    // Storage the engine does not know, so only the free path itself runs.
    auto* storage = runtime::create<service_instance>(
        service_instance{0, 0, vedaduzuvo::KespECSService({nullptr, 7})});
    engine().clear_interface_calls();
    std::thread other([storage] { vedaduzuvo::service_free_instance(nullptr, storage); });
    other.join();
    EXPECT_TRUE(engine().interface_calls().empty());
}

}  // namespace
