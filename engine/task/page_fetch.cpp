#include "page_fetch.h"

#include <cstddef>
#include <exception>

namespace lumeno {
namespace {

// Each page downloaded when it is asked for, one at a time.
class OneAtATime final : public PageSequence {
public:
    OneAtATime(PageFetch& fetch, const TextList& addresses, const std::atomic<bool>& cancel)
        : fetch_(fetch)
        , addresses_(addresses)
        , cancel_(cancel) {}

    CrawledPage next() override {
        const std::string address(addresses_.at(next_++));
        CrawledPage crawled;
        try {
            crawled.page = fetch_.fetch(address, cancel_);
        } catch (const FetchCancelled&) {
            throw;
        } catch (const std::exception& failure) {
            crawled.outcome = CrawledPage::Outcome::Failed;
            crawled.failure = failureOf(failure);
        }
        return crawled;
    }

private:
    PageFetch& fetch_;
    const TextList& addresses_;
    const std::atomic<bool>& cancel_;
    std::size_t next_ = 0;
};

} // namespace

CrawledPage PageFetch::fetchFile(const std::string& address, std::size_t maxBytes, const std::atomic<bool>& cancel) {
    CrawledPage crawled;
    try {
        crawled.page = fetch(address, cancel);
    } catch (const FetchCancelled&) {
        throw;
    } catch (const std::exception& failure) {
        crawled.outcome = CrawledPage::Outcome::Failed;
        crawled.failure = failureOf(failure);
        return crawled;
    }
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
    return std::make_unique<OneAtATime>(*this, addresses, cancel);
}

} // namespace lumeno
