#pragma once

#include "scan_view.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace lumeno {

// The fields the procedures of a scan task share. One per window; fields keep their values from
// one task to the next, and each task resets those it relies on when it starts.
struct ScanContext {
    // A stop has been requested and not yet honoured by a harvest or analysis loop. Set by the
    // user-interface thread while a task runs, hence atomic.
    std::atomic<bool> StopFlag{false};
    // The page being processed: the start page, later each crawled page. Never null.
    SharedPage PageHtml = std::make_shared<const std::string>();
    // Scratch: the link or the address candidate being assembled.
    std::string WorkText;
    // The address of the page being processed: the one handed to the page fetch, and once the start
    // page is downloaded, the address it was served from (after redirects), the harvest's base.
    std::string CurrentUrl;
    // Distinct pages added to the page list in this task.
    std::int64_t PageCount = 0;
    // Distinct addresses added to the address list in this task, held as decimal text.
    std::string MailCount;
};

} // namespace lumeno
