#include "lib/distance_text.h"

#include <dragonbox/dragonbox.h>

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace vedaduzuvo {

runtime::string distance_text(float value) {
    if (std::isnan(value)) {
        return runtime::string("NaN");
    }
    runtime::string text;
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
    // Dragonbox gives the shortest significand that reads back as the same float (the
    // nearest among equally short ones) without trailing zeros, and its power of ten;
    // what follows only places the decimal point.
    const auto decimal = jkj::dragonbox::to_decimal(value, jkj::dragonbox::policy::sign::ignore);
    char digits[10];  // a float's shortest significand has at most nine digits
    const std::uint32_t significand = decimal.significand;
    const char* const digits_end = std::to_chars(digits, digits + sizeof(digits), significand).ptr;
    const auto count = static_cast<std::size_t>(digits_end - digits);

    // Digits before the decimal point (zero or negative below 1).
    const long whole = static_cast<long>(count) + decimal.exponent;
    if (whole <= 0) {
        text.append("0.");
        text.append(static_cast<std::size_t>(-whole), '0');
        text.append(digits, count);
    } else if (static_cast<std::size_t>(whole) >= count) {
        text.append(digits, count);
        text.append(static_cast<std::size_t>(whole) - count, '0');
    } else {
        const auto point = static_cast<std::size_t>(whole);
        text.append(digits, point);
        text.push_back('.');
        text.append(digits + point, count - point);
    }
    return text;
}

}  // namespace vedaduzuvo
