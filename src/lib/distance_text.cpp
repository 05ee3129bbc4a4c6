/*
 * Writes a float as positional decimal text. NaN, infinities and zeros are answered early; other
 * values go through std::to_chars, whose digits and exponent are taken apart and laid out again
 * without an exponent.
 */
#include "lib/distance_text.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace vedaduzuvo {

runtime::string distance_text(float value) {
    if (std::isnan(value)) {
        return runtime::string("NaN");
    }
    runtime::string text;
    // Tests the sign bit rather than `< 0`, so negative zero gives "-0".
    if (std::signbit(value)) {
        text.push_back('-');
    }
    if (std::isinf(value)) {
        text.append("inf");
        return text;
    }
    if (value == 0.0f) {
        text.push_back('0');
        return text;
    }
    // Scientific form gives exactly the shortest round-trip digits and their exponent;
    // the layout below only moves the decimal point.
    char buffer[32];
    const std::to_chars_result written = std::to_chars(
        buffer, buffer + sizeof(buffer), std::fabs(value), std::chars_format::scientific);
    const std::string_view scientific(buffer, static_cast<std::size_t>(written.ptr - buffer));
    const std::size_t e = scientific.find('e');
    runtime::string digits;
    for (const char c : scientific.substr(0, e)) {
        if (c != '.') {
            digits.push_back(c);
        }
    }
    int exponent = 0;
    const std::string_view exponent_text = scientific.substr(e + 1);
    // std::from_chars accepts a minus sign but not a plus, so the plus is skipped.
    const char* exponent_begin = exponent_text.data() + (exponent_text.front() == '+' ? 1 : 0);
    (void)std::from_chars(exponent_begin, exponent_text.data() + exponent_text.size(), exponent);

    // Digits before the decimal point: exponent + 1 (may be zero or negative).
    const long whole = static_cast<long>(exponent) + 1;
    const auto count = static_cast<long>(digits.size());
    if (whole <= 0) {
        // 0.05 is "5e-02": digits "5", whole -1, so one zero goes between "0." and the 5.
        text.append("0.");
        text.append(static_cast<std::size_t>(-whole), '0');
        text.append(digits);
    } else if (whole >= count) {
        // 1500 is "1.5e+03": digits "15", whole 4, so two zeros follow.
        text.append(digits);
        text.append(static_cast<std::size_t>(whole - count), '0');
    } else {
        // 12.5 is "1.25e+01": digits "125", whole 2, split as "12" and "5".
        text.append(digits, 0, static_cast<std::size_t>(whole));
        text.push_back('.');
        text.append(digits, static_cast<std::size_t>(whole), runtime::string::npos);
    }
    return text;
}

}  // namespace vedaduzuvo
