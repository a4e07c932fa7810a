#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace lumeno {

// The one line of progress on a terminal's standard error, rewritten in place with "\r", and the
// lines that must stay (failures) printed above it. Disabled, it shows no progress and only prints
// the lines that stay, so that a script's standard error holds nothing but them. Any thread.
//
// Enabled, a thread of its own draws the text that came too soon after the last, at its turn: the
// line never stays behind when the updates stop (an address found, then a download that hangs).
class ProgressLine {
public:
    ProgressLine(std::FILE* stream, bool enabled);
    ~ProgressLine();
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;
    ProgressLine(ProgressLine&&) = delete;
    ProgressLine& operator=(ProgressLine&&) = delete;

    bool enabled() const { return enabled_; }
    // Redrawn at most ten times a second: a crawl may write its status thousands of times a second.
    // The latest text is drawn in the end, however soon it came.
    void show(std::string_view text);
    void printLine(std::string_view line);
    // Leaves the terminal as it found it: an empty line where the progress stood, and no text
    // waiting to be drawn.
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
    void draw(std::string_view text);
    void drawLate();

    std::mutex mutex_; // lock order: last; taken under RunProgress's
    std::FILE* stream_;
    bool enabled_;
    bool shown_ = false;
    std::size_t width_ = 80;
    std::chrono::steady_clock::time_point lastDrawn_{};
    std::string drawn_;   // on the line now, or before it was cleared
    std::string pending_; // came too soon after the last drawing, or cleared and to come back
    bool hasPending_ = false;
    bool closing_ = false;
    std::condition_variable late_;
    std::thread drawer_;
};

} // namespace lumeno
