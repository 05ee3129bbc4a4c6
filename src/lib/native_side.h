#pragma once

#include <string_view>

namespace vedaduzuvo {

// The word with which log lines and messages name the library's native side.
inline constexpr std::string_view native_side = "C++";

}  // namespace vedaduzuvo
