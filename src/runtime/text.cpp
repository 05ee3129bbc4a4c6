/*
 * Turns integers and system error numbers into text, using stack buffers for the conversion and
 * the library's string for the result.
 */
#include "runtime/text.h"

#include <charconv>
#include <cstring>

namespace runtime {
namespace {

// strerror_r comes in two shapes (XSI returns int, GNU returns char*); take either.
[[maybe_unused]] const char* error_text(int result, const char* buffer) {
    return result == 0 ? buffer : "Unknown error";
}
// The GNU form may return a fixed string and leave the buffer untouched, so its result is what
// counts.
[[maybe_unused]] const char* error_text(const char* result, const char* /*buffer*/) {
    return result;
}

}  // namespace

void append_decimal(string& out, unsigned long long magnitude, bool negative) {
    char digits[24];
    // The first byte is left free for the sign: magnitude 5 with negative set puts '5' at index 1
    // and '-' at index 0.
    char* begin = digits + 1;
    const char* const end = std::to_chars(begin, digits + sizeof(digits), magnitude).ptr;
    if (negative) {
        *--begin = '-';
    }
    out.append(begin, end);
}

string describe_os_error(int error_number) {
    char buffer[256] = {};
    const char* text = error_text(::strerror_r(error_number, buffer, sizeof(buffer)), buffer);
    return concat(text, " (os error ", error_number, ")");
}

}  // namespace runtime
