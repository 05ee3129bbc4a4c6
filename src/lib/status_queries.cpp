#include <atomic>
#include <cstdint>

#include "binding/call_failure.h"
#include "binding/engine_values.h"
#include "binding/main_thread.h"
#include "ecs_logic/heartbeat.h"
#include "lib/script_api.h"
#include "lib/service_instance.h"
#include "runtime/system.h"

namespace vedaduzuvo {
namespace {

// A heartbeat this old or older means the worker has stopped ticking.
constexpr std::uint64_t ALIVE_WINDOW_MS = 3000;

std::int64_t get_ecs_tick_body() {
    return static_cast<std::int64_t>(ecs_logic::ecs_tick.load(std::memory_order_acquire));
}

bool is_ecs_alive_body() {
    // The clock is read (and checked) first, even when no heartbeat exists yet.
    const std::uint64_t now_ms = runtime::unix_time_ms();
    const std::uint64_t heartbeat = ecs_logic::ecs_last_beat_ms.load(std::memory_order_acquire);
    if (heartbeat == 0) {
        return false;
    }
    // A heartbeat ahead of the clock (the clock was set back) counts as fresh.
    const std::uint64_t age = now_ms >= heartbeat ? now_ms - heartbeat : 0;
    return age < ALIVE_WINDOW_MS;
}

template <class Value, Value (*body)()>
Value with_shared_access(GDExtensionClassInstancePtr instance) {
    const shared_access access(instance_from(instance));
    return body();
}

// Variant entry of a query without arguments: count check, shared access, body, result.
template <class Value, Value (*body)(), binding::variant (*to_variant)(Value)>
void query_varcall(const binding::call_context& context, GDExtensionClassInstancePtr instance,
                   GDExtensionInt argument_count, GDExtensionVariantPtr result,
                   GDExtensionCallError* error) {
    if (!binding::check_argument_count(context, 0, argument_count, error)) {
        return;
    }
    const Value value = with_shared_access<Value, body>(instance);
    to_variant(value).move_into(result);
    error->error = GDEXTENSION_CALL_OK;
}

binding::variant bool_variant(bool value) {
    return binding::variant::from_bool(value);
}
binding::variant int_variant(std::int64_t value) {
    return binding::variant::from_int(value);
}

}  // namespace

// The typed entries make no engine call, but the access counts they touch are main-thread
// state: a call from another thread is refused as an engine call would be.
void get_ecs_tick_ptrcall(void* /*method_userdata*/, GDExtensionClassInstancePtr instance,
                          const GDExtensionConstTypePtr* /*args*/, GDExtensionTypePtr result) {
    binding::check_main_thread();
    *static_cast<std::int64_t*>(result) =
        with_shared_access<std::int64_t, get_ecs_tick_body>(instance);
}

void is_ecs_alive_ptrcall(void* /*method_userdata*/, GDExtensionClassInstancePtr instance,
                          const GDExtensionConstTypePtr* /*args*/, GDExtensionTypePtr result) {
    binding::check_main_thread();
    const bool alive = with_shared_access<bool, is_ecs_alive_body>(instance);
    *static_cast<GDExtensionBool*>(result) = alive ? 1 : 0;
}

void get_ecs_tick_varcall(void* /*method_userdata*/, GDExtensionClassInstancePtr instance,
                          const GDExtensionConstVariantPtr* /*args*/, GDExtensionInt argument_count,
                          GDExtensionVariantPtr result, GDExtensionCallError* error) {
    query_varcall<std::int64_t, get_ecs_tick_body, int_variant>(
        {"KespECSService", "get_ecs_tick"}, instance, argument_count, result, error);
}

void is_ecs_alive_varcall(void* /*method_userdata*/, GDExtensionClassInstancePtr instance,
                          const GDExtensionConstVariantPtr* /*args*/, GDExtensionInt argument_count,
                          GDExtensionVariantPtr result, GDExtensionCallError* error) {
    query_varcall<bool, is_ecs_alive_body, bool_variant>({"KespECSService", "is_ecs_alive"},
                                                         instance, argument_count, result, error);
}

}  // namespace vedaduzuvo
