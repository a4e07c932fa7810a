#include "written_out_addresses.h"

#include "ascii.h"

#include <cstddef>

namespace lumeno {
namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// The bracket that closes `open`, or 0 when `open` opens none.
char closingOf(char open) {
    switch (open) {
    case '[':
        return ']';
    case '(':
        return ')';
    case '{':
        return '}';
    case '<':
        return '>';
    default:
        return 0;
    }
}

std::size_t skipBlanks(std::string_view text, std::size_t at) {
    while (at < text.size() && isBlank(text[at])) {
        ++at;
    }
    return at;
}

// A form whose opening bracket stands at `open`: the character it stands for and the position
// after it and the blanks that follow; nothing when no form stands there.
struct Form {
    char character = 0;
    std::size_t end = 0;
};

std::optional<Form> formAt(std::string_view text, std::size_t open) {
    const char close = closingOf(text[open]);
    if (close == 0) {
        return std::nullopt;
    }
    std::size_t at = skipBlanks(text, open + 1);
    const std::string_view rest = text.substr(at);
    char character = 0;
    if (ascii::startsWithIgnoringCase(rest, "at")) {
        character = '@';
        at += 2;
    } else if (ascii::startsWithIgnoringCase(rest, "dot")) {
        character = '.';
        at += 3;
    } else if (rest.starts_with('@') || rest.starts_with('.')) {
        character = rest.front();
        at += 1;
    } else {
        return std::nullopt;
    }
    at = skipBlanks(text, at);
    if (at == text.size() || text[at] != close) {
        return std::nullopt;
    }
    return Form{character, skipBlanks(text, at + 1)};
}

} // namespace

std::optional<std::string> withWrittenOutAddressesDecoded(std::string_view text) {
    std::optional<std::string> decoded;
    std::size_t copiedTo = 0;
    std::size_t at = 0;
    while (at < text.size()) {
        // The blanks before a bracket belong to its form: "ana.lima [at] cs" reads "ana.lima@cs".
        const std::size_t bracket = skipBlanks(text, at);
        if (bracket == text.size()) {
            break;
        }
        const auto form = formAt(text, bracket);
        if (!form) {
            at = bracket + 1;
            continue;
        }
        if (!decoded) {
            decoded.emplace().reserve(text.size());
        }
        decoded->append(text.substr(copiedTo, at - copiedTo)).push_back(form->character);
        copiedTo = at = form->end;
    }
    if (decoded) {
        decoded->append(text.substr(copiedTo));
    }
    return decoded;
}

} // namespace lumeno
