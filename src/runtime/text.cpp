#include "runtime/text.h"

#include <cstring>

namespace runtime {
namespace {

// strerror_r comes in two shapes (XSI returns int, GNU returns char*); take either.
[[maybe_unused]] const char* error_text(int result, const char* buffer) {
    return result == 0 ? buffer : "Unknown error";
}
[[maybe_unused]] const char* error_text(const char* result, const char* /*buffer*/) {
    return result;
}

}  // namespace

string describe_os_error(int error_number) {
    char buffer[256] = {};
    const char* text = error_text(::strerror_r(error_number, buffer, sizeof(buffer)), buffer);
    return concat(text, " (os error ", error_number, ")");
}

}  // namespace runtime
