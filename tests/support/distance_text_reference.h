#pragma once
// The distance's number form built another way, to check the library's against: the
// C++ runtime's shortest round-trip digits (std::to_chars in scientific form), with the
// decimal point moved to make the same positional layout.

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "lib/distance_text.h"

namespace test_support {

inline std::string reference_distance_text(float value) {
    if (std::isnan(value)) {
        return "NaN";
    }
    std::string text = std::signbit(value) ? "-" : "";
    if (std::isinf(value)) {
        return text + "inf";
    }
    if (value == 0.0f) {
        return text + "0";
    }
    char buffer[32];
    const std::to_chars_result written = std::to_chars(
        buffer, buffer + sizeof(buffer), std::fabs(value), std::chars_format::scientific);
    const std::string_view scientific(buffer, static_cast<std::size_t>(written.ptr - buffer));
    const std::size_t e = scientific.find('e');
    std::string digits;
    for (const char c : scientific.substr(0, e)) {
        if (c != '.') {
            digits.push_back(c);
        }
    }
    int exponent = 0;
    const std::string_view exponent_text = scientific.substr(e + 1);
    const char* exponent_begin = exponent_text.data() + (exponent_text.front() == '+' ? 1 : 0);
    (void)std::from_chars(exponent_begin, exponent_text.data() + exponent_text.size(), exponent);

    const long whole = static_cast<long>(exponent) + 1;
    const auto count = static_cast<long>(digits.size());
    if (whole <= 0) {
        return text + "0." + std::string(static_cast<std::size_t>(-whole), '0') + digits;
    }
    if (whole >= count) {
        return text + digits + std::string(static_cast<std::size_t>(whole - count), '0');
    }
    return text + digits.substr(0, static_cast<std::size_t>(whole)) + "." +
           digits.substr(static_cast<std::size_t>(whole));
}

inline float float_from_bits(std::uint32_t bits) {
    float value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

// True when the library's text for the float with these bits is the reference's.
inline bool distance_text_matches_reference(std::uint32_t bits) {
    const float value = float_from_bits(bits);
    const runtime::string text = vedaduzuvo::distance_text(value);
    return std::string_view(text.data(), text.size()) == reference_distance_text(value);
}

}  // namespace test_support
