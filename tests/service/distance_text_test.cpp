/*
 * Checks the text made from a float distance in three ways: against a table of known results, by
 * reading the text back, and against a reference implementation. The table fixes the special
 * values, while the other two tests step through the 32-bit patterns, so that they meet values
 * nobody would think to list.
 */
#include "lib/distance_text.h"

#include <gtest/gtest.h>

#include "distance_text_reference.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

namespace {

std::string text_of(float value) {
    const runtime::string text = vedaduzuvo::distance_text(value);
    return std::string(text.data(), text.size());
}

struct distance_case {
    float value;
    const char* text;
};

// The text has just enough digits to identify the float: 123456.789f prints as 123456.79. NaN
// loses its sign, while infinity and zero keep theirs.
TEST(DistanceText, PrintsTheNumberFormOfTheLogLine) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const distance_case cases[] = {
        {3.0f, "3"},
        {12.5f, "12.5"},
        {0.1f, "0.1"},
        {1e-7f, "0.0000001"},
        {-3.5f, "-3.5"},
        {0.5f, "0.5"},
        {100.0f, "100"},
        {1e10f, "10000000000"},
        {16777216.0f, "16777216"},
        {123456.789f, "123456.79"},
        {1.5e-5f, "0.000015"},
        {nan, "NaN"},
        {-nan, "NaN"},
        {inf, "inf"},
        {-inf, "-inf"},
        {0.0f, "0"},
        {-0.0f, "-0"},
        {FLT_MAX, "340282350000000000000000000000000000000"},
        {-FLT_MAX, "-340282350000000000000000000000000000000"},
        {FLT_MIN, "0.000000000000000000000000000000000000011754944"},
        {std::numeric_limits<float>::denorm_min(),
         "0.000000000000000000000000000000000000000000001"},
    };
    for (const distance_case& c : cases) {
        EXPECT_EQ(text_of(c.value), c.text) << "value " << c.value;
    }
}

// Shape of a positional decimal: optional sign, no leading zero unless the whole
// part is 0, a fraction only when it has digits and no trailing zero in it.
bool is_positional(const std::string& text) {
    std::size_t i = text.empty() || text[0] != '-' ? 0 : 1;
    const std::size_t whole_begin = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        ++i;
    }
    const std::size_t whole_digits = i - whole_begin;
    // Rejects an empty text, "-", ".5" and "007", but accepts "0.5", whose whole part is a single
    // 0.
    if (whole_digits == 0 || (whole_digits > 1 && text[whole_begin] == '0')) {
        return false;
    }
    if (i == text.size()) {
        return true;
    }
    // Rejects "1." and "1.50"; zeros at the end are allowed only in a whole number such as "100".
    if (text[i] != '.' || i + 1 == text.size() || text.back() == '0') {
        return false;
    }
    for (++i; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return false;
        }
    }
    return true;
}

TEST(DistanceText, EveryFiniteFloatReadsBackExactlyWithoutExponent) {
    // A spread of bit patterns through every exponent, both signs, denormals included.
    for (std::uint64_t bits = 1; bits < 0x1'0000'0000ULL; bits += 0x10001) {
        // The step changes the high and the low half together, so the exponent and the last
        // significand bits both vary over about 65000 patterns.
        const auto pattern = static_cast<std::uint32_t>(bits);
        float value;
        std::memcpy(&value, &pattern, sizeof(value));
        // NaN and the infinities print as words, not as decimals.
        if (!std::isfinite(value)) {
            continue;
        }
        const std::string text = text_of(value);
        ASSERT_TRUE(is_positional(text)) << text;
        const float back = std::strtof(text.c_str(), nullptr);
        std::uint32_t back_pattern;
        // Bits are compared rather than values, because == would treat -0 and 0 as equal.
        std::memcpy(&back_pattern, &back, sizeof(back));
        ASSERT_EQ(back_pattern, pattern) << text;
    }
}

TEST(DistanceText, MatchesTheToCharsReferenceOnASpreadOfPatterns) {
    // Every exponent with several significands each, both signs, NaNs and infinities;
    // bench/distance_text_exhaustive.cpp checks all 2^32 patterns the same way.
    for (std::uint64_t bits = 0; bits < 0x1'0000'0000ULL; bits += 0x8003) {
        // A step of 0x8003 gives about 256 significands for each exponent and sign.
        const auto pattern = static_cast<std::uint32_t>(bits);
        ASSERT_TRUE(test_support::distance_text_matches_reference(pattern))
            << std::hex << pattern << ": " << text_of(test_support::float_from_bits(pattern))
            << " against "
            << test_support::reference_distance_text(test_support::float_from_bits(pattern));
    }
}

}  // namespace
