#include "mailto_targets.h"

#include "ascii.h"
#include "encoded_forms.h"
#include "utf8.h"

#include <cstddef>

namespace lumeno {
namespace {

constexpr std::string_view kScheme = "mailto:";

// The first "mailto:" at or after `from`, in any letter case as URL schemes are.
std::size_t findScheme(std::string_view page, std::size_t from) {
    constexpr std::size_t kColon = kScheme.size() - 1;
    for (std::size_t colon = page.find(':', from + kColon); colon != std::string_view::npos;
         colon = page.find(':', colon + 1)) {
        if (ascii::equalsIgnoringCase(page.substr(colon - kColon, kColon), kScheme.substr(0, kColon))) {
            return colon - kColon;
        }
    }
    return std::string_view::npos;
}

bool endsTarget(char c) {
    return c == '"' || c == '\'' || c == '>' || c == '?' || ascii::isSpace(c);
}

// `target` with its escapes decoded; a "%" without two hex digits after it stays, and bytes that do
// not form UTF-8 become U+FFFD, as a browser decodes them.
std::string percentDecoded(std::string_view target) {
    std::string bytes;
    bytes.reserve(target.size());
    for (std::size_t at = 0; at < target.size(); ++at) {
        if (target[at] == encoded_forms::kEscapeStart && at + 2 < target.size() && ascii::isHexDigit(target[at + 1]) &&
            ascii::isHexDigit(target[at + 2])) {
            bytes +=
                static_cast<char>(ascii::hexDigitValue(target[at + 1]) * 16 + ascii::hexDigitValue(target[at + 2]));
            at += 2;
        } else {
            bytes += target[at];
        }
    }
    return utf8::isValid(bytes) ? bytes : utf8::repaired(bytes);
}

} // namespace

std::optional<std::string> withMailtoTargetsDecoded(std::string_view page) {
    std::optional<std::string> decoded;
    std::size_t copiedTo = 0;
    for (std::size_t at = findScheme(page, 0); at != std::string_view::npos; at = findScheme(page, at)) {
        const std::size_t begin = at + kScheme.size();
        std::size_t end = begin;
        while (end < page.size() && !endsTarget(page[end])) {
            ++end;
        }
        at = end;
        const std::string_view target = page.substr(begin, end - begin);
        if (target.find(encoded_forms::kEscapeStart) == std::string_view::npos) {
            continue;
        }
        if (!decoded) {
            decoded.emplace().reserve(page.size());
        }
        decoded->append(page.substr(copiedTo, begin - copiedTo)).append(percentDecoded(target));
        copiedTo = end;
    }
    if (decoded) {
        decoded->append(page.substr(copiedTo));
    }
    return decoded;
}

} // namespace lumeno
