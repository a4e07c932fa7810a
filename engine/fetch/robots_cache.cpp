/*
 * Keeps one entry per origin and answers from its rules whether a page may be requested. An entry
 * goes from downloading to reading to having rules: verdictFor() starts the download,
 * takeArrived() takes it out once finished, read() parses it, and install() stores the result and
 * wakes the watchers. Only read() works without the lock, on objects handed to it, so it touches
 * no entry.
 */
#include "robots_cache.h"

#include "site_address.h"

#include <algorithm>
#include <stdexcept>

namespace lumeno {
namespace {

// Why a page is not requested: Robots when the rules forbid it, RobotsUnreadable (with the
// download's failure as its cause) when they could not be read.
FetchFailure robotsFailure(const std::shared_ptr<const FetchFailure>& unreadable) {
    FetchFailure failure;
    failure.kind = unreadable ? FailureKind::RobotsUnreadable : FailureKind::Robots;
    failure.cause = unreadable;
    return failure;
}

} // namespace

RobotsCache::Verdict RobotsCache::verdictFor(const TransferLoop::Lock& held, const std::string& origin,
                                             const std::string& address) {
    const auto [found, added] = sites_.try_emplace(origin);
    Site& site = found->second;
    if (added) {
        site.origin = origin;
    }
    // The origin is watched before Waiting is returned, under the same hold of the lock, so
    // install() cannot slip in between unnoticed. While `reading` is set the entry's download has
    // been moved away, and without that test a second one would start.
    if (!site.rules) {
        requests_.loop().watchOrigin(held, origin);
        if (site.reading) {
            return {Verdict::State::Waiting, {}};
        }
        return {Verdict::State::Waiting, {}, startWhenPaced(held, origin, site)};
    }
    if (site.rules->allows(pathAndQueryOf(address))) {
        return {Verdict::State::Allowed, {}};
    }
    return {Verdict::State::Disallowed, robotsFailure(site.unreadable)};
}

std::optional<std::vector<std::string>> RobotsCache::sitemapsOf(const TransferLoop::Lock& /*held*/,
                                                                const std::string& origin) const {
    // Looked up with find(), so that asking about an unknown origin adds no entry that has no name
    // yet.
    const auto found = sites_.find(origin);
    if (found == sites_.end() || !found->second.rules) {
        return std::nullopt;
    }
    return found->second.rules->sitemaps();
}

HostPacer::Clock::time_point RobotsCache::startWhenPaced(const TransferLoop::Lock& held, const std::string& origin,
                                                         Site& site) {
    if (site.download) {
        return HostPacer::Clock::time_point::max(); // on its way
    }
    // The file is fetched whatever content type it announces, hence `false` for skipNonPages. When
    // the request is held back, the lease comes back empty and a later question tries again.
    RequestStart::Attempt attempt = requests_.tryStart(held, origin + "/robots.txt", origin, false);
    site.download = std::move(attempt.download);
    if (site.download) {
        downloading_.push_back(&site);
    }
    return attempt.retryAt;
}

bool RobotsCache::hasArrived(const TransferLoop::Lock& /*held*/) const {
    return std::any_of(downloading_.begin(), downloading_.end(),
                       [](const Site* site) { return site->download->finished(); });
}

std::vector<RobotsCache::Arrived> RobotsCache::takeArrived(const TransferLoop::Lock& /*held*/) {
    std::vector<Arrived> arrived;
    for (auto site = downloading_.begin(); site != downloading_.end();) {
        if ((*site)->download->finished()) {
            (*site)->reading = true;
            arrived.push_back({(*site)->origin, std::move((*site)->download)});
            site = downloading_.erase(site);
        } else {
            ++site;
        }
    }
    return arrived;
}

std::vector<RobotsCache::Read> RobotsCache::read(std::vector<Arrived> arrived) const {
    std::vector<Read> read;
    read.reserve(arrived.size());
    for (Arrived& file : arrived) {
        // The status decides what a failure means: 404 keeps the allowing rules set below, while
        // 503, or 0 when no response came, forbids everything and keeps the cause. A failure after
        // a 200 forbids too.
        const long status = file.download->responseStatus();
        Read rules{file.origin, RobotsRules::allowingAll(), nullptr};
        try {
            const auto page = file.download->takePage();
            rules.rules = RobotsRules::parse(page ? page->text : "", productToken_);
        } catch (const std::exception& failure) {
            if (status < 400 || status >= 500) {
                rules.rules = RobotsRules::disallowingAll();
                rules.unreadable = std::make_shared<const FetchFailure>(failureOf(failure));
            }
        }
        read.push_back(std::move(rules));
    }
    return read;
}

// With nothing to read, the lock is never let go. Otherwise other threads may change the cache
// during the parse, so no reference to an entry is held across it.
void RobotsCache::readArrived(TransferLoop::Lock& held) {
    std::vector<Arrived> arrived = takeArrived(held);
    if (arrived.empty()) {
        return;
    }
    held.unlock();
    std::vector<Read> readFiles = read(std::move(arrived));
    held.lock();
    install(held, std::move(readFiles));
}

// Each pass waits for an arrived file, `ready`, or `turn`. `arrived` keeps what the last test saw:
// when it is false, the wait ended for another reason and the caller goes on. A file is read even
// if `ready` would hold as well, and then the wait starts over, since the new rules may have
// changed its answer. On `cancel`, arrived files stay listed for another task to take.
void RobotsCache::waitReading(TransferLoop::Lock& held, const std::function<bool()>& ready,
                              const std::atomic<bool>& cancel, const HostPacer::Clock::time_point* turn) {
    for (;;) {
        bool arrived = false;
        requests_.loop().waitUntil(
            held,
            [&] {
                arrived = hasArrived(held);
                return arrived || ready();
            },
            turn);
        if (!arrived || cancel) {
            return;
        }
        readArrived(held);
    }
}

void RobotsCache::install(const TransferLoop::Lock& held, std::vector<Read> read) {
    for (Read& file : read) {
        Site& site = sites_[file.origin];
        site.reading = false;
        site.rules = std::move(file.rules);
        site.unreadable = std::move(file.unreadable);
        // Set under the same hold of the lock as the rules, so the first page they allow already
        // keeps to the delay.
        if (const auto delay = site.rules->crawlDelay()) {
            pacer_.setHostDelay(file.origin, *delay);
        }
        requests_.loop().originChanged(held, file.origin);
    }
}

} // namespace lumeno
