#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace lumeno {

// The href of a page's <base> element, which browsers take as the base of the page's other links.
struct BaseHref {
    // Where the "=" of the href attribute stands, so that the harvest can tell the base's own link
    // from the others; npos for an href without a value.
    std::size_t equals = std::string_view::npos;
    // The attribute value with its character references decoded; not yet resolved.
    std::string value;
};

// The href of the first <base> element that has one, as browsers choose it. No HTML parsing, like
// the harvest: "<base" in any case followed by white space opens the element, and its attributes
// run to the next ">" outside a quoted value.
std::optional<BaseHref> findBaseHref(std::string_view page);

} // namespace lumeno
