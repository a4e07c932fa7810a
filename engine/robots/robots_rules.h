#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumeno {

// What a site's robots.txt allows one crawler, read as RFC 9309 says.
class RobotsRules {
public:
    // Everything allowed: what a robots.txt answered with a 4xx status means.
    static RobotsRules allowingAll() { return {}; }
    // Nothing allowed but /robots.txt itself: what a robots.txt that cannot be read means.
    static RobotsRules disallowingAll();

    // The rules of `text` for the crawler named `productToken`: the groups whose user-agent line
    // names the token (in any case), else the groups of "*", merged; everything allowed when no
    // group applies. Only the first 500 KiB are read, as the RFC allows; lines that are not rules
    // are passed over.
    static RobotsRules parse(std::string_view text, std::string_view productToken);

    // True when the crawler may request `pathAndQuery` ("/a/b.html?x=1"; "" is "/"): the matching
    // rule with the longest pattern decides, Allow winning a tie; no matching rule allows.
    bool allows(std::string_view pathAndQuery) const;

    // The group's Crawl-delay, if it gave one that reads as a number of seconds.
    std::optional<std::chrono::milliseconds> crawlDelay() const { return crawlDelay_; }

    // The addresses of the file's Sitemap lines, in file order, as written. They belong to no group
    // (RFC 9309): every crawler reads them.
    const std::vector<std::string>& sitemaps() const { return sitemaps_; }

private:
    struct Rule {
        bool allow = false;
        std::string pattern; // normalised
    };
    std::vector<Rule> rules_;
    std::optional<std::chrono::milliseconds> crawlDelay_;
    std::vector<std::string> sitemaps_;
};

} // namespace lumeno
