#include "helper_process.h"

#include "render_frames.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <fstream>
#include <sstream>
#include <string_view>
#include <system_error>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace lumeno {
namespace {

// How often a wait looks at its deadline, its caller and the helper's memory.
constexpr int kSliceMilliseconds = 40;

[[noreturn]] void throwErrno(int error, const char* what) {
    throw std::system_error(error, std::generic_category(), what);
}

// The process group of /proc/<pid>/stat; false for a process gone meanwhile.
bool readGroup(const std::string& pid, pid_t& group) {
    std::ifstream stat("/proc/" + pid + "/stat");
    std::string line;
    if (!std::getline(stat, line)) {
        return false;
    }
    // The command name, in parentheses, may hold anything; the fields after its last ")" do not.
    const std::size_t nameEnd = line.rfind(')');
    if (nameEnd == std::string::npos) {
        return false;
    }
    std::string_view rest(line);
    rest.remove_prefix(nameEnd + 2);
    // From the state (field 3): the parent, then the group (field 5).
    std::istringstream fields{std::string(rest)};
    std::string state;
    pid_t parent = 0;
    return static_cast<bool>(fields >> state >> parent >> group);
}

// The pages of /proc/<pid>/statm resident and of no file: the memory a page's scripts can grow.
// The browser's processes are forked from one another and share their code and fonts, which a sum
// of their resident pages would count once per process.
std::uint64_t privatePages(const std::string& pid) {
    std::ifstream statm("/proc/" + pid + "/statm");
    std::uint64_t size = 0;
    std::uint64_t resident = 0;
    std::uint64_t shared = 0;
    if (!(statm >> size >> resident >> shared) || shared > resident) {
        return 0;
    }
    return resident - shared;
}

} // namespace

HelperProcess::HelperProcess(const std::string& program, const std::vector<std::string>& arguments) {
    std::array<int, 2> ends{};
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends.data()) != 0) {
        throwErrno(errno, "socketpair");
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // The helper inherits none of our other descriptors (the fetch's sockets, the output file).
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setpgroup(&attributes, 0);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGTERM);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    const int spawned = posix_spawn(&pid_, program.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    close(ends[1]);
    if (spawned != 0) {
        close(ends[0]);
        throwErrno(spawned, "posix_spawn");
    }
    socket_ = ends[0];
    fcntl(socket_, F_SETFL, fcntl(socket_, F_GETFL) | O_NONBLOCK);
}

HelperProcess::~HelperProcess() {
    close(socket_);
    kill(-pid_, SIGKILL);
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
}

HelperProcess::Outcome HelperProcess::exchange(const std::string& request, std::vector<std::string>& reply,
                                               std::chrono::steady_clock::time_point deadline,
                                               const std::function<bool()>& giveUp) {
    std::optional<Outcome> stopped;
    // Waits until the socket is ready for `events`, a slice at a time; false when the wait ends.
    auto ready = [&](short events) {
        for (;;) {
            if (giveUp()) {
                stopped = Outcome::GaveUp;
                return false;
            }
            if (std::chrono::steady_clock::now() >= deadline) {
                stopped = Outcome::Deadline;
                return false;
            }
            pollfd watched{socket_, events, 0};
            const int polled = poll(&watched, 1, kSliceMilliseconds);
            if (polled > 0) {
                return true;
            }
            if (polled < 0 && errno != EINTR) {
                stopped = Outcome::Broken;
                return false;
            }
        }
    };
    for (std::size_t written = 0; written < request.size();) {
        if (!ready(POLLOUT)) {
            return *stopped;
        }
        const ssize_t put = send(socket_, request.data() + written, request.size() - written, MSG_NOSIGNAL);
        if (put < 0 && (errno == EAGAIN || errno == EINTR)) {
            continue;
        }
        if (put <= 0) {
            return Outcome::Broken;
        }
        written += static_cast<std::size_t>(put);
    }
    auto readExactly = [&](char* buffer, std::size_t length) {
        while (length > 0) {
            if (!ready(POLLIN)) {
                return false;
            }
            const ssize_t got = recv(socket_, buffer, length, 0);
            if (got < 0 && (errno == EAGAIN || errno == EINTR)) {
                continue;
            }
            if (got <= 0) {
                stopped = Outcome::Broken;
                return false;
            }
            buffer += got;
            length -= static_cast<std::size_t>(got);
        }
        return true;
    };
    std::optional<std::vector<std::string>> message = render_frames::readMessage(readExactly);
    if (!message) {
        return stopped.value_or(Outcome::Broken);
    }
    reply = std::move(*message);
    return Outcome::Replied;
}

std::uint64_t HelperProcess::groupResidentBytes() const {
    std::uint64_t pages = 0;
    DIR* processes = opendir("/proc");
    if (processes == nullptr) {
        return 0;
    }
    while (const dirent* entry = readdir(processes)) {
        if (entry->d_name[0] < '0' || entry->d_name[0] > '9') {
            continue;
        }
        pid_t group = 0;
        if (readGroup(entry->d_name, group) && group == pid_) {
            pages += privatePages(entry->d_name);
        }
    }
    closedir(processes);
    return pages * static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
}

} // namespace lumeno
