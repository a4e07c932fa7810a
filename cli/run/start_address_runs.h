#pragma once

#include "crawl_limits.h"
#include "fetch_options.h"
#include "helper_renderer.h"
#include "run_progress.h"
#include "run_report.h"
#include "shared_downloads.h"
#include "start_address_source.h"
#include "transfer_width.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace lumeno {

class TaskWorker;

// The memory the results waiting for their turn may hold by default: tens of thousands of start
// addresses' results (a few kilobytes each), so that the tasks run on far past one that is stuck
// until its time limit, while the run's memory stays bounded.
inline constexpr std::size_t kHeldResultsCap = std::size_t{64} << 20U;

struct RunSettings {
    std::string marker = "@";
    bool subPageMode = true;
    CrawlLimits crawlLimits; // beyond one level: how deep, how many pages
    bool validOnly = false;  // --valid-only: the tasks list valid addresses alone
    bool sameSite = false;   // --same-site: of the start page's site alone (implies validOnly)
    int jobs = 8;            // start addresses in progress together
    TransferWidth width;     // requests in flight in all and to one origin, over every task
    // The most the finished results waiting for an earlier start address may hold: past it no task
    // begins until the earlier one has ended and they have been handed over.
    std::size_t heldResultsCap = kHeldResultsCap;
    FetchOptions fetch;
    // The program that runs the pages' scripts (helper_renderer.h), shared by every task; empty:
    // the pages' own bytes alone are walked.
    std::string renderHelper;
};

// Scans the start addresses of a source, each as one task of an engine of its own, several at once
// on threads of their own (RunSettings::jobs), their downloads all in one transfer loop so that the
// limits per host and in all hold over the whole run. Inside a task nothing changes: its pages in
// list order, its texts, its failures.
//
// The results are handed to `deliver` on the calling thread in input order, each as soon as its task
// and every one before it have ended: what is handed over is final whatever the number of jobs. A
// task stuck on one start address holds back only the output: the other jobs take the next start
// addresses for as long as the results waiting for their turn hold less than
// RunSettings::heldResultsCap.
//
// requestStop() (any thread) stops the running tasks as the window's stop button does, and no later
// start address begins; the stopped tasks' results, partial, are still delivered.
class StartAddressRuns {
public:
    using Deliver = std::function<void(StartAddressResult&&)>;

    StartAddressRuns(const RunSettings& settings, RunProgress& progress);
    ~StartAddressRuns();
    StartAddressRuns(const StartAddressRuns&) = delete;
    StartAddressRuns& operator=(const StartAddressRuns&) = delete;
    StartAddressRuns(StartAddressRuns&&) = delete;
    StartAddressRuns& operator=(StartAddressRuns&&) = delete;

    // Returns once every task has ended and its result has been delivered.
    void run(StartAddressSource& source, const Deliver& deliver);
    void requestStop();

private:
    void work(TaskWorker& worker, StartAddressSource& source);

    RunProgress& progress_;
    SharedDownloads downloads_;
    std::unique_ptr<HelperRenderer> renderer_; // under RunSettings::renderHelper; before the workers
    std::vector<std::unique_ptr<TaskWorker>> workers_;
    const std::size_t heldCap_;

    std::atomic<bool> stop_{false};
    std::atomic<StartAddressSource*> source_{nullptr}; // while run() runs, for requestStop()
    // The source, and the numbering of its start addresses. Lock order: this and mutex_ are taken
    // one at a time, and neither while calling into an engine (a stop, a task).
    std::mutex sourceMutex_;
    std::size_t numbered_ = 0;

    std::mutex mutex_; // everything below
    std::condition_variable changed_;
    std::size_t delivered_ = 0; // results handed over: those before it
    bool inputEnded_ = false;
    std::size_t workersLeft_ = 0;
    struct Held {
        StartAddressResult result;
        std::size_t bytes; // heldBytes() as it was put here
    };
    std::map<std::size_t, Held> finished_; // by input position, waiting for their turn
    std::size_t heldBytes_ = 0;            // of finished_
};

} // namespace lumeno
