#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <sys/types.h>

namespace lumeno {

// The helper program as a child process: started in a process group of its own (so that it and the
// browser processes it starts end together), spoken to over one local socket on its standard input
// and output, its standard error dropped. Ended (SIGKILL to the group) and waited for when destroyed.
class HelperProcess {
public:
    // Starts `program` with `arguments`; throws std::system_error when it cannot.
    HelperProcess(const std::string& program, const std::vector<std::string>& arguments);
    ~HelperProcess();
    HelperProcess(const HelperProcess&) = delete;
    HelperProcess& operator=(const HelperProcess&) = delete;

    enum class Outcome { Replied, Deadline, GaveUp, Broken };

    // Writes `request` whole, then reads one message of the render words (render_frames.h) into
    // `reply`. Every few tens of milliseconds it asks `giveUp`; it stops at `deadline`, when `giveUp`
    // says so, and when the helper closed its end or broke the words.
    Outcome exchange(const std::string& request, std::vector<std::string>& reply,
                     std::chrono::steady_clock::time_point deadline, const std::function<bool()>& giveUp);

    // The memory of the helper and of every process of its group, in bytes: their resident pages of
    // no file, which a page's scripts grow.
    std::uint64_t groupResidentBytes() const;

private:
    pid_t pid_ = -1;
    int socket_ = -1;
};

} // namespace lumeno
