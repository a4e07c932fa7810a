#include "robots_cache.h"

#include "site_address.h"

#include <stdexcept>

namespace lumeno {

RobotsCache::Verdict RobotsCache::verdictFor(const std::string& origin, const std::string& address) {
    Site& site = sites_[origin];
    if (!site.rules) {
        return {Verdict::State::Waiting, {}, startWhenPaced(origin, site)};
    }
    if (site.rules->allows(pathAndQueryOf(address))) {
        return {Verdict::State::Allowed, {}};
    }
    return {Verdict::State::Disallowed,
            site.unreadable.empty() ? "robots.txt 不允许" : "robots.txt 无法读取(" + site.unreadable + ")"};
}

HostPacer::Clock::time_point RobotsCache::startWhenPaced(const std::string& origin, Site& site) {
    if (site.download) {
        return HostPacer::Clock::time_point::max();
    }
    HostPacer& pacer = loop_.pacer();
    const auto now = HostPacer::Clock::now();
    if (!pacer.ready(origin, now)) {
        return pacer.readyAt(origin);
    }
    site.download = loop_.lease();
    site.download->begin(origin + "/robots.txt", false);
    loop_.start(*site.download);
    pacer.started(origin, now);
    return HostPacer::Clock::time_point::max();
}

void RobotsCache::collectFinished() {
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
                site.unreadable = failure.what();
            }
        }
        site.download.reset();
        if (const auto delay = site.rules->crawlDelay()) {
            loop_.pacer().setHostDelay(origin, *delay);
        }
    }
}

} // namespace lumeno
