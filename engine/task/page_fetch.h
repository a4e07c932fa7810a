#pragma once

#include "fetch_failure.h"
#include "text_list.h"

#include <atomic>
#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace lumeno {

// A download that failed, and why.
class FetchError : public std::exception {
public:
    explicit FetchError(FetchFailure failure)
        : failure_(std::move(failure)) {}
    const FetchFailure& failure() const noexcept { return failure_; }
    const char* what() const noexcept override { return "download failed"; }

private:
    FetchFailure failure_;
};

// The failure an exception out of a download stands for: a FetchError's own; any other exception
// (bad_alloc, a broken promise) is no word about the page but a fault of this program, worded as
// such with its text as a detail.
inline FetchFailure failureOf(const std::exception& thrown) {
    if (const auto* fetchError = dynamic_cast<const FetchError*>(&thrown)) {
        return fetchError->failure();
    }
    return internalFailure(thrown.what());
}

// A download given up because its caller asked to stop. Not a failure: nothing is shown for it.
class FetchCancelled : public std::exception {
public:
    const char* what() const noexcept override { return "download cancelled"; }
};

// A downloaded page: its text, and the address it was finally served from.
struct FetchedPage {
    std::string text;    // UTF-8; empty when the server sent an empty page
    std::string address; // after redirects: the address its relative links resolve against
};

// One page of a crawl, as the crawl presents it.
struct CrawledPage {
    enum class Outcome {
        Page,     // downloaded: `page` holds it
        Failed,   // `failure` says why
        NotAPage, // the server announced an image, a download or the like: nothing to scan, no failure
        Skipped,  // not requested: the site's robots.txt forbids it; `failure` says so
    };
    Outcome outcome = Outcome::Page;
    FetchedPage page;
    FetchFailure failure;
    // Of a file read as bytes (PageFetch::fetchFile): it went on past the cap, and `page` holds its
    // beginning.
    bool cut = false;
};

// The pages of a crawl, handed back in list order however their downloads finish.
class PageSequence {
public:
    virtual ~PageSequence() = default;
    // The next page in list order; waits until it has arrived or failed. Throws FetchCancelled soon
    // after the crawl's cancel flag is set. Called at most once per listed address.
    virtual CrawledPage next() = 0;
};

// Turns addresses into pages. A task calls it from its own thread; only wake() may come from another.
class PageFetch {
public:
    virtual ~PageFetch() = default;

    // Downloads one page. Throws FetchError on failure, and FetchCancelled soon after `cancel`
    // becomes true, which another thread may set at any time (also before the call).
    virtual FetchedPage fetch(const std::string& address, const std::atomic<bool>& cancel) = 0;

    // Begins a crawl over `addresses`, which must outlive the sequence and may grow while it runs:
    // an address appended before next() reaches it is crawled in its turn. This default downloads
    // each page with fetch() when next() asks for it; a fetch over the network downloads ahead.
    virtual std::unique_ptr<PageSequence> fetchInOrder(const TextList& addresses, const std::atomic<bool>& cancel);

    // Downloads a file of a site as a crawl downloads its pages (a sitemap): within the crawl's rules
    // (robots.txt, a host given up: Skipped or Failed as a page would be), but its bytes as they
    // came, not decoded, whatever it announces itself as, and at most `maxBytes` of them: a longer
    // file is handed back cut there. Throws FetchCancelled as fetch() does. This default takes the
    // file from fetch() and cuts it.
    virtual CrawledPage fetchFile(const std::string& address, std::size_t maxBytes, const std::atomic<bool>& cancel);

    // The sitemaps the robots.txt of the site of `address` (its scheme, host and port) names, as
    // written, once the file has been read (and so, when the crawl honours robots.txt, never twice).
    // Throws FetchCancelled as fetch() does. This default reads no robots.txt: none.
    virtual std::vector<std::string> sitemapsNamedByRobots(const std::string& address, const std::atomic<bool>& cancel);

    // Any thread, any time: a download waiting on the network looks at its cancel flag now, not at
    // its next poll. The default has nothing to wake.
    virtual void wake() noexcept {}
};

} // namespace lumeno
