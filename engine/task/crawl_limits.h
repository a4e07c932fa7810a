#pragma once

#include <chrono>
#include <cstddef>
#include <limits>

namespace lumeno {

// How far a sub-page task crawls. The window crawls one level, as it always has; the command line
// may go deeper.
struct CrawlLimits {
    // 1: the start page's links are listed and crawled, and no further. From 2 on, the links of each
    // crawled page on the start page's own host (as it was served) are followed too, level by level,
    // and only those on that host: a page of another host is listed where level 1 lists it and its
    // links are not followed.
    int depth = 1;
    // The most pages listed, and so downloaded, after the start page.
    std::size_t maxPages = std::numeric_limits<std::size_t>::max();
    // The start page's own addresses are found too, first, and the start page is never listed
    // again (the command line, at every depth). The window's sub-page mode lists the addresses of
    // the linked pages alone, and the start page's only where it links to itself.
    bool startPageToo = false;
    // The time a task may take from its start, zero for no limit: once it is spent no further page
    // is requested, and those listed and not had are skipped as SiteTimeSpent. A page being
    // downloaded then is had within its own time limit.
    std::chrono::milliseconds siteTime{0};
};

} // namespace lumeno
