#pragma once
// Engine objects as the library holds them: the pointer plus the instance id
// that tells whether the pointer still names the same live object.

#include <string_view>
#include "runtime/source_location.h"

#include "binding/gdextension.h"

namespace binding {

struct object_handle {
    GDExtensionObjectPtr object;
    GDObjectInstanceID id;
};

// The handle of `object`; an instance id of 0 is fatal.
[[nodiscard]] object_handle handle_of(
    GDExtensionObjectPtr object,
    runtime::source_location where = runtime::source_location::current());

// Fatal unless the handle's id still names the handle's object. `class_name` is the
// class the caller expects, for the message.
void check_alive(const object_handle& handle, std::string_view class_name,
                 runtime::source_location where = runtime::source_location::current());

// The engine singleton `name` (fetched anew), checked live before use.
[[nodiscard]] object_handle singleton(
    const char* name, runtime::source_location where = runtime::source_location::current());

}  // namespace binding
