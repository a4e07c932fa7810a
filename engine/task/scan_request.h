#pragma once

#include "crawl_limits.h"

#include <string>

namespace lumeno {

enum class ScanMode {
    CurrentPage, // the start page's own addresses
    SubPages,    // the addresses of the pages the start page links to
};

// What a task is asked to do, taken whole when it starts: nothing is read back from a front end
// while it runs, so a marker edited during a scan changes the next scan, not this one.
struct ScanRequest {
    std::string address; // as the user gave it; the task completes it (address_completion.h)
    std::string marker = "@";
    ScanMode mode = ScanMode::SubPages;
    CrawlLimits limits;
    // Valid addresses alone: each read whole around its marker and judged (engine/validity), the
    // lists and their counts of the valid ones, each address once whatever its domain's case.
    bool validOnly = false;
    // Of the valid addresses only those of the start page's own site, by its registrable domain
    // after redirects; implies validOnly.
    bool sameSite = false;
    // Each page's scripts run too (the engine's PageRenderer), and the document they leave is walked
    // after the page's own bytes.
    bool runScripts = false;
};

} // namespace lumeno
