#pragma once

#include <string_view>

namespace vedaduzuvo {

// Writes one line of UTF-8 text to the engine's output through its `print`
// utility, unchanged (engine main thread only).
void engine_print_line(std::string_view text);

}  // namespace vedaduzuvo
