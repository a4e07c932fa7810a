#include "robots_rules.h"

#include "ascii.h"
#include "robots_path.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace lumeno {
namespace {

constexpr std::size_t kMaxBytesRead = std::size_t{500} * 1024;
// Longer delays are read as a day: a number of seconds must not overflow the clock's arithmetic.
constexpr double kLongestDelaySeconds = 24.0 * 60 * 60;

struct Line {
    std::string_view key; // lower-cased by the caller's comparisons
    std::string_view value;
};

// "Key: value # comment" → key and value, trimmed; nothing for a line without a colon.
std::optional<Line> splitLine(std::string_view line) {
    const std::size_t hash = line.find('#');
    if (hash != std::string_view::npos) {
        line = line.substr(0, hash);
    }
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) {
        return std::nullopt;
    }
    return Line{ascii::trimmedSpaces(line.substr(0, colon)), ascii::trimmedSpaces(line.substr(colon + 1))};
}

// The product token a user-agent line names: its leading run of letters, "-" and "_" ("*" stays "*").
std::string_view productTokenOf(std::string_view value) {
    std::size_t length = 0;
    while (length < value.size() &&
           (ascii::isAlpha(value[length]) || value[length] == '-' || value[length] == '_' || value[length] == '*')) {
        ++length;
    }
    return value.substr(0, length);
}

std::optional<std::chrono::milliseconds> delayOf(std::string_view value) {
    double seconds = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), seconds);
    if (error != std::errc() || end != value.data() + value.size() || !std::isfinite(seconds) || seconds < 0) {
        return std::nullopt;
    }
    seconds = std::min(seconds, kLongestDelaySeconds);
    return std::chrono::milliseconds(static_cast<long long>(seconds * 1000));
}

} // namespace

RobotsRules RobotsRules::disallowingAll() {
    RobotsRules rules;
    rules.rules_.push_back({false, "/"}); // allows() lets /robots.txt itself through
    return rules;
}

RobotsRules RobotsRules::parse(std::string_view text, std::string_view productToken) {
    text = text.substr(0, kMaxBytesRead);
    if (text.starts_with("\xEF\xBB\xBF")) {
        text.remove_prefix(3);
    }
    // Both the token's groups and "*"'s are gathered in one pass; the token's win if there are any.
    RobotsRules named;
    RobotsRules everyone;
    bool namedFound = false;
    bool inNamed = false;
    bool inEveryone = false;
    bool groupHasRules = false;
    std::vector<std::string> sitemaps;
    while (!text.empty()) {
        const std::size_t end = text.find_first_of("\r\n");
        const std::optional<Line> line = splitLine(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (!line) {
            continue;
        }
        if (ascii::equalsIgnoringCase(line->key, "user-agent")) {
            // User-agent lines in a row name the agents of one group; one after rules starts the next.
            if (groupHasRules) {
                inNamed = inEveryone = groupHasRules = false;
            }
            const std::string_view token = productTokenOf(line->value);
            if (token == "*") {
                inEveryone = true;
            } else if (!token.empty() && ascii::equalsIgnoringCase(token, productToken)) {
                inNamed = namedFound = true;
            }
            continue;
        }
        const bool allow = ascii::equalsIgnoringCase(line->key, "allow");
        const bool disallow = ascii::equalsIgnoringCase(line->key, "disallow");
        const bool delay = ascii::equalsIgnoringCase(line->key, "crawl-delay");
        if (ascii::equalsIgnoringCase(line->key, "sitemap")) {
            if (!line->value.empty()) {
                sitemaps.emplace_back(line->value); // of the whole file, whatever group it stands in
            }
            continue;
        }
        if (!allow && !disallow && !delay) {
            continue; // lines of other crawlers' extensions
        }
        groupHasRules = true;
        for (RobotsRules* rules : {inNamed ? &named : nullptr, inEveryone ? &everyone : nullptr}) {
            if (rules == nullptr) {
                continue;
            }
            if (delay) {
                if (const auto parsed = delayOf(line->value)) {
                    rules->crawlDelay_ = parsed;
                }
            } else if (!line->value.empty()) {
                // An empty Disallow disallows nothing, and an empty Allow adds nothing to "allowed".
                rules->rules_.push_back({allow, normalisedRobotsPath(line->value)});
            }
        }
    }
    RobotsRules& chosen = namedFound ? named : everyone;
    chosen.sitemaps_ = std::move(sitemaps);
    return chosen;
}

bool RobotsRules::allows(std::string_view pathAndQuery) const {
    const std::string path = normalisedRobotsPath(pathAndQuery.empty() ? "/" : pathAndQuery);
    if (path == "/robots.txt") {
        return true;
    }
    const Rule* decided = nullptr;
    for (const Rule& rule : rules_) {
        if (!robotsPatternMatches(rule.pattern, path)) {
            continue;
        }
        if (decided == nullptr || rule.pattern.size() > decided->pattern.size() ||
            (rule.pattern.size() == decided->pattern.size() && rule.allow)) {
            decided = &rule;
        }
    }
    return decided == nullptr || decided->allow;
}

} // namespace lumeno
