#pragma once
// The number form of a reported distance: the shortest digits that read back as
// the same 32-bit float, always positional (never an exponent).

#include "runtime/memory.h"

namespace vedaduzuvo {

[[nodiscard]] runtime::string distance_text(float value);

}  // namespace vedaduzuvo
