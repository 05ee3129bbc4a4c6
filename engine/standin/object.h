#pragma once
// Engine objects of the stand-in. A test holds them as plain pointers; the
// same pointer is the GDExtensionObjectPtr the library sees. Freed objects stay
// in memory until the engine ends, so a stale pointer can still be compared.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "binding/gdextension.h"
#include "standin/values.h"

namespace standin {

namespace detail {
struct ClassInfo;
struct EngineImpl;
}  // namespace detail

// The arguments of a script method: the Variants the caller passed.
class Args {
  public:
    Args(const Variant* const* items, std::size_t count) : items_(items), count_(count) {}
    std::size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    const Variant& operator[](std::size_t index) const { return *items_[index]; }

  private:
    const Variant* const* items_;
    std::size_t count_;
};

// Engine notification numbers the stand-in sends itself.
inline constexpr std::int32_t notification_postinitialize = 0;
inline constexpr std::int32_t notification_predelete = 1;
inline constexpr std::int32_t notification_ready = 13;

class Object {
  public:
    // A script method: gets the arguments and the call-error record (preset to
    // OK) and returns the result. It may set any error itself.
    using ScriptFunction = std::function<Variant(const Args&, CallError&)>;

    struct Notification {
        std::int64_t what;
        bool reversed;
        friend bool operator==(const Notification&, const Notification&) = default;
    };
    struct Binding {
        void* token;
        void* binding;
        GDExtensionInstanceBindingCallbacks callbacks;
    };

    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    ~Object();

    GDObjectInstanceID id() const { return id_; }
    // The most derived class: the extension class once an instance is attached.
    const std::string& class_name() const;
    const std::string& native_class() const;
    // Empty when no extension instance is attached.
    const std::string& extension_class() const;
    GDExtensionClassInstancePtr instance() const { return instance_; }
    bool alive() const { return alive_; }
    bool queued_for_deletion() const { return queued_; }
    bool is_singleton() const { return singleton_; }
    // The object's class or any ancestor, as Object.is_class answers.
    bool is_class(std::string_view name) const;

    const std::vector<Notification>& notifications() const { return notifications_; }
    const std::vector<Binding>& bindings() const { return bindings_; }

    // Adds a script method, as a script attached to the node would have. The
    // engine checks the argument count first, as a script does: fewer than
    // `required` is TOO_FEW_ARGUMENTS, more than `maximum` TOO_MANY_ARGUMENTS.
    // `fn` may take (const Args&, CallError&), (const Args&) or nothing, and
    // return a Variant (or anything a Variant is made from) or nothing.
    template <class F>
    Object& add_script_method(std::string name, int required, F&& fn) {
        return add_script_method(std::move(name), required, required, std::forward<F>(fn));
    }
    template <class F>
    Object& add_script_method(std::string name, int required, int maximum, F&& fn) {
        add_script_function(std::move(name), required, maximum, wrap(std::forward<F>(fn)));
        return *this;
    }
    bool has_script_method(std::string_view name) const;

    GDExtensionObjectPtr ptr() { return this; }

  private:
    friend struct detail::EngineImpl;
    struct ScriptMethod {
        int required;
        int maximum;
        std::shared_ptr<ScriptFunction> fn;
    };

    Object() = default;
    void add_script_function(std::string name, int required, int maximum, ScriptFunction fn);

    template <class F>
    static ScriptFunction wrap(F&& fn) {
        using Fn = std::decay_t<F>;
        if constexpr (std::is_invocable_v<Fn&, const Args&, CallError&>) {
            return [f = Fn(std::forward<F>(fn))](const Args& args, CallError& error) mutable {
                return result_of(f, args, error);
            };
        } else if constexpr (std::is_invocable_v<Fn&, const Args&>) {
            return [f = Fn(std::forward<F>(fn))](const Args& args, CallError&) mutable {
                return result_of(f, args);
            };
        } else {
            static_assert(std::is_invocable_v<Fn&>, "script method has an unsupported signature");
            return [f = Fn(std::forward<F>(fn))](const Args&, CallError&) mutable {
                return result_of(f);
            };
        }
    }
    template <class Fn, class... A>
    static Variant result_of(Fn& f, A&&... args) {
        if constexpr (std::is_void_v<std::invoke_result_t<Fn&, A...>>) {
            f(std::forward<A>(args)...);
            return Variant();
        } else {
            return Variant(f(std::forward<A>(args)...));
        }
    }

    std::uint32_t magic_ = 0;
    GDObjectInstanceID id_ = 0;
    std::shared_ptr<detail::ClassInfo> native_;
    std::shared_ptr<detail::ClassInfo> extension_;
    GDExtensionClassInstancePtr instance_ = nullptr;
    bool alive_ = true;
    bool freeing_ = false;
    bool queued_ = false;
    bool singleton_ = false;
    std::vector<Notification> notifications_;
    std::vector<Binding> bindings_;
    std::map<std::string, ScriptMethod, std::less<>> script_methods_;
};

}  // namespace standin
