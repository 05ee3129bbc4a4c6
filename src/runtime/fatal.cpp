/*
 * Ends the process in one of two ways, each composing its line in a stack buffer, writing it to
 * standard error and aborting. A failed invariant first passes through the installed reporter, if
 * there is one, while exhausted memory skips it. The reporter pointer is the only state shared
 * between threads.
 */
#include "runtime/fatal.h"

#include <unistd.h>

#include <atomic>
#include <charconv>
#include <cstdlib>
#include <cstring>

#if defined(__ANDROID__)
#include <android/set_abort_message.h>
#endif

#include "runtime/write_all.h"

namespace runtime {
namespace {

// Stored with release and loaded with acquire, so a thread that sees the pointer also sees what
// was written before it was installed.
std::atomic<fatal_reporter> installed_reporter{nullptr};

// Fixed buffer so the fatal path itself needs no allocation; long messages are cut.
class message_buffer {
  public:
    void append(std::string_view text) noexcept {
        // One byte is kept for the terminating zero, so length_ stays at or below 4095 and this
        // cannot wrap. At length 4090 a text of 9 bytes is cut to 5.
        const std::size_t room = sizeof(bytes_) - 1 - length_;
        const std::size_t count = text.size() < room ? text.size() : room;
        if (count != 0) {  // an empty view may hold no pointer at all
            std::memcpy(bytes_ + length_, text.data(), count);
        }
        length_ += count;
        bytes_[length_] = '\0';
    }
    void append(unsigned long long value) noexcept {
        char digits[24];
        // A 64-bit value has at most 20 digits, so the conversion fits. to_chars writes no
        // terminator; the length comes from the returned end.
        const auto end = std::to_chars(digits, digits + sizeof(digits), value).ptr;
        append(std::string_view(digits, static_cast<std::size_t>(end - digits)));
    }
    [[nodiscard]] std::string_view view() const noexcept { return {bytes_, length_}; }
    [[nodiscard]] const char* c_str() const noexcept { return bytes_; }

  private:
    char bytes_[4096] = {};
    std::size_t length_ = 0;
};

}  // namespace

// Replaces the previous reporter; null turns the extra step off.
void set_fatal_reporter(fatal_reporter reporter) noexcept {
    installed_reporter.store(reporter, std::memory_order_release);
}

void fatal(std::string_view message, runtime::source_location where) noexcept {
    if (const fatal_reporter reporter = installed_reporter.load(std::memory_order_acquire)) {
        reporter(message, where);
    }
    message_buffer text;
    text.append(where.file_name());
    text.append(":");
    text.append(where.line());
    text.append(":");
    text.append(where.column());
    text.append(": fatal: ");
    text.append(message);
    text.append("\n");
    write_all(STDERR_FILENO, text.view());
#if defined(__ANDROID__)
    android_set_abort_message(text.c_str());
#endif
    std::abort();
}

void allocation_failed(std::size_t size) noexcept {
    message_buffer text;
    text.append("memory allocation of ");
    text.append(size);
    text.append(" bytes failed\n");
    write_all(STDERR_FILENO, text.view());
    std::abort();
}

}  // namespace runtime
