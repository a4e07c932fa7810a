#pragma once

#include <string_view>

namespace lumeno {

// Writes text to a file descriptor in whole lines, each handed to the kernel by one write() of its
// own and nothing held back in a buffer: a run killed at any moment leaves in the file a prefix of
// what it would have written, ending at a line's end (a line longer than the kernel takes at once
// aside). Remembers the first failure.
class LineOutput {
public:
    explicit LineOutput(int fd)
        : fd_(fd) {}

    // `lines`: whole lines, each ending in "\n".
    void write(std::string_view lines);
    // The errno of the first failed write, or 0.
    int error() const { return error_; }

private:
    void writeAll(std::string_view bytes);

    int fd_;
    int error_ = 0;
};

} // namespace lumeno
