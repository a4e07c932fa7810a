#pragma once

#include "page_fetch.h"

#include <atomic>
#include <optional>
#include <string>
#include <string_view>

namespace lumeno {

// Runs a page's scripts as a visitor's browser does, for the addresses they write. The task asks it
// for every page it scans when its request says so (ScanRequest::runScripts); engine/render/ has the
// one that runs them in a browser engine in a helper process.
class PageRenderer {
public:
    virtual ~PageRenderer() = default;

    // The document `page`, served from `address`, becomes once its scripts have run: its HTML, a line
    // end and its text. The script files the page names on its own site are downloaded with `fetch`;
    // nothing else reaches the scripts. Nothing when the page has no script, or its scripts did not
    // finish within the renderer's limits (the page's own addresses stand all the same). Throws
    // FetchCancelled soon after `cancel` becomes true.
    virtual std::optional<std::string> render(std::string_view page, const std::string& address, PageFetch& fetch,
                                              const std::atomic<bool>& cancel) = 0;
};

} // namespace lumeno
