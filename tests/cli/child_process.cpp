/*
 * Starts the command line program with its standard streams on pipes or a pseudo-terminal and
 * gathers what it writes. The constructor spawns the child and writes its input; a test may then
 * wait for a text, send a signal or close the output, and finish() reads the rest and reaps the
 * child. Text read early by waitForError() is kept and handed to finish(), so the outcome lacks
 * none of it. A descriptor of -1 marks an end that is closed or was not kept.
 */
#include "child_process.h"

#include "ascii.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <stdexcept>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace lumeno::test {
namespace {

// Lower case first, because such variables are in use in both spellings. It matches no_proxy too,
// so the test's own exceptions are dropped with the proxies.
bool namesAProxy(std::string_view entry) {
    const std::string name = ascii::lowered(entry.substr(0, entry.find('=')));
    return name.ends_with("_proxy");
}

// LANG, LANGUAGE and LC_*: what picks the language of the program's messages.
bool namesALocale(std::string_view entry) {
    const std::string_view name = entry.substr(0, entry.find('='));
    return name == "LANG" || name == "LANGUAGE" || name.starts_with("LC_");
}

// The test's environment with the proxies and the locale of `settings` in place of its own: no
// proxy and the C.UTF-8 locale (English) unless `settings` names one.
std::vector<std::string> environmentWith(const std::vector<std::string>& settings) {
    std::vector<std::string> entries;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        if (!namesAProxy(*entry) && !namesALocale(*entry)) {
            entries.emplace_back(*entry);
        }
    }
    // Added next to a proxy that a test names, these would switch that proxy off.
    if (std::none_of(settings.begin(), settings.end(), namesAProxy)) {
        entries.emplace_back("no_proxy=*");
        entries.emplace_back("NO_PROXY=*");
    }
    // LC_ALL outranks LANG, so adding it beside "LANG=zh_CN.UTF-8" would hide the language the
    // test asked for.
    if (std::none_of(settings.begin(), settings.end(), namesALocale)) {
        entries.emplace_back("LC_ALL=C.UTF-8");
    }
    entries.insert(entries.end(), settings.begin(), settings.end());
    return entries;
}

// The result points into `texts`, which must outlive it unchanged; the closing null is how
// posix_spawn finds the end of the array.
std::vector<char*> pointers(std::vector<std::string>& texts) {
    std::vector<char*> result;
    for (std::string& text : texts) {
        result.push_back(text.data());
    }
    result.push_back(nullptr);
    return result;
}

void check(int result, const char* what) {
    if (result != 0) {
        // pipe2 and openpty return -1 and set errno, while posix_spawn returns the error number
        // itself.
        throw std::runtime_error(std::string(what) + ": " + std::strerror(result == -1 ? errno : result));
    }
}

