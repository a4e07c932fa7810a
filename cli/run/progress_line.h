#pragma once

#include <chrono>
#include <cstddef>
#include <cstdio>
#include <mutex>
#include <string_view>

namespace lumeno {

// The one line of progress on a terminal's standard error, rewritten in place with "\r", and the
// lines that must stay (failures) printed above it. Disabled, it shows no progress and only prints
// the lines that stay, so that a script's standard error holds nothing but them. Any thread.
class ProgressLine {
public:
    ProgressLine(std::FILE* stream, bool enabled);

    bool enabled() const { return enabled_; }
    // Redrawn at most ten times a second: a crawl may write its status thousands of times a second.
    void show(std::string_view text);
    void printLine(std::string_view line);
    // Leaves the terminal as it found it: an empty line where the progress stood.
    void clear();
    // Runs `write`, which writes whole lines to the same terminal through another stream (results on
    // standard output), with the progress cleared first: what it writes starts a line of its own,
    // and the progress is drawn again below it at its next update.
    template <typename Write> void writeBeside(Write write) {
        const std::lock_guard<std::mutex> held(mutex_);
        clearHeld();
        write();
    }

private:
    void clearHeld();

    std::mutex mutex_;
    std::FILE* stream_;
    bool enabled_;
    bool shown_ = false;
    std::size_t width_ = 80;
    std::chrono::steady_clock::time_point lastDrawn_{};
};

} // namespace lumeno
