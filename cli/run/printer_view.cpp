#include "printer_view.h"

#include "run_texts.h"
#include "scan_texts.h"

namespace lumeno {

PrinterView::PrinterView(std::string marker, bool subPageMode, RunProgress& progress)
    : marker_(std::move(marker))
    , subPageMode_(subPageMode)
    , progress_(progress) {}

void PrinterView::beginTask(std::string startAddress) {
    startAddress_ = std::move(startAddress);
    currentPage_ = startAddress_;
    startPageFailed_ = false;
    failures_.clear();
    skipped_.clear();
}

void PrinterView::setStatus(std::string_view text) {
    // A failure has its own line, and the progress line goes on showing what came before it.
    if (text.starts_with(texts::kCrawlPageFailurePrefix)) {
        reportFailure(currentPage_, text.substr(std::string_view(texts::kCrawlPageFailurePrefix).size()));
        return;
    }
    if (text.starts_with(texts::kCrawlPageSkippedPrefix)) {
        reportSkipped(currentPage_, text.substr(std::string_view(texts::kCrawlPageSkippedPrefix).size()));
        return;
    }
    if (text.starts_with(texts::kFailurePrefix)) {
        startPageFailed_ = true;
        reportFailure(startAddress_, text.substr(std::string_view(texts::kFailurePrefix).size()));
        return;
    }
    if (text.starts_with(texts::kCrawlProgressPrefix)) {
        const std::string_view infix = texts::kCrawlProgressInfix;
        const std::size_t at = text.find(infix);
        if (at != std::string_view::npos) {
            currentPage_ = text.substr(at + infix.size());
        }
    }
    progress_.status(text);
}

void PrinterView::setAddressText(std::string_view text) {
    // The engine completes the typed address step by step; the last step is the start page.
    startAddress_ = text;
    currentPage_ = startAddress_;
}

void PrinterView::showMessage(std::string_view prompt, std::string_view /*title*/, MessageIcon /*icon*/) {
    // Both of the engine's messages end a task before its start page was scanned.
    startPageFailed_ = true;
    reportFailure(startAddress_, prompt);
}

void PrinterView::reportFailure(std::string page, std::string_view error) {
    if (error.empty()) {
        error = run_texts::kEmptyPage;
    }
    std::string line(run_texts::kProgramName);
    line += ": ";
    line += page;
    line += ": ";
    line += error;
    progress_.failure(line);
    failures_.push_back({std::move(page), std::string(error)});
}

void PrinterView::reportSkipped(std::string page, std::string_view reason) {
    std::string line(run_texts::kProgramName);
    line += ": ";
    line += page;
    line += ": ";
    line += run_texts::kSkipped;
    line += reason;
    progress_.skipped(line);
    skipped_.push_back({std::move(page), std::string(reason)});
}

} // namespace lumeno
