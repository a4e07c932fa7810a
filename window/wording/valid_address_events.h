#pragma once

#include "scan_events.h"
#include "valid_address_filter.h"

#include <cstdint>
#include <string>

namespace lumeno {

// The window's choice to list valid addresses alone: the engine's events passed on to `next` (the
// window's wording) unchanged, but for the address events, which under the choice go through the
// judgement (valid_address_filter.h). An address it leaves out is told as a rejected candidate, one
// that is a listed address in another case of its domain as found again, and every count is of the
// addresses listed: the counter line counts what the list shows.
//
// The choice is taken as a task begins, like the mode and the marker: setChoice() is called on the
// thread that starts tasks, and listsCleared() (the task's first event, on that same thread)
// takes it for the whole task. Off, every event goes through untouched.
class ValidAddressEvents final : public ScanEvents {
public:
    explicit ValidAddressEvents(ScanEvents& next)
        : next_(next) {}

    // The next task's choice: valid addresses alone, found around `marker`.
    void setChoice(bool validOnly, std::string marker);

    void runStateChanged(RunState state) override { next_.runStateChanged(state); }
    void closing() override { next_.closing(); }
    void listsCleared() override;
    void phase(TaskPhase phase) override { next_.phase(phase); }
    void addressCompleted(std::string_view address) override { next_.addressCompleted(address); }
    void pageDownloaded(SharedPage page) override { next_.pageDownloaded(std::move(page)); }
    void startProblem(StartProblem problem) override { next_.startProblem(problem); }
    void startPageFailed(const FetchFailure& failure) override { next_.startPageFailed(failure); }
    void pageListed(std::string_view page, std::int64_t pagesListed) override { next_.pageListed(page, pagesListed); }
    void pageListedAgain(std::string_view page, std::int64_t pagesListed) override {
        next_.pageListedAgain(page, pagesListed);
    }
    void pageLeftOut(std::int64_t pagesListed) override { next_.pageLeftOut(pagesListed); }
    void addressFound(std::string_view mail, std::string_view page, std::int64_t addressesFound) override;
    void addressFoundAgain(std::string_view mail, std::int64_t addressesFound) override;
    void candidateRejected(std::int64_t addressesFound) override;
    void crawlProgress(std::int64_t percentDone, std::string_view page) override {
        next_.crawlProgress(percentDone, page);
    }
    void pageFailed(std::string_view page, const FetchFailure& failure) override { next_.pageFailed(page, failure); }
    void pageSkipped(std::string_view page, const FetchFailure& reason) override { next_.pageSkipped(page, reason); }

private:
    ScanEvents& next_;
    bool chosen_ = false; // the next task's choice
    std::string chosenMarker_;
    bool active_ = false; // the running task's
    ValidAddressFilter filter_{"@"};
    std::int64_t listed_ = 0;
};

} // namespace lumeno
