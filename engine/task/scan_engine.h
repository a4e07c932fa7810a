#pragma once

#include "address_extractor.h"
#include "page_fetch.h"
#include "scan_context.h"
#include "scan_events.h"
#include "scan_request.h"

#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace lumeno {

// Runs scan tasks with a page fetch, one task at a time, reports what they do as events and keeps
// what they find.
//
// The engine owns the run state (run_state.h) and changes it only under its lock, so that a stop
// arriving from the user-interface thread can never interleave with the task's own transitions.
// Each change is reported as it is made; nothing is read back from the front end.
//
// A task either runs whole in toggleScan(), or begins in beginTask() on the pressing thread and goes
// on in finishTask() on a thread of its own. While it runs, only requestStop(), requestCloseStop()
// and runState() may be called, from any thread.
class ScanEngine {
public:
    ScanEngine(ScanEvents& events, PageFetch& fetch);

    // The scan command. When no task runs it runs a whole task for `request` on the calling thread
    // and returns when the task has ended; otherwise it asks the running task to stop.
    void toggleScan(const ScanRequest& request);

    // The scan command in two halves, for a caller that runs tasks on a thread of their own.
    // beginTask() is the decision and the task's first step, taken at once on the pressing thread:
    // when no task runs it takes `request`, clears the lists, resets the counters, enters Running and
    // returns true, and the caller then runs finishTask(), the rest of the task, on the task's
    // thread. Otherwise it asks the running task to stop (nothing, while the task unwinds) and
    // returns false.
    bool beginTask(const ScanRequest& request);
    void finishTask();

    // The stop half of the scan command alone. Returns false, and changes nothing, unless a task is
    // running or already stopping.
    bool requestStop();

    // The front end is closing: reports it and asks the task to stop, which also cancels the
    // downloads in flight.
    void requestCloseStop();

    RunState runState() const;

    // What the last task found. Read it only while no task runs.
    const ScanResults& results() const { return ctx_.results; }
    const ScanContext& context() const { return ctx_; }

    // Finds the e-mail addresses around `marker` in `text`, the page at `pageAddress`, and appends
    // the new ones to the address list, each with the page it was found on.
    // False when a stop ended the walk.
    bool scanPageForAddresses(std::string_view text, std::string_view marker, std::string_view pageAddress);

    // How the addresses a page encodes are looked for (address_extractor.h).
    void setDecodedWalk(DecodedWalk walk) { decodedWalk_ = walk; }

    // Sub-page mode: lists every distinct page the start page links to, resolved against where it
    // was served from (or its <base href>), then crawls them.
    void harvestLinks();

    // Downloads every listed page in list order and scans each for addresses; beyond one level, lists
    // the links of the crawled pages as the crawl limits say.
    void crawlPages();

private:
    bool fetchStartPage();
    // Running or Stopping → Stopping. The caller holds the run-state lock.
    void enterStopping();
    void returnToIdle();
    // A check point of the harvest and analysis loops: true when a stop was asked for, which it then
    // honours (Stopping → Unwinding); the caller leaves its procedure.
    // Whether the task's time budget (CrawlLimits::siteTime) is spent.
    bool siteTimeSpent() const;
    bool stopHonoured();
    // True once a stop was asked for in this task, whether or not a loop has honoured it yet.
    bool stopAskedFor() const;
    class ListingSink;
    // Calls `onLink` with every page the `href=` values of `text`, the page served from
    // `pageAddress`, resolve to (against its <base href> if it has one); false when it honoured a stop.
    bool forEachLink(std::string_view text, const std::string& pageAddress,
                     const std::function<void(const std::string&)>& onLink);
    // Lists `page` unless it is listed already (then the counter says so), or the list is full.
    void listPage(const std::string& page);
    // The links of a crawled page at `level`, served from `servedFrom`, that the crawl follows: those
    // on the start page's host, new to the list. False when it honoured a stop.
    bool listDeeperLinks(std::string_view text, const std::string& servedFrom, int level);

    ScanEvents& events_;
    PageFetch& fetch_;
    ScanContext ctx_;
    // The running task's request, taken whole when it began.
    ScanRequest request_;
    // Of the task's crawl beyond one level: the start page as requested and as served, never listed
    // again, its host, and the level of every listed page.
    std::string startRequested_;
    std::chrono::steady_clock::time_point taskStarted_; // for CrawlLimits::siteTime
    std::string startServed_;
    std::string startHost_;
    std::vector<int> pageLevels_;
    DecodedWalk decodedWalk_ = DecodedWalk::EncodedPieces;
    // Lock order: taken first; under it only the front end's own lock, in the events of the run
    // state. Never held while the fetch is called: a stop leaves it before it wakes the fetch, so
    // that it waits for no download.
    mutable std::mutex runStateMutex_;
};

} // namespace lumeno
