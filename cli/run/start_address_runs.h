#pragma once

#include "crawl_limits.h"
#include "fetch_options.h"
#include "run_progress.h"
#include "run_report.h"
#include "shared_downloads.h"
#include "start_address_source.h"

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

struct RunSettings {
    std::string marker = "@";
    bool subPageMode = true;
    CrawlLimits crawlLimits; // beyond one level: how deep, how many pages
    int jobs = 8;            // start addresses in progress together
    int maxRequests = 32;    // requests in flight in all, over every task
    FetchOptions fetch;
};

// Scans the start addresses of a source, each as one task of an engine of its own, several at once
// on threads of their own (RunSettings::jobs), their downloads all in one transfer loop so that the
// limits per host and in all hold over the whole run. Inside a task nothing changes: its pages in
// list order, its texts, its failures.
//
// The results are handed to `deliver` on the calling thread in input order, each as soon as its task
// and every one before it have ended: what is handed over is final whatever the number of jobs. A
// task may run at most a few times `jobs` start addresses ahead of the oldest one still running,
// so that the results waiting for their turn stay few.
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
    std::vector<std::unique_ptr<TaskWorker>> workers_;
    const std::size_t lookahead_;

    std::atomic<bool> stop_{false};
    std::atomic<StartAddressSource*> source_{nullptr}; // while run() runs, for requestStop()
    // The source, and the numbering of its start addresses. Lock order: this and mutex_ are taken
    // one at a time, and neither while calling into an engine (a stop, a task).
    std::mutex sourceMutex_;
    std::size_t numbered_ = 0;

    std::mutex mutex_; // everything below
    std::condition_variable changed_;
    std::size_t claimed_ = 0;   // start addresses a worker has set out to read
    std::size_t delivered_ = 0; // results handed over: those before it
    bool inputEnded_ = false;
    std::size_t workersLeft_ = 0;
    std::map<std::size_t, StartAddressResult> finished_; // by input position, waiting for their turn
};

} // namespace lumeno
