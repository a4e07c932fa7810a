// The crawl of sub-page mode: every listed page is downloaded in list order and scanned for
// addresses. It goes one level deep; links on the crawled pages are not followed.

#include "scan_engine.h"
#include "scan_texts.h"
#include "shown_value.h"

#include <cmath>
#include <cstdint>
#include <exception>
#include <string>
#include <utility>

namespace lumeno {
namespace {

// The share of the list done before page `index`, rounded down: computed in double precision with
// the division first, so 100 pages show 28 at index 29, as the user has always seen it.
std::int64_t percentDone(std::size_t index, std::size_t count) {
    return static_cast<std::int64_t>(std::floor(static_cast<double>(index) / static_cast<double>(count) * 100.0));
}

} // namespace

void ScanEngine::ScanOfUrl() {
    const std::size_t count = view_.listCount(ResultList::Pages);
    TextList addresses;
    for (std::size_t index = 0; index < count; ++index) {
        addresses.append(view_.listItem(ResultList::Pages, index));
    }
    const auto pages = fetch_.fetchInOrder(addresses, ctx_.StopFlag);
    for (std::size_t index = 0; index < count; ++index) {
        // A stop shows as the disabled button: an analysis may already have cleared StopFlag.
        if (!view_.cmdScanEnabled()) {
            break;
        }
        ctx_.CurrentUrl = view_.listItem(ResultList::Pages, index);
        std::string status(texts::kCrawlProgressPrefix);
        appendShownNumber(status, percentDone(index, count));
        status += texts::kCrawlProgressInfix;
        status += ctx_.CurrentUrl;
        view_.setStatus(status);

        ctx_.PageHtml = std::make_shared<const std::string>();
        std::string failure;
        try {
            CrawledPage crawled = pages->next();
            failure = crawled.failure;
            ctx_.PageHtml = std::make_shared<const std::string>(std::move(crawled.page.text));
        } catch (const FetchCancelled&) {
            break; // the user stopped the task during this download
        } catch (const std::exception& error) {
            failure = error.what();
        }
        view_.setPageSource(ctx_.PageHtml);
        if (ctx_.PageHtml->empty()) {
            view_.setStatus(withText(texts::kCrawlPageFailurePrefix, failure));
            continue;
        }
        try {
            ScanOfCurPage(*ctx_.PageHtml);
        } catch (const std::exception&) {
            // A failure ends this page's analysis only; what it listed stays.
        }
    }
    returnToIdle();
    view_.setStatus(texts::kTaskFinished);
}

} // namespace lumeno
