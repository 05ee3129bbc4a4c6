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

#include "fatal_messages.h"
#include "lib/service_instance.h"
#include "library_fixture.h"
#include "runtime/memory.h"

namespace {

using fatal_messages::bind_conflict;
using fatal_messages::bind_mut_conflict;
using fatal_messages::line;
using testing::AllOf;
using testing::HasSubstr;
using testing::KilledBySignal;
using vedaduzuvo::exclusive_access;
using vedaduzuvo::instance_from;
using vedaduzuvo::service_instance;
using vedaduzuvo::shared_access;

// True when `expected` appear in `calls` in this order (other calls may stand between).
bool in_order(const std::vector<std::string>& calls, std::initializer_list<const char*> expected) {
    // The search resumes after each hit, so a name listed twice must occur twice: calls a, b, a
    // satisfy {b, a} but not {b, b}.
    auto next = calls.begin();
    for (const char* name : expected) {
        next = std::find(next, calls.end(), name);
        // Leaving here also keeps the increment below from stepping past end().
        if (next == calls.end()) {
            return false;
        }
        ++next;
    }
    return true;
}

class ServiceInstance : public test_support::library_test {
  protected:
    // Reads the instance pointer the node holds now. A recreate sets that pointer to the new
    // instance, so a reference taken before it does not follow.
    service_instance& storage_of(standin::Object* node) { return instance_from(node->instance()); }

    std::vector<std::string> calls_after(const std::string& first) {
        const std::vector<std::string>& calls = engine().interface_calls();
        const auto start = std::find(calls.begin(), calls.end(), first);
        return {start, calls.end()};
    }
};

TEST_F(ServiceInstance, CreateAttachesThenSendsOnePostInitializeNotification) {
    // Drops the calls logged so far, so that the order check sees this creation alone.
    engine().clear_interface_calls();
    standin::Object* node = make_service(true);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->class_name(), "KespECSService");
    EXPECT_EQ(node->native_class(), "Node");
    // The whole list is compared, so a second notification would fail as well as a missing one.
    EXPECT_EQ(node->notifications(), (std::vector<standin::Object::Notification>{{0, false}}));

    // The object must have its instance and its binding before the notification reaches it, and it
    // is looked up by its ID again just before that call.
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
    // An assertion, because the next line indexes the first binding.
    ASSERT_EQ(node->bindings().size(), 1U);
    // The binding and the instance are the same pointer, which lets the recreate test use the
    // binding to see what was attached.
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
    // The last argument is 1 here and 0 on the next line, and the answer must be 1 both times.
    EXPECT_EQ(binding.callbacks.reference_callback(binding.token, binding.binding, 1), 1);
    EXPECT_EQ(binding.callbacks.reference_callback(binding.token, binding.binding, 0), 1);
    // Nothing is checked afterwards; the call only has to return.
    binding.callbacks.free_callback(binding.token, node->ptr(), binding.binding);
}

TEST_F(ServiceInstance, RecreateMakesFreshStorageWithoutNotification) {
    // Created without a notification, so that the empty list checked at the end speaks for the
    // recreate too.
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
    // The object already exists and only its storage is new. in_order allows other calls in
    // between, so it would not notice a construct call; this count does.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "classdb_construct_object2"), 0);
    EXPECT_TRUE(node->notifications().empty());
    const service_instance& storage = instance_from(fresh);
    EXPECT_EQ(storage.shared_count, 0U);
    EXPECT_EQ(storage.exclusive_count, 0U);
    EXPECT_EQ(storage.record.base().id, node->id());
}

TEST_F(ServiceInstance, RecreateOfNullIsFatal) {
    EXPECT_EXIT((void)engine().recreate_instance("KespECSService", nullptr),
                KilledBySignal(SIGABRT), HasSubstr(line(fatal_messages::instance_base_null)));
}

// The engine's answers while the base is made and identified, each checked before the
// storage is attached.
TEST_F(ServiceInstance, BaseTheEngineDoesNotGiveOrIdentifyIsFatal) {
    enum class entry { create, recreate };
    struct fault_case {
        const char* name;
        bool standin::Faults::*fault;
        entry through;
        testing::Matcher<const std::string&> message;
    };
    const auto null_id = HasSubstr(line(fatal_messages::null_instance_id));
    // The child process numbers its objects anew: the text on both sides of the id.
    const auto invalid_id =
        AllOf(HasSubstr(": fatal: " + std::string(fatal_messages::base_id_not_valid_before_id)),
              HasSubstr(std::string(fatal_messages::base_id_not_valid_after_id) + "\n"));
    const fault_case cases[] = {
        {"no object constructed", &standin::Faults::construct_returns_null, entry::create,
         HasSubstr(line(fatal_messages::instance_base_null))},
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
                HasSubstr(line(fatal_messages::invalid_bool(2))));
}

