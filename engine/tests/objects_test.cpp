// Objects of the stand-in engine: ids and liveness, deferred free, notifications,
// Object.call, method binds, utilities, singletons, errors and crashes.

#include <thread>

#include "test_support.h"

namespace standin_test {
namespace {

using testing::ElementsAre;
using ObjectsTest = EngineTest;

// The freed id is copied out before the free, and c is constructed only afterwards, so a recycled
// id would show up as c->id() equal to freed. b stays alive the whole time and must differ from
// both.
TEST_F(ObjectsTest, InstanceIdsAreNonZeroAndNeverReused) {
    Object* a = engine.construct("Node");
    Object* b = engine.construct("Object");
    const GDObjectInstanceID freed = a->id();
    engine.free_object(a);
    Object* c = engine.construct("Node");
    EXPECT_NE(freed, 0u);
    EXPECT_GT(freed, 4294967295u);  // above 32 bits, where a truncation shows
    EXPECT_NE(b->id(), freed);
    EXPECT_NE(c->id(), freed);
    EXPECT_NE(c->id(), b->id());

    // Looking up a dead id has to give null rather than the old pointer, although that memory is
    // still readable. The second lookup shows that a live id leads back to the very pointer
    // construct returned.
    auto from_id = fn<GDExtensionInterfaceObjectGetInstanceFromId>("object_get_instance_from_id");
    EXPECT_EQ(from_id(freed), nullptr);
    EXPECT_EQ(from_id(c->id()), c);
    // The freed object's memory is kept: its id can still be read and compared.
    EXPECT_EQ(fn<GDExtensionInterfaceObjectGetInstanceId>("object_get_instance_id")(a), freed);
    EXPECT_FALSE(a->alive());
}

// Uses plain TEST because it makes its own engines, one after the other: the block ends first
// before second is built. last sits outside the block to outlive it, and the strict comparison
// fails if a new engine starts counting again from the same point.
TEST(EngineLife, IdsGoOnAcrossEngines) {
    GDObjectInstanceID last = 0;
    {
        Engine first;
        last = first.construct("Node")->id();
    }
    Engine second;
    EXPECT_GT(second.construct("Node")->id(), last);
}

TEST_F(ObjectsTest, LivenessUtilitiesSeeOnlyLiveObjects) {
    Object* live = engine.construct("Node");
    Object* freed = engine.construct("Node");
    engine.free_object(freed);
    // The table is built after the free, so the second row wraps a pointer to an object that is
    // already dead. The fourth row holds the id of a live object as an integer: is_instance_valid
    // must refuse it because the value is no object, although the same id passes the check by id
    // below.
    const std::pair<Variant, bool> valid_cases[] = {
        {Variant(live), true},
        {Variant(freed), false},
        {Variant::object(nullptr), false},
        {Variant(static_cast<std::int64_t>(live->id())), false},
        {Variant(), false},
    };
    for (const auto& [value, expected] : valid_cases) {
        EXPECT_EQ(instance_valid(value), expected) << value.text();
    }
    EXPECT_TRUE(instance_id_valid(live->id()));
    EXPECT_FALSE(instance_id_valid(freed->id()));
    EXPECT_FALSE(instance_id_valid(0));
}

TEST_F(ObjectsTest, QueueFreeWaitsForTheEndOfTheFrame) {
    Object* node = engine.construct("Node");
    engine.queue_free(node);
    // Queuing the same node twice must count as one request. If the flush tried to free it a
    // second time, the checks for an empty error list and zero live objects are there to notice.
    engine.queue_free(node);
    EXPECT_TRUE(node->alive());
    EXPECT_TRUE(node->queued_for_deletion());
    engine.flush_deferred();
    EXPECT_FALSE(node->alive());
    EXPECT_TRUE(engine.engine_errors().empty());
    EXPECT_EQ(engine.live_objects(), 0u);
}

TEST_F(ObjectsTest, OnlyNodesCanBeQueuedForDeletion) {
    Object* plain = engine.construct("Object");
    engine.queue_free(plain);
    // The flush shows that the refused call left nothing pending: plain is still alive after the
    // point where a queued node would be gone.
    engine.flush_deferred();
    EXPECT_TRUE(plain->alive());
    EXPECT_EQ(messages(engine),
              (std::vector<std::string>{
                  "queue_free() is a method of Node; 'Object' has no such method."}));
}

TEST_F(ObjectsTest, NotificationsAreRecordedInOrder) {
    using N = Object::Notification;
    Object* constructed = engine.construct("Node");
    // Each N holds the notification code and the reversed flag. engine.construct leaves code 0 in
    // the record by itself, in contrast to the interface function used next.
    EXPECT_THAT(constructed->notifications(), ElementsAre(N{0, false}));

    // The library's construct sends nothing: it notifies itself when asked to.
    StringName node("Node");
    auto* bare = static_cast<Object*>(
        fn<GDExtensionInterfaceClassdbConstructObject2>("classdb_construct_object2")(node.ptr()));
    ASSERT_NE(bare, nullptr);
    EXPECT_TRUE(bare->notifications().empty());

    // A ptrcall reads its arguments through untyped pointers, so the variables must have exactly
    // the types the method expects: GDExtensionInt for the code and GDExtensionBool for the flag.
    // A plain int or a differently sized flag would be misread without a compile error.
    GDExtensionInt what = 42;
    GDExtensionBool reversed = 1;
    const GDExtensionConstTypePtr args[] = {&what, &reversed};
    fn<GDExtensionInterfaceObjectMethodBindPtrcall>("object_method_bind_ptrcall")(
        bind("Object", "notification", 4023243586), bare, args, nullptr);
    // Freeing appends N{1, true} behind the N{42, true} sent by hand. The list can be read after
    // the free because a freed object's memory is kept.
    engine.free_object(bare);
    EXPECT_THAT(bare->notifications(), ElementsAre(N{42, true}, N{1, true}));
}

TEST_F(ObjectsTest, ObjectCallAnswersAsTheEngine) {
    Object* node = engine.construct("Node");
    int plays = 0;
    // One number fixes the argument count, two give a minimum and a maximum. needs_one therefore
    // takes one or two: the table below calls it with none (too few, expected 1), with two
    // (accepted) and with three (too many, expected 2).
    node->add_script_method("play", 0, [&] { ++plays; })
        .add_script_method("needs_one", 1, 2, [] {})
        .add_script_method("echo", 1, [](const standin::Args& args) { return args[0]; })
        .add_script_method("sets_error", 0, [](const standin::Args&, standin::CallError& error) {
            // These values must reach the caller unchanged, which the row "error set by the
            // script" checks by expecting 3 and 4 back.
            error.error = GDEXTENSION_CALL_ERROR_INVALID_ARGUMENT;
            error.argument = 3;
            error.expected = 4;
            return Variant();
        });
    struct Case {
        const char* name;
        std::vector<Variant> args;
        GDExtensionCallError error;
        Variant value;
    };
    // The first Variant of args is the method name and the rest are the arguments of that method,
    // so argument positions are counted after the name. In the last row Variant(1) is the second
    // Variant passed, yet the error names argument 0. Argument 0 in the row "name of another type"
    // means the name itself, because there the call never gets as far as a method.
    const Case cases[] = {
        {"no method name", {}, {GDEXTENSION_CALL_ERROR_TOO_FEW_ARGUMENTS, 0, 1}, Variant()},
        {"name of another type",
         {Variant(7)},
         {GDEXTENSION_CALL_ERROR_INVALID_ARGUMENT, 0, GDEXTENSION_VARIANT_TYPE_STRING_NAME},
         Variant()},
        {"unknown method",
         {Variant::string_name("missing")},
         {GDEXTENSION_CALL_ERROR_INVALID_METHOD, 0, 0},
         Variant()},
        {"name as String", {Variant("play")}, {GDEXTENSION_CALL_OK, 0, 0}, Variant()},
        {"name as StringName",
         {Variant::string_name("play")},
         {GDEXTENSION_CALL_OK, 0, 0},
         Variant()},
        {"too few for the script",
         {Variant::string_name("needs_one")},
         {GDEXTENSION_CALL_ERROR_TOO_FEW_ARGUMENTS, 0, 1},
         Variant()},
        {"too many for the script",
         {Variant::string_name("needs_one"), Variant(1), Variant(2), Variant(3)},
         {GDEXTENSION_CALL_ERROR_TOO_MANY_ARGUMENTS, 0, 2},
         Variant()},
        {"within the script's range",
         {Variant::string_name("needs_one"), Variant(1), Variant(2)},
         {GDEXTENSION_CALL_OK, 0, 0},
         Variant()},
        {"error set by the script",
         {Variant::string_name("sets_error")},
         {GDEXTENSION_CALL_ERROR_INVALID_ARGUMENT, 3, 4},
         Variant()},
        {"result of the script",
         {Variant::string_name("echo"), Variant("back")},
         {GDEXTENSION_CALL_OK, 0, 0},
         Variant("back")},
        {"native method of the class",
         {Variant::string_name("is_class"), Variant("Object")},
         {GDEXTENSION_CALL_OK, 0, 0},
         Variant(true)},
        {"native method with a wrong argument",
         {Variant::string_name("is_class"), Variant(1)},
         {GDEXTENSION_CALL_ERROR_INVALID_ARGUMENT, 0, GDEXTENSION_VARIANT_TYPE_STRING},
         Variant()},
    };
    for (const Case& c : cases) {
        const CallResult result = object_call(node, c.args);
        // object_call presets argument and expected to -1, so the zeros wanted in the successful
        // rows prove that the engine fills in the record on success too.
        EXPECT_EQ(result.error.error, c.error.error) << c.name;
        EXPECT_EQ(result.error.argument, c.error.argument) << c.name;
        EXPECT_EQ(result.error.expected, c.error.expected) << c.name;
        EXPECT_EQ(result.value, c.value) << c.name;
    }
    // Exactly two rows reach play, one naming it with a String and one with a StringName. A higher
    // count would mean that a refused call ran the script anyway.
    EXPECT_EQ(plays, 2);
}

TEST_F(ObjectsTest, ScriptsCanCallBackIntoTheEngine) {
    Object* relay = engine.construct("Node");
    Object* pool = engine.construct("Node");
    int plays = 0;
    pool->add_script_method("play", 0, [&] { ++plays; });
    // Two kinds of re-entry happen in one method: a nested call on another object, then the free
    // of the object whose method is running. The return comes after the free, so the engine must
    // keep the callable usable until it has finished and still deliver 99.
    relay->add_script_method("relay", 0, [&] {
        const CallResult inner = engine.call(pool, "play");
        EXPECT_TRUE(inner.ok());
        engine.free_object(relay);  // its own object, while its method runs
        return Variant(99);
    });
    const CallResult result = object_call(relay, {Variant::string_name("relay")});
    EXPECT_TRUE(result.ok());
    EXPECT_EQ(result.value, Variant(99));
    EXPECT_EQ(plays, 1);
    EXPECT_FALSE(relay->alive());
    // A script's call on a freed object does not reach it.
    EXPECT_EQ(engine.call(relay, "relay").error.error, GDEXTENSION_CALL_ERROR_INSTANCE_IS_NULL);
}

TEST_F(ObjectsTest, FreeThroughCallEndsTheObject) {
    Object* node = engine.construct("Node");
    // The refused call must leave the node alive. The next line proves it, since engine.call on a
    // freed object answers GDEXTENSION_CALL_ERROR_INSTANCE_IS_NULL and would not be ok.
    EXPECT_EQ(engine.call(node, "free", 1).error.error, GDEXTENSION_CALL_ERROR_TOO_MANY_ARGUMENTS);
    EXPECT_TRUE(engine.call(node, "free").ok());
    EXPECT_FALSE(node->alive());
}

TEST_F(ObjectsTest, IsClassAnswersForTheClassAndItsAncestors) {
    // The chain becomes AudioPlayer, Node, Object, so player answers true for all three. The
    // relation does not run downwards: plain is an Object and must answer false for Node.
    engine.add_native_class("AudioPlayer", "Node");
    Object* player = engine.construct("AudioPlayer");
    Object* plain = engine.construct("Object");
    struct Case {
        Object* object;
        const char* name;
        bool expected;
    };
    const Case cases[] = {
        {player, "AudioPlayer", true}, {player, "Node", true},  {player, "Object", true},
        {player, "Engine", false},     {plain, "Object", true}, {plain, "Node", false},
    };
    auto ptrcall = fn<GDExtensionInterfaceObjectMethodBindPtrcall>("object_method_bind_ptrcall");
    GDExtensionMethodBindPtr is_class = bind("Object", "is_class", 3927539163);
    for (const Case& c : cases) {
        // args stores only a pointer into name, so name has to stay alive until ptrcall returns.
        standin::String name(c.name);
        const GDExtensionConstTypePtr args[] = {name.ptr()};
        // 7 is neither of the two legal answers. If the call wrote nothing, the comparison would
        // fail instead of passing by luck on a leftover 0 or 1.
        std::uint8_t answer = 7;
        ptrcall(is_class, c.object, args, &answer);
        EXPECT_EQ(answer, c.expected ? 1 : 0) << c.object->class_name() << " is " << c.name;
    }
}

TEST_F(ObjectsTest, EditorHintFollowsTheSwitch) {
    auto ptrcall = fn<GDExtensionInterfaceObjectMethodBindPtrcall>("object_method_bind_ptrcall");
    GDExtensionMethodBindPtr is_editor_hint = bind("Engine", "is_editor_hint", 36873697);
    // The bind is fetched once and the switch goes off, on and off again, so an answer remembered
    // from the first call or from the time of the lookup would fail in a later round.
    for (bool hint : {false, true, false}) {
        engine.set_editor_hint(hint);
        std::uint8_t answer = 7;
        ptrcall(is_editor_hint, engine.singleton("Engine"), nullptr, &answer);
        EXPECT_EQ(answer, hint ? 1 : 0);
    }
}

TEST_F(ObjectsTest, MethodBindsNeedTheirNameAndHash) {
    struct Case {
        const char* cls;
        const char* method;
        GDExtensionInt hash;
        const char* error;  // null when found
    };
    // A known name with a wrong hash (36873698 instead of 36873697) gives a different message from
    // an unknown name. Lookup climbs to ancestors, so Node finds Object's notification, but
    // is_editor_hint belongs to Engine, which is not an ancestor of Node. An unknown class is
    // reported in the same form as an unknown method.
    const Case cases[] = {
        {"Engine", "is_editor_hint", 36873697, nullptr},
        {"Object", "notification", 4023243586, nullptr},
        {"Node", "notification", 4023243586, nullptr},  // inherited from Object
        {"Object", "call", 3400424181, nullptr},
        {"Object", "is_class", 3927539163, nullptr},
        {"OS", "crash", 83702148, nullptr},
        {"Engine", "is_editor_hint", 36873698,
         "Method 'Engine.is_editor_hint' has changed and no compatibility fallback has been "
         "provided. Please open an issue."},
        {"Node", "is_editor_hint", 36873697, "Method 'Node.is_editor_hint' not found."},
        {"Object", "nope", 1, "Method 'Object.nope' not found."},
        {"Nope", "call", 3400424181, "Method 'Nope.call' not found."},
    };
    for (const Case& c : cases) {
        // The whole message list is compared in each round, so errors from the row before must be
        // gone first.
        engine.clear_errors();
        GDExtensionMethodBindPtr found = bind(c.cls, c.method, c.hash);
        if (c.error == nullptr) {
            EXPECT_NE(found, nullptr) << c.cls << "." << c.method;
            EXPECT_TRUE(engine.engine_errors().empty());
        } else {
            EXPECT_EQ(found, nullptr) << c.cls << "." << c.method;
            EXPECT_EQ(messages(engine), std::vector<std::string>{c.error});
        }
    }
}

TEST_F(ObjectsTest, UtilityFunctionsNeedTheirNameAndHash) {
    struct Case {
        const char* name;
        GDExtensionInt hash;
        // Kept apart from error because a null result does not always come with a message: the
        // last row finds nothing and reports nothing.
        bool found;
        const char* error;
    };
    // The hash must belong to that very name: 2232439758 is right for is_instance_id_valid and a
    // mismatch for is_instance_valid. For the unknown "nope", 5 differs from the engine's 0 and is
    // reported, while 0 matches and gives null in silence.
    const Case cases[] = {
        {"print", 2648703342, true, nullptr},
        {"is_instance_id_valid", 2232439758, true, nullptr},
        {"is_instance_valid", 996128841, true, nullptr},
        {"print", 2648703343, false, "Error getting utility function print, hash mismatch."},
        {"is_instance_valid", 2232439758, false,
         "Error getting utility function is_instance_valid, hash mismatch."},
        {"nope", 5, false, "Error getting utility function nope, hash mismatch."},
        {"nope", 0, false, nullptr},  // an unknown name's hash is 0 to the engine
    };
    for (const Case& c : cases) {
        engine.clear_errors();
        EXPECT_EQ(utility(c.name, c.hash) != nullptr, c.found) << c.name;
        EXPECT_EQ(messages(engine), c.error == nullptr ? std::vector<std::string>{}
                                                       : std::vector<std::string>{c.error});
    }
}

TEST_F(ObjectsTest, PrintJoinsItsArgumentsIntoOneLine) {
    auto print = utility("print", 2648703342);
    Object* node = engine.construct("Node");
    // The pieces are joined with no separator, so 1 followed by 2.5 reads as 12.5 in the expected
    // line. The array must outlive the call, because pointers refers to its elements.
    const Variant args[] = {Variant("a"), Variant(1), Variant(2.5), Variant(), Variant(node)};
    const GDExtensionConstTypePtr pointers[] = {args[0].ptr(), args[1].ptr(), args[2].ptr(),
                                                args[3].ptr(), args[4].ptr()};
    print(nullptr, pointers, 5);
    // Printing without arguments still records a line, the empty second element expected below.
    // With a count of 0 the argument pointer may be null.
    print(nullptr, nullptr, 0);
    EXPECT_THAT(engine.printed(),
                ElementsAre("a12.5<null><Node#" + std::to_string(node->id()) + ">", ""));
}

TEST_F(ObjectsTest, SingletonsByName) {
    auto get = fn<GDExtensionInterfaceGlobalGetSingleton>("global_get_singleton");
    for (const char* name : {"Engine", "OS"}) {
        StringName n(name);
        EXPECT_EQ(get(n.ptr()), engine.singleton(name));
        EXPECT_EQ(engine.singleton(name)->class_name(), name);
    }
    StringName unknown("Nope");
    EXPECT_EQ(get(unknown.ptr()), nullptr);
    // The list holds this one message and nothing else, so the two successful lookups above
    // recorded no error.
    EXPECT_EQ(messages(engine),
              (std::vector<std::string>{"Failed to retrieve non-existent singleton 'Nope'."}));
}

TEST_F(ObjectsTest, UnknownClassesAreNotConstructed) {
    EXPECT_EQ(engine.construct("Nope"), nullptr);
    // Engine is a known class, so it fails for another reason than Nope and with another message,
    // though both calls return null.
    EXPECT_EQ(engine.construct("Engine"), nullptr);
    EXPECT_EQ(messages(engine), (std::vector<std::string>{
                                    "Cannot get class 'Nope'.",
                                    "Class 'Engine' or its base class cannot be instantiated."}));
}

TEST_F(ObjectsTest, PrintErrorIsRecordedAndWrittenInTheEnginesStyle) {
    testing::internal::CaptureStderr();
    fn<GDExtensionInterfacePrintError>("print_error")("it broke", "call_handler", "src/x.cpp", 12,
                                                      0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "ERROR: it broke\n   at: call_handler (src/x.cpp:12)\n");
    // ASSERT stops the test here if the list is empty, so the index 0 below is never taken on
    // nothing.
    ASSERT_EQ(engine.errors().size(), 1u);
    const standin::ErrorRecord& e = engine.errors()[0];
    EXPECT_EQ(e.description, "it broke");
    EXPECT_EQ(e.function, "call_handler");
    EXPECT_EQ(e.file, "src/x.cpp");
    EXPECT_EQ(e.line, 12);
    EXPECT_FALSE(e.editor_notify);
}

// For a long run (the fuzzer's): reports kept off stderr, every record emptied at once.
TEST_F(ObjectsTest, ErrorsCanStayOffStderrAndRecordsClearAtOnce) {
    engine.set_echo_errors(false);
    testing::internal::CaptureStderr();
    fn<GDExtensionInterfacePrintError>("print_error")("it broke", "call_handler", "src/x.cpp", 12,
                                                      0);
    StringName unknown("Nope");
    fn<GDExtensionInterfaceGlobalGetSingleton>("global_get_singleton")(unknown.ptr());
    utility("print", 2648703342)(nullptr, nullptr, 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // The two reports land in separate lists: the one made through print_error in errors(), the
    // engine's own complaint about the unknown singleton in engine_errors(). The empty stderr
    // above covers both.
    EXPECT_EQ(engine.errors().size(), 1u);
    EXPECT_EQ(engine.engine_errors().size(), 1u);

    // By now there is something to clear: an empty printed line, one record in each error list and
    // the logged interface calls.
    engine.clear_records();
    EXPECT_THAT(engine.printed(), testing::IsEmpty());
    EXPECT_THAT(engine.errors(), testing::IsEmpty());
    EXPECT_THAT(engine.engine_errors(), testing::IsEmpty());
    EXPECT_THAT(engine.interface_calls(), testing::IsEmpty());
    EXPECT_THAT(engine.looked_up(), testing::IsEmpty());
    EXPECT_THAT(engine.registrations(), testing::IsEmpty());
    EXPECT_THAT(engine.crash_messages(), testing::IsEmpty());
}

TEST_F(ObjectsTest, InterfaceCallsAreLoggedByName) {
    StringName name("OS");
    // Clearing comes after the name is made, so the log compared below starts with the singleton
    // lookup.
    engine.clear_interface_calls();
    fn<GDExtensionInterfaceGlobalGetSingleton>("global_get_singleton")(name.ptr());
    // This one line adds two entries, the lookup of the utility and then the call itself under the
    // name "utility:print".
    utility("print", 2648703342)(nullptr, nullptr, 0);
    EXPECT_THAT(
        engine.interface_calls(),
        ElementsAre("global_get_singleton", "variant_get_ptr_utility_function", "utility:print"));
    EXPECT_EQ(Engine::get_proc_address()("no_such_function"), nullptr);
}

TEST_F(ObjectsTest, OsCrashEndsTheProcessWithItsMessage) {
    auto ptrcall = fn<GDExtensionInterfaceObjectMethodBindPtrcall>("object_method_bind_ptrcall");
    GDExtensionMethodBindPtr crash = bind("OS", "crash", 83702148);
    standin::String message("Destroyed an object");
    const GDExtensionConstTypePtr args[] = {message.ptr()};
    // EXPECT_EXIT runs the statement in a child process, so the abort ends only the child. It
    // passes only if the child dies by SIGABRT and its stderr matches the text.
    EXPECT_EXIT(ptrcall(crash, engine.singleton("OS"), args, nullptr),
                testing::KilledBySignal(SIGABRT), "FATAL: Destroyed an object\n");
}

TEST_F(ObjectsTest, BindCallsOnAFreedObjectStopTheProcess) {
    Object* node = engine.construct("Node");
    engine.free_object(node);
    GDExtensionInt what = 0;
    GDExtensionBool reversed = 0;
    const GDExtensionConstTypePtr args[] = {&what, &reversed};
    // Through a method bind a freed target ends the process, unlike engine.call, which returns an
    // error for it. The arguments are valid, so the freed node is the sole reason to stop.
    EXPECT_EXIT(fn<GDExtensionInterfaceObjectMethodBindPtrcall>("object_method_bind_ptrcall")(
                    bind("Object", "notification", 4023243586), node, args, nullptr),
                testing::KilledBySignal(SIGABRT), "was freed already");
}

TEST_F(ObjectsTest, APointerThatIsNoObjectStopsTheProcess) {
    int not_an_object = 0;
    // The address is readable memory but was never handed out as an object. This differs from a
    // freed object, whose id this same function still returns.
    EXPECT_EXIT(
        fn<GDExtensionInterfaceObjectGetInstanceId>("object_get_instance_id")(&not_an_object),
        testing::KilledBySignal(SIGABRT),
        "standin: object_get_instance_id was given a pointer that is no object");
}

TEST_F(ObjectsTest, InterfaceCallsOffTheMainThreadStopTheProcess) {
    // Looked up on the main thread, so that the call through the pointer is all that happens on
    // the other one.
    auto strict = fn<GDExtensionInterfaceVariantCanConvertStrict>("variant_can_convert_strict");
    // The thread is joined inside the statement because destroying a joinable std::thread calls
    // std::terminate, which by default also ends in SIGABRT. The message check is what ties the
    // death to the thread rule.
    EXPECT_EXIT(
        {
            std::thread other(
                [&] { strict(GDEXTENSION_VARIANT_TYPE_INT, GDEXTENSION_VARIANT_TYPE_FLOAT); });
            other.join();
        },
        testing::KilledBySignal(SIGABRT),
        "variant_can_convert_strict was called from a thread other than the engine's main thread");
}

}  // namespace
}  // namespace standin_test
