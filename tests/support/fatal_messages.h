#pragma once
// Every fatal text the tests expect, and the engine's report of a refused call,
// written once. Plain text, not patterns: a test matches a fatal text with
// HasSubstr, mostly through line(), which adds what the fatal path writes around
// the message after the source location.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace fatal_messages {

// ": fatal: <message>\n", as standard error shows it after "<file>:<line>:<column>".
inline std::string line(std::string_view message) {
    return ": fatal: " + std::string(message) + "\n";
}

// ---- Runtime -------------------------------------------------------------------

// The whole of standard error when an allocation fails: no location, no "fatal:".
inline std::string allocation_failed(std::size_t size) {
    return "memory allocation of " + std::to_string(size) + " bytes failed\n";
}

// An error result of a system call; `reason` is the system's text or the data's fault.
inline std::string unexpected_error_result(std::string_view call, std::string_view reason) {
    return "unexpected error result from " + std::string(call) + ": " + std::string(reason);
}

// How a system error reads in the messages above: "<description> (os error <code>)".
inline std::string os_error(std::string_view description, int code) {
    return std::string(description) + " (os error " + std::to_string(code) + ")";
}

inline constexpr std::string_view invalid_timestamp = "invalid data: invalid timestamp";

// `seconds` with nine decimals, as the message shows them ("1.750000000").
inline std::string before_the_epoch(std::string_view seconds) {
    return "the wall clock is " + std::string(seconds) + "s before the Unix epoch";
}

// A failed equality check of a call's result, with both sides.
inline std::string assertion_failed(std::string_view what, long long left, long long right) {
    return "assertion `left == right` failed: " + std::string(what) +
           "\n  left: " + std::to_string(left) + "\n right: " + std::to_string(right);
}

inline std::string printing_failed(std::string_view reason) {
    return "failed printing to stdout: " + std::string(reason);
}

inline constexpr std::string_view buffered_data_unwritten = "failed to write the buffered data";

inline std::string spawn_failed(std::string_view reason) {
    return "failed to spawn thread: " + std::string(reason);
}

inline constexpr std::string_view invalid_stack_size = "invalid stack size";

// ---- ECS library -----------------------------------------------------------------

inline constexpr std::string_view world_ids_taken =
    "cannot create another world: every world id is taken";

inline constexpr std::string_view entity_indices_taken =
    "too many entities: every 32-bit entity index is taken";

inline std::string alignment_beyond_columns(std::string_view component, std::size_t alignment,
                                            std::size_t column_alignment) {
    return "component " + std::string(component) + " needs alignment " + std::to_string(alignment) +
           ", columns provide at most " + std::to_string(column_alignment);
}

inline std::string component_twice_in_bundle(std::string_view component) {
    return "bundle names the component " + std::string(component) + " more than once";
}

inline std::string query_writes_and_reads(std::string_view component) {
    return "query both writes and reads the component " + std::string(component);
}

// The world ids as text; a death test's child numbers its worlds anew, so a test may pass
// a pattern for them (the rest of the text holds no pattern characters).
inline std::string query_of_another_world(std::string_view created_for,
                                          std::string_view used_with) {
    return "query created for world " + std::string(created_for) + " used with world " +
           std::string(used_with);
}

// ---- Engine-binding layer ----------------------------------------------------------

inline constexpr std::string_view wrong_thread =
    "attempted to access binding from different thread than main thread; this is UB - "
    "configure with -DGDBIND_EXPERIMENTAL_THREADS=ON to drop this check if you synchronize "
    "engine access yourself";

inline constexpr std::string_view instance_base_null = "instance base is null pointer";

inline constexpr std::string_view null_instance_id =
    "null instance ID when constructing object; this very likely causes UB";

// A base whose instance id the engine does not call valid: the text around the id.
inline constexpr std::string_view base_id_not_valid_before_id =
    "failed to construct the base object: instance ID ";
inline constexpr std::string_view base_id_not_valid_after_id =
    " is not valid; was the object freed during initialization?";

inline std::string invalid_bool(unsigned value) {
    return "Invalid GDExtensionBool value: " + std::to_string(value);
}

// An object of `class_name` used after the engine freed it: the text around its id.
inline std::string freed_instance_before_id(std::string_view class_name) {
    return std::string(class_name) + "::upcast: access to instance with ID ";
}
inline constexpr std::string_view freed_instance_after_id = " after it has been freed";

// An object whose id the engine now answers with another object.
inline std::string stale_instance_before_id(std::string_view class_name) {
    return std::string(class_name) + "::upcast: instance ID ";
}
inline constexpr std::string_view stale_instance_after_id = " points to a stale, reused object";

// How the report of a failed call begins; the failure as the binding records it follows.
inline constexpr std::string_view call_failed = "gdbind function call failed: ";

// A script's call of KespECSService::`method` refused, as the failure is recorded.
inline std::string call_failure(std::string_view method, std::string_view reason) {
    return "KespECSService::" + std::string(method) + "()\n    Reason: " + std::string(reason);
}

// The same, as the engine is told of it (not fatal: the call answers with an error).
inline std::string call_failure_report(std::string_view method, std::string_view reason) {
    return std::string(call_failed) + call_failure(method, reason);
}

// The failed Object.call(&"play") of on_enemy_detected; the reason follows on lines of its own.
inline std::string play_failed() {
    return std::string(call_failed) + "Object::call(play)";
}

inline std::string play_failed_because(std::string_view reason) {
    return play_failed() + "\n    Reason: " + std::string(reason);
}

// The same, when a failure recorded inside play names its own source.
inline std::string play_failed_from(std::string_view source, std::string_view reason) {
    return play_failed() + "\n  Source: " + std::string(source) +
           "\n    Reason: " + std::string(reason);
}

// ---- KespECSService access -----------------------------------------------------------

inline constexpr std::string_view borrow_while_mutably_borrowed =
    "cannot borrow while accessible mutable borrow exists";
inline constexpr std::string_view borrow_mut_while_shared =
    "cannot borrow mutable while shared borrow exists";
inline constexpr std::string_view shared_count_exhausted = "could not increment shared count";

// Shared access refused, for `details` (one of the three above).
inline std::string bind_conflict(std::string_view details) {
    return "bind() failed, already bound; T = vedaduzuvo::KespECSService.\n"
           "  Make sure to use base_mut() or base() instead of to_handle() when possible.\n"
           "  Details: " +
           std::string(details) + ".";
}

// Exclusive access refused.
inline std::string bind_mut_conflict(std::string_view details) {
    return "bind_mut() failed, already bound; T = vedaduzuvo::KespECSService.\n"
           "  Make sure to use base_mut() instead of to_handle() when possible.\n"
           "  Details: " +
           std::string(details) + ".";
}

// A node freed while one of its entries runs: the text before its instance id and after.
inline constexpr std::string_view destroyed_while_bound_before_id =
    "Destroyed an object from Godot side, while a bind() or bind_mut() call was active.\n"
    "  This is a bug in your code that may cause UB and logic errors. Make sure that objects are "
    "not\n"
    "  destroyed while you still hold a C++ reference to them, or use queue_free() which is "
    "safe.\n"
    "  object: KespECSService (instance ID ";
inline constexpr std::string_view destroyed_while_bound_after_id = ")";

inline std::string destroyed_while_bound(std::uint64_t instance_id) {
    return std::string(destroyed_while_bound_before_id) + std::to_string(instance_id) +
           std::string(destroyed_while_bound_after_id);
}

}  // namespace fatal_messages
