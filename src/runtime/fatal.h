#pragma once
// The one way the library ends the process on a failed invariant.

#include <cstddef>
#include <string_view>
#include "runtime/source_location.h"

namespace runtime {

// Extra reporting step run before the message reaches standard error; the
// engine-binding layer installs one that uses the engine's error print when
// the failure happens on the engine's main thread.
using fatal_reporter = void (*)(std::string_view message,
                                const runtime::source_location& where) noexcept;

void set_fatal_reporter(fatal_reporter reporter) noexcept;

// Reporter (if any), then standard error, then Android's abort message, then abort.
[[noreturn]] void fatal(std::string_view message, runtime::source_location where =
                                                      runtime::source_location::current()) noexcept;

// Out of memory: "memory allocation of {size} bytes failed" to standard error, then abort.
// Bypasses the reporter on purpose: reporting might need memory itself.
[[noreturn]] void allocation_failed(std::size_t size) noexcept;

}  // namespace runtime
