#include "progress_line.h"

#include "utf8.h"

#include <string>
#include <thread>

#include <sys/ioctl.h>
#include <unistd.h>

namespace lumeno {
namespace {

constexpr auto kRedrawEvery = std::chrono::milliseconds(100);
// Back to the line's start, and erase to its end.
constexpr std::string_view kRewind = "\r\033[K";

// The longest start of `text` that fits `bytes` without cutting a character. A character takes at
// least as many bytes as terminal columns (ASCII one, CJK three for two columns), so a line of at
// most `width - 1` bytes never wraps, and "\r" returns to its start.
std::string_view fitting(std::string_view text, std::size_t bytes) {
    if (text.size() <= bytes) {
        return text;
    }
    while (bytes > 0 && utf8::isContinuationByte(text[bytes])) {
        --bytes;
    }
    return text.substr(0, bytes);
}

} // namespace

ProgressLine::ProgressLine(std::FILE* stream, bool enabled)
    : stream_(stream)
    , enabled_(enabled) {
    winsize size{};
    if (enabled_ && ioctl(fileno(stream_), TIOCGWINSZ, &size) == 0 && size.ws_col > 1) {
        width_ = size.ws_col;
    }
    if (enabled_) {
        drawer_ = std::thread([this] { drawLate(); });
    }
}

ProgressLine::~ProgressLine() {
    if (drawer_.joinable()) {
        {
            const std::lock_guard<std::mutex> held(mutex_);
            closing_ = true;
        }
        late_.notify_all();
        drawer_.join();
    }
}

void ProgressLine::show(std::string_view text) {
    if (!enabled_) {
        return;
    }
    const std::lock_guard<std::mutex> held(mutex_);
    if (shown_ && std::chrono::steady_clock::now() - lastDrawn_ < kRedrawEvery) {
        // Too soon: drawn when its turn comes, unless newer text takes its place first.
        pending_ = text;
        hasPending_ = true;
        late_.notify_all();
        return;
    }
    draw(text);
}

void ProgressLine::draw(std::string_view text) {
    lastDrawn_ = std::chrono::steady_clock::now();
    hasPending_ = false;
    drawn_ = fitting(text, width_ - 1);
    std::string line(kRewind);
    line += drawn_;
    std::fwrite(line.data(), 1, line.size(), stream_);
    std::fflush(stream_);
    shown_ = true;
}

void ProgressLine::drawLate() {
    std::unique_lock<std::mutex> held(mutex_);
    while (!closing_) {
        if (!hasPending_) {
            late_.wait(held);
            continue;
        }
        // Wakes for a newer text too, which only moves what is drawn, not when.
        late_.wait_until(held, lastDrawn_ + kRedrawEvery);
        if (hasPending_ && !closing_ && (!shown_ || std::chrono::steady_clock::now() - lastDrawn_ >= kRedrawEvery)) {
            draw(pending_);
        }
    }
}

void ProgressLine::printLine(std::string_view line) {
    const std::lock_guard<std::mutex> held(mutex_);
    clearHeld();
    std::string whole(line);
    whole += '\n';
    std::fwrite(whole.data(), 1, whole.size(), stream_);
    std::fflush(stream_);
}

void ProgressLine::clear() {
    const std::lock_guard<std::mutex> held(mutex_);
    clearHeld();
    hasPending_ = false;
}

void ProgressLine::clearHeld() {
    if (shown_) {
        std::fwrite(kRewind.data(), 1, kRewind.size(), stream_);
        std::fflush(stream_);
        shown_ = false;
        // Drawn again below what is written now, even if nothing new comes.
        if (!hasPending_) {
            pending_ = drawn_;
            hasPending_ = true;
            late_.notify_all();
        }
    }
}

} // namespace lumeno
