/*
 * Splits what a descriptor gives into lines. next() searches the buffer from `start_` and calls
 * fill() for more until it has a line or the input is over. fill() waits on both the descriptor
 * and a pipe of the reader's own, into which stop() writes to end the wait. The descriptor is not
 * closed here and stays the caller's.
 */
#include "line_reader.h"

#include <array>
#include <cerrno>
#include <system_error>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace lumeno {
namespace {

constexpr std::size_t kReadBytes = std::size_t{64} * 1024;

} // namespace

LineReader::LineReader(int fd)
    : fd_(fd) {
    std::array<int, 2> ends{};
    // Non-blocking, so that stop() cannot hang on a full pipe.
    if (pipe2(ends.data(), O_CLOEXEC | O_NONBLOCK) != 0) {
        throw std::system_error(errno, std::generic_category(), "pipe2");
    }
    stopRead_ = ends[0];
    stopWrite_ = ends[1];
}

LineReader::~LineReader() {
    close(stopRead_);
    close(stopWrite_);
}

void LineReader::stop() const noexcept {
    const char byte = 's';
    // The result may be ignored: if the pipe is full, it is readable already, which is all fill()
    // looks for.
    [[maybe_unused]] const ssize_t written = write(stopWrite_, &byte, 1);
}

std::optional<std::string> LineReader::next() {
    bool cut = false;
    std::string line;
    for (;;) {
        const std::size_t end = buffer_.find('\n', start_);
        if (end != std::string::npos || (ended_ && start_ < buffer_.size())) {
            const std::size_t stop = end == std::string::npos ? buffer_.size() : end;
            if (!cut) {
                line = buffer_.substr(start_, stop - start_);
            }
            start_ = end == std::string::npos ? buffer_.size() : end + 1;
            return line;
        }
        if (ended_) {
            // The input ended while the rest of a cut line was being dropped; its kept beginning
            // is still to be handed out.
            if (cut) {
                return line;
            }
            return std::nullopt;
        }
        if (buffer_.size() - start_ >= kMaxLineBytes) {
            // Only the first pass keeps text; later ones drop theirs until the newline comes.
            if (!cut) {
                line = buffer_.substr(start_, kMaxLineBytes);
                cut = true;
            }
            buffer_.clear();
            start_ = 0;
        }
        if (!fill()) {
            ended_ = true;
        }
    }
}

// Appends what the descriptor has, after dropping the lines already handed out; false at its end,
// on a failure, or on stop().
bool LineReader::fill() {
    buffer_.erase(0, start_);
    start_ = 0;
    std::array<pollfd, 2> watched{{{fd_, POLLIN, 0}, {stopRead_, POLLIN, 0}}};
    for (;;) {
        if (poll(watched.data(), watched.size(), -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            error_ = errno;
            return false;
        }
        // The byte is left in the pipe, so later calls stop here too.
        if ((watched[1].revents & POLLIN) != 0) {
            return false;
        }
        const std::size_t had = buffer_.size();
        buffer_.resize(had + kReadBytes);
        const ssize_t got = read(fd_, buffer_.data() + had, kReadBytes);
        // Shrinks back to what was read; an end or a failure adds nothing.
        buffer_.resize(had + static_cast<std::size_t>(got > 0 ? got : 0));
        if (got > 0) {
            return true;
        }
        if (got == 0) {
            return false;
        }
        if (errno != EINTR && errno != EAGAIN) {
            error_ = errno;
            return false;
        }
    }
}

} // namespace lumeno
