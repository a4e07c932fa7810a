/*
 * Finds the charset a page declares, in a Content-Type value or in the tags at its start, without
 * building a document tree. metaCharset walks the bytes with one index that only moves forward;
 * skipTag and charsetOfMetaTag take it by reference, let an AttributeReader consume the
 * attributes, and leave it on the closing '>' or at the end of the text. A label that
 * charsetForLabel does not know yields nothing, and the walk goes on to the next tag.
 * charsetParameter reads the header's value and a meta tag's content attribute alike.
 */
#include "meta_charset.h"

#include "ascii.h"

#include <cstddef>
#include <string>

namespace lumeno {

namespace {

// `at` may be at most text.size(), since substr throws std::out_of_range beyond it; the callers
// check the index first.
bool startsWithIgnoringCase(std::string_view text, std::size_t at, std::string_view prefix) {
    return ascii::startsWithIgnoringCase(text.substr(at), prefix);
}

std::size_t findIgnoringCase(std::string_view text, std::size_t from, std::string_view needle) {
    for (std::size_t at = from; at < text.size(); ++at) {
        if (startsWithIgnoringCase(text, at, needle)) {
            return at;
        }
    }
    return std::string_view::npos;
}

struct Attribute {
    std::string name;  // lower-cased
    std::string value; // lower-cased, quotes removed
};

// Reads tag attributes from `head[at]` on, each call one, until the '>' that ends the tag.
class AttributeReader {
public:
    AttributeReader(std::string_view head, std::size_t at)
        : head_(head)
        , at_(at) {}

    std::size_t position() const { return at_; }

    // Returns false at the '>' or the end of the text without passing it, so position() then
    // points there. Otherwise at least one character goes into the name, which is what ends the
    // loops over next(). For `disabled charset="GBK">` it yields "disabled" with an empty value,
    // then "charset" with "gbk", then false.
    bool next(Attribute& attribute) {
        attribute = {};
        skipWhile([](char c) { return ascii::isSpace(c) || c == '/'; });
        if (atEnd() || head_[at_] == '>') {
            return false;
        }
        // The name runs to '=', a blank, '/' or '>'; its first character may be '='.
        attribute.name += ascii::toLower(head_[at_++]);
        while (!atEnd() && head_[at_] != '=' && !ascii::isSpace(head_[at_]) && head_[at_] != '/' && head_[at_] != '>') {
            attribute.name += ascii::toLower(head_[at_++]);
        }
        // Blanks may stand on either side of the '='. When none follows, they only separated this
        // attribute from the next, and its value stays empty.
        skipWhile(ascii::isSpace);
        if (atEnd() || head_[at_] != '=') {
            return true;
        }
        ++at_;
        skipWhile(ascii::isSpace);
        if (atEnd()) {
            return true;
        }
        const char quote = head_[at_];
        if (quote == '"' || quote == '\'') {
            ++at_;
            // Blanks and '>' belong to a quoted value; a quote never closed takes the rest of the
            // text.
            while (!atEnd() && head_[at_] != quote) {
                attribute.value += ascii::toLower(head_[at_++]);
            }
            if (!atEnd()) {
                ++at_;
            }
            return true;
        }
        // Unlike in a name, a '/' does not end an unquoted value: content=text/html gives
        // "text/html".
        while (!atEnd() && !ascii::isSpace(head_[at_]) && head_[at_] != '>') {
            attribute.value += ascii::toLower(head_[at_++]);
        }
        return true;
    }

private:
    bool atEnd() const { return at_ >= head_.size(); }

    template <typename Predicate> void skipWhile(Predicate predicate) {
        while (!atEnd() && predicate(head_[at_])) {
            ++at_;
        }
    }

