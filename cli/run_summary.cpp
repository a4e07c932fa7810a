#include "run_summary.h"

#include "cli_texts.h"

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
    failures_ += result.failures.size();
    for (const PageFailure& failure : result.failures) {
        ++failuresByKind_[failure.kind];
    }
}

std::string RunSummary::words(bool stopped) const {
    std::string byKind;
    for (const auto& [kind, count] : failuresByKind_) {
        byKind += (byKind.empty() ? "" : ", ") + kind + " " + std::to_string(count);
    }
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - started_);
    return filled(translated(stopped ? cli_texts::kSummaryStopped : cli_texts::kSummaryDone),
                  {counted(cli_texts::kStartAddresses, starts_), counted(cli_texts::kPages, pages_),
                   counted(cli_texts::kAddresses, addresses_.size()), counted(cli_texts::kFailures, failures_),
                   byKind.empty() ? std::string() : filled(translated(cli_texts::kByKind), {byKind}),
                   counted(cli_texts::kSeconds, static_cast<unsigned long>(seconds.count()))});
}

} // namespace lumeno
