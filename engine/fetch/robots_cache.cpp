#include "robots_cache.h"

#include "site_address.h"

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
    Site& site = sites_[origin];
    if (!site.rules) {
        return {Verdict::State::Waiting, {}, startWhenPaced(held, origin, site)};
    }
    if (site.rules->allows(pathAndQueryOf(address))) {
        return {Verdict::State::Allowed, {}};
    }
    return {Verdict::State::Disallowed, robotsFailure(site.unreadable)};
}

HostPacer::Clock::time_point RobotsCache::startWhenPaced(const TransferLoop::Lock& held, const std::string& origin,
                                                         Site& site) {
    // On its way, or the host's requests all in flight (asked again when one ends).
    if (site.download || !loop_.mayStart(held, origin)) {
        return HostPacer::Clock::time_point::max();
    }
    HostPacer& pacer = loop_.pacer(held);
    const auto now = HostPacer::Clock::now();
    if (!pacer.ready(origin, now)) {
        return pacer.readyAt(origin);
    }
    site.download = loop_.lease(held);
    site.download->begin(origin + "/robots.txt", false);
    loop_.start(held, *site.download, origin);
    pacer.started(origin, now);
    return HostPacer::Clock::time_point::max();
}

void RobotsCache::collectFinished(const TransferLoop::Lock& held) {
    for (auto& [origin, site] : sites_) {
        if (!site.download || !site.download->finished()) {
            continue;
        }
        const long status = site.download->responseStatus();
        try {
            const auto page = site.download->takePage();
            site.rules = RobotsRules::parse(page ? page->text : "", loop_.options().robotsProductToken);
        } catch (const std::exception& failure) {
            if (status >= 400 && status < 500) {
                site.rules = RobotsRules::allowingAll();
            } else {
                site.rules = RobotsRules::disallowingAll();
                site.unreadable = std::make_shared<const FetchFailure>(failureOf(failure));
            }
        }
        site.download.reset();
        if (const auto delay = site.rules->crawlDelay()) {
            loop_.pacer(held).setHostDelay(origin, *delay);
        }
    }
}

} // namespace lumeno
