#include "binding/main_thread.h"

#include "runtime/fatal.h"

namespace binding {

namespace detail {

const void* main_thread_pointer = nullptr;

void wrong_thread(runtime::source_location where) noexcept {
    runtime::fatal(
        "attempted to access binding from different thread than main thread; this is UB - "
        "configure with -DGDBIND_EXPERIMENTAL_THREADS=ON to drop this check if you "
        "synchronize engine access yourself",
        where);
}

}  // namespace detail

void record_main_thread() noexcept {
    detail::main_thread_pointer = current_thread_pointer();
}

}  // namespace binding