TEST_F(ServiceInstance, FreeWhenIdleIsQuiet) {
    standin::Object* node = make_service();
    engine().free_object(node);
    EXPECT_FALSE(node->alive());
    // The idle counterpart of the next test: with no access held, neither a crash message nor an
    // error may appear.
    EXPECT_TRUE(engine().crash_messages().empty());
    EXPECT_TRUE(engine().errors().empty());
}

TEST_F(ServiceInstance, FreeWhileInUseCrashesTheEngineWithTheDestroyMessage) {
    standin::Object* node = make_service();
    const std::string expected =
        "FATAL: " + fatal_messages::destroyed_while_bound(node->id()) + "\n";
    EXPECT_EXIT(
        {
            const exclusive_access access(storage_of(node));
            engine().free_object(node);
        },
        KilledBySignal(SIGABRT), HasSubstr(expected));
    EXPECT_EXIT(
        {
            const shared_access access(storage_of(node));
            engine().free_object(node);
        },
        KilledBySignal(SIGABRT), HasSubstr(expected));
}

TEST_F(ServiceInstance, SharedAccessesStackAndRelease) {
    standin::Object* node = make_service();
    service_instance& storage = storage_of(node);
    {
        // The inner braces end both accesses, which brings the count from 2 back to 0. Without
        // that, the exclusive access further down would be fatal.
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
    // On a single node this pair would be fatal, so getting past it shows that the counts belong
    // to each instance.
    const shared_access shared(second);
    EXPECT_EQ(second.shared_count, 1U);
}

TEST_F(ServiceInstance, ConflictingAccessIsFatal) {
    service_instance& storage = storage_of(make_service());
    EXPECT_EXIT(
        {
            const exclusive_access held(storage);
            const shared_access refused(storage);
        },
        KilledBySignal(SIGABRT),
        HasSubstr(line(bind_conflict(fatal_messages::borrow_while_mutably_borrowed))));
    EXPECT_EXIT(
        {
            const exclusive_access held(storage);
            const exclusive_access refused(storage);
        },
        KilledBySignal(SIGABRT),
        HasSubstr(line(bind_mut_conflict(fatal_messages::borrow_while_mutably_borrowed))));
    EXPECT_EXIT(
        {
            const shared_access held(storage);
            const exclusive_access refused(storage);
        },
        KilledBySignal(SIGABRT),
        HasSubstr(line(bind_mut_conflict(fatal_messages::borrow_mut_while_shared))));
}

TEST_F(ServiceInstance, SharedCountAtItsLimitIsFatal) {
    service_instance& storage = storage_of(make_service());
    EXPECT_EXIT(
        {
            storage.shared_count = UINT64_MAX;
            const shared_access refused(storage);
        },
        KilledBySignal(SIGABRT),
        HasSubstr(line(bind_conflict(fatal_messages::shared_count_exhausted))));
}

TEST_F(ServiceInstance, ConflictAlsoReachesTheEnginesErrorPrint) {
    service_instance& storage = storage_of(make_service());
    EXPECT_EXIT(
        {
            const exclusive_access held(storage);
            const shared_access refused(storage);
        },
        KilledBySignal(SIGABRT),
        HasSubstr("ERROR: " + bind_conflict(fatal_messages::borrow_while_mutably_borrowed)));
}

TEST_F(ServiceInstance, CreateOffTheMainThreadIsFatalBeforeAnythingIsConstructed) {
    EXPECT_EXIT(
        {
            std::thread other([] { (void)vedaduzuvo::service_create_instance(nullptr, 1); });
            other.join();
        },
        KilledBySignal(SIGABRT), HasSubstr(line(fatal_messages::wrong_thread)));
}

TEST_F(ServiceInstance, FatalOffTheMainThreadSkipsTheEnginesErrorPrint) {
    // A regular expression here could only ask for text to be present; a matcher can also ask for
    // its absence.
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
    // Joined before the check, so that any call the other thread made is already in the list and
    // nothing writes to it while it is read.
    other.join();
    EXPECT_TRUE(engine().interface_calls().empty());
}

}  // namespace
