#pragma once

#include "run_progress.h"
#include "run_report.h"
#include "scan_view.h"

#include <string>
#include <vector>

namespace lumeno {

// The window as the command line shows it: the address, the marker and the mode come from the
// options; the engine's status line goes to the run's progress line, and its failures to lines on
// standard error. Nothing waits for a person: a message is a failure of the start page, printed at
// once.
//
// The engine reports failures only as status texts, and a crawl names its page only in the status
// it writes before downloading it; the view tells them apart by the engine's own texts.
//
// Only the task's thread calls it, except the button writes of a stop, which it ignores.
class PrinterView final : public ScanView {
public:
    PrinterView(std::string marker, bool subPageMode, RunProgress& progress);

    // A new task on `startAddress`.
    void beginTask(std::string startAddress);
    bool startPageFailed() const { return startPageFailed_; }
    std::vector<PageFailure>& failures() { return failures_; }
    std::vector<PageFailure>& skipped() { return skipped_; }

    void setScanButtonCaption(std::string_view) override {}
    void setScanButtonEnabled(bool) override {}
    void setStatus(std::string_view text) override;
    void setPageCounter(std::string_view) override {}
    void setMailCounter(std::string_view) override {}
    void clearList(ResultList) override {}
    void appendPage(std::string_view) override { progress_.pageListed(); }
    void appendMail(std::string_view, std::string_view) override { progress_.addressFound(); }
    std::string addressText() const override { return startAddress_; }
    void setAddressText(std::string_view text) override;
    std::string markerText() const override { return marker_; }
    void setPageSource(SharedPage) override {}
    bool subPageMode() const override { return subPageMode_; }
    void showMessage(std::string_view prompt, std::string_view title, MessageIcon icon) override;

private:
    void reportFailure(std::string page, std::string_view error);
    void reportSkipped(std::string page, std::string_view reason);

    const std::string marker_;
    const bool subPageMode_;
    RunProgress& progress_;

    std::string startAddress_;
    std::string currentPage_;
    bool startPageFailed_ = false;
    std::vector<PageFailure> failures_;
    std::vector<PageFailure> skipped_;
};

} // namespace lumeno
