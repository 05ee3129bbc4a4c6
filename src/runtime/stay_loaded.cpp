#include "runtime/stay_loaded.h"

#include <dlfcn.h>

namespace runtime {

void stay_loaded() noexcept {
    Dl_info self{};
    if (::dladdr(reinterpret_cast<const void*>(&stay_loaded), &self) == 0 ||
        self.dli_fname == nullptr) {
        return;
    }
    // Opening the loaded library again only counts a reference: no constructor runs.
    if (::dlopen(self.dli_fname, RTLD_NOW | RTLD_LOCAL) == nullptr) {
        (void)::dlerror();  // the engine's next dlerror() is not about this
    }
}

}  // namespace runtime
