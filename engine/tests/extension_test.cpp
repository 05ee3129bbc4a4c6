// The stand-in engine driving an extension: load, levels, registration,
// instances, ready, calls into the extension and shutdown.

#include <algorithm>

#include "binding/interface.h"
#include "fake_extension.h"
#include "test_support.h"

namespace standin_test {
namespace {

using testing::ElementsAre;
using testing::IsSupersetOf;

// A running engine with the fake extension loaded and initialized.
class ExtensionTest : public EngineTest {
  protected:
    // The fake's log and counters outlive a single test, so they are reset before the entry runs;
    // that makes "entry" the first event. By the end of initialize the fake has registered its
    // class, methods and signal. If loading fails, the fatal assertion ends SetUp and GoogleTest
    // skips the test body.
    void SetUp() override {
        EngineTest::SetUp();
        fake::reset();
        ASSERT_TRUE(engine.load_entry(fake::entry));
        engine.initialize();
    }

    static const std::vector<std::string>& events() { return fake::observed().events; }

    // Index of the first log entry equal to `name` at or after `from`.
    std::size_t call_index(const std::string& name, std::size_t from = 0) const {
        const auto& calls = engine.interface_calls();
        auto it = std::find(calls.begin() + static_cast<std::ptrdiff_t>(from), calls.end(), name);
        return static_cast<std::size_t>(it - calls.begin());
    }
};

// Levels must come down in the exact reverse of the order in which they went up. The engine's own
// record and the extension's event log are checked separately, so a level that the engine notes
// but never passes to the extension would show.
TEST_F(ExtensionTest, LevelsGoUpInOrderAndDownInReverse) {
    using L = GDExtensionInitializationLevel;
    EXPECT_THAT(
        engine.levels_initialized(),
        ElementsAre(L::GDEXTENSION_INITIALIZATION_CORE, L::GDEXTENSION_INITIALIZATION_SERVERS,
                    L::GDEXTENSION_INITIALIZATION_SCENE, L::GDEXTENSION_INITIALIZATION_EDITOR));
    engine.shutdown();
    EXPECT_THAT(
        engine.levels_deinitialized(),
        ElementsAre(L::GDEXTENSION_INITIALIZATION_EDITOR, L::GDEXTENSION_INITIALIZATION_SCENE,
                    L::GDEXTENSION_INITIALIZATION_SERVERS, L::GDEXTENSION_INITIALIZATION_CORE));
    EXPECT_THAT(events(), ElementsAre("entry", "initialize 0", "initialize 1", "initialize 2",
                                      "initialize 3", "deinitialize 3", "deinitialize 2",
                                      "deinitialize 1", "deinitialize 0"));
    // Shutdown also removes what the extension registered, so the class has no tag any more.
    EXPECT_TRUE(engine.registered_classes().empty());
    EXPECT_EQ(engine.class_tag(fake::class_name), nullptr);
}

// The class has to come first, because the engine refuses methods and signals for a class it does
// not know. A class registration is recorded with an empty name, since its own name is already in
// class_name.
TEST_F(ExtensionTest, RegistrationsAreRecordedInOrder) {
    using K = standin::Registration::Kind;
    std::vector<std::pair<K, std::string>> seen;
    for (const standin::Registration& r : engine.registrations()) {
        EXPECT_TRUE(r.accepted) << r.name;
        EXPECT_EQ(r.class_name, fake::class_name);
        seen.emplace_back(r.kind, r.name);
    }
    EXPECT_THAT(seen, ElementsAre(std::pair{K::extension_class, std::string()},
                                  std::pair{K::method, std::string("add")},
                                  std::pair{K::method, std::string("greet")},
                                  std::pair{K::method, std::string("ping_back")},
                                  std::pair{K::signal, std::string("pinged")}));
}

// Reads the records back after the calls that delivered them have returned. If the engine had kept
// the extension's pointers instead of copying, these reads would reach destroyed names.
TEST_F(ExtensionTest, TheEngineKeepsItsOwnCopiesOfEverythingRegistered) {
    // The extension destroyed every name it made for the calls.
    const std::optional<standin::ClassRecord> record = engine.registered_class(fake::class_name);
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(record->parent, "Node");
    EXPECT_FALSE(record->icon_path.has_value());
    EXPECT_EQ(record->info.is_exposed, 1);
    EXPECT_EQ(record->info.is_runtime, 1);
    EXPECT_NE(record->info.create_instance_func, nullptr);

    const std::vector<standin::MethodRecord> methods = engine.registered_methods(fake::class_name);
    // Fatal, because the lines below index into the vector; the same holds for the argument count
    // of add.
    ASSERT_EQ(methods.size(), 3u);
    EXPECT_EQ(methods[0].method_flags, 5u);
    EXPECT_TRUE(methods[0].has_return_value);
    EXPECT_EQ(methods[0].return_value.type, GDEXTENSION_VARIANT_TYPE_INT);
    ASSERT_EQ(methods[0].arguments.size(), 2u);
    EXPECT_EQ(methods[0].arguments[1].name, "b");
    EXPECT_EQ(methods[0].arguments[1].usage, 6u);
    EXPECT_THAT(methods[1].default_arguments, ElementsAre(Variant("world")));
    EXPECT_EQ(methods[2].arguments[0].class_name, "Node");

    // Renders the same records as script declarations. An object argument is shown by its class
    // name, here Node, and the default of greet appears as a quoted literal.
    EXPECT_EQ(engine.script_api(fake::class_name),
              "const func add(a: int, b: int) -> int\n"
              "func greet(name: String = \"world\") -> void\n"
              "func ping_back(target: Node) -> void\n"
              "signal pinged(who: String)\n");
}

// A return type of NIL can mean either no result or a result of any type, and the usage value
// decides between them: 6 alone reads as void, while 6 | 131072 reads as Variant. Both cases set
// has_return_value, so that flag does not settle it.
TEST_F(ExtensionTest, ScriptApiReadsNilResultsAsVoidUnlessMarkedVariant) {
    struct Case {
        const char* cls;
        std::uint32_t usage;
        const char* line;
    };
    const Case cases[] = {{"ReturnsNothing", 6, "func f() -> void\n"},
                          {"ReturnsVariant", 6 | 131072, "func f() -> Variant\n"}};
    for (const Case& c : cases) {
        // The info structs below hold only pointers to these values, so the values must stay alive
        // until both register calls have returned. Each case uses a class of its own, so the
        // method name f does not clash with the earlier one.
        StringName cls(c.cls), parent("Node"), name("f"), empty("");
        standin::String hint("");
        // All fields are zero, so the class has no callbacks. That is enough here, because it is
        // registered but never instantiated.
        GDExtensionClassCreationInfo4 info{};
        fn<GDExtensionInterfaceClassdbRegisterExtensionClass4>("classdb_register_extension_class4")(
            Engine::library_handle(), cls.ptr(), parent.ptr(), &info);
        GDExtensionPropertyInfo result{
            GDEXTENSION_VARIANT_TYPE_NIL, empty.ptr(), empty.ptr(), 0, hint.ptr(), c.usage};
        GDExtensionClassMethodInfo method{};
        method.name = name.ptr();
        method.has_return_value = 1;
        method.return_value_info = &result;
        fn<GDExtensionInterfaceClassdbRegisterExtensionClassMethod>(
            "classdb_register_extension_class_method")(Engine::library_handle(), cls.ptr(),
                                                       &method);
        EXPECT_EQ(engine.script_api(c.cls), c.line);
    }
}

// Checks both sides of an extension object: the class name is the extension's, while the native
// class beneath it is Node. The object also needs an instance pointer and exactly one binding,
// stored under the library's handle.
TEST_F(ExtensionTest, InstantiateLetsTheExtensionBuildItsNode) {
    Object* service = engine.instantiate(fake::class_name);
    ASSERT_NE(service, nullptr);
    EXPECT_EQ(service->class_name(), fake::class_name);
    EXPECT_EQ(service->native_class(), "Node");
    EXPECT_TRUE(service->is_class("Node"));
    EXPECT_NE(service->instance(), nullptr);
    ASSERT_EQ(service->bindings().size(), 1u);
    EXPECT_EQ(service->bindings()[0].token, Engine::library_handle());
    EXPECT_THAT(service->notifications(), ElementsAre(Object::Notification{0, false}));
    // The notification comes after the instance and its binding are attached.
    const std::size_t attached = call_index("object_set_instance_binding");
    // call_index returns the log's size for a missing call, so this comparison fails if
    // object_set_instance was never called. The search for the notification starts at attached,
    // which skips any earlier use of the same method bind.
    EXPECT_LT(call_index("object_set_instance"), attached);
    EXPECT_LT(attached, call_index("method_bind:Object.notification", attached));
    EXPECT_EQ(events().back(), "create notify=1");

    // With false as the second argument the extension is told notify=0 and the new object has
    // received no notification at all.
    Object* quiet = engine.instantiate(fake::class_name, false);
    EXPECT_TRUE(quiet->notifications().empty());
    EXPECT_EQ(events().back(), "create notify=0");
}

// Fixes the order of the two free callbacks and what the extension can still look up in each. A
// change to that order would alter which callback may still turn the id into an object.
TEST_F(ExtensionTest, FreeCallsTheInstanceFreeThenTheBindingFree) {
    Object* service = engine.instantiate(fake::class_name);
    // Drops the load and create events, so that the list below holds only what freeing caused.
    fake::observed().events.clear();
    engine.free_object(service);
    // The id is still valid while the instance is freed, and gone for the binding.
    EXPECT_THAT(events(), ElementsAre("free_instance id_valid=1", "binding_free id_valid=0"));
    // The Object can still be queried after free_object, which is how its state and its last
    // notification are read here.
    EXPECT_FALSE(service->alive());
    EXPECT_EQ(service->notifications().back(), (Object::Notification{1, true}));
    EXPECT_EQ(fake::observed().live_instances, 0);
}

// Replaces only the extension's part of a living object. Unlike in free_object, the id is still
// valid when the binding is freed, because the object itself stays. The old instance and binding
// go before the new ones are made, leaving one binding rather than two.
TEST_F(ExtensionTest, RecreateClearsTheOldPartAndMakesItAnew) {
    Object* service = engine.instantiate(fake::class_name);
    // Not compared with the new pointer: the old instance is freed first, so the new one may be
    // given the same address.
    const GDExtensionClassInstancePtr before = service->instance();
    fake::observed().events.clear();
    const GDExtensionClassInstancePtr after = engine.recreate(service);
    EXPECT_THAT(events(),
                ElementsAre("free_instance id_valid=1", "binding_free id_valid=1", "recreate"));
    EXPECT_NE(after, nullptr);
    EXPECT_EQ(service->instance(), after);
    EXPECT_EQ(service->bindings().size(), 1u);
    EXPECT_TRUE(service->alive());
    EXPECT_TRUE(engine.engine_errors().empty());
    (void)before;
}

// make_ready has no once-only guard, so two calls run the extension's method twice, as both the
// counter and the printed lines show.
TEST_F(ExtensionTest, ReadyAsksTheVirtualLookupAndCallsIt) {
    Object* service = engine.instantiate(fake::class_name);
    engine.make_ready(service);
    engine.make_ready(service);
    EXPECT_EQ(fake::observed().ready_calls, 2);
    EXPECT_THAT(engine.printed(), ElementsAre("fake ready", "fake ready"));
    EXPECT_EQ(service->notifications().back(), (Object::Notification{13, false}));
    // The lookup needs the number as well as the name to match: _ready with 1 finds nothing, while
    // _ready with 3218959716 finds the method.
    EXPECT_EQ(engine.virtual_lookup(fake::class_name, "_ready", 1), nullptr);
    EXPECT_NE(engine.virtual_lookup(fake::class_name, "_ready", 3218959716u), nullptr);
}

// When both a script and the extension provide _ready, just the script's runs. The zero count for
// the extension matters as much as the one for the script, since running both would be wrong too.
TEST_F(ExtensionTest, AScriptReadyWinsOverTheExtensions) {
    Object* service = engine.instantiate(fake::class_name);
    int script_ready = 0;
    service->add_script_method("_ready", 0, [&] { ++script_ready; });
    engine.make_ready(service);
    EXPECT_EQ(script_ready, 1);
    EXPECT_EQ(fake::observed().ready_calls, 0);
}

// Covers calls that pass their arguments as Variants. The argument errors come from the extension
// itself and must reach the caller with all three fields intact, while is_class shows that methods
// of the native base answer through the same call.
TEST_F(ExtensionTest, ScriptCallsReachTheExtensionsMethods) {
    Object* service = engine.instantiate(fake::class_name);
    struct Case {
        const char* name;
        CallResult result;
        GDExtensionCallError error;
        Variant value;
    };
    // The calls are made while this array is being built, in the order listed, because braced
    // initializers are evaluated left to right. The loop below only compares the results.
    const Case cases[] = {
        {"typed arguments",
         engine.call(service, "add", 2, 3),
         {GDEXTENSION_CALL_OK, 0, 0},
         Variant(5)},
        {"too few, as the extension says",
         engine.call(service, "add", 2),
         {GDEXTENSION_CALL_ERROR_TOO_FEW_ARGUMENTS, 0, 2},
         Variant()},
        {"wrong argument, as the extension says",
         engine.call(service, "add", 1, "x"),
         {GDEXTENSION_CALL_ERROR_INVALID_ARGUMENT, 1, GDEXTENSION_VARIANT_TYPE_INT},
         Variant()},
        {"unknown method",
         engine.call(service, "missing"),
         {GDEXTENSION_CALL_ERROR_INVALID_METHOD, 0, 0},
         Variant()},
        {"native method of the base",
         engine.call(service, "is_class", "Node"),
         {GDEXTENSION_CALL_OK, 0, 0},
         Variant(true)},
    };
    // The meaning of expected depends on the error. For too few arguments it is the number needed,
    // 2 for add; for a wrong argument it is the wanted type, and argument is the zero-based
    // position, so 1 means the second. A failed call leaves a NIL value.
    for (const Case& c : cases) {
        EXPECT_EQ(c.result.error.error, c.error.error) << c.name;
        EXPECT_EQ(c.result.error.argument, c.error.argument) << c.name;
        EXPECT_EQ(c.result.error.expected, c.error.expected) << c.name;
        EXPECT_EQ(c.result.value, c.value) << c.name;
    }
    // No argument is passed, so the registered default "world" is used and shows up in the printed
    // line.
    EXPECT_TRUE(engine.call(service, "greet").ok());
    EXPECT_THAT(engine.printed(), ElementsAre("hello world"));
}

// Here arguments travel as pointers to raw values, not Variants, and the result is written
// straight into sum. The C++ types must therefore match the registered ones exactly,
// GDExtensionInt for add and a String for greet.
TEST_F(ExtensionTest, TypedCallsReachTheExtensionsMethods) {
    Object* service = engine.instantiate(fake::class_name);
    GDExtensionInt a = 40, b = 2, sum = 0;
    EXPECT_EQ(engine.ptrcall(service, "add", {&a, &b}, &sum), GDEXTENSION_CALL_OK);
    EXPECT_EQ(sum, 42);
    standin::String name("orc");
    // greet returns nothing, so the result pointer may be null.
    EXPECT_EQ(engine.ptrcall(service, "greet", {name.ptr()}, nullptr), GDEXTENSION_CALL_OK);
    EXPECT_THAT(engine.printed(), ElementsAre("hello orc"));
    EXPECT_EQ(engine.ptrcall(service, "missing", {}, nullptr),
              GDEXTENSION_CALL_ERROR_INVALID_METHOD);
}

// ping_back calls play on the object it is given, so the script runs while the extension's method
// is still on the stack. From there it calls add on the same instance, which must work although
// ping_back has not returned.
TEST_F(ExtensionTest, AScriptReachedFromTheExtensionCanCallBackAndFree) {
    Object* service = engine.instantiate(fake::class_name);
    Object* pool = engine.construct("Node");
    // Starts as NIL, so the later comparison with 3 also proves that the nested call ran.
    Variant inner_sum;
    pool->add_script_method("play", 0, [&] {
        inner_sum = engine.call(service, "add", 1, 2).value;
        engine.queue_free(service);
    });
    EXPECT_TRUE(engine.call(service, "ping_back", pool).ok());
    EXPECT_EQ(inner_sum, Variant(3));
    // queue_free only schedules the free. The object outlives the call that queued it and goes
    // when flush_deferred runs.
    EXPECT_TRUE(service->alive());
    engine.flush_deferred();
    EXPECT_FALSE(service->alive());

    // Freed at once, inside the extension's own method.
    Object* second = engine.instantiate(fake::class_name);
    // From here on play runs this lambda, which frees second without deferring.
    pool->add_script_method("play", 0, [&] { engine.free_object(second); });
    // The call still has to report success although its object is gone by the time play returns,
    // so ping_back must not depend on its instance after that point.
    EXPECT_TRUE(engine.call(second, "ping_back", pool).ok());
    EXPECT_FALSE(second->alive());
}

// An error raised by play must come back as the result of ping_back, not be swallowed by the
// extension. play is called with no arguments, so a script method that needs one gives too few
// arguments with expected 1.
TEST_F(ExtensionTest, APlayThatCannotBeCalledReportsTheCallError) {
    Object* service = engine.instantiate(fake::class_name);
    Object* no_play = engine.construct("Node");
    Object* needs_one = engine.construct("Node");
    needs_one->add_script_method("play", 1, [] {});
    EXPECT_EQ(engine.call(service, "ping_back", no_play).error.error,
              GDEXTENSION_CALL_ERROR_INVALID_METHOD);
    const CallResult few = engine.call(service, "ping_back", needs_one);
    EXPECT_EQ(few.error.error, GDEXTENSION_CALL_ERROR_TOO_FEW_ARGUMENTS);
    EXPECT_EQ(few.error.expected, 1);
}

// Objects that were never freed must go while the extension is still initialized, because freeing
// them calls back into it. Both free events therefore come before "deinitialize 3". The plain Node
// adds no events, as it has no extension part, but the live count covers it as well.
TEST_F(ExtensionTest, ShutdownFreesRemainingObjectsBeforeTheLevelsGoDown) {
    engine.instantiate(fake::class_name);
    engine.construct("Node");
    fake::observed().events.clear();
    engine.shutdown();
    EXPECT_THAT(events(),
                ElementsAre("free_instance id_valid=1", "binding_free id_valid=0", "deinitialize 3",
                            "deinitialize 2", "deinitialize 1", "deinitialize 0"));
    EXPECT_EQ(engine.live_objects(), 0u);
}

// Each case breaks one rule: a class the extension already registered, the name of a native class,
// an unknown parent, and a name that starts with a digit.
TEST_F(ExtensionTest, ClassRegistrationsTheEngineRefuses) {
    auto register_class =
        fn<GDExtensionInterfaceClassdbRegisterExtensionClass4>("classdb_register_extension_class4");
    struct Case {
        const char* name;
        const char* parent;
        const char* error;
    };
    const Case cases[] = {
        {"FakeService", "Node",
         "Attempt to register extension class 'FakeService', which appears to be already "
         "registered."},
        {"Node", "Object",
         "Attempt to register extension class 'Node', which appears to be already registered."},
        {"Orphan", "NoSuchParent",
         "Attempt to register an extension class 'Orphan' using non-existing parent class "
         "'NoSuchParent'."},
        {"2Bad", "Node",
         "Attempt to register extension class '2Bad', which is not a valid class identifier."},
    };
    for (const Case& c : cases) {
        // messages returns everything reported so far, so the list is cleared to leave one error
        // per case.
        engine.clear_errors();
        StringName name(c.name), parent(c.parent);
        GDExtensionClassCreationInfo4 info{};
        register_class(Engine::library_handle(), name.ptr(), parent.ptr(), &info);
        EXPECT_EQ(messages(engine), std::vector<std::string>{c.error});
        // A refused registration is still recorded, with accepted set to false.
        EXPECT_FALSE(engine.registrations().back().accepted);
    }
    // Only FakeService is counted, so the four attempts added nothing and native classes are not
    // part of the list.
    EXPECT_EQ(engine.registered_classes().size(), 1u);
}

// Tries a method and then a signal, each first as a duplicate on a known class and then on an
// unknown class. Only the method's name is filled in, which is enough to reach these errors.
TEST_F(ExtensionTest, MethodAndSignalRegistrationsTheEngineRefuses) {
    StringName cls(fake::class_name), other("NoSuchClass"), add("add"), pinged("pinged");
    GDExtensionClassMethodInfo method{};
    method.name = add.ptr();
    auto register_method = fn<GDExtensionInterfaceClassdbRegisterExtensionClassMethod>(
        "classdb_register_extension_class_method");
    auto register_signal = fn<GDExtensionInterfaceClassdbRegisterExtensionClassSignal>(
        "classdb_register_extension_class_signal");
    register_method(Engine::library_handle(), cls.ptr(), &method);
    register_method(Engine::library_handle(), other.ptr(), &method);
    // A signal without arguments is passed as a null list with a count of 0.
    register_signal(Engine::library_handle(), cls.ptr(), pinged.ptr(), nullptr, 0);
    register_signal(Engine::library_handle(), other.ptr(), pinged.ptr(), nullptr, 0);
    EXPECT_EQ(messages(engine),
              (std::vector<std::string>{
                  "Method already bound 'FakeService::add'.",
                  "Attempt to register extension method 'add' for unexisting class 'NoSuchClass'.",
                  "Class 'FakeService' already has signal 'pinged'.",
                  "Attempt to register extension class signal 'pinged' for unexisting class "
                  "'NoSuchClass'."}));
    // The three methods from loading are still there, so the refused duplicate neither replaced
    // nor added one.
    EXPECT_EQ(engine.registered_methods(fake::class_name).size(), 3u);
}

// A class can only be removed once no other extension class inherits from it. Child is registered
// under FakeService to block the removal of its parent.
TEST_F(ExtensionTest, UnregistrationsTheEngineRefuses) {
    auto unregister = fn<GDExtensionInterfaceClassdbUnregisterExtensionClass>(
        "classdb_unregister_extension_class");
    StringName child("Child"), parent(fake::class_name), none("NoSuchClass");
    GDExtensionClassCreationInfo4 info{};
    fn<GDExtensionInterfaceClassdbRegisterExtensionClass4>("classdb_register_extension_class4")(
        Engine::library_handle(), child.ptr(), parent.ptr(), &info);
    unregister(Engine::library_handle(), none.ptr());
    unregister(Engine::library_handle(), parent.ptr());
    EXPECT_EQ(messages(engine),
              (std::vector<std::string>{
                  "Attempt to unregister unexisting extension class 'NoSuchClass'.",
                  "Attempt to unregister class 'FakeService' while other extension classes "
                  "inherit from it."}));
    // Child has no heirs, so this one succeeds. The single class left is FakeService, which shows
    // that the refused call above did not remove it.
    unregister(Engine::library_handle(), child.ptr());
    EXPECT_EQ(engine.registered_classes().size(), 1u);
}

// Native and extension classes both have tags, and the two must differ, since a shared tag could
// not tell a FakeService from a plain Node. An unknown name gives null and not an error value.
TEST_F(ExtensionTest, ClassTagsNameRegisteredClassesOnly) {
    auto tag = fn<GDExtensionInterfaceClassdbGetClassTag>("classdb_get_class_tag");
    StringName service(fake::class_name), node("Node"), none("NoSuchClass");
    EXPECT_NE(tag(service.ptr()), nullptr);
    EXPECT_NE(tag(node.ptr()), nullptr);
    EXPECT_NE(tag(service.ptr()), tag(node.ptr()));
    EXPECT_EQ(tag(none.ptr()), nullptr);
}

TEST_F(ExtensionTest, NamesMadeForRegistrationAreAllGone) {
    // The fake destroyed every name and string it made; the engine kept text,
    // and one Variant: the default argument of greet.
    restart();
    // The counts cover the whole process, so the baseline is taken after restart has replaced the
    // engine that SetUp loaded. Otherwise the values held by that first engine would be part of
    // it.
    const standin::LiveValues before = standin::live_values();
    fake::reset();
    ASSERT_TRUE(engine.load_entry(fake::entry));
    engine.initialize();
    standin::LiveValues expected = before;
    // The default argument "world" is a STRING, so it adds one String and nothing else. The
    // comparison covers all five counts, so a single leaked StringName would fail the test.
    expected.strings += 1;
    EXPECT_EQ(standin::live_values(), expected);
}

// Load failures, each on a fresh engine.
class LoadTest : public EngineTest {
  protected:
    // Leaves the engine unloaded, unlike ExtensionTest, so that a test can set knobs or options
    // before the entry runs.
    void SetUp() override {
        EngineTest::SetUp();
        fake::reset();
    }
};

// The knob must be set before load_entry, because the entry runs inside that call. The failure is
// reported twice, as a false return and as one engine error naming the entry symbol.
TEST_F(LoadTest, AnEntryThatFailsIsALoadFailure) {
    fake::knobs().entry_fails = true;
    EXPECT_FALSE(engine.load_entry(fake::entry));
    EXPECT_EQ(messages(engine),
              (std::vector<std::string>{
                  "GDExtension initialization function 'kesp_library_init' returned an error."}));
}

// The missing callback is found while loading, before any level is brought up, and has a message
// of its own that sets it apart from an entry that reports an error.
TEST_F(LoadTest, AnEntryWithoutInitializeIsALoadFailure) {
    fake::knobs().null_initialize = true;
    EXPECT_FALSE(engine.load_entry(fake::entry));
    EXPECT_EQ(messages(engine),
              (std::vector<std::string>{"GDExtension initialization function 'kesp_library_init' "
                                        "left the initialize callback null."}));
}

TEST_F(LoadTest, LibrariesThatCannotBeLoaded) {
    // The first path does not exist, so opening it fails. The second is the C math library of a
    // glibc system: it opens, but has no entry symbol, so the load fails one step later with a
    // different message.
    EXPECT_FALSE(engine.load_library("/nonexistent/libnothing.so"));
    EXPECT_FALSE(engine.load_library("libm.so.6"));
    ASSERT_EQ(engine.engine_errors().size(), 2u);
    // Only the start is matched, which leaves room for whatever detail follows the path.
    EXPECT_THAT(engine.engine_errors()[0].message,
                testing::StartsWith("Can't open dynamic library: /nonexistent/libnothing.so."));
    EXPECT_EQ(engine.engine_errors()[1].message,
              "GDExtension entry point 'kesp_library_init' not found in library libm.so.6.");
}

// Goes through a real shared library instead of a function pointer, so finding the symbol and
// calling across the library boundary are both exercised; 20 + 22 must come back as 42.
TEST_F(LoadTest, ASharedLibraryIsLoadedByItsEntrySymbol) {
    ASSERT_TRUE(engine.load_library(FAKE_EXTENSION_PATH));
    engine.initialize();
    ASSERT_EQ(engine.registered_classes().size(), 1u);
    Object* service = engine.instantiate(fake::class_name);
    ASSERT_NE(service, nullptr);
    EXPECT_EQ(engine.call(service, "add", 20, 22).value, Variant(42));
    // The in-process copy of the fake took no part: the library has its own.
    EXPECT_TRUE(fake::observed().events.empty());
}

// The extension does not stop when its class is refused and goes on to register three methods and
// a signal. Each of those fails for want of the class, which gives 5 errors and 5 recorded
// registrations, none accepted.
TEST_F(LoadTest, RefusedClassStillGetsItsMethodRegistrationsAfterTheError) {
    engine.refuse_next_class();
    ASSERT_TRUE(engine.load_entry(fake::entry));
    engine.initialize();
    EXPECT_EQ(engine.class_tag(fake::class_name), nullptr);
    std::vector<std::string> errors = messages(engine);
    ASSERT_EQ(errors.size(), 5u);
    // The forced refusal uses the duplicate-class message, although no class of that name exists.
    EXPECT_EQ(errors[0],
              "Attempt to register extension class 'FakeService', which appears to be already "
              "registered.");
    EXPECT_EQ(errors[1],
              "Attempt to register extension method 'add' for unexisting class 'FakeService'.");
    ASSERT_EQ(engine.registrations().size(), 5u);
    for (const standin::Registration& r : engine.registrations()) {
        EXPECT_FALSE(r.accepted) << r.name;
    }
    // Only the next class is refused.
    StringName other("Other"), node("Node");
    GDExtensionClassCreationInfo4 info{};
    fn<GDExtensionInterfaceClassdbRegisterExtensionClass4>("classdb_register_extension_class4")(
        Engine::library_handle(), other.ptr(), node.ptr(), &info);
    EXPECT_NE(engine.class_tag("Other"), nullptr);
}

// Options are handed over through restart, so the engine from SetUp is replaced before loading.
// With the editor level off, three levels go up, and shutdown starts from the scene level because
// only levels that were initialized come down.
TEST_F(LoadTest, TheEditorLevelIsOptional) {
    standin::Options options;
    options.initialize_editor_level = false;
    restart(options);
    ASSERT_TRUE(engine.load_entry(fake::entry));
    engine.initialize();
    engine.shutdown();
    EXPECT_EQ(engine.levels_initialized().size(), 3u);
    EXPECT_EQ(engine.levels_deinitialized().front(), GDEXTENSION_INITIALIZATION_SCENE);
}

// EXPECT_EXIT runs the call in a child process, so the abort ends only that child. The text is
// matched against the child's standard error.
TEST_F(LoadTest, AWrongLibraryPointerStopsTheProcess) {
    ASSERT_TRUE(engine.load_entry(fake::entry));
    StringName name("X"), parent("Node");
    GDExtensionClassCreationInfo4 info{};
    // Its address is a valid, non-null pointer that differs from the library's, so the call fails
    // on identity and not on a null check.
    int other = 0;
    EXPECT_EXIT(
        fn<GDExtensionInterfaceClassdbRegisterExtensionClass4>("classdb_register_extension_class4")(
            &other, name.ptr(), parent.ptr(), &info),
        testing::KilledBySignal(SIGABRT), "was given a library pointer that is not the one");
}

TEST_F(LoadTest, TheLibraryFindsEveryInterfaceFunctionItUses) {
#define STANDIN_TEST_NAME(name, type) #name,
    const char* names[] = {BINDING_INTERFACE_FUNCTIONS(STANDIN_TEST_NAME)};
#undef STANDIN_TEST_NAME
    for (const char* name : names) {
        EXPECT_NE(Engine::get_proc_address()(name), nullptr) << name;
    }
    EXPECT_THAT(engine.looked_up(), IsSupersetOf({"print_error"}));
}

}  // namespace
}  // namespace standin_test
