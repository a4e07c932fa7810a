#pragma once

#include "run_state.h"
#include "scan_events.h"
#include "scan_results.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace lumeno {

// The state the procedures of a scan task share. One per engine; each task resets what it relies
// on when it starts, and the results stay readable after the task until the next one begins.
struct ScanContext {
    // Guarded by the engine's run-state lock.
    RunState runState = RunState::Idle;
    // A stop has been asked for and not yet honoured by a harvest or analysis loop. Set from the
    // user-interface thread while a task runs, read by the loops without the lock, hence atomic.
    std::atomic<bool> stopRequested{false};
    // The page being processed: the start page, later each crawled page. Never null.
    SharedPage pageText = std::make_shared<const std::string>();
    // The address of the page being processed: the one handed to the page fetch, and once the page
    // is downloaded, the address it was served from (after redirects), the base of its links.
    std::string currentAddress;
    // Where the start page was served from (after redirects); empty until it arrived. Unlike
    // currentAddress it stays after the crawl, for the front ends that judge addresses by the site.
    std::string startPageAddress;
    // Distinct pages and addresses listed in this task.
    std::int64_t pageCount = 0;
    std::int64_t mailCount = 0;
    ScanResults results;
};

} // namespace lumeno
