/*
 * Scans the page's text for script elements, without building a document, and lists the addresses
 * of the files that belong to the page's own site. For each opening tag it finds the tag's end,
 * reads src from the attributes between, resolves the value and compares sites. The same
 * comparison is offered alone, so that a caller can repeat it on the address a download ended at
 * after a redirect. No state is kept between calls.
 */
#include "script_files.h"

#include "ascii.h"
#include "base_href.h"
#include "html_entities.h"
#include "link_resolver.h"
#include "link_value_reader.h"
#include "public_suffixes.h"

#include <algorithm>
#include <optional>

namespace lumeno {
namespace {

constexpr std::string_view kScriptOpen = "<script";

bool endsTagName(char byte) {
    return byte == '>' || byte == '/' || ascii::isSpace(byte);
}

// Where the next "<script" that opens a script element starts, from `from`; npos if none.
std::size_t nextScriptElement(std::string_view page, std::size_t from) {
    while (from < page.size()) {
        const std::size_t open = page.find('<', from);
        // The byte after the name must exist to be tested below, so a page that ends in "<script"
        // has no element there. Any later "<" would have even less room, hence the search ends.
        if (open == std::string_view::npos || open + kScriptOpen.size() >= page.size()) {
            return std::string_view::npos;
        }
        if (ascii::startsWithIgnoringCase(page.substr(open), kScriptOpen) &&
            endsTagName(page[open + kScriptOpen.size()])) {
            return open;
        }
        from = open + 1;
    }
    return std::string_view::npos;
}

// The end of the tag whose attributes start at `from`: the first ">" outside a quoted value.
std::size_t tagEnd(std::string_view page, std::size_t from) {
    // Holds the quote that opened the current value, or 0 outside one. In src="a>b" the ">" is
    // passed over, and a ' inside double quotes closes nothing. An unclosed tag runs to the end of
    // the page.
    char quote = 0;
    for (std::size_t at = from; at < page.size(); ++at) {
        const char byte = page[at];
        if (quote != 0) {
            if (byte == quote) {
                quote = 0;
            }
        } else if (byte == '"' || byte == '\'') {
            quote = byte;
        } else if (byte == '>') {
            return at;
        }
    }
    return page.size();
}

// The value of the tag's src attribute, its references decoded; nothing when it has none.
std::optional<std::string> srcOf(std::string_view tag) {
    for (std::size_t at = 0; (at = tag.find('=', at)) != std::string_view::npos; ++at) {
        std::size_t nameEnd = at;
        while (nameEnd > 0 && ascii::isSpace(tag[nameEnd - 1])) {
            --nameEnd;
        }
        // White space must stand before the name, so "data-src=" is not taken for src. In " src=x"
        // the "=" is at 4, nameEnd is 4 and tag[0] is the space.
        if (nameEnd < 4 || !ascii::equalsIgnoringCase(tag.substr(nameEnd - 3, 3), "src") ||
            !ascii::isSpace(tag[nameEnd - 4])) {
            continue;
        }
        LinkValueReader reader(tag);
        if (const auto value = reader.valueAt(at + 1)) {
            return decodeCharacterReferences(*value, ReferenceSite::AttributeValue);
        }
        return std::nullopt;
    }
    return std::nullopt;
}

std::string siteOf(const std::string& address) {
    const std::optional<std::string> host = hostNameOf(address);
    if (!host) {
        return {};
    }
    return public_suffixes::registrableDomain(*host).value_or(*host);
}

bool onSite(const std::string& address, const std::string& site) {
    // Addresses without a host give an empty site; without the first test two of them would count
    // as the same site.
    return !site.empty() && siteOf(address) == site;
}

} // namespace

bool hasScriptElement(std::string_view page) {
    return nextScriptElement(page, 0) != std::string_view::npos;
}

bool onSameSite(const std::string& address, const std::string& pageAddress) {
    return onSite(address, siteOf(pageAddress));
}

std::vector<std::string> sameSiteScripts(std::string_view page, const std::string& pageAddress, std::size_t maxFiles) {
    std::vector<std::string> files;
    std::string base = pageAddress;
    if (const std::optional<BaseHref> baseHref = findBaseHref(page)) {
        if (auto resolved = LinkResolver(pageAddress).resolve(baseHref->value)) {
            base = std::move(*resolved);
        }
    }
    const LinkResolver resolver(base);
    // Taken from the page's address, not from base: a base href on another host changes how links
    // resolve, but not which site counts as the page's own.
    const std::string site = siteOf(pageAddress);
    for (std::size_t open = nextScriptElement(page, 0); open != std::string_view::npos && files.size() < maxFiles;
         open = nextScriptElement(page, open + 1)) {
        const std::size_t attributes = open + kScriptOpen.size();
        const std::optional<std::string> src = srcOf(page.substr(attributes, tagEnd(page, attributes) - attributes));
        if (!src) {
            continue;
        }
        std::optional<std::string> address = resolver.resolve(*src);
        // Duplicates are looked for after resolving, so two spellings that resolve to one address
        // take one place of maxFiles.
        if (address && onSite(*address, site) && std::find(files.begin(), files.end(), *address) == files.end()) {
            files.push_back(std::move(*address));
        }
    }
    return files;
}

} // namespace lumeno
