#pragma once
// The native part of a KespECSService node and the access rule every entry
// point follows: shared access for the status queries, exclusive access for
// _ready and on_enemy_detected; a conflict ends the process.

#include <cstdint>
#include <string_view>
#include "runtime/source_location.h"

#include "binding/gdextension.h"
#include "binding/object_handle.h"

namespace vedaduzuvo {

class KespECSService {
  public:
    explicit KespECSService(const binding::object_handle& base) noexcept : base_(base) {}

    [[nodiscard]] const binding::object_handle& base() const noexcept { return base_; }
    [[nodiscard]] binding::object_handle& base_mut() noexcept { return base_; }

  private:
    binding::object_handle base_;
};

// The guards keep exclusive_count at 0 or 1 and never let both counts be nonzero together. With no
// guard alive, both are 0.
struct service_instance {
    std::uint64_t shared_count = 0;
    std::uint64_t exclusive_count = 0;
    KespECSService record;
};

// The cast is unchecked: the pointer must be non-null and be the one attach_storage gave to the
// engine.
[[nodiscard]] inline service_instance& instance_from(
    GDExtensionClassInstancePtr instance) noexcept {
    return *static_cast<service_instance*>(instance);
}

// The default location is evaluated at the call site, so the message names the caller. The guards
// pass their own caller's location explicitly.
[[noreturn]] void service_bind_conflict(
    std::string_view reason, runtime::source_location where = runtime::source_location::current());
[[noreturn]] void service_bind_mut_conflict(
    std::string_view reason, runtime::source_location where = runtime::source_location::current());

// Shared access for the guard's scope.
class shared_access {
  public:
    explicit shared_access(
        service_instance& instance,
        runtime::source_location where = runtime::source_location::current()) noexcept
        : instance_(instance), held_before_(instance.shared_count) {
        if (instance.exclusive_count != 0) {
            service_bind_conflict("cannot borrow while accessible mutable borrow exists", where);
        }
        if (held_before_ == UINT64_MAX) {
            service_bind_conflict("could not increment shared count", where);
        }
        instance.shared_count = held_before_ + 1;
    }
    // Guards nest on the one thread that may touch the counts, so releasing is restoring
    // the count found: no second read of it after the body.
    ~shared_access() { instance_.shared_count = held_before_; }
    shared_access(const shared_access&) = delete;
    shared_access& operator=(const shared_access&) = delete;

  private:
    service_instance& instance_;
    std::uint64_t held_before_;
};

// Exclusive access for the guard's scope.
class exclusive_access {
  public:
    explicit exclusive_access(
        service_instance& instance,
        runtime::source_location where = runtime::source_location::current()) noexcept
        : instance_(instance) {
        if (instance.exclusive_count != 0) {
            service_bind_mut_conflict("cannot borrow while accessible mutable borrow exists",
                                      where);
        }
        // With one shared guard alive, shared_count is 1 and the request ends here, even when both
        // guards belong to the same call chain.
        if (instance.shared_count != 0) {
            service_bind_mut_conflict("cannot borrow mutable while shared borrow exists", where);
        }
        instance.exclusive_count = 1;
    }
    // Storing 0 is enough in place of a decrement, because the constructor admits a single holder.
    ~exclusive_access() { instance_.exclusive_count = 0; }
    exclusive_access(const exclusive_access&) = delete;
    exclusive_access& operator=(const exclusive_access&) = delete;

  private:
    service_instance& instance_;
};

GDExtensionObjectPtr service_create_instance(void* class_userdata,
                                             GDExtensionBool notify_postinitialize);
GDExtensionClassInstancePtr service_recreate_instance(void* class_userdata,
                                                      GDExtensionObjectPtr object);
void service_free_instance(void* class_userdata, GDExtensionClassInstancePtr instance);

}  // namespace vedaduzuvo
