/*
 * Splits text at line ends and writes each line to the descriptor on its own, until the first
 * error, after which further calls write nothing.
 */
#include "line_output.h"

#include <cerrno>

#include <unistd.h>

namespace lumeno {

void LineOutput::write(std::string_view lines) {
    while (!lines.empty() && error_ == 0) {
        const std::size_t end = lines.find('\n');
        const std::size_t length = end == std::string_view::npos ? lines.size() : end + 1;
        writeAll(lines.substr(0, length));
        lines.remove_prefix(length);
    }
}

void LineOutput::writeAll(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            error_ = errno;
            return;
        }
        // The kernel may take fewer bytes than offered; the loop goes on with what is left.
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

} // namespace lumeno
