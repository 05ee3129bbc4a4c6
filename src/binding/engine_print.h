#pragma once

#include <string_view>

namespace binding {

// Writes one line of UTF-8 text to the engine's output through its `print`
// utility, unchanged (engine main thread only).
void engine_print_line(std::string_view text);

}  // namespace binding
