// What a script can call on, or connect to, a KespECSService node: the three
// methods and the signal as the engine received them at load.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "lib/script_api.h"
#include "lib/service_class.h"
#include "library_fixture.h"

namespace {

using standin::MethodRecord;
using standin::Registration;
using testing::ElementsAre;
using testing::IsEmpty;

// The engine's own numbers, written out so that a wrong enumerator cannot pass.
constexpr std::uint32_t nil = 0;
constexpr std::uint32_t boolean = 1;
constexpr std::uint32_t integer = 2;
constexpr std::uint32_t real = 3;
constexpr std::uint32_t text = 4;
constexpr std::uint32_t object = 24;
constexpr std::uint32_t no_metadata = 0;
constexpr std::uint32_t int_is_uint32 = 7;
constexpr std::uint32_t real_is_float = 9;
constexpr std::uint32_t object_is_required = 13;
constexpr std::uint32_t usage_default = 6;

struct argument_row {
    const char* name;
    std::uint32_t type;
    const char* class_name;
    std::uint32_t metadata;  // the method's; a signal takes none
};

const std::vector<argument_row> enemy_report = {
    {"enemy_type", text, "", no_metadata},
    {"distance", real, "", real_is_float},
    {"sound_pool", object, "Node", object_is_required},
};

struct method_row {
    const char* name;
    std::uint32_t flags;
    std::uint32_t result_type;
    std::uint32_t result_metadata;
    std::vector<argument_row> arguments;
    GDExtensionClassMethodCall call;
    GDExtensionClassMethodPtrCall ptrcall;
};

const std::vector<method_row> methods_in_order = {
    {"on_enemy_detected", 1, nil, no_metadata, enemy_report, vedaduzuvo::on_enemy_detected_varcall,
     vedaduzuvo::on_enemy_detected_ptrcall},
    {"is_ecs_alive",
     5,
     boolean,
     no_metadata,
     {},
     vedaduzuvo::is_ecs_alive_varcall,
     vedaduzuvo::is_ecs_alive_ptrcall},
    {"get_ecs_tick",
     5,
     integer,
     int_is_uint32,
     {},
     vedaduzuvo::get_ecs_tick_varcall,
     vedaduzuvo::get_ecs_tick_ptrcall},
};

void expect_plain_property(const standin::PropertyRecord& property, const char* name,
                           std::uint32_t type, const char* class_name) {
    EXPECT_EQ(static_cast<std::uint32_t>(property.type), type);
    EXPECT_EQ(property.name, name);
    EXPECT_EQ(property.class_name, class_name);
    EXPECT_EQ(property.hint, 0U);
    EXPECT_EQ(property.hint_string, "");
    EXPECT_EQ(property.usage, usage_default);
}

void expect_arguments(const std::vector<standin::PropertyRecord>& actual,
                      const std::vector<argument_row>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].name);
        expect_plain_property(actual[i], expected[i].name, expected[i].type,
                              expected[i].class_name);
    }
}

using ScriptApi = test_support::library_test;

TEST_F(ScriptApi, MethodsReachTheEngineFieldByField) {
    const std::vector<MethodRecord> methods = engine().registered_methods("KespECSService");
    ASSERT_EQ(methods.size(), methods_in_order.size());
    for (std::size_t i = 0; i < methods.size(); ++i) {
        const MethodRecord& method = methods[i];
        const method_row& row = methods_in_order[i];
        SCOPED_TRACE(row.name);
        EXPECT_EQ(method.name, row.name);
        EXPECT_EQ(method.class_name, "KespECSService");
        EXPECT_EQ(method.method_userdata, nullptr);
        EXPECT_EQ(method.call_func, row.call);
        EXPECT_EQ(method.ptrcall_func, row.ptrcall);
        EXPECT_EQ(method.method_flags, row.flags);
        // Every method declares a result, the one returning nothing included.
        EXPECT_TRUE(method.has_return_value);
        expect_plain_property(method.return_value, "", row.result_type, "");
        EXPECT_EQ(static_cast<std::uint32_t>(method.return_value_metadata), row.result_metadata);
        expect_arguments(method.arguments, row.arguments);
        std::vector<std::uint32_t> metadata;
        for (const GDExtensionClassMethodArgumentMetadata m : method.arguments_metadata) {
            metadata.push_back(static_cast<std::uint32_t>(m));
        }
        std::vector<std::uint32_t> expected_metadata;
        for (const argument_row& argument : row.arguments) {
            expected_metadata.push_back(argument.metadata);
        }
        EXPECT_EQ(metadata, expected_metadata);
        EXPECT_THAT(method.default_arguments, IsEmpty());
    }
}

TEST_F(ScriptApi, SignalCarriesTheReportArguments) {
    const std::vector<standin::SignalRecord> signals =
        engine().registered_signals("KespECSService");
    ASSERT_EQ(signals.size(), 1U);
    EXPECT_EQ(signals[0].name, "enemy_detected");
    EXPECT_EQ(signals[0].class_name, "KespECSService");
    expect_arguments(signals[0].arguments, enemy_report);
}

