/*
 * Converts between a run's width and the open files it needs, by one linear estimate, and raises
 * the process's soft limit.
 */
#include "open_files.h"

#include <algorithm>
#include <limits>

#include <sys/resource.h>

namespace lumeno {
namespace {

constexpr std::uint64_t kFilesPerRequest = 3;
constexpr std::uint64_t kFilesBeside = 64;

} // namespace

std::uint64_t openFilesFor(int parallel) {
    return static_cast<std::uint64_t>(parallel) * kFilesPerRequest + kFilesBeside;
}

int widestWithin(std::uint64_t openFiles) {
    // Tested first because the unsigned subtraction below would wrap under 64 files; 1024 files
    // give (1024 - 64) / 3 = 320.
    if (openFiles <= kFilesBeside + kFilesPerRequest) {
        return 1;
    }
    const std::uint64_t widest = (openFiles - kFilesBeside) / kFilesPerRequest;
    // Capped because an unlimited count, the largest 64-bit number, still exceeds an int after the
    // division.
    return static_cast<int>(std::min<std::uint64_t>(widest, std::numeric_limits<int>::max()));
}

std::uint64_t raiseOpenFilesLimit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0) {
        return std::numeric_limits<std::uint64_t>::max(); // unknown: nothing to cut the width for
    }
    if (limit.rlim_cur != limit.rlim_max) {
        rlimit raised = limit;
        raised.rlim_cur = limit.rlim_max;
        // On refusal `limit` keeps the old soft value, which is still in force.
        if (setrlimit(RLIMIT_NOFILE, &raised) == 0) {
            limit = raised;
        }
    }
    return limit.rlim_cur == RLIM_INFINITY ? std::numeric_limits<std::uint64_t>::max()
                                           : static_cast<std::uint64_t>(limit.rlim_cur);
}

} // namespace lumeno
