/*
 * Sums what the tasks report and redraws the run's progress line from it. The tasks' threads call
 * in at the same time, so the counters, the status and the text built from them are read and
 * changed under one mutex, held through the call into ProgressLine, so that an older text never
 * replaces a newer one.
 */
#include "run_progress.h"

#include "run_texts.h"

#include <utility>

namespace lumeno {

RunProgress::RunProgress(ProgressLine& line)
    : line_(line) {}

void RunProgress::setStartAddressCount(std::size_t count) {
    const std::lock_guard<std::mutex> held(mutex_);
    // Not drawn at once: the total appears with the next update.
    startAddressCount_ = count;
}

void RunProgress::startAddressDone() {
    const std::lock_guard<std::mutex> held(mutex_);
    ++startAddressesDone_;
    show();
}

void RunProgress::pageListed() {
    const std::lock_guard<std::mutex> held(mutex_);
    ++pages_;
    show();
}

void RunProgress::addressFound() {
    const std::lock_guard<std::mutex> held(mutex_);
    ++addresses_;
    show();
}

void RunProgress::failure(std::string_view line) {
    const std::lock_guard<std::mutex> held(mutex_);
    ++failures_;
    line_.printLine(line);
    show();
}

void RunProgress::note(std::string_view line) {
    const std::lock_guard<std::mutex> held(mutex_);
    line_.printLine(line);
    show();
}

void RunProgress::status(std::string_view text) {
    const std::lock_guard<std::mutex> held(mutex_);
    status_ = text;
    show();
}

void RunProgress::show() {
    if (!line_.enabled()) {
        return;
    }
    std::string done = std::to_string(startAddressesDone_);
    if (startAddressCount_) {
        done += '/';
        done += std::to_string(*startAddressCount_);
    }
    // The total decides the plural when it is known: one done of 40 reads "1/40 start addresses",
    // one done of an unknown number "1 start address".
    const std::size_t startAddresses = startAddressCount_.value_or(startAddressesDone_);
    const std::string separator = translated(run_texts::kCountSeparator);
    std::string text = filled(translated(run_texts::kStartAddressCount, startAddresses), {done});
    for (const auto& [message, count] :
         {std::pair{run_texts::kPageCount, pages_}, std::pair{run_texts::kAddressCount, addresses_},
          std::pair{run_texts::kFailureCount, failures_}}) {
        text += separator;
        text += counted(message, count);
    }
    if (!status_.empty()) {
        text += "  ";
        text += status_;
    }
    line_.show(text);
}

} // namespace lumeno
