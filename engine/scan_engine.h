#pragma once

#include "page_fetch.h"
#include "scan_context.h"
#include "scan_view.h"

#include <mutex>
#include <string_view>

namespace lumeno {

// Runs scan tasks against a view and a page fetch. One task at a time. A task either runs whole in
// CmdScan_Click(), or begins in beginTask() on the pressing thread and goes on in finishTask() on a
// thread of its own; while it runs, only requestStop() and requestCloseStop() may be called, from
// any thread.
//
// The button's caption and enabled state are the task's run state:
//   Idle       "开始扫描"  enabled   StopFlag false
//   Running    "终止任务"  enabled   StopFlag false
//   Stopping   "正在终止"  disabled  StopFlag true   (a stop was asked for, no loop has seen it yet)
//   Unwinding  "开始扫描"  disabled  StopFlag false  (a loop honoured the stop; the task is leaving)
// Every change of that state is made under one lock, so that a stop arriving from the
// user-interface thread can never interleave with the task's own transitions.
class ScanEngine {
public:
    ScanEngine(ScanView& view, PageFetch& fetch);

    // The scan command. When the caption reads exactly "开始扫描" it runs a whole task on the
    // calling thread and returns when the task has ended; otherwise it asks the running task to stop.
    void CmdScan_Click();

    // The scan command in two halves, for a window that runs tasks on a thread of their own.
    // beginTask() is the decision and the task's first step, taken at once on the pressing thread:
    // when the caption reads "开始扫描" it clears the lists, resets the counters, shows "终止任务"
    // and returns true, and the caller then runs finishTask(), the rest of the task, on the task's
    // thread. Otherwise it asks the running task to stop and returns false. Because the caption
    // leaves "开始扫描" before the press returns, a second press always finds the task running.
    bool beginTask();
    void finishTask();

    // The stop half of the scan command alone, for a press that arrives while a task runs on another
    // thread. Returns false, and changes nothing, when the caption reads "开始扫描".
    bool requestStop();

    // The window is closing: disables the button and asks the task to stop, which also cancels a
    // download in flight.
    void requestCloseStop();

    // Finds the e-mail addresses in `GetCurHtml` and appends the new ones to the address list.
    void ScanOfCurPage(std::string_view GetCurHtml);

    // Sub-page mode: lists every distinct page the start page (PageHtml) links to, resolved against
    // CurrentUrl (where the page was served from), then crawls them.
    void ScanOfSubPage();

    // Downloads every listed page in list order and scans each for addresses.
    void ScanOfUrl();

    const ScanContext& context() const { return ctx_; }

private:
    bool fetchStartPage();
    // Running or Stopping → Stopping. The caller holds the run-state lock.
    void enterStopping();
    void returnToIdle();
    // A check point of the harvest and analysis loops: true when a stop was asked for, which it
    // then honours (caption "开始扫描", StopFlag false); the caller leaves its procedure.
    bool stopHonoured();

    ScanView& view_;
    PageFetch& fetch_;
    ScanContext ctx_;
    std::mutex runStateMutex_;
};

} // namespace lumeno
