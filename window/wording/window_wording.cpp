/*
 * Translates a scan's events into calls on the view, keeping no record of the scan itself: counts,
 * percentages and page addresses arrive with each event. Fixed texts go to the view as they are,
 * while texts with a value are joined from a prefix and that value, and failures first pass
 * through describeFailure(). The status line and the two counter lines hold one text each, so a
 * later event replaces what an earlier one wrote. The scan button alone depends on the order of
 * events, since its enabled state is written in just some run states.
 */
#include "window_wording.h"

#include "failure_texts.h"
#include "shown_value.h"
#include "window_texts.h"

namespace lumeno {

// Unwinding already reads as a start, though scanButtonEnabled() refuses presses until Idle.
const char* scanButtonCaption(RunState state) {
    switch (state) {
    case RunState::Running:
        return window_texts::kCaptionStop;
    case RunState::Stopping:
        return window_texts::kCaptionStopping;
    case RunState::Idle:
    case RunState::Unwinding:
        break;
    }
    return window_texts::kCaptionStart;
}

bool scanButtonEnabled(RunState state) {
    return state == RunState::Idle || state == RunState::Running;
}

void WindowWording::runStateChanged(RunState state) {
    view_.setScanButtonCaption(scanButtonCaption(state));
    // Running follows Idle and Unwinding follows Stopping: the button's enabled state stays.
    if (state == RunState::Stopping || state == RunState::Idle) {
        // Stopping writes false and Idle writes true. Unwinding shows the start caption again but
        // writes nothing here, so the button stays disabled until Idle.
        view_.setScanButtonEnabled(scanButtonEnabled(state));
    }
}

void WindowWording::closing() {
    // The caption is left as it is: the window is going away.
    view_.setScanButtonEnabled(false);
}

// The counter lines are not reset here; they keep their last text until the next page or address
// event.
void WindowWording::listsCleared() {
    view_.clearList(ResultList::Pages);
    view_.clearList(ResultList::Mails);
}

void WindowWording::phase(TaskPhase phase) {
    // Without a default case, a compiler that checks enum switches can point out a phase added
    // later; an unhandled one would leave the status as it was.
    switch (phase) {
    case TaskPhase::DownloadingStart:
        view_.setStatus(window_texts::kDownloadingStart);
        return;
    case TaskPhase::StartDownloaded:
        view_.setStatus(window_texts::kDownloaded);
        return;
    case TaskPhase::Analysing:
        view_.setStatus(window_texts::kAnalysing);
        return;
    case TaskPhase::AnalysisDone:
        view_.setStatus(window_texts::kAnalysisDone);
        return;
    case TaskPhase::ListingLinks:
        view_.setStatus(window_texts::kScanningSubPages);
        return;
    case TaskPhase::CrawlStarting:
        view_.setStatus(window_texts::kHandOverToCrawl);
        return;
    case TaskPhase::CrawlFinished:
        view_.setStatus(window_texts::kTaskFinished);
        return;
    }
}

void WindowWording::addressCompleted(std::string_view address) {
    view_.setAddressText(address);
}

void WindowWording::pageDownloaded(SharedPage page) {
    view_.setPageSource(std::move(page));
}

void WindowWording::startProblem(StartProblem problem) {
    switch (problem) {
    case StartProblem::EmptyAddress:
        view_.showMessage(window_texts::kEmptyAddressPrompt, window_texts::kEmptyAddressTitle, MessageIcon::Error);
        return;
    case StartProblem::EmptyPage:
        view_.showMessage(window_texts::kEmptyDownloadPrompt, window_texts::kEmptyDownloadTitle, MessageIcon::None);
        return;
    }
}

void WindowWording::startPageFailed(const FetchFailure& failure) {
    view_.setStatus(withText(window_texts::kFailurePrefix, describeFailure(failure)));
}

void WindowWording::pageListed(std::string_view page, std::int64_t pagesListed) {
    view_.appendPage(page);
    showPagesListed(pagesListed);
}

void WindowWording::pageListedAgain(std::string_view page, std::int64_t pagesListed) {
    // This goes to the same line as the count below, so the count is what remains.
    view_.setPageCounter(withText(window_texts::kDuplicatePagePrefix, page));
    showPagesListed(pagesListed);
}

void WindowWording::pageLeftOut(std::int64_t pagesListed) {
    showPagesListed(pagesListed);
}

void WindowWording::showPagesListed(std::int64_t pagesListed) {
    view_.setPageCounter(withShownNumber(window_texts::kPagesFoundPrefix, pagesListed));
}

void WindowWording::addressFound(std::string_view mail, std::string_view page, std::int64_t addressesFound) {
    view_.appendMail(mail, page);
    showAddressesFound(addressesFound);
}

void WindowWording::addressFoundAgain(std::string_view mail, std::int64_t addressesFound) {
    // assign() reuses the buffer's capacity across candidates. showAddressesFound() then
    // overwrites the same buffer, so the view must not hold on to a reference to it.
    mailCounter_.assign(window_texts::kDuplicateMailPrefix).append(mail);
    view_.setMailCounter(mailCounter_);
    showAddressesFound(addressesFound);
}

void WindowWording::candidateRejected(std::int64_t addressesFound) {
    showAddressesFound(addressesFound);
}

void WindowWording::showAddressesFound(std::int64_t addressesFound) {
    mailCounter_.assign(window_texts::kMailsFoundPrefix);
    appendShownNumber(mailCounter_, addressesFound);
    view_.setMailCounter(mailCounter_);
}

void WindowWording::crawlProgress(std::int64_t percentDone, std::string_view page) {
    // With 42 shown as plain digits, page P gives "正在下载[42%]当前地址:P".
    std::string status(window_texts::kCrawlProgressPrefix);
    appendShownNumber(status, percentDone);
    status += window_texts::kCrawlProgressInfix;
    status += page;
    view_.setStatus(status);
}

void WindowWording::pageFailed(std::string_view /*page*/, const FetchFailure& failure) {
    // The page goes unnamed: the status carries the failure's description alone, until the next
    // status write replaces it.
    view_.setStatus(withText(window_texts::kCrawlPageFailurePrefix, describeFailure(failure)));
}

void WindowWording::pageSkipped(std::string_view /*page*/, const FetchFailure& reason) {
    view_.setStatus(withText(window_texts::kCrawlPageSkippedPrefix, describeFailure(reason)));
}

} // namespace lumeno
