// The link harvest of sub-page mode. It does not parse HTML: every "href=" in the start page, in
// any case, on any tag, in scripts and comments alike, gives one link. Each distinct page it
// resolves to goes once into the page list; then the crawl downloads them. As in browsers, a
// <base href> anywhere in the page is the base of every other link, before it or after it.

#include "ascii.h"
#include "base_href.h"
#include "html_entities.h"
#include "link_resolver.h"
#include "link_value_reader.h"
#include "scan_engine.h"
#include "scan_texts.h"
#include "shown_value.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace lumeno {
namespace {

constexpr std::size_t kCheckPointEvery = std::size_t{64} * 1024;

// True when "href" in any case stands just before the "=" at `equals`.
bool isHrefAttribute(std::string_view text, std::size_t equals) {
    return ascii::endsWithIgnoringCase(text.substr(0, equals), "href");
}

} // namespace

void ScanEngine::harvestLinks() {
    ctx_.pageCount = 0;
    ctx_.mailCount = 0;
    view_.setStatus(texts::kScanningSubPages);

    const std::string_view text = *ctx_.pageText;
    const LinkResolver pageResolver(ctx_.currentAddress);
    const std::optional<BaseHref> base = findBaseHref(text);
    const std::optional<std::string> baseAddress = base ? pageResolver.resolve(base->value) : std::nullopt;
    const LinkResolver baseResolver(baseAddress.value_or(ctx_.currentAddress));
    LinkValueReader reader(text);
    std::size_t equals = text.find('=');
    for (std::size_t slice = 0; slice < text.size(); slice += kCheckPointEvery) {
        if (stopHonoured()) {
            return;
        }
        const std::size_t sliceEnd = std::min(text.size(), slice + kCheckPointEvery);
        for (; equals < sliceEnd; equals = text.find('=', equals + 1)) {
            if (!isHrefAttribute(text, equals)) {
                continue;
            }
            if (stopHonoured()) {
                return;
            }
            // The base element's own link stands relative to the page, not to itself.
            const LinkResolver& resolver = base && base->equals == equals ? pageResolver : baseResolver;
            const auto value = reader.valueAt(equals + 1);
            const auto page = value ? resolver.resolve(decodeCharacterReferences(*value, ReferenceSite::AttributeValue))
                                    : std::nullopt;
            if (!page) {
                continue; // not a page, or too long to be a whole address
            }
            if (ctx_.results.addPage(*page)) {
                view_.appendPage(*page);
                ++ctx_.pageCount;
            } else {
                view_.setPageCounter(withText(texts::kDuplicatePagePrefix, *page));
            }
            view_.setPageCounter(withShownNumber(texts::kPagesFoundPrefix, ctx_.pageCount));
        }
    }
    view_.setStatus(texts::kHandOverToCrawl);
    crawlPages();
}

} // namespace lumeno
