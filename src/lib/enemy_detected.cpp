// on_enemy_detected: log the report, then tell the sound pool to play.

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

#include "binding/arguments.h"
#include "binding/call_failure.h"
#include "binding/engine_print.h"
#include "binding/engine_values.h"
#include "binding/interface.h"
#include "binding/object_handle.h"
#include "binding/variant_types.h"
#include "lib/distance_text.h"
#include "lib/native_side.h"
#include "lib/script_api.h"
#include "lib/service_instance.h"
#include "runtime/fatal.h"
#include "runtime/text.h"

namespace vedaduzuvo {
namespace {

// Both entries below hand this to the argument helpers, so a refused call is reported under one
// class and method name whichever way it came in.
constexpr binding::call_context context{"KespECSService", "on_enemy_detected"};
constexpr std::uint32_t argument_count_expected = 3;
// Used for the argument conversion, the null refusal and the alive check. The registered parameter
// list spells the same class name separately, so a change here needs one there too.
constexpr std::string_view sound_pool_class = "Node";

// The reason of a failed dynamic call, from the engine's call-error record.
runtime::string call_error_reason(const GDExtensionCallError& error,
                                  const GDExtensionConstVariantPtr* args,
                                  std::int32_t argument_count) {
    // The meaning of `expected` depends on the code: for an invalid argument it is a variant type,
    // for the two count errors it is a number of parameters.
    switch (error.error) {
        case GDEXTENSION_CALL_ERROR_INVALID_METHOD:
            return runtime::string("method not found");
        case GDEXTENSION_CALL_ERROR_INVALID_ARGUMENT: {
            // A position past what was passed has no value: it reads as NIL.
            const bool passed = error.argument >= 0 && error.argument < argument_count;
            const GDExtensionVariantType actual =
                passed ? binding::engine().variant_get_type(
                             args[static_cast<std::uint32_t>(error.argument)])
                       : GDEXTENSION_VARIANT_TYPE_NIL;
            // The record counts positions from 0 and the message from 1, so argument 0 reads as
            // "parameter #1". Widening to 64 bits before adding 1 keeps the largest position from
            // overflowing.
            return runtime::concat(
                "parameter #", static_cast<std::int64_t>(error.argument) + 1,
                " -- cannot convert from ", binding::variant_type_name(actual), " to ",
                binding::variant_type_name(static_cast<GDExtensionVariantType>(error.expected)));
        }
        case GDEXTENSION_CALL_ERROR_TOO_MANY_ARGUMENTS:
        case GDEXTENSION_CALL_ERROR_TOO_FEW_ARGUMENTS:
            // The engine's expected count is signed; show it as it came.
            return runtime::concat("function has ", error.expected, " parameter",
                                   error.expected == 1 ? "" : "s", ", but received 0 arguments");
        case GDEXTENSION_CALL_ERROR_INSTANCE_IS_NULL:
            return runtime::string("instance is null");
        case GDEXTENSION_CALL_ERROR_METHOD_NOT_CONST:
            return runtime::string("method is not const");
        default:
            return runtime::concat("unknown reason (error code ",
                                   static_cast<std::int32_t>(error.error), ")");
    }
}

// Object.call(&"play") on the sound pool; any failure ends the process.
void call_play(const binding::object_handle& sound_pool) {
    GDExtensionCallError error{GDEXTENSION_CALL_OK, -1, -1};
    // Raw storage in which the call places its returned variant. No destructor is relied on here,
    // so the success path destroys the variant by hand at the end; the storage therefore sits
    // outside the inner block.
    binding::engine_value_bytes<gdextension_layout::variant_size> result;
    std::optional<runtime::string> nested_failure;
    runtime::string failure_message;
    {
        // The name, its variant and the call scope live only in this block and are released in
        // reverse order at its end. The failure texts are declared outside because they are needed
        // after that.
        const binding::string_name method = binding::string_name::from_utf8("play");
        const binding::variant method_argument = binding::variant::from_string_name(method);
        const binding::dynamic_call_scope dynamic_call;
        const GDExtensionConstVariantPtr args[] = {method_argument.get()};
        const binding::engine_interface& api = binding::engine();
        // The count of 1 covers the method name alone, which Object.call takes as its first
        // argument; `play` itself gets none.
        api.object_method_bind_call(api.object_call, sound_pool.object, args, 1, result.get(),
                                    &error);
        // Fetched whether or not the call failed, but used only on failure. There it takes
        // precedence: the engine's own error record is put into words only when no nested failure
        // was found.
        nested_failure = binding::take_latest_call_failure();
        if (error.error != GDEXTENSION_CALL_OK) {
            // Built while the argument still exists: the message shows it.
            failure_message =
                runtime::concat(binding::layer_name, " function call failed: ", "Object::call(",
                                binding::diagnostic_text(method_argument.get()), ")");
            if (nested_failure) {
                runtime::append(failure_message, "\n  Source: ");
                runtime::append(failure_message, *nested_failure);
            } else {
                runtime::append(failure_message, "\n    Reason: ");
                runtime::append(failure_message, call_error_reason(error, args, 1));
            }
        }
    }
    if (error.error != GDEXTENSION_CALL_OK) {
        runtime::fatal(failure_message);
    }
    // Whatever play returned is not wanted; a failure recorded inside it was its caller's.
    binding::engine().variant_destroy(result.get());
}

// Owns `enemy_type` until it returns.
void on_enemy_detected_body(binding::string enemy_type, float distance,
                            const binding::object_handle& sound_pool) {
    // The line is printed before the sound pool is checked, so the report is logged even if the
    // process then ends. A distance of 12.5 has the digits 125 and exponent -1, which leaves two
    // digits before the point and prints "12.5"; 100 prints as "100".
    binding::engine_print_line(runtime::concat("[", native_side, "] 收到主线程请求: 区块 ",
                                               enemy_type.to_utf8(), " 状态 ",
                                               distance_text(distance)));
    binding::check_alive(sound_pool, sound_pool_class);
    call_play(sound_pool);
}

}  // namespace

// Entry for calls with variant arguments. Arguments are converted in order and the first one that
// fails ends the call, with `result` left unwritten and no access taken on the instance.
void on_enemy_detected_varcall(void* /*method_userdata*/, GDExtensionClassInstancePtr instance,
                               const GDExtensionConstVariantPtr* args,
                               GDExtensionInt argument_count, GDExtensionVariantPtr result,
                               GDExtensionCallError* error) {
    // Must precede the conversions, which read positions 0 to 2 of `args`.
    if (!binding::check_argument_count(context, argument_count_expected, argument_count, error)) {
        return;
    }
    binding::variant_arguments arguments(context, args, error);
    std::optional<binding::string> enemy_type = arguments.string_at(0);
    if (!enemy_type) {
        return;
    }
    const std::optional<double> distance = arguments.float_at(1);
    if (!distance) {
        return;
    }
    const std::optional<binding::object_handle> sound_pool =
        arguments.object_at(2, sound_pool_class);
    if (!sound_pool) {
        return;
    }
    {
        // Held through the log line and the `play` call. If `play` leads back into a method of
        // this same node, even a status query, the access guard there finds the conflict and ends
        // the process.
        const exclusive_access access(instance_from(instance));
        // Narrowing happens before formatting: the double 0.1 becomes the nearest float, whose
        // shortest digits are again "0.1".
        on_enemy_detected_body(std::move(*enemy_type), static_cast<float>(*distance), *sound_pool);
    }
    binding::variant::nil().move_into(result);
    error->error = GDEXTENSION_CALL_OK;
}

// Entry for typed calls: each slot of `args` points at a raw value of the declared type, so there
// is no count check, no conversion and no error record to fill.
void on_enemy_detected_ptrcall(void* /*method_userdata*/, GDExtensionClassInstancePtr instance,
                               const GDExtensionConstTypePtr* args, GDExtensionTypePtr /*result*/) {
    // Takes a copy of its own, because the body consumes the string it is given while the argument
    // slot still belongs to the caller.
    binding::string enemy_type = binding::string::copy_of(args[0]);
    const auto* sound_pool_slot = static_cast<const GDExtensionObjectPtr*>(args[2]);
    // Two levels can be null: the slot itself, or the object pointer stored in it.
    if (sound_pool_slot == nullptr || *sound_pool_slot == nullptr) {
        binding::fail_null_object(context, 2, sound_pool_class);
        return;
    }
    // Typed calls carry floats as 64-bit doubles, even though the parameter is registered with
    // single-precision metadata. Reading a float here would take half of the value's bytes.
    const double distance = *static_cast<const double*>(args[1]);
    const binding::object_handle sound_pool = binding::handle_of(*sound_pool_slot);
    const exclusive_access access(instance_from(instance));
    // Round to nearest; beyond the float range this gives an infinity, as intended.
    on_enemy_detected_body(std::move(enemy_type), static_cast<float>(distance), sound_pool);
}

}  // namespace vedaduzuvo
