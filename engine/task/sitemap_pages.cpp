// The pages a site's sitemaps name, as a crawl two or more levels deep reads them: the sitemaps the
// start site's robots.txt names, else its /sitemap.xml, each on the start page's host (as it was
// served). An index leads to the sitemaps it names, one level: an index named by an index is read
// no further, as the protocol nests none. Each file once, and at most kMaxSitemapFiles files a start
// address, so that an index of thousands cannot hold its crawl. Their pages join the list as the
// first level's, behind the start page's own links, under the rules of links: the start page's
// host, each page once, robots.txt (the crawl asks it before each request), the page cap.
//
// A /sitemap.xml tried without being named is silent when it is missing or no sitemap: most sites
// have none. One robots.txt or an index names is reported when it cannot be had or read.

#include "link_resolver.h"
#include "scan_engine.h"
#include "sitemap_contents.h"

#include <deque>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

namespace lumeno {
namespace {

constexpr std::size_t kMaxSitemapFiles = 50;
const SitemapCaps kSitemapCaps;

struct SitemapFile {
    std::string address;
    bool named = false;   // by robots.txt or an index: its failures are reported
    bool inIndex = false; // named by an index: an index itself is followed no further
};

} // namespace

bool ScanEngine::listSitemapPages() {
    const auto listFull = [&] { return ctx_.results.pages().size() >= request_.limits.maxPages; };
    if (request_.limits.depth < 2 || startHost_.empty() || listFull()) {
        return true;
    }
    const LinkResolver startResolver(startServed_);
    std::deque<SitemapFile> files;
    try {
        for (const std::string& named : fetch_.sitemapsNamedByRobots(startServed_, stop_.cancelFlag())) {
            if (auto address = startResolver.resolve(named)) {
                files.push_back({std::move(*address), true, false});
            }
        }
    } catch (const FetchCancelled&) {
        stopHonoured();
        return false;
    }
    if (files.empty()) {
        files.push_back({startResolver.resolve("/sitemap.xml").value_or(""), false, false});
    }
    std::size_t filesRead = 0;
    std::unordered_set<std::string> seen; // a file named twice is read once
    for (; !files.empty(); files.pop_front()) {
        if (stopHonoured()) {
            return false;
        }
        if (siteTimeSpent() || listFull()) {
            return true; // the crawl says what the budget leaves; a full list takes no page more
        }
        const SitemapFile& file = files.front();
        if (hostNameOf(file.address) != startHost_ || !seen.insert(file.address).second) {
            continue; // a sitemap of another host names no pages of this one
        }
        if (filesRead == kMaxSitemapFiles) {
            FetchFailure spent;
            spent.kind = FailureKind::SitemapsSpent;
            spent.count = kMaxSitemapFiles;
            events_.pageSkipped(file.address, spent);
            return true;
        }
        ++filesRead;
        events_.crawlProgress(0, file.address);
        CrawledPage got;
        try {
            got = fetch_.fetchFile(file.address, kSitemapCaps.maxBytes, stop_.cancelFlag());
        } catch (const FetchCancelled&) {
            stopHonoured();
            return false;
        }
        if (got.outcome != CrawledPage::Outcome::Page) {
            if (file.named && got.outcome == CrawledPage::Outcome::Failed) {
                events_.pageFailed(file.address, got.failure);
            } else if (file.named && got.outcome == CrawledPage::Outcome::Skipped) {
                events_.pageSkipped(file.address, got.failure);
            }
            continue;
        }
        if (hostNameOf(got.page.address) != startHost_) {
            continue; // redirected to another host: a sitemap of that host, as a page there would be
        }
        const SitemapContents contents = readSitemap(got.page.text, kSitemapCaps, got.cut);
        reportSitemapReading(file.address, file.named, contents);
        const LinkResolver fileResolver(got.page.address);
        for (const std::string& written : contents.addresses) {
            const auto address = fileResolver.resolve(written);
            if (!address) {
                continue;
            }
            if (contents.kind == SitemapContents::Kind::Pages) {
                listPageOfStartHost(*address, 1);
            } else if (!file.inIndex) {
                files.push_back({*address, true, true});
            }
        }
    }
    return true;
}

void ScanEngine::reportSitemapReading(const std::string& address, bool named, const SitemapContents& contents) {
    // A sitemap whose reading broke off; a file that is none, when it was named.
    const bool sitemap = contents.kind != SitemapContents::Kind::NoSitemap;
    if (sitemap ? !contents.problem.empty() : named) {
        FetchFailure unreadable;
        unreadable.kind = FailureKind::SitemapUnreadable;
        unreadable.libraryMessage = contents.problem;
        events_.pageFailed(address, unreadable);
    }
    if (contents.cutAtAddresses || contents.cutAtBytes) {
        FetchFailure cut;
        cut.kind = FailureKind::SitemapCut;
        if (contents.cutAtAddresses) {
            cut.count = kSitemapCaps.maxAddresses;
        } else {
            cut.bytes = kSitemapCaps.maxBytes;
        }
        events_.pageSkipped(address, cut);
    }
}

} // namespace lumeno
