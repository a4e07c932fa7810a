#include "child_process.h"

#include "ascii.h"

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

bool namesAProxy(std::string_view entry) {
    const std::string name = ascii::lowered(entry.substr(0, entry.find('=')));
    return name.ends_with("_proxy");
}

std::vector<std::string> environmentWithProxies(const std::vector<std::string>& proxies) {
    std::vector<std::string> entries;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        if (!namesAProxy(*entry)) {
            entries.emplace_back(*entry);
        }
    }
    if (proxies.empty()) {
        entries.emplace_back("no_proxy=*");
        entries.emplace_back("NO_PROXY=*");
    }
    entries.insert(entries.end(), proxies.begin(), proxies.end());
    return entries;
}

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
    return got == -1 && errno == EINTR;
}

} // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& arguments, const std::string& input, bool stderrOnTerminal,
                           const std::vector<std::string>& proxies) {
    int in[2];
    int out[2];
    int err[2];
    check(pipe2(in, O_CLOEXEC), "pipe2");
    check(pipe2(out, O_CLOEXEC), "pipe2");
    if (stderrOnTerminal) {
        check(openpty(&err[0], &err[1], nullptr, nullptr, nullptr), "openpty");
        fcntl(err[0], F_SETFD, FD_CLOEXEC);
        fcntl(err[1], F_SETFD, FD_CLOEXEC);
    } else {
        check(pipe2(err, O_CLOEXEC), "pipe2");
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);

    std::vector<std::string> argv = {LUMENO_CLI};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<std::string> envp = environmentWithProxies(proxies);
    const int spawned = posix_spawn(&pid_, LUMENO_CLI, &actions, nullptr, pointers(argv).data(), pointers(envp).data());
    posix_spawn_file_actions_destroy(&actions);
    close(in[0]);
    close(out[1]);
    close(err[1]);
    check(spawned, "posix_spawn");
    // Small enough for the pipe's buffer: written whole before the child reads.
    [[maybe_unused]] const ssize_t written = write(in[1], input.data(), input.size());
    close(in[1]);
    outFd_ = out[0];
    errFd_ = err[0];
}

ChildProcess::~ChildProcess() {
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

ChildOutcome ChildProcess::finish() {
    ChildOutcome outcome;
    pollfd fds[] = {{outFd_, POLLIN, 0}, {errFd_, POLLIN, 0}};
    std::string* into[] = {&outcome.out, &outcome.err};
    int open = 2;
    while (open > 0) {
        if (poll(fds, 2, -1) == -1) {
            continue; // EINTR
        }
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd >= 0 && fds[i].revents != 0 && !readSome(fds[i].fd, *into[i])) {
                close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            }
        }
    }
    int status = 0;
    waitpid(pid_, &status, 0);
    outcome.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    finished_ = true;
    return outcome;
}

ChildOutcome runCli(const std::vector<std::string>& arguments, const std::string& input) {
    ChildProcess child(arguments, input);
    return child.finish();
}

ChildOutcome runCliThroughProxy(const std::vector<std::string>& arguments, const std::vector<std::string>& proxies) {
    ChildProcess child(arguments, {}, false, proxies);
    return child.finish();
}

} // namespace lumeno::test
