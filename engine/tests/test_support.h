#pragma once
// Shared fixture of the stand-in engine's tests: a running engine, and the
// interface reached the way a library reaches it.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "standin.h"

namespace standin_test {

using standin::CallResult;
using standin::Engine;
using standin::Object;
using standin::StringName;
using standin::Variant;

class EngineTest : public ::testing::Test {
  protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }

    template <class F>
    static F fn(const char* name) {
        F f = Engine::interface_function<F>(name);
        EXPECT_NE(f, nullptr) << name;
        return f;
    }

    static GDExtensionMethodBindPtr bind(const char* cls, const char* method, GDExtensionInt hash) {
        StringName c(cls);
        StringName m(method);
        return fn<GDExtensionInterfaceClassdbGetMethodBind>("classdb_get_method_bind")(
            c.ptr(), m.ptr(), hash);
    }

    static GDExtensionPtrUtilityFunction utility(const char* name, GDExtensionInt hash) {
        StringName n(name);
        return fn<GDExtensionInterfaceVariantGetPtrUtilityFunction>(
            "variant_get_ptr_utility_function")(n.ptr(), hash);
    }

    static bool instance_id_valid(GDObjectInstanceID id) {
        auto value = static_cast<GDExtensionInt>(id);
        const GDExtensionConstTypePtr args[] = {&value};
        std::uint8_t result = 7;
        utility("is_instance_id_valid", 2232439758)(&result, args, 1);
        EXPECT_LE(result, 1);
        return result == 1;
    }

    static bool instance_valid(const Variant& value) {
        const GDExtensionConstTypePtr args[] = {value.ptr()};
        std::uint8_t result = 7;
        utility("is_instance_valid", 996128841)(&result, args, 1);
        EXPECT_LE(result, 1);
        return result == 1;
    }

    // Object.call through object_method_bind_call, as the library makes it: the
    // result slot holds garbage and the error record is preset to -1, -1.
    static CallResult object_call(Object* target, const std::vector<Variant>& args) {
        std::vector<GDExtensionConstVariantPtr> pointers;
        for (const Variant& arg : args) {
            pointers.push_back(arg.ptr());
        }
        alignas(8) unsigned char slot[24];
        std::memset(slot, 0xAB, sizeof slot);
        CallResult result;
        result.error = GDExtensionCallError{GDEXTENSION_CALL_OK, -1, -1};
        fn<GDExtensionInterfaceObjectMethodBindCall>("object_method_bind_call")(
            bind("Object", "call", 3400424181), target, pointers.data(),
            static_cast<GDExtensionInt>(pointers.size()), slot, &result.error);
        // The engine has constructed a Variant over the garbage: take it over.
        result.value = Variant::at(slot);
        fn<GDExtensionInterfaceVariantDestroy>("variant_destroy")(slot);
        return result;
    }

    static std::vector<std::string> messages(const Engine& e) {
        std::vector<std::string> out;
        for (const standin::EngineError& error : e.engine_errors()) {
            out.push_back(error.message);
        }
        return out;
    }

    // Ends the running engine and starts a fresh one in its place.
    void restart(standin::Options options = {}) {
        storage_.reset();
        storage_.emplace(options);
    }

  private:
    std::optional<Engine> storage_{std::in_place};

  protected:
    Engine& engine = *storage_;
};

}  // namespace standin_test
