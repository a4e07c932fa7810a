#pragma once

#include "progress_line.h"

#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace lumeno {

// The run's counters on the progress line: start addresses done (of how many, when the input's
// length is known), pages listed, addresses found and failures over every task, then the status the
// latest task wrote. Failure lines go above it. Any thread.
class RunProgress {
public:
    explicit RunProgress(ProgressLine& line);

    void setStartAddressCount(std::size_t count);
    void startAddressDone();
    void pageListed();
    void addressFound();
    // Counts a failure and prints its line.
    void failure(std::string_view line);
    // Prints a line that is no failure: pages not requested (robots.txt, the time budget), a start
    // address listed again, why a start address gave what it gave.
    void note(std::string_view line);
    void status(std::string_view text);

private:
    void show();

    ProgressLine& line_;
    std::mutex mutex_; // lock order: before ProgressLine's, the one taken under it
    std::optional<std::size_t> startAddressCount_;
    std::size_t startAddressesDone_ = 0;
    std::size_t pages_ = 0;
    std::size_t addresses_ = 0;
    std::size_t failures_ = 0;
    std::string status_;
};

} // namespace lumeno
