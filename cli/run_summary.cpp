#include "run_summary.h"

#include "cli_texts.h"
#include "run_texts.h"

#include <functional>
#include <string_view>

namespace lumeno {

RunSummary::RunSummary()
    : started_(std::chrono::steady_clock::now()) {}

void RunSummary::add(const StartAddressResult& result) {
    ++starts_;
    pages_ += result.pages.size();
    for (const FoundAddress& found : result.addresses) {
        addresses_.insert(std::hash<std::string_view>{}(found.address));
    }
    for (const PageFailure& failure : result.failures) {
        ++failuresByKind_[failure.kind];
    }
}

std::string RunSummary::words(bool stopped) const {
    const std::string separator = translated(run_texts::kCountSeparator);
    std::string byKind;
    std::size_t failures = 0;
    for (const auto& [kind, count] : failuresByKind_) {
        byKind += (byKind.empty() ? "" : separator) + kind + " " + std::to_string(count);
        failures += count;
    }
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - started_);
    return filled(translated(stopped ? cli_texts::kSummaryStopped : cli_texts::kSummaryDone),
                  {counted(run_texts::kStartAddressCount, starts_), counted(run_texts::kPageCount, pages_),
                   counted(run_texts::kAddressCount, addresses_.size()), counted(run_texts::kFailureCount, failures),
                   byKind.empty() ? std::string() : filled(translated(cli_texts::kByKind), {byKind}),
                   counted(cli_texts::kSeconds, static_cast<unsigned long>(seconds.count()))});
}

} // namespace lumeno