// Reads into `into`; false at the end, which a pseudo-terminal reports as EIO once the child is gone.
bool readSome(int fd, std::string& into) {
    char buffer[4096];
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got > 0) {
        into.append(buffer, static_cast<std::size_t>(got));
        return true;
    }
    // An interrupted read counts as success with nothing added, so the caller simply tries again.
    return got == -1 && errno == EINTR;
}

} // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& arguments, const std::string& input, Terminal terminal,
                           const std::vector<std::string>& settings, InputEnd inputEnd) {
    int in[2];
    int out[2];
    int err[2];
    // Without close-on-exec the child would inherit in[1] as well and, holding a writer of its own
    // input, never see that input end. The copies dup2 makes lose the flag and stay open.
    check(pipe2(in, O_CLOEXEC), "pipe2");
    check(pipe2(out, O_CLOEXEC), "pipe2");
    if (terminal != Terminal::None) {
        check(openpty(&err[0], &err[1], nullptr, nullptr, nullptr), "openpty");
        fcntl(err[0], F_SETFD, FD_CLOEXEC);
        fcntl(err[1], F_SETFD, FD_CLOEXEC);
    } else {
        check(pipe2(err, O_CLOEXEC), "pipe2");
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    // With both outputs on the terminal nothing holds the pipe's writing end after the spawn, so
    // reading outFd_ meets its end at once.
    posix_spawn_file_actions_adddup2(&actions, terminal == Terminal::BothOutputs ? err[1] : out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);

    std::vector<std::string> argv = {LUMENO_CLI};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<std::string> envp = environmentWith(settings);
    const int spawned = posix_spawn(&pid_, LUMENO_CLI, &actions, nullptr, pointers(argv).data(), pointers(envp).data());
    posix_spawn_file_actions_destroy(&actions);
    // The child has its own copies now. Keeping the writing ends open here would stop the outputs
    // from ever ending.
    close(in[0]);
    close(out[1]);
    close(err[1]);
    check(spawned, "posix_spawn");
    // Small enough for the pipe's buffer: written whole before the child reads.
    [[maybe_unused]] const ssize_t written = write(in[1], input.data(), input.size());
    if (inputEnd == InputEnd::LeftOpen) {
        inFd_ = in[1];
    } else {
        close(in[1]);
    }
    outFd_ = out[0];
    errFd_ = err[0];
}

ChildProcess::~ChildProcess() {
    // A test that leaves early, as on a failed assertion, still kills and reaps its child here.
    if (!finished_) {
        kill(pid_, SIGKILL);
        finish();
    }
}

void ChildProcess::interrupt() const {
    sendSignal(SIGINT);
}

void ChildProcess::sendSignal(int number) const {
    kill(pid_, number);
}

std::string ChildProcess::readLineThenCloseOutput() {
    std::string read;
    // Reads come in blocks, so more than the first line may be returned.
    while (read.find('\n') == std::string::npos && readSome(outFd_, read)) {
    }
    close(outFd_);
    outFd_ = -1;
    return read;
}

bool ChildProcess::waitForError(std::string_view text, std::chrono::milliseconds within) {
    // One deadline for the whole wait: text that arrives without the wanted words does not extend
    // it.
    const auto deadline = std::chrono::steady_clock::now() + within;
    while (errRead_.find(text) == std::string::npos) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd error{errFd_, POLLIN, 0};
        if (left.count() <= 0 || poll(&error, 1, static_cast<int>(left.count())) == 0) {
            return false;
        }
        if (!readSome(errFd_, errRead_)) {
            return errRead_.find(text) != std::string::npos; // the end of standard error
        }
    }
    return true;
}

ChildOutcome ChildProcess::finish() {
    ChildOutcome outcome;
    outcome.err = std::move(errRead_);
    // A negative descriptor is one poll() passes over: an output closed already.
    pollfd fds[] = {{outFd_, POLLIN, 0}, {errFd_, POLLIN, 0}};
    std::string* into[] = {&outcome.out, &outcome.err};
    int open = outFd_ >= 0 ? 2 : 1;
    while (open > 0) {
        if (poll(fds, 2, -1) == -1) {
            continue; // EINTR
        }
        for (int i = 0; i < 2; ++i) {
            // A hang-up sets POLLHUP without POLLIN, so any event leads to a read, which then
            // finds the end. Polling both outputs together keeps the child from blocking on a full
            // pipe while the other is being read.
            if (fds[i].fd >= 0 && fds[i].revents != 0 && !readSome(fds[i].fd, *into[i])) {
                close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            }
        }
    }
    int status = 0;
    waitpid(pid_, &status, 0);
    // Closed after the wait, so that an input left open stays open for the child's whole life.
    if (inFd_ >= 0) {
        close(inFd_);
        inFd_ = -1;
    }
    outcome.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    finished_ = true;
    // For "a\nDone: 1\n", of 10 characters, the search goes back from index 8, finds the break at
    // 1 and gives 2. With a single line it finds nothing, and npos + 1 wraps to 0.
    const std::size_t lastLine = outcome.err.ends_with('\n') ? outcome.err.rfind('\n', outcome.err.size() - 2) + 1 : 0;
    const std::string_view last = std::string_view(outcome.err).substr(lastLine);
    for (const std::string_view summary : {"Done: ", "Stopped: ", "完成：", "已停止："}) {
        if (last.starts_with(summary)) {
            // Copied before the resize, since `last` is a view into the text about to be cut.
            outcome.summary = last;
            outcome.err.resize(lastLine);
            break;
        }
    }
    return outcome;
}

ChildOutcome runCli(const std::vector<std::string>& arguments, const std::string& input) {
    ChildProcess child(arguments, input);
    return child.finish();
}

ChildOutcome runCliWith(const std::vector<std::string>& settings, const std::vector<std::string>& arguments) {
    ChildProcess child(arguments, {}, ChildProcess::Terminal::None, settings);
    return child.finish();
}

} // namespace lumeno::test
