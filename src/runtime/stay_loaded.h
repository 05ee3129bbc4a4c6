#pragma once
// Keeping the library mapped for the detached ECS thread, which runs its code
// until the process ends, after the engine has closed its handle.

namespace runtime {

// Takes one reference of the library to itself, never released. The link's
// -z nodelete does the same where the dynamic linker honours it; if the
// reference cannot be taken, that flag is all there is, and nothing fails.
void stay_loaded() noexcept;

}  // namespace runtime
