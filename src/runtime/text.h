/*
 * Builds message text by appending strings and integers to one growing string; concat lets
 * overload resolution choose the append for each piece, left to right.
 */
#pragma once
// Building message text without iostreams.

#include <charconv>
#include <concepts>
#include <string_view>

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

template <std::integral Int>
requires(!std::same_as<Int, bool> && !std::same_as<Int, char>) void append(string& out, Int value) {
    // A 64-bit integer needs at most 20 characters, sign included, so to_chars cannot run out of
    // room.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof(digits), value).ptr;
    out.append(digits, end);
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
