#pragma once
// Where a check sits in the source. std::source_location is not usable with
// every compiler this library supports (clang 14 with libstdc++ 12), while the
// builtins behind it are.

#include <version>

#if defined(__cpp_lib_source_location)
#include <source_location>

namespace runtime {
using source_location = std::source_location;
}  // namespace runtime

#else

namespace runtime {

class source_location {
  public:
    [[nodiscard]] static constexpr source_location current(
        const char* file = __builtin_FILE(), const char* function = __builtin_FUNCTION(),
        unsigned line = __builtin_LINE(), unsigned column = __builtin_COLUMN()) noexcept {
        source_location where;
        where.file_ = file;
        where.function_ = function;
        where.line_ = line;
        where.column_ = column;
        return where;
    }

    [[nodiscard]] constexpr const char* file_name() const noexcept { return file_; }
    [[nodiscard]] constexpr const char* function_name() const noexcept { return function_; }
    [[nodiscard]] constexpr unsigned line() const noexcept { return line_; }
    [[nodiscard]] constexpr unsigned column() const noexcept { return column_; }

  private:
    const char* file_ = "";
    const char* function_ = "";
    unsigned line_ = 0;
    unsigned column_ = 0;
};

}  // namespace runtime

#endif
