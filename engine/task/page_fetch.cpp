/*
 * Supplies the default crawl behaviour of a page fetch, built on the virtual fetch() alone. Both
 * the file download and the in-order sequence go through one helper, which turns exceptions into a
 * Failed outcome, so one bad page does not end a crawl.
 */
#include "page_fetch.h"

#include <cstddef>
#include <exception>
#include <string>

namespace lumeno {
namespace {

// The page, or the failure that kept it from coming; a stop is no failure and goes on up.
CrawledPage fetchedOrFailed(PageFetch& fetch, const std::string& address, const std::atomic<bool>& cancel) {
    CrawledPage crawled;
    try {
        crawled.page = fetch.fetch(address, cancel);
    } catch (const FetchCancelled&) {
        // Must precede the handler below: FetchCancelled is itself a std::exception and would
        // otherwise become a Failed page.
        throw;
    } catch (const std::exception& failure) {
        crawled.outcome = CrawledPage::Outcome::Failed;
        crawled.failure = failureOf(failure);
    }
    return crawled;
}

// Each page downloaded when it is asked for, one at a time.
class OneAtATime final : public PageSequence {
public:
    OneAtATime(PageFetch& fetch, const TextList& addresses, const std::atomic<bool>& cancel)
        : fetch_(fetch)
        , addresses_(addresses)
        , cancel_(cancel) {}

    // The index moves on before the download starts, so a failed address is not tried again.
    CrawledPage next() override { return fetchedOrFailed(fetch_, std::string(addresses_.at(next_++)), cancel_); }

private:
    PageFetch& fetch_;
    const TextList& addresses_;
    const std::atomic<bool>& cancel_;
    std::size_t next_ = 0;
};

} // namespace

CrawledPage PageFetch::fetchFile(const std::string& address, std::size_t maxBytes, const std::atomic<bool>& cancel) {
    CrawledPage crawled = fetchedOrFailed(*this, address, cancel);
    if (crawled.outcome == CrawledPage::Outcome::Failed) {
        return crawled;
    }
    // With a cap of 10, a text of 10 bytes stays whole; one of 11 keeps 10 and is marked cut.
    if (crawled.page.text.size() > maxBytes) {
        crawled.page.text.resize(maxBytes);
        crawled.cut = true;
    }
    return crawled;
}

std::vector<std::string> PageFetch::sitemapsNamedByRobots(const std::string& /*address*/,
                                                          const std::atomic<bool>& cancel) {
    if (cancel) {
        throw FetchCancelled();
    }
    return {};
}

std::unique_ptr<PageSequence> PageFetch::fetchInOrder(const TextList& addresses, const std::atomic<bool>& cancel) {
    // The sequence keeps references to this fetch and the flag too, so both must outlive it.
    return std::make_unique<OneAtATime>(*this, addresses, cancel);
}

} // namespace lumeno