TEST_F(ScriptApi, ScriptSeesThreeMethodsAndTheSignal) {
    EXPECT_EQ(engine().script_api("KespECSService"),
              "func on_enemy_detected(enemy_type: String, distance: float, sound_pool: Node) -> "
              "void\n"
              "const func is_ecs_alive() -> bool\n"
              "const func get_ecs_tick() -> int\n"
              "signal enemy_detected(enemy_type: String, distance: float, sound_pool: Node)\n");
}

TEST_F(ScriptApi, RegistersTheClassThenTheMethodsThenTheSignal) {
    std::vector<std::string> order;
    for (const Registration& r : engine().registrations()) {
        if (r.class_name != "KespECSService" || r.kind == Registration::Kind::unregister) {
            continue;
        }
        EXPECT_TRUE(r.accepted) << r.name;
        const char* kind = r.kind == Registration::Kind::extension_class ? "class"
                           : r.kind == Registration::Kind::method        ? "method"
                                                                         : "signal";
        order.push_back(std::string(kind) + " " + r.name);
    }
    EXPECT_THAT(order, ElementsAre("class ", "method on_enemy_detected", "method is_ecs_alive",
                                   "method get_ecs_tick", "signal enemy_detected"));
}

// Engine values made or destroyed by one run of the step, in the stand-in's log names.
bool makes_value(const std::string& call) {
    return call == "string_name_new_with_utf8_chars_and_len" || call.rfind("constructor:", 0) == 0;
}
bool destroys_value(const std::string& call) {
    return call.rfind("destructor:", 0) == 0;
}
bool registers(const std::string& call) {
    return call.rfind("classdb_register_extension_class", 0) == 0;
}

TEST_F(ScriptApi, RegistrationMakesItsValuesAsTheEngineReadsThemAndKeepsNone) {
    // Run the step once more: the engine refuses the duplicates, which changes
    // nothing on the library's side.
    const standin::LiveValues before = engine().live_values();
    const std::size_t registrations = engine().registrations().size();
    engine().clear_interface_calls();
    vedaduzuvo::register_service_methods();
    EXPECT_EQ(engine().live_values(), before);
    ASSERT_EQ(engine().registrations().size(), registrations + 4);
    EXPECT_EQ(engine().registered_methods("KespECSService").size(), 3U);

    const std::vector<std::string>& calls = engine().interface_calls();
    const auto count = [&](const char* name) {
        return std::count(calls.begin(), calls.end(), name);
    };
    // Names from their UTF-8 bytes: 3 methods, 3 empty result names, 3 arguments of the
    // method, 3 of the signal and the signal's own. Empty class names and every hint
    // string are default-constructed.
    EXPECT_EQ(count("string_name_new_with_utf8_chars_and_len"), 13);
    EXPECT_EQ(count("constructor:STRING_NAME:0"), 7);
    EXPECT_EQ(count("constructor:STRING:0"), 9);
    EXPECT_EQ(count("classdb_register_extension_class_method"), 3);
    EXPECT_EQ(count("classdb_register_extension_class_signal"), 1);

    // Each description is destroyed after its own registration, before the next is built.
    std::ptrdiff_t alive = 0;
    bool registered = false;
    for (const std::string& call : calls) {
        if (makes_value(call)) {
            EXPECT_FALSE(registered && alive != 0) << "built before the last was destroyed";
            registered = false;
            ++alive;
        } else if (destroys_value(call)) {
            --alive;
        } else if (registers(call)) {
            registered = true;
        }
    }
    EXPECT_EQ(alive, 0);
    EXPECT_EQ(calls.back().rfind("destructor:", 0), 0U);
}

TEST_F(ScriptApi, NothingEverEmitsTheSignal) {
    // No emission is reachable: no interface function for it, and no method bind the
    // engine lacks (the stand-in has no emit_signal, so asking for it would be an error).
    for (const std::string& name : engine().looked_up()) {
        EXPECT_EQ(name.find("emit"), std::string::npos) << name;
    }
    EXPECT_THAT(engine().engine_errors(), IsEmpty());

    // Nor does any call route an emission through Object.call: a script method of that
    // name would run.
    standin::Object* service = make_service();
    standin::Object* pool = make_node();
    int emits = 0;
    int plays = 0;
    for (standin::Object* node : {service, pool}) {
        node->add_script_method("emit_signal", 0, 16, [&emits] { ++emits; });
    }
    pool->add_script_method("play", 0, [&plays] { ++plays; });
    engine().clear_interface_calls();
    EXPECT_TRUE(engine().call(service, "on_enemy_detected", "orc", 2.5, pool).ok());
    EXPECT_TRUE(engine().call(service, "is_ecs_alive").ok());
    EXPECT_TRUE(engine().call(service, "get_ecs_tick").ok());
    EXPECT_EQ(emits, 0);
    EXPECT_EQ(plays, 1);
    const std::vector<std::string>& calls = engine().interface_calls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "method_bind:Object.call"), 1);
    for (const std::string& call : calls) {
        EXPECT_EQ(call.find("emit"), std::string::npos) << call;
    }
}

}  // namespace
