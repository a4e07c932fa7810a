#pragma once

#include "scan_events.h"

namespace lumeno {

// A front end nobody looks at: it drops every event. Benchmarks time the engine alone with it and
// read the engine's results afterwards; tests override the one event they wait for.
class QuietEvents : public ScanEvents {
public:
    void runStateChanged(RunState /*state*/) override {}
    void closing() override {}
    void listsCleared() override {}
    void phase(TaskPhase /*phase*/) override {}
    void addressCompleted(std::string_view /*address*/) override {}
    void pageDownloaded(SharedPage /*page*/) override {}
    void startProblem(StartProblem /*problem*/) override {}
    void startPageFailed(const FetchFailure& /*failure*/) override {}
    void pageListed(std::string_view /*page*/, std::int64_t /*pagesListed*/) override {}
    void pageListedAgain(std::string_view /*page*/, std::int64_t /*pagesListed*/) override {}
    void pageLeftOut(std::int64_t /*pagesListed*/) override {}
    void addressFound(std::string_view /*mail*/, std::string_view /*page*/, std::int64_t /*found*/) override {}
    void addressFoundAgain(std::string_view /*mail*/, std::int64_t /*found*/) override {}
    void candidateRejected(std::int64_t /*found*/) override {}
    void crawlProgress(std::int64_t /*percentDone*/, std::string_view /*page*/) override {}
    void pageFailed(std::string_view /*page*/, const FetchFailure& /*failure*/) override {}
    void pageSkipped(std::string_view /*page*/, const FetchFailure& /*reason*/) override {}
};

} // namespace lumeno
