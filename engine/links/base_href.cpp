#include "base_href.h"

#include "ascii.h"
#include "html_entities.h"
#include "link_value_reader.h"

namespace lumeno {
namespace {

constexpr std::string_view kOpening = "<base";

// An attribute's name as HTML reads it: up to white space, "/", ">" or "="; an "=" at the very
// start belongs to the name.
std::size_t nameEnd(std::string_view page, std::size_t at) {
    if (at < page.size() && page[at] == '=') {
        ++at;
    }
    while (at < page.size() && !ascii::isSpace(page[at]) && page[at] != '/' && page[at] != '>' && page[at] != '=') {
        ++at;
    }
    return at;
}

std::size_t skipSpaces(std::string_view page, std::size_t at) {
    while (at < page.size() && ascii::isSpace(page[at])) {
        ++at;
    }
    return at;
}

// What the attributes of one <base> element give: its href, or where the search goes on.
struct TagOutcome {
    std::optional<BaseHref> href;
    std::size_t resumeAt = std::string_view::npos; // npos: search no further
};

// Reads the attributes that start at `at` until the element's ">".
TagOutcome readAttributes(std::string_view page, std::size_t at, LinkValueReader& reader) {
    while (true) {
        while (at < page.size() && (ascii::isSpace(page[at]) || page[at] == '/')) {
            ++at;
        }
        if (at >= page.size()) {
            return {};
        }
        if (page[at] == '>') {
            return {std::nullopt, at + 1};
        }
        const std::size_t end = nameEnd(page, at);
        const bool isHref = ascii::equalsIgnoringCase(page.substr(at, end - at), "href");
        const std::size_t equals = skipSpaces(page, end);
        if (equals >= page.size() || page[equals] != '=') {
            if (isHref) {
                return {BaseHref{}, std::string_view::npos};
            }
            at = end;
            continue;
        }
        const auto value = reader.valueAt(equals + 1);
        if (!value) {
            return {}; // a value longer than any address: where it ends is not worth finding out
        }
        if (isHref) {
            return {BaseHref{equals, decodeCharacterReferences(*value, ReferenceSite::AttributeValue)},
                    std::string_view::npos};
        }
        const std::size_t valueEnd = static_cast<std::size_t>(value->data() - page.data()) + value->size();
        const bool quoted = valueEnd < page.size() && value->data() > page.data() + equals + 1 &&
                            (value->data()[-1] == '"' || value->data()[-1] == '\'');
        at = quoted ? valueEnd + 1 : valueEnd;
    }
}

} // namespace

std::optional<BaseHref> findBaseHref(std::string_view page) {
    LinkValueReader reader(page);
    std::size_t from = 0;
    while (from < page.size()) {
        const std::size_t open = page.find('<', from);
        if (open == std::string_view::npos) {
            return std::nullopt;
        }
        const std::size_t afterName = open + kOpening.size();
        if (afterName >= page.size() || !ascii::startsWithIgnoringCase(page.substr(open), kOpening) ||
            !ascii::isSpace(page[afterName])) {
            from = open + 1;
            continue;
        }
        TagOutcome outcome = readAttributes(page, afterName, reader);
        if (outcome.href || outcome.resumeAt == std::string_view::npos) {
            return std::move(outcome.href);
        }
        from = outcome.resumeAt;
    }
    return std::nullopt;
}

} // namespace lumeno
