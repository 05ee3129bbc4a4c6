#include "binding/class_names.h"

#include <limits>
#include <optional>

#include "binding/engine_values.h"
#include "runtime/fatal.h"
#include "runtime/memory.h"
#include "runtime/mutex.h"

namespace binding {
namespace {

// An empty optional means the engine has not been told this name yet, or that its StringName was
// given back.
struct cached_name {
    std::string_view text;
    std::optional<string_name> engine_name;
};

// Plain constant-initialised globals, so nothing runs at load, and never destroyed: the
// library frees nothing at unload, and nothing may call the engine after it is gone.
runtime::mutex cache_lock;
// Made on first use. Each entry is allocated on its own, so that handed-out StringName
// addresses stay where they are as names are added.
runtime::vector<cached_name*>* cached_names = nullptr;

// The cache, held for the guard's scope.
class class_name_cache {
  public:
    class_name_cache() noexcept : hold_(cache_lock) {
        if (cached_names == nullptr) {
            cached_names = runtime::create<runtime::vector<cached_name*>>();
        }
    }

    [[nodiscard]] runtime::vector<cached_name*>& names() const noexcept { return *cached_names; }

  private:
    runtime::scoped_lock hold_;
};

cached_name& entry_of(const class_name_cache& c, class_id id) {
    if (id >= c.names().size()) {
        runtime::fatal("unknown class id");
    }
    return *c.names()[id];
}

}  // namespace

class_id class_id_of(std::string_view name) noexcept {
    const class_name_cache c;
    runtime::vector<cached_name*>& names = c.names();
    for (std::size_t index = 0; index < names.size(); ++index) {
        if (names[index]->text == name) {
            return static_cast<class_id>(index);
        }
    }
    if (names.size() > std::numeric_limits<class_id>::max()) {
        runtime::fatal("too many class names for 16-bit class ids");
    }
    names.push_back(runtime::create<cached_name>(cached_name{name, std::nullopt}));
    return static_cast<class_id>(names.size() - 1);
}

std::string_view class_name_text(class_id id) noexcept {
    const class_name_cache c;
    return entry_of(c, id).text;
}

GDExtensionConstStringNamePtr class_string_name(class_id id) noexcept {
    const class_name_cache c;
    cached_name& entry = entry_of(c, id);
    if (!entry.engine_name) {
        entry.engine_name.emplace(string_name::from_utf8(entry.text));
    }
    return entry.engine_name->get();
}

std::size_t class_name_count() noexcept {
    const class_name_cache c;
    return c.names().size();
}

void release_class_string_names() noexcept {
    const class_name_cache c;
    for (cached_name* entry : c.names()) {
        entry->engine_name.reset();
    }
}

}  // namespace binding
