// The crawl of sub-page mode: every listed page is downloaded in list order and scanned for
// addresses. One level deep, the list is the start page's links; deeper, the links of each crawled
// page of the start page's host are listed behind them as it is scanned, so that the list holds the
// pages level by level, each level in the order its pages were found.

#include "scan_engine.h"

#include <cmath>
#include <cstdint>
#include <exception>
#include <string>

namespace lumeno {
namespace {

// The share of the list done before page `index`, rounded down: computed in double precision with
// the division first, so 100 pages show 28 at index 29, as the user has always seen it.
std::int64_t percentDone(std::size_t index, std::size_t count) {
    return static_cast<std::int64_t>(std::floor(static_cast<double>(index) / static_cast<double>(count) * 100.0));
}

} // namespace

bool ScanEngine::siteTimeSpent() const {
    return request_.limits.siteTime.count() > 0 &&
           std::chrono::steady_clock::now() - taskStarted_ >= request_.limits.siteTime;
}

void ScanEngine::crawlPages() {
    const TextList& pages = ctx_.results.pages().texts();
    // Pages download ahead of the walk, several at a time; they are presented here one by one, in
    // list order, as if each were fetched when its turn came. The list may grow behind them.
    const auto downloads = pages.size() > 0 ? fetch_.fetchInOrder(pages, stop_.cancelFlag()) : nullptr;
    for (std::size_t index = 0; index < pages.size(); ++index) {
        // A stop honoured by the last page's analysis, or asked for since: no page is presented after it.
        if (stop_.stands()) {
            break;
        }
        if (siteTimeSpent()) {
            FetchFailure spent;
            spent.kind = FailureKind::SiteTimeSpent;
            spent.time = request_.limits.siteTime;
            for (; index < pages.size(); ++index) {
                events_.pageSkipped(pages.at(index), spent);
            }
            break;
        }
        ctx_.currentAddress = pages.at(index);
        events_.crawlProgress(percentDone(index, pages.size()), ctx_.currentAddress);

        ctx_.pageText = std::make_shared<const std::string>();
        CrawledPage crawled;
        try {
            crawled = downloads->next();
        } catch (const FetchCancelled&) {
            break; // the user stopped the task during this download
        }
        if (crawled.outcome == CrawledPage::Outcome::Page) {
            ctx_.pageText = std::make_shared<const std::string>(std::move(crawled.page.text));
        }
        events_.pageDownloaded(ctx_.pageText);
        if (crawled.outcome == CrawledPage::Outcome::NotAPage) {
            continue; // an image or a download: nothing to scan, and nothing went wrong
        }
        if (crawled.outcome == CrawledPage::Outcome::Skipped) {
            events_.pageSkipped(ctx_.currentAddress, crawled.failure);
            continue;
        }
        if (crawled.outcome == CrawledPage::Outcome::Failed) {
            events_.pageFailed(ctx_.currentAddress, crawled.failure);
            continue;
        }
        if (ctx_.pageText->empty()) {
            events_.pageFailed(ctx_.currentAddress, emptyPageFailure());
            continue;
        }
        try {
            scanPageForAddresses(*ctx_.pageText, request_.marker, ctx_.currentAddress);
        } catch (const std::exception& failure) {
            // A failure ends this page's analysis only: what it listed stays, its links are still
            // followed, and the crawl goes on.
            events_.pageFailed(ctx_.currentAddress, failureOf(failure));
        }
        if (index < pageLevels_.size() && !listDeeperLinks(*ctx_.pageText, crawled.page.address, pageLevels_[index])) {
            break; // a stop, honoured while the links were read
        }
    }
    events_.phase(TaskPhase::CrawlFinished);
}

} // namespace lumeno
