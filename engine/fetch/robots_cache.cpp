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
    if (site.download) {
        return HostPacer::Clock::time_point::max(); // on its way
    }
    RequestStart::Attempt attempt = requests_.tryStart(held, origin + "/robots.txt", origin, false);
    site.download = std::move(attempt.download);
    return attempt.retryAt;
}

void RobotsCache::collectFinished(const TransferLoop::Lock& /*held*/) {
    for (auto& [origin, site] : sites_) {
        if (!site.download || !site.download->finished()) {
            continue;
        }
        const long status = site.download->responseStatus();
        try {
            const auto page = site.download->takePage();
            site.rules = RobotsRules::parse(page ? page->text : "", productToken_);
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
            pacer_.setHostDelay(origin, *delay);
        }
    }
}

} // namespace lumeno
