#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace lumeno {

// Reads a file descriptor line by line, holding only the line being read, so that an input of a
// million lines or an endless pipe costs the memory of one line. A line longer than kMaxLineBytes is
// cut there (the rest of it dropped): an input that never ends a line must not fill the memory.
// While it waits for a pipe, stop() from another thread makes it return at once, as at the end.
class LineReader {
public:
    static constexpr std::size_t kMaxLineBytes = std::size_t{1} << 20U;

    explicit LineReader(int fd);
    ~LineReader();
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;
    LineReader(LineReader&&) = delete;
    LineReader& operator=(LineReader&&) = delete;

    // The next line without its "\n" (a last line without one included), or nothing at the end,
    // after stop(), or when reading failed (error() then says why).
    std::optional<std::string> next();
    void stop() const noexcept;
    int error() const { return error_; }

private:
    bool fill();

    int fd_;
    int stopRead_ = -1;
    int stopWrite_ = -1;
    std::string buffer_;
    std::size_t start_ = 0;
    bool ended_ = false;
    int error_ = 0;
};

} // namespace lumeno
