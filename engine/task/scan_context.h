#pragma once

#include "scan_events.h"
#include "scan_results.h"

#include <memory>
#include <string>

namespace lumeno {

// The state the procedures of a scan task share. One per engine; each task resets what it relies
// on when it starts, and the results stay readable after the task until the next one begins. The
// counts the events carry are those of `results`: a page or an address is counted where it is listed.
struct ScanContext {
    // The page being processed: the start page, later each crawled page. Never null.
    SharedPage pageText = std::make_shared<const std::string>();
    // The address of the page being processed: the one handed to the page fetch, and once the page
    // is downloaded, the address it was served from (after redirects), the base of its links.
    std::string currentAddress;
    // Where the start page was served from (after redirects); empty until it arrived. Unlike
    // currentAddress it stays after the crawl, for the front ends that judge addresses by the site.
    std::string startPageAddress;
    ScanResults results;
};

} // namespace lumeno
