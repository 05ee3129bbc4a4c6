// The engine's utility functions that the library reaches through
// variant_get_ptr_utility_function, with their API hashes.

#include <array>
#include <cstring>

#include "internal.h"

namespace standin::detail {

namespace {

// Implements three engine utilities and the lookup that hands them out by name and hash. Each
// utility first calls enter with its own label to get the engine, then checks its raw arguments
// before reading them and reports bad ones through fail. print sends its text to the engine and
// leaves the result pointer alone, while the two validity queries answer through write_bool. A
// caller gets a function pointer from find_utility and then invokes it with a result pointer, an
// argument array and a count.
void print(GDExtensionTypePtr, const GDExtensionConstTypePtr* args, std::int32_t count) {
    EngineImpl& engine = enter("utility:print");
    if (count < 0 || (count > 0 && args == nullptr)) {
        fail("print was given a bad argument array");
    }
    // The arguments' texts are joined without a separator, as the engine's print does.
    std::string line;
    for (std::int32_t i = 0; i < count; ++i) {
        line += stringify(VariantAccess::checked(args[i], "print"));
    }
    engine.print_line(std::move(line));
}

// A bool result is one byte holding 0 or 1; who puts the calling utility's name into the failure
// text.
void write_bool(GDExtensionTypePtr result, bool value, const char* who) {
    if (result == nullptr) {
        fail(std::string(who) + " was given a null result pointer");
    }
    *static_cast<std::uint8_t*>(result) = value ? 1 : 0;
}

void is_instance_id_valid(GDExtensionTypePtr result, const GDExtensionConstTypePtr* args,
                          std::int32_t count) {
    EngineImpl& engine = enter("utility:is_instance_id_valid");
    if (count < 1 || args == nullptr || args[0] == nullptr) {
        fail("is_instance_id_valid was called without its argument");
    }
    std::int64_t id;
    std::memcpy(&id, args[0], sizeof id);
    const bool live = engine.live.count(static_cast<GDObjectInstanceID>(id)) != 0;
    write_bool(result, live && !engine.faults.instance_id_invalid, "is_instance_id_valid");
}

void is_instance_valid(GDExtensionTypePtr result, const GDExtensionConstTypePtr* args,
                       std::int32_t count) {
    EngineImpl& engine = enter("utility:is_instance_valid");
    if (count < 1 || args == nullptr) {
        fail("is_instance_valid was called without its argument");
    }
    const Variant& value = VariantAccess::checked(args[0], "is_instance_valid");
    const Object* object = VariantAccess::object(value);
    // The stored id must still belong to this very pointer. Other types and null objects give
    // false before the engine is asked.
    const bool valid = value.type() == GDEXTENSION_VARIANT_TYPE_OBJECT && object != nullptr &&
                       engine.object_from_id_is(value.object_id(), object);
    write_bool(result, valid, "is_instance_valid");
}

struct Utility {
    std::string_view name;
    GDExtensionInt hash;
    GDExtensionPtrUtilityFunction function;
};

constexpr std::array<Utility, 3> utilities = {{
    {"print", 2648703342, print},
    {"is_instance_id_valid", 2232439758, is_instance_id_valid},
    {"is_instance_valid", 996128841, is_instance_valid},
}};

}  // namespace

GDExtensionPtrUtilityFunction find_utility(std::string_view name, GDExtensionInt hash,
                                           EngineImpl& engine) {
    // An unknown name has the hash 0 to the engine, so only 0 passes the check.
    const Utility* found = nullptr;
    for (const Utility& u : utilities) {
        if (u.name == name) {
            found = &u;
        }
    }
    // "print" with hash 1 is reported and gives null; an unknown name with hash 0 gives null
    // without a report.
    const GDExtensionInt expected = found == nullptr ? 0 : found->hash;
    if (hash != expected) {
        engine.engine_error(
            "variant_get_ptr_utility_function",
            "Error getting utility function " + std::string(name) + ", hash mismatch.");
        return nullptr;
    }
    return found == nullptr ? nullptr : found->function;
}

}  // namespace standin::detail
