#pragma once

#include "run_report.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <unordered_set>

namespace lumeno {

// What a run did, said on standard error at its end: start addresses, pages, distinct addresses
// written, failures by kind, and the time it took, in the locale's language:
//   Done: 3 start addresses, 120 pages, 57 addresses, 2 failures (http-status 1, timeout 1) in 12 seconds
class RunSummary {
public:
    RunSummary();

    // A result as it is written (after --valid-only's judgement).
    void add(const StartAddressResult& result);
    std::string words(bool stopped) const;

private:
    std::chrono::steady_clock::time_point started_;
    std::size_t starts_ = 0;
    std::size_t pages_ = 0;
    // The addresses counted, by a 64-bit hash: a count, where a rare collision costs one.
    std::unordered_set<std::uint64_t> addresses_;
    std::map<std::string, std::size_t> failuresByKind_;
};

} // namespace lumeno
