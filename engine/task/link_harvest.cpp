// The link harvest of sub-page mode. It does not parse HTML: every "href=" in a page, in any case,
// on any tag, in scripts and comments alike, gives one link (the window's sub-page mode is defined
// by that reading). A crawl deeper than one level, which follows links on its own, reads them as a
// browser does: none inside a comment, a <script> or a <style>, and none whose value starts with an
// escaped quote (href=\"x\" of a script's string). Each distinct page it resolves to goes once into
// the page list; then the crawl downloads them. As in browsers, a <base href> anywhere in the page
// is the base of every other link, before it or after it.

#include "ascii.h"
#include "base_href.h"
#include "check_points.h"
#include "hidden_markup.h"
#include "html_entities.h"
#include "link_resolver.h"
#include "link_value_reader.h"
#include "scan_engine.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace lumeno {
namespace {

// True when "href" in any case stands just before the "=" at `equals`.
bool isHrefAttribute(std::string_view text, std::size_t equals) {
    return ascii::endsWithIgnoringCase(text.substr(0, equals), "href");
}

// A value a script's string holds, its quotes escaped: href=\"page.html\" is no link of the page.
bool startsWithEscapedQuote(std::string_view value) {
    return value.size() >= 2 && value[0] == '\\' && (value[1] == '"' || value[1] == '\'');
}

} // namespace

bool ScanEngine::forEachLink(std::string_view text, const std::string& pageAddress,
                             const std::function<void(const std::string&)>& onLink) {
    const LinkResolver pageResolver(pageAddress);
    const std::optional<BaseHref> base = findBaseHref(text);
    const std::optional<std::string> baseAddress = base ? pageResolver.resolve(base->value) : std::nullopt;
    const LinkResolver baseResolver(baseAddress.value_or(pageAddress));
    LinkValueReader reader(text);
    const bool asBrowser = request_.limits.depth >= 2;
    HiddenMarkup hidden(text);
    std::size_t equals = text.find('=');
    for (std::size_t slice = 0; slice < text.size(); slice += kCheckPointEvery) {
        if (stopHonoured()) {
            return false;
        }
        const std::size_t sliceEnd = std::min(text.size(), slice + kCheckPointEvery);
        for (; equals < sliceEnd; equals = text.find('=', equals + 1)) {
            if (!isHrefAttribute(text, equals) || (asBrowser && hidden.contains(equals))) {
                continue;
            }
            if (stopHonoured()) {
                return false;
            }
            // The base element's own link stands relative to the page, not to itself.
            const LinkResolver& resolver = base && base->equals == equals ? pageResolver : baseResolver;
            const auto value = reader.valueAt(equals + 1);
            if (asBrowser && value && startsWithEscapedQuote(*value)) {
                continue;
            }
            const auto page = value ? resolver.resolve(decodeCharacterReferences(*value, ReferenceSite::AttributeValue))
                                    : std::nullopt;
            if (page) {
                onLink(*page); // otherwise not a page, or too long to be a whole address
            }
        }
    }
    return true;
}

void ScanEngine::listPage(const std::string& page) {
    const bool full = ctx_.results.pages().size() >= request_.limits.maxPages;
    if (!full && ctx_.results.addPage(page)) {
        events_.pageListed(page, pagesListed());
    } else if (!full || ctx_.results.pages().contains(page)) {
        events_.pageListedAgain(page, pagesListed());
    } else {
        events_.pageLeftOut(pagesListed());
    }
}

bool ScanEngine::harvestLinks() {
    events_.phase(TaskPhase::ListingLinks);
    // Spelled as a link to it would be resolved (host in lower case, no default port, no fragment),
    // so that a link back to the start page is known for one.
    const auto asLinked = [](const std::string& address) {
        return LinkResolver(address).resolve("").value_or(address);
    };
    startRequested_ = asLinked(startRequested_);
    startServed_ = asLinked(ctx_.currentAddress);
    startHost_ = hostNameOf(startServed_).value_or("");
    if (request_.limits.startPageToo && !scanPageForAddresses(*ctx_.pageText, request_.marker, ctx_.currentAddress)) {
        return false;
    }
    // Beyond one level, or with the start page's addresses found already, each page is downloaded
    // once: the start page has been already.
    const bool startPageDone = request_.limits.depth >= 2 || request_.limits.startPageToo;
    const bool finished = forEachLink(*ctx_.pageText, ctx_.currentAddress, [&](const std::string& page) {
        if (!startPageDone || (page != startRequested_ && page != startServed_)) {
            listPage(page);
        }
    });
    pageLevels_.assign(ctx_.results.pages().size(), 1);
    return finished;
}

bool ScanEngine::listDeeperLinks(std::string_view text, const std::string& servedFrom, int level) {
    // Links are followed from the start page's own host alone; a page that redirected elsewhere is
    // a page of another host.
    if (level >= request_.limits.depth || startHost_.empty() || hostNameOf(servedFrom) != startHost_) {
        return true;
    }
    return forEachLink(text, servedFrom, [&](const std::string& page) { listPageOfStartHost(page, level + 1); });
}

void ScanEngine::listPageOfStartHost(const std::string& page, int level) {
    if (page == startRequested_ || page == startServed_ || hostNameOf(page) != startHost_) {
        return;
    }
    const std::size_t listed = ctx_.results.pages().size();
    listPage(page);
    if (ctx_.results.pages().size() > listed) {
        pageLevels_.push_back(level);
    }
}

} // namespace lumeno
