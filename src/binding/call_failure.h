#pragma once
// Failed inbound script calls: the report text, the per-thread latest failure
// and the per-thread count of the library's own dynamic engine calls, during
// which failures are recorded but not printed.

#include <cstdint>
#include <optional>
#include <string_view>
#include "runtime/source_location.h"

#include "binding/gdextension.h"
#include "runtime/memory.h"

namespace binding {

// The word with which this binding layer signs its reports.
inline constexpr std::string_view layer_name = "gdbind";

// Error code handed back to the engine for a call this layer refused.
inline constexpr std::int32_t refused_call_error = 1337;

struct call_context {
    std::string_view class_name;
    std::string_view method_name;
};

// Records the failure as the thread's latest (replacing an older one), prints it through
// the engine's print_error unless a dynamic call of the library is in progress on the
// thread, and sets `error` (when given) to the refusal code.
void fail_call(const call_context& context, std::string_view reason, std::string_view source,
               GDExtensionCallError* error,
               runtime::source_location where = runtime::source_location::current());

// "function has {} parameter{}, but received {} argument{}"
[[nodiscard]] runtime::string parameter_count_reason(std::uint64_t expected,
                                                     std::uint64_t received);

// Checks a Variant call's argument count; on a mismatch fails the call and returns false.
[[nodiscard]] bool check_argument_count(
    const call_context& context, std::uint64_t expected, GDExtensionInt received,
    GDExtensionCallError* error,
    runtime::source_location where = runtime::source_location::current());

// The thread's latest failure text after "<layer> function call failed: ", and no failure
// left behind.
[[nodiscard]] std::optional<runtime::string> take_latest_call_failure() noexcept;

// Counts one dynamic engine call of the library for its scope. The call starts with no
// latest failure on the thread, so a failure taken after it was recorded during it.
class dynamic_call_scope {
  public:
    dynamic_call_scope() noexcept;
    ~dynamic_call_scope();
    dynamic_call_scope(const dynamic_call_scope&) = delete;
    dynamic_call_scope& operator=(const dynamic_call_scope&) = delete;
};

}  // namespace binding
