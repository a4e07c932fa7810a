#include "hidden_markup.h"

#include "ascii.h"

#include <array>

namespace lumeno {
namespace {

// Whether an element's name ends where its tag's name ends: "<script>", "<script src=...>", not
// "<scripts>".
bool endsName(std::string_view text, std::size_t at) {
    if (at >= text.size()) {
        return true;
    }
    const char c = text[at];
    return c == '>' || c == '/' || ascii::isSpace(c);
}

// Where `needle` (ASCII, lower case) next stands at or after `from` in any case; the text's size if
// nowhere.
std::size_t findIgnoringCase(std::string_view text, std::string_view needle, std::size_t from) {
    for (std::size_t at = text.find('<', from); at != std::string_view::npos; at = text.find('<', at + 1)) {
        if (ascii::startsWithIgnoringCase(text.substr(at), needle)) {
            return at;
        }
    }
    return text.size();
}

} // namespace

void HiddenMarkup::findFrom(std::size_t from) {
    struct Kind {
        std::string_view open;
        std::string_view close;
        bool named; // an element, whose name must end after `open`
    };
    static constexpr std::array<Kind, 3> kKinds = {{
        {"<!--", "-->", false},
        {"<script", "</script", true},
        {"<style", "</style", true},
    }};
    for (std::size_t at = text_.find('<', from); at != std::string_view::npos; at = text_.find('<', at + 1)) {
        for (const Kind& kind : kKinds) {
            const std::string_view rest = text_.substr(at);
            if (!ascii::startsWithIgnoringCase(rest, kind.open) ||
                (kind.named && !endsName(text_, at + kind.open.size()))) {
                continue;
            }
            begin_ = at;
            if (kind.named) {
                end_ = findIgnoringCase(text_, kind.close, at + kind.open.size());
            } else {
                const std::size_t close = text_.find(kind.close, at + kind.open.size());
                end_ = close == std::string_view::npos ? text_.size() : close + kind.close.size();
            }
            return;
        }
    }
    begin_ = end_ = text_.size();
}

bool HiddenMarkup::contains(std::size_t position) {
    if (!searched_) {
        findFrom(0);
        searched_ = true;
    }
    while (end_ <= position && end_ < text_.size()) {
        findFrom(end_);
    }
    return position >= begin_ && position < end_;
}

} // namespace lumeno
