/*
 * Pairs engine pointers with instance ids and tests such pairs later. handle_of goes from pointer
 * to id, while check_alive goes from id back to pointer and compares. singleton runs a lookup by
 * name through both. Each failure is fatal and reports the location passed in as `where`.
 */
#include "binding/object_handle.h"

#include "binding/engine_values.h"
#include "binding/interface.h"
#include "runtime/fatal.h"
#include "runtime/text.h"

namespace binding {

object_handle handle_of(GDExtensionObjectPtr object, runtime::source_location where) {
    const GDObjectInstanceID id = engine(where).object_get_instance_id(object);
    if (id == 0) {
        runtime::fatal("null instance ID when constructing object; this very likely causes UB",
                       where);
    }
    return object_handle{object, id};
}

void check_alive(const object_handle& handle, std::string_view class_name,
                 runtime::source_location where) {
    // The lookup uses the id alone, because handle.object may already dangle; that pointer is
    // compared but not followed.
    const GDExtensionObjectPtr current = engine(where).object_get_instance_from_id(handle.id);
    if (current == nullptr) {
        runtime::fatal(runtime::concat(class_name, "::upcast: access to instance with ID ",
                                       handle.id, " after it has been freed"),
                       where);
    }
    if (current != handle.object) {
        runtime::fatal(runtime::concat(class_name, "::upcast: instance ID ", handle.id,
                                       " points to a stale, reused object"),
                       where);
    }
}

object_handle singleton(const char* name, runtime::source_location where) {
    GDExtensionObjectPtr object = nullptr;
    {
        const string_name engine_name = string_name::from_latin1(name);
        object = engine(where).global_get_singleton(engine_name.get());
    }
    // Tested before handle_of so that the message can name the singleton, and so that no null
    // pointer is passed on for its id.
    if (object == nullptr) {
        runtime::fatal(runtime::concat("failed to retrieve the engine singleton ", name), where);
    }
    const object_handle handle = handle_of(object, where);
    check_alive(handle, name, where);
    return handle;
}

}  // namespace binding
