#include "task_report.h"

#include "failure_words.h"
#include "printable.h"
#include "run_texts.h"

namespace lumeno {

TaskReport::TaskReport(RunProgress& progress)
    : progress_(progress) {}

void TaskReport::beginTask(std::string startAddress) {
    startAddress_ = std::move(startAddress);
    startPageFailed_ = false;
    failures_.clear();
    skipped_.clear();
    budgetSkipped_ = 0;
}

void TaskReport::phase(TaskPhase phase) {
    switch (phase) {
    case TaskPhase::DownloadingStart:
        progress_.status(translated(run_texts::kDownloadingStart));
        return;
    case TaskPhase::Analysing:
        progress_.status(translated(run_texts::kAnalysing));
        return;
    case TaskPhase::ListingLinks:
        progress_.status(translated(run_texts::kListingLinks));
        return;
    case TaskPhase::CrawlFinished:
        // The crawl skips the pages a spent budget leaves at its end, then finishes.
        if (budgetSkipped_ > 0) {
            progress_.note(lineOf(startAddress_, filled(translated(run_texts::kBudgetSpent),
                                                        {failureMessage(budgetSpent_, Words::User),
                                                         counted(run_texts::kPageCount, budgetSkipped_)})));
        }
        return;
    case TaskPhase::StartDownloaded:
    case TaskPhase::AnalysisDone:
    case TaskPhase::CrawlStarting:
        return; // the page counts and the next step say it
    }
}

void TaskReport::addressCompleted(std::string_view address) {
    // The engine completes the given address step by step; the last step is the start page.
    startAddress_ = address;
}

void TaskReport::startProblem(StartProblem problem) {
    startPageFailed_ = true;
    if (problem == StartProblem::EmptyPage) {
        reportFailure(startAddress_, emptyPageFailure());
        return;
    }
    // No page was asked for: the address itself is wrong.
    keepFailure(PageFailure{startAddress_, failureKindName(FailureKind::Other), 0, run_texts::kEmptyAddress},
                translated(run_texts::kEmptyAddress));
}

void TaskReport::startPageFailed(const FetchFailure& failure) {
    startPageFailed_ = true;
    reportFailure(startAddress_, failure);
}

void TaskReport::crawlProgress(std::int64_t percentDone, std::string_view page) {
    progress_.status(filled(translated(run_texts::kCrawling), {std::to_string(percentDone), page}));
}

void TaskReport::pageFailed(std::string_view page, const FetchFailure& failure) {
    reportFailure(std::string(page), failure);
}

void TaskReport::pageSkipped(std::string_view page, const FetchFailure& reason) {
    if (reason.kind == FailureKind::SiteTimeSpent) {
        ++budgetSkipped_;
        budgetSpent_ = reason;
    } else {
        progress_.note(lineOf(page, filled(translated(run_texts::kSkipped), {failureMessage(reason, Words::User)})));
    }
    skipped_.push_back(
        PageFailure{std::string(page), failureKindName(reason.kind), 0, failureMessage(reason, Words::English)});
}

void TaskReport::keptNoAddress(std::string_view startPage) {
    progress_.note(lineOf(startPage, translated(run_texts::kNoSite)));
}

void TaskReport::reportFailure(const std::string& page, const FetchFailure& failure) {
    keepFailure(
        PageFailure{page, failureKindName(failure.kind), failure.httpStatus, failureMessage(failure, Words::English)},
        failureMessage(failure, Words::User));
}

// Shows a failure on standard error in the user's words and keeps it, in English, for the report.
void TaskReport::keepFailure(PageFailure failure, std::string_view userMessage) {
    progress_.failure(lineOf(failure.page, userMessage));
    failures_.push_back(std::move(failure));
}

// "lumeno-mailscan-cli: PAGE: TEXT", as standard error shows a page's failure.
std::string TaskReport::lineOf(std::string_view page, std::string_view text) {
    std::string line(run_texts::kProgramName);
    line += ": ";
    line += printable(page);
    line += ": ";
    // A server's words may be in it (an HTTP status's reason phrase); kept whole but for its bytes.
    line += printable(text, text.size());
    return line;
}

} // namespace lumeno
