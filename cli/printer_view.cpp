/*
 * Turns the status texts, mail counts and messages of a scan into command-line output: failures
 * and skipped pages get lines of their own, the rest shares one progress line. beginTask() must
 * run before each task, since it resets the state the other calls fill. A crawl status moves
 * currentPage_, and a later failure or skip is put down to that page, so statuses must arrive in
 * the order the scan made them. Failures and skips also gather in lists that last until the next
 * beginTask().
 */
#include "printer_view.h"

#include "cli_texts.h"
#include "scan_texts.h"

namespace lumeno {

PrinterView::PrinterView(std::string marker, bool subPageMode, ProgressLine& progress)
    : marker_(std::move(marker))
    , subPageMode_(subPageMode)
    , progress_(progress) {}

void PrinterView::beginTask(std::string startAddress, std::size_t number, std::size_t count) {
    taskLabel_ = count > 1 ? "[" + std::to_string(number) + "/" + std::to_string(count) + "] " : "";
    // The parameter is spent by this move, so the next line has to copy from startAddress_.
    startAddress_ = std::move(startAddress);
    currentPage_ = startAddress_;
    status_.clear();
    mailCounter_.clear();
    startPageFailed_ = false;
    failures_.clear();
    skipped_.clear();
}

void PrinterView::setStatus(std::string_view text) {
    // A failure has its own line, and the progress line goes on showing what came before it.
    if (text.starts_with(texts::kCrawlPageFailurePrefix)) {
        // The page is passed by value, so currentPage_ is copied and still names the page for a
        // later failure.
        reportFailure(currentPage_, text.substr(std::string_view(texts::kCrawlPageFailurePrefix).size()));
        return;
    }
    if (text.starts_with(texts::kCrawlPageSkippedPrefix)) {
        reportSkipped(currentPage_, text.substr(std::string_view(texts::kCrawlPageSkippedPrefix).size()));
        return;
    }
    if (text.starts_with(texts::kFailurePrefix)) {
        // Unlike a crawl's page failure, this one marks the start page as failed and is put down
        // to the start address.
        startPageFailed_ = true;
        reportFailure(startAddress_, text.substr(std::string_view(texts::kFailurePrefix).size()));
        return;
    }
    if (text.starts_with(texts::kCrawlProgressPrefix)) {
        const std::string_view infix = texts::kCrawlProgressInfix;
        const std::size_t at = text.find(infix);
        // Without the infix the page stays the previous one, while the text is still shown as the
        // status.
        if (at != std::string_view::npos) {
            currentPage_ = text.substr(at + infix.size());
        }
    }
    status_ = text;
    showProgress();
}

void PrinterView::setMailCounter(std::string_view text) {
    mailCounter_ = text;
    showProgress();
}

void PrinterView::setAddressText(std::string_view text) {
    // The engine completes the typed address step by step; the last step is the start page.
    startAddress_ = text;
    currentPage_ = startAddress_;
}

void PrinterView::showMessage(std::string_view prompt, std::string_view, MessageIcon) {
    // Both of the engine's messages end a task before its start page was scanned.
    startPageFailed_ = true;
    reportFailure(startAddress_, prompt);
}

void PrinterView::reportFailure(std::string page, std::string_view error) {
    // Otherwise the line would end after the colon with no reason given.
    if (error.empty()) {
        error = cli_texts::kEmptyPage;
    }
    std::string line(cli_texts::kProgramName);
    line += ": ";
    line += page;
    line += ": ";
    line += error;
    progress_.printLine(line);
    failures_.push_back({std::move(page), std::string(error)});
}

void PrinterView::reportSkipped(std::string page, std::string_view reason) {
    std::string line(cli_texts::kProgramName);
    line += ": ";
    line += page;
    line += ": ";
    line += cli_texts::kSkipped;
    line += reason;
    progress_.printLine(line);
    skipped_.push_back({std::move(page), std::string(reason)});
}

void PrinterView::showProgress() {
    std::string line = taskLabel_;
    if (!mailCounter_.empty()) {
        line += mailCounter_;
        line += "  ";
    }
    line += status_;
    progress_.show(line);
}

} // namespace lumeno
