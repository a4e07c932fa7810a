#pragma once

#include "progress_line.h"
#include "run_report.h"
#include "scan_view.h"

#include <cstddef>
#include <string>
#include <vector>

namespace lumeno {

// The window as the command line shows it: the address, the marker and the mode come from the
// options; the engine's status line becomes the progress line, and its failures lines on standard
// error. Nothing waits for a person: a message is a failure of the start page, printed at once.
//
// The engine reports failures only as status texts, and a crawl names its page only in the status
// it writes before downloading it; the view tells them apart by the engine's own texts.
//
// Only the task's thread calls it, except the button writes of a stop, which it ignores.
class PrinterView final : public ScanView {
public:
    PrinterView(std::string marker, bool subPageMode, ProgressLine& progress);

    // A new task on `startAddress`, the `number`th of `count`.
    void beginTask(std::string startAddress, std::size_t number, std::size_t count);
    bool startPageFailed() const { return startPageFailed_; }
    const std::vector<PageFailure>& failures() const { return failures_; }
    const std::vector<PageFailure>& skipped() const { return skipped_; }

    void setScanButtonCaption(std::string_view) override {}
    void setScanButtonEnabled(bool) override {}
    void setStatus(std::string_view text) override;
    void setPageCounter(std::string_view) override {}
    void setMailCounter(std::string_view text) override;
    void clearList(ResultList) override {}
    void appendPage(std::string_view) override {}
    void appendMail(std::string_view, std::string_view) override {}
    std::string addressText() const override { return startAddress_; }
    void setAddressText(std::string_view text) override;
    std::string markerText() const override { return marker_; }
    void setPageSource(SharedPage) override {}
    bool subPageMode() const override { return subPageMode_; }
    void showMessage(std::string_view prompt, std::string_view title, MessageIcon icon) override;

private:
    void reportFailure(std::string page, std::string_view error);
    void reportSkipped(std::string page, std::string_view reason);
    void showProgress();

    const std::string marker_;
    const bool subPageMode_;
    ProgressLine& progress_;

    std::string taskLabel_; // "[2/3] " when there is more than one task
    std::string startAddress_;
    std::string currentPage_;
    std::string status_;
    std::string mailCounter_;
    bool startPageFailed_ = false;
    std::vector<PageFailure> failures_;
    std::vector<PageFailure> skipped_;
};

} // namespace lumeno
