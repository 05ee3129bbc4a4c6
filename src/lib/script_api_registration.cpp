/*
 * Tells the engine which methods and which signal the service class offers to scripts. A constant
 * table holds one row per method; a loop turns each row into a method description and registers
 * it, and the signal follows. The signal and the method that takes a report build their parameters
 * with the same function, so the two signatures stay alike. The class itself has to be registered
 * first, as register_service_class does.
 */
#include <utility>

#include "binding/class_registration.h"
#include "lib/script_api.h"
#include "lib/service_class.h"

namespace vedaduzuvo {
namespace {

using binding::object_parameter;
using binding::parameter;
using binding::value_parameter;

constexpr std::uint32_t normal = GDEXTENSION_METHOD_FLAG_NORMAL;
constexpr std::uint32_t normal_const =
    GDEXTENSION_METHOD_FLAG_NORMAL | GDEXTENSION_METHOD_FLAG_CONST;

// Marked as required, in line with the typed entry, which refuses a null object.
parameter sound_pool_param_info() {
    return object_parameter("sound_pool", binding::class_id_of("Node"),
                            GDEXTENSION_METHOD_ARGUMENT_METADATA_OBJECT_IS_REQUIRED);
}

// The order is a contract: both on_enemy_detected entries read the type at 0, the distance at 1
// and the sound pool at 2.
runtime::vector<parameter> enemy_report_arguments() {
    runtime::vector<parameter> arguments;
    arguments.reserve(3);
    arguments.push_back(value_parameter("enemy_type", GDEXTENSION_VARIANT_TYPE_STRING));
    arguments.push_back(value_parameter("distance", GDEXTENSION_VARIANT_TYPE_FLOAT,
                                        GDEXTENSION_METHOD_ARGUMENT_METADATA_REAL_IS_FLOAT));
    arguments.push_back(sound_pool_param_info());
    return arguments;
}

// `takes_enemy_report` chooses between the three report parameters and none, so a method with
// other parameters needs more than a new row.
struct method_row {
    std::string_view name;
    std::uint32_t flags;
    GDExtensionVariantType result_type;
    GDExtensionClassMethodArgumentMetadata result_metadata;
    bool takes_enemy_report;
    GDExtensionClassMethodCall call;
    GDExtensionClassMethodPtrCall ptrcall;
};

// The whole script API, in registration order.
constexpr method_row methods[] = {
    {"on_enemy_detected", normal, GDEXTENSION_VARIANT_TYPE_NIL,
     GDEXTENSION_METHOD_ARGUMENT_METADATA_NONE, true, on_enemy_detected_varcall,
     on_enemy_detected_ptrcall},
    {"is_ecs_alive", normal_const, GDEXTENSION_VARIANT_TYPE_BOOL,
     GDEXTENSION_METHOD_ARGUMENT_METADATA_NONE, false, is_ecs_alive_varcall, is_ecs_alive_ptrcall},
    {"get_ecs_tick", normal_const, GDEXTENSION_VARIANT_TYPE_INT,
     GDEXTENSION_METHOD_ARGUMENT_METADATA_INT_IS_UINT32, false, get_ecs_tick_varcall,
     get_ecs_tick_ptrcall},
};

void register_row(const method_row& row) {
    binding::string_name name = binding::string_name::from_utf8(row.name);
    // The return value is described like a parameter but without a name; NIL stands for a method
    // that returns nothing.
    parameter result = value_parameter({}, row.result_type, row.result_metadata);
    runtime::vector<parameter> arguments =
        row.takes_enemy_report ? enemy_report_arguments() : runtime::vector<parameter>{};
    binding::method_description method{
        .cls = service_class_id(),
        .name = std::move(name),
        .flags = row.flags,
        .call = row.call,
        .ptrcall = row.ptrcall,
        .result = std::move(result),
        .arguments = std::move(arguments),
    };
    binding::register_method(method);
}

}  // namespace

void register_service_methods() {
    for (const method_row& row : methods) {
        register_row(row);
    }
    runtime::vector<parameter> arguments = enemy_report_arguments();
    const binding::string_name signal = binding::string_name::from_utf8("enemy_detected");
    binding::register_signal(service_class_id(), signal, arguments);
}

}  // namespace vedaduzuvo
