#pragma once

#include "run_progress.h"
#include "run_report.h"
#include "scan_events.h"

#include <string>
#include <vector>

namespace lumeno {

// A task's events as the command line shows them: counts and the phase on the run's progress line,
// a line on standard error for each failure and skip, and the failures and skips kept for the
// report. Nothing waits for a person: a problem of the start page is its failure, printed at once.
//
// Only the task's thread calls it, but for the run-state changes of a stop, which it ignores.
class TaskReport final : public ScanEvents {
public:
    explicit TaskReport(RunProgress& progress);

    // A new task on `startAddress`.
    void beginTask(std::string startAddress);
    bool startPageFailed() const { return startPageFailed_; }
    std::vector<PageFailure>& failures() { return failures_; }
    std::vector<PageFailure>& skipped() { return skipped_; }

    void runStateChanged(RunState /*state*/) override {}
    void closing() override {}
    void listsCleared() override {}
    void phase(TaskPhase phase) override;
    void addressCompleted(std::string_view address) override;
    void pageDownloaded(SharedPage /*page*/) override {}
    void startProblem(StartProblem problem) override;
    void startPageFailed(const FetchFailure& failure) override;
    void pageListed(std::string_view /*page*/, std::int64_t /*pagesListed*/) override { progress_.pageListed(); }
    void pageListedAgain(std::string_view /*page*/, std::int64_t /*pagesListed*/) override {}
    void pageLeftOut(std::int64_t /*pagesListed*/) override {}
    void addressFound(std::string_view /*mail*/, std::string_view /*page*/, std::int64_t /*found*/) override {
        progress_.addressFound();
    }
    void addressFoundAgain(std::string_view /*mail*/, std::int64_t /*found*/) override {}
    void candidateRejected(std::int64_t /*found*/) override {}
    void crawlProgress(std::int64_t percentDone, std::string_view page) override;
    void pageFailed(std::string_view page, const FetchFailure& failure) override;
    void pageSkipped(std::string_view page, const FetchFailure& reason) override;

    // Under --same-site, after the task: its start page, served from `startPage`, has a host of no
    // site of its own, so none of its addresses was kept; says so.
    void keptNoAddress(std::string_view startPage);

private:
    void reportFailure(const std::string& page, const FetchFailure& failure);
    void keepFailure(PageFailure failure, std::string_view userMessage);
    static std::string lineOf(std::string_view page, std::string_view text);

    RunProgress& progress_;
    std::string startAddress_;
    bool startPageFailed_ = false;
    std::vector<PageFailure> failures_;
    std::vector<PageFailure> skipped_;
    // The pages the time budget left unrequested: told in one line when the crawl ends, not each.
    std::size_t budgetSkipped_ = 0;
    FetchFailure budgetSpent_; // their reason
};

} // namespace lumeno
