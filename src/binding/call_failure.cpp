/*
 * Turns a refused script call into one report, which is printed through the engine, kept as the
 * thread's latest failure and signalled in the call-error record. While a dynamic_call_scope is
 * alive, fail_call only records, and the text can be fetched with take_latest_call_failure.
 * Counter and latest failure are per thread, so calls on different threads do not mix.
 */
#include "binding/call_failure.h"

#include <utility>

#include "binding/interface.h"
#include "runtime/text.h"

namespace binding {
namespace {

// Trivially destructible on purpose: thread_local destructors need runtime support that
// old Android releases lack.
thread_local runtime::string* latest_failure = nullptr;
// A count and not a flag, so scopes can nest: when an inner one ends, the count drops from 2 to 1
// and printing stays off.
thread_local std::uint32_t dynamic_calls = 0;

// Takes ownership of the new text and destroys the one held before; null just clears it.
void replace_latest(runtime::string* failure) noexcept {
    runtime::destroy(std::exchange(latest_failure, failure));
}

}  // namespace

runtime::string parameter_count_reason(std::uint64_t expected, std::uint64_t received) {
    // Each noun follows its own number: 1 and 2 give "function has 1 parameter, but received 2
    // arguments".
    return runtime::concat("function has ", expected, " parameter", expected == 1 ? "" : "s",
                           ", but received ", received, " argument", received == 1 ? "" : "s");
}

void fail_call(const call_context& context, std::string_view reason, std::string_view source,
               GDExtensionCallError* error, runtime::source_location where) {
    runtime::string body =
        runtime::concat(context.class_name, "::", context.method_name, "()\n    Reason: ", reason);
    if (!source.empty()) {
        runtime::append(body, "\n  Source: ");
        runtime::append(body, source);
    }
    if (dynamic_calls == 0) {
        const runtime::string text = runtime::concat(layer_name, " function call failed: ", body);
        // Named as this layer's call handler, wherever the failing entry sits.
        engine(where).print_error(text.c_str(), "gdbind::fail_call", __FILE__, __LINE__, 0);
    }
    // Moves the body away, so this has to come after the printed text is built from it.
    replace_latest(runtime::create<runtime::string>(std::move(body)));
    if (error != nullptr) {
        error->error = static_cast<GDExtensionCallErrorType>(refused_call_error);
        error->argument = 0;
        error->expected = 0;
    }
}

bool check_argument_count(const call_context& context, std::uint64_t expected,
                          GDExtensionInt received, GDExtensionCallError* error,
                          runtime::source_location where) {
    const auto count = static_cast<std::uint64_t>(received);
    if (count == expected) {
        return true;
    }
    fail_call(context, parameter_count_reason(expected, count), {}, error, where);
    return false;
}

std::optional<runtime::string> take_latest_call_failure() noexcept {
    runtime::string* failure = std::exchange(latest_failure, nullptr);
    if (failure == nullptr) {
        return std::nullopt;
    }
    std::optional<runtime::string> text{std::move(*failure)};
    runtime::destroy(failure);
    return text;
}

dynamic_call_scope::dynamic_call_scope() noexcept {
    // An older failure must not pass for the cause of this call.
    replace_latest(nullptr);
    ++dynamic_calls;
}

dynamic_call_scope::~dynamic_call_scope() {
    --dynamic_calls;
}

}  // namespace binding
