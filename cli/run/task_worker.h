#pragma once

#include "curl_fetch.h"
#include "run_report.h"
#include "scan_engine.h"
#include "task_report.h"

#include <atomic>
#include <string>

namespace lumeno {

// One task at a time, as the window runs it: an engine with its own report and its own page fetch,
// whose downloads go through the run's shared transfer loop. Reused for task after task.
class TaskWorker {
public:
    // `request`: every task's, but for its address. `renderer`: what runs the pages' scripts, shared
    // with the other workers; none: not run.
    TaskWorker(ScanRequest request, RunProgress& progress, SharedDownloads& downloads,
               PageRenderer* renderer = nullptr);

    // Runs the task of `startAddress` on the calling thread and returns what it found. `stop` set
    // before the task begins stops it at once.
    StartAddressResult run(const std::string& startAddress, const std::atomic<bool>& stop);
    // Any thread: stops the running task, if any.
    void requestStop() { engine_.requestStop(); }

private:
    ScanRequest request_; // all but the address, the same for every task
    TaskReport report_;
    CurlFetch fetch_;
    ScanEngine engine_;
};

} // namespace lumeno
