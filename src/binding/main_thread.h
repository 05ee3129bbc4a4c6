#pragma once
// The engine may only be called from its main thread: the thread that ran the
// library's entry function.

#include "runtime/source_location.h"

namespace binding {

void record_main_thread() noexcept;

[[nodiscard]] bool on_main_thread() noexcept;

// Ends the process when called off the engine's main thread (unless the build
// switched the check off with GDBIND_EXPERIMENTAL_THREADS).
void check_main_thread(
    runtime::source_location where = runtime::source_location::current()) noexcept;

}  // namespace binding
