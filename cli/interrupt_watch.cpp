#include "interrupt_watch.h"

#include "scan_engine.h"

#include <cerrno>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

namespace lumeno {
namespace {

constexpr char kInterrupted = 'i';
constexpr char kQuit = 'q';

// The pipe's write end, for the handler, which can reach nothing else.
int handlerWriteEnd = -1;

extern "C" void onInterrupt(int) {
    const int savedErrno = errno;
    const char byte = kInterrupted;
    // Non-blocking: should the pipe ever be full, a byte is waiting already.
    [[maybe_unused]] const ssize_t written = write(handlerWriteEnd, &byte, 1);
    errno = savedErrno;
}

} // namespace

InterruptWatch::InterruptWatch(ScanEngine& engine)
    : engine_(engine) {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) {
        throw std::system_error(errno, std::generic_category(), "pipe2");
    }
    readEnd_ = ends[0];
    writeEnd_ = ends[1];
    fcntl(writeEnd_, F_SETFL, O_NONBLOCK);
    handlerWriteEnd = writeEnd_;
    watcher_ = std::thread([this] { watch(); });

    struct sigaction action {};
    action.sa_handler = onInterrupt;
    sigemptyset(&action.sa_mask);
    // SA_RESTART: the download's poll and the output's writes go on undisturbed.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    sigaction(SIGINT, &action, &previous_);
}

InterruptWatch::~InterruptWatch() {
    sigaction(SIGINT, &previous_, nullptr);
    // The pipe holds at most the one byte of the handler, which reset itself: there is room.
    const char byte = kQuit;
    [[maybe_unused]] const ssize_t written = write(writeEnd_, &byte, 1);
    watcher_.join();
    handlerWriteEnd = -1;
    close(readEnd_);
    close(writeEnd_);
}

void InterruptWatch::watch() {
    for (;;) {
        char byte = 0;
        const ssize_t got = read(readEnd_, &byte, 1);
        if (got == -1 && errno == EINTR) {
            continue;
        }
        if (got != 1 || byte == kQuit) {
            return;
        }
        interrupted_ = true;
        engine_.requestStop();
    }
}

} // namespace lumeno
