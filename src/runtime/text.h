#pragma once
// Building message text without iostreams.

#include <concepts>
#include <string_view>
#include <type_traits>

#include "runtime/memory.h"

namespace runtime {

inline void append(string& out, std::string_view piece) {
    out.append(piece.data(), piece.size());
}

inline void append(string& out, const char* piece) {
    append(out, std::string_view(piece));
}

inline void append(string& out, const string& piece) {
    out.append(piece);
}

// Decimal digits of `magnitude`, after a minus sign when `negative`: one conversion
// out of line serves every integer type.
void append_decimal(string& out, unsigned long long magnitude, bool negative);

template <std::integral Int>
requires(!std::same_as<Int, bool> && !std::same_as<Int, char>) void append(string& out, Int value) {
    const auto magnitude = static_cast<unsigned long long>(value);
    if constexpr (std::is_signed_v<Int>) {
        append_decimal(out, value < 0 ? 0 - magnitude : magnitude, value < 0);
    } else {
        append_decimal(out, magnitude, false);
    }
}

template <class... Pieces>
[[nodiscard]] string concat(const Pieces&... pieces) {
    string out;
    (append(out, pieces), ...);
    return out;
}

// "Bad file descriptor (os error 9)"
[[nodiscard]] string describe_os_error(int error_number);

}  // namespace runtime
