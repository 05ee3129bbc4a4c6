#pragma once
// Argument conversion for the call entries. The first argument that cannot be
// converted fails the whole call through the shared failure report; the entry
// then returns without running its body.

#include <cstdint>
#include <optional>
#include <string_view>

#include "binding/call_failure.h"
#include "binding/engine_values.h"
#include "binding/gdextension.h"
#include "binding/object_handle.h"

namespace binding {

// Short names of the parameter types, as the conversion reason names them.
inline constexpr std::string_view string_type_short_name = "String";
inline constexpr std::string_view float_type_short_name = "float";

// A Variant call's arguments, read one at a time by position.
class variant_arguments {
  public:
    variant_arguments(const call_context& context, const GDExtensionConstVariantPtr* args,
                      GDExtensionCallError* error) noexcept
        : context_(context), args_(args), error_(error) {}

    // An engine String: a STRING, or what the engine strictly converts to one.
    [[nodiscard]] std::optional<string> string_at(std::uint32_t index);
    // A 64-bit float: a FLOAT, or what the engine strictly converts to one.
    [[nodiscard]] std::optional<double> float_at(std::uint32_t index);
    // A live object of `class_name` (or a class derived from it), never null.
    // `class_name` must outlive the call; it is also the parameter's short name.
    [[nodiscard]] std::optional<object_handle> object_at(std::uint32_t index,
                                                         std::string_view class_name);

  private:
    void fail(std::uint32_t index, std::string_view short_name, std::string_view failure);

    call_context context_;
    const GDExtensionConstVariantPtr* args_;
    GDExtensionCallError* error_;
};

// A typed call's object argument that is null: the same report, without a value to show.
void fail_null_object(const call_context& context, std::uint32_t index,
                      std::string_view class_name);

}  // namespace binding
