#include "binding/class_names.h"

#include <deque>
#include <limits>
#include <mutex>
#include <new>
#include <optional>

#include "binding/engine_values.h"
#include "runtime/fatal.h"

namespace binding {
namespace {

struct cached_name {
    std::string_view text;
    std::optional<string_name> engine_name;
};

struct class_name_cache {
    std::mutex lock;
    // A deque keeps handed-out StringName addresses stable as names are added.
    std::deque<cached_name, runtime::allocator<cached_name>> names;
};

class_name_cache& cache() {
    // Built on first use, so nothing runs at load, and never destroyed: the library
    // frees nothing at unload, and nothing may call the engine after it is gone.
    alignas(class_name_cache) static unsigned char storage[sizeof(class_name_cache)];
    static class_name_cache* const instance = ::new (storage) class_name_cache();
    return *instance;
}

cached_name& entry_of(class_name_cache& c, class_id id) {
    if (id >= c.names.size()) {
        runtime::fatal("unknown class id");
    }
    return c.names[id];
}

}  // namespace

class_id class_id_of(std::string_view name) noexcept {
    class_name_cache& c = cache();
    const std::lock_guard<std::mutex> hold(c.lock);
    for (std::size_t index = 0; index < c.names.size(); ++index) {
        if (c.names[index].text == name) {
            return static_cast<class_id>(index);
        }
    }
    if (c.names.size() > std::numeric_limits<class_id>::max()) {
        runtime::fatal("too many class names for 16-bit class ids");
    }
    c.names.push_back(cached_name{name, std::nullopt});
    return static_cast<class_id>(c.names.size() - 1);
}

std::string_view class_name_text(class_id id) noexcept {
    class_name_cache& c = cache();
    const std::lock_guard<std::mutex> hold(c.lock);
    return entry_of(c, id).text;
}

GDExtensionConstStringNamePtr class_string_name(class_id id) noexcept {
    class_name_cache& c = cache();
    const std::lock_guard<std::mutex> hold(c.lock);
    cached_name& entry = entry_of(c, id);
    if (!entry.engine_name) {
        entry.engine_name.emplace(string_name::from_utf8(entry.text));
    }
    return entry.engine_name->get();
}

std::size_t class_name_count() noexcept {
    class_name_cache& c = cache();
    const std::lock_guard<std::mutex> hold(c.lock);
    return c.names.size();
}

void release_class_string_names() noexcept {
    class_name_cache& c = cache();
    const std::lock_guard<std::mutex> hold(c.lock);
    for (cached_name& entry : c.names) {
        entry.engine_name.reset();
    }
}

}  // namespace binding
