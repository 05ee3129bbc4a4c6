#pragma once
// The library's storage: allocation with its fatal exhaustion, and the two
// containers built on it. They stand in for std::string and std::vector, whose
// libstdc++ growth paths call the runtime's throwing length checks.

#include "runtime/allocation.h"  // IWYU pragma: export
#include "runtime/string.h"      // IWYU pragma: export
#include "runtime/vector.h"      // IWYU pragma: export