    std::string_view head_;
    std::size_t at_;
};

// Reads the attributes of a <meta> tag whose attributes start at `at`; moves `at` past them.
std::optional<Charset> charsetOfMetaTag(std::string_view head, std::size_t& at) {
    AttributeReader reader(head, at);
    Attribute attribute;
    bool sawHttpEquiv = false;
    bool sawContent = false;
    bool sawCharset = false;
    bool isContentType = false;
    std::string contentLabel;
    std::string charsetLabel;
    while (reader.next(attribute)) {
        // As in browsers, only the first of attributes with the same name counts.
        if (attribute.name == "http-equiv" && !sawHttpEquiv) {
            sawHttpEquiv = true;
            isContentType = attribute.value == "content-type";
        } else if (attribute.name == "content" && !sawContent) {
            sawContent = true;
            // Kept as a copy: the label is a view into attribute.value, which the following next()
            // overwrites.
            contentLabel = charsetParameter(attribute.value).value_or("");
        } else if (attribute.name == "charset" && !sawCharset) {
            sawCharset = true;
            charsetLabel = attribute.value;
        }
    }
    at = reader.position();
    // Decided only after the whole tag is read, so content may come before http-equiv. A charset
    // attribute settles the tag even when its label is unknown; content is not consulted then.
    if (sawCharset) {
        return charsetForLabel(charsetLabel);
    }
    if (isContentType && !contentLabel.empty()) {
        return charsetForLabel(contentLabel);
    }
    return std::nullopt;
}

// Moves `at` past the attributes of any other tag, so that a '>' or "<meta" inside a quoted
// attribute value is not taken for markup.
void skipTag(std::string_view head, std::size_t& at) {
    while (at < head.size() && !ascii::isSpace(head[at]) && head[at] != '>') {
        ++at;
    }
    AttributeReader reader(head, at);
    Attribute ignored;
    while (reader.next(ignored)) {
    }
    at = reader.position();
}

} // namespace

// The result is a view into `contentType` and must not outlive its text. "charset=;" gives an
// empty label, while "charset=" at the very end or an unclosed quote gives none.
std::optional<std::string_view> charsetParameter(std::string_view contentType) {
    for (std::size_t at = findIgnoringCase(contentType, 0, "charset"); at != std::string_view::npos;
         at = findIgnoringCase(contentType, at, "charset")) {
        at += std::string_view("charset").size();
        while (at < contentType.size() && ascii::isSpace(contentType[at])) {
            ++at;
        }
        // This was only the word, not the parameter, so the search resumes behind it: "charset-x;
        // charset=gbk" still gives "gbk".
        if (at >= contentType.size() || contentType[at] != '=') {
            continue;
        }
        ++at;
        while (at < contentType.size() && ascii::isSpace(contentType[at])) {
            ++at;
        }
        if (at >= contentType.size()) {
            return std::nullopt;
        }
        const char quote = contentType[at];
        if (quote == '"' || quote == '\'') {
            const auto end = contentType.find(quote, at + 1);
            if (end == std::string_view::npos) {
                return std::nullopt;
            }
            return contentType.substr(at + 1, end - at - 1);
        }
        std::size_t end = at;
        while (end < contentType.size() && !ascii::isSpace(contentType[end]) && contentType[end] != ';') {
            ++end;
        }
        return contentType.substr(at, end - at);
    }
    return std::nullopt;
}

std::optional<Charset> metaCharset(std::string_view head) {
    std::size_t at = 0;
    while (at < head.size()) {
        // Must be tested before the plain "<!" below, which would end a comment at the first '>'
        // inside it.
        if (startsWithIgnoringCase(head, at, "<!--")) {
            // "<!-->" closes at once: the dashes of the opening may be those of the closing.
            const auto end = head.find("-->", at + 2);
            if (end == std::string_view::npos) {
                return std::nullopt;
            }
            at = end + 3;
        } else if (startsWithIgnoringCase(head, at, "<meta") && at + 5 < head.size() &&
                   (ascii::isSpace(head[at + 5]) || head[at + 5] == '/')) {
            // The character after the name was checked so that a longer name such as "metadata"
            // goes to skipTag instead. `at` now stands on that blank or '/', which the reader
            // skips.
            at += 5;
            if (auto charset = charsetOfMetaTag(head, at)) {
                return charset;
            }
        } else if (head[at] == '<' && at + 1 < head.size() &&
                   (ascii::isAlpha(head[at + 1]) ||
                    (head[at + 1] == '/' && at + 2 < head.size() && ascii::isAlpha(head[at + 2])))) {
            skipTag(head, at);
        } else if (startsWithIgnoringCase(head, at, "<!") || startsWithIgnoringCase(head, at, "</") ||
                   startsWithIgnoringCase(head, at, "<?")) {
            // A doctype, an "<?xml" line or a "</" without a letter after it is not read for
            // attributes: it ends at the first '>', even one in quotes.
            const auto end = head.find('>', at + 2);
            if (end == std::string_view::npos) {
                return std::nullopt;
            }
            at = end + 1;
        } else {
            // Plain text, a lone '<' as in "a < b", and the '>' on which an attribute reader
            // stopped.
            ++at;
        }
    }
    return std::nullopt;
}

} // namespace lumeno
