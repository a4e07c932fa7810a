#include "interrupt_watch.h"

#include <array>
#include <cerrno>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

namespace lumeno {
namespace {

constexpr std::array<int, 3> kWatched = {SIGINT, SIGTERM, SIGHUP};
// Not a signal's number: tells the watcher to end.
constexpr unsigned char kQuit = 0;

// The pipe's write end, for the handler, which can reach nothing else.
int handlerWriteEnd = -1;

extern "C" void onSignal(int number) {
    const int savedErrno = errno;
    const auto byte = static_cast<unsigned char>(number);
    // Non-blocking: should the pipe ever be full, a byte is waiting already.
    [[maybe_unused]] const ssize_t written = write(handlerWriteEnd, &byte, 1);
    errno = savedErrno;
}

} // namespace

InterruptWatch::InterruptWatch(std::function<void()> stop)
    : stop_(std::move(stop)) {
    std::array<int, 2> ends{};
    if (pipe2(ends.data(), O_CLOEXEC) != 0) {
        throw std::system_error(errno, std::generic_category(), "pipe2");
    }
    readEnd_ = ends[0];
    writeEnd_ = ends[1];
    fcntl(writeEnd_, F_SETFL, O_NONBLOCK);
    handlerWriteEnd = writeEnd_;
    watcher_ = std::thread([this] { watch(); });

    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART: the downloads' polls and the output's writes go on undisturbed. The handler stays
    // for every later signal, which the watcher drops.
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < kWatched.size(); ++i) {
        sigaction(kWatched[i], &action, &previous_[i]);
    }
}

InterruptWatch::~InterruptWatch() {
    // After a stop the program is on its way out with the first signal's status: a second one (the
    // process group's, from `timeout`) is ignored to the end, not allowed to end it by another way.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    const bool stopped = signal_.load() != 0;
    for (std::size_t i = 0; i < kWatched.size(); ++i) {
        sigaction(kWatched[i], stopped ? &ignore : &previous_[i], nullptr);
    }
    // The handlers are gone, so the pipe only empties from here; a pipe full of signals (thousands)
    // holds a byte the watcher has yet to read, and it reads on to this one.
    const unsigned char byte = kQuit;
    ssize_t written = 0;
    do {
        written = write(writeEnd_, &byte, 1);
        if (written != 1) {
            std::this_thread::yield();
        }
    } while (written != 1);
    watcher_.join();
    handlerWriteEnd = -1;
    close(readEnd_);
    close(writeEnd_);
}

void InterruptWatch::watch() {
    for (;;) {
        unsigned char byte = kQuit;
        const ssize_t got = read(readEnd_, &byte, 1);
        if (got == -1 && errno == EINTR) {
            continue;
        }
        if (got != 1 || byte == kQuit) {
            return;
        }
        int none = 0;
        if (signal_.compare_exchange_strong(none, byte)) {
            stop_();
        }
    }
}

} // namespace lumeno
