#pragma once

#include "scan_events.h"
#include "scan_view.h"

#include <string>

namespace lumeno {

// The window's words for a task's events: each event becomes the writes to the window's controls
// that show it, in the fixed Chinese texts of window_texts.h (a counter line, a status line, a list
// entry, the scan button's caption). Every text the window shows of a task is made here.
class WindowWording final : public ScanEvents {
public:
    explicit WindowWording(ScanView& view)
        : view_(view) {}

    void runStateChanged(RunState state) override;
    void closing() override;
    void listsCleared() override;
    void phase(TaskPhase phase) override;
    void addressCompleted(std::string_view address) override;
    void pageDownloaded(SharedPage page) override;
    void startProblem(StartProblem problem) override;
    void startPageFailed(const FetchFailure& failure) override;
    void pageListed(std::string_view page, std::int64_t pagesListed) override;
    void pageListedAgain(std::string_view page, std::int64_t pagesListed) override;
    void pageLeftOut(std::int64_t pagesListed) override;
    void addressFound(std::string_view mail, std::string_view page, std::int64_t addressesFound) override;
    void addressFoundAgain(std::string_view mail, std::int64_t addressesFound) override;
    void candidateRejected(std::int64_t addressesFound) override;
    void crawlProgress(std::int64_t percentDone, std::string_view page) override;
    void pageFailed(std::string_view page, const FetchFailure& failure) override;
    void pageSkipped(std::string_view page, const FetchFailure& reason) override;

private:
    void showPagesListed(std::int64_t pagesListed);
    void showAddressesFound(std::int64_t addressesFound);

    ScanView& view_;
    // One buffer for the counter line written after every candidate of a walk.
    std::string mailCounter_;
};

// The scan button's caption for a run state: "开始扫描" also tells a start from a stop.
const char* scanButtonCaption(RunState state);
// Whether the button takes presses in a run state.
bool scanButtonEnabled(RunState state);

} // namespace lumeno
