#pragma once
// Writes all of `bytes` to a descriptor, resuming after interruptions and short
// writes, or gives up quietly at the first failure: for the paths that report a
// failure themselves and have nobody left to tell of their own.

#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <string_view>

namespace runtime {

inline void write_all(int fd, std::string_view bytes) noexcept {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written <= 0) {
            if (written < 0 && errno == EINTR) {
                continue;
            }
            return;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

}  // namespace runtime
