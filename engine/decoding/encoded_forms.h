#pragma once

#include "ascii.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

// The words and bytes of the forms a page hides addresses in. The decoders read them, and the piece
// finder (encoded_pieces.h) and the busy-byte search (busy_bytes.h) look for them to know where
// decoding may change a page: kept in one place, a form one of them reads cannot be missed by the
// others.
namespace lumeno::encoded_forms {

// A character reference starts with an "&", a percent-escape with a "%".
inline constexpr char kReferenceStart = '&';
inline constexpr char kEscapeStart = '%';

// Cloudflare's e-mail protection: <span data-cfemail="HEX"> and links to
// "/cdn-cgi/l/email-protection#HEX" (cloudflare_email.h).
inline constexpr std::string_view kCloudflareAttribute = "data-cfemail";
inline constexpr std::string_view kCloudflareLink = "/cdn-cgi/l/email-protection#";
// Both words hold the same two bytes four in, a "-" before a "c": a search looks for the pair, rarer
// than either word's first byte, and reads the words back from it.
inline constexpr std::size_t kDashInCloudflareWords = 4;
inline constexpr char kCloudflareDash = kCloudflareAttribute[kDashInCloudflareWords];
inline constexpr char kAfterCloudflareDash = kCloudflareAttribute[kDashInCloudflareWords + 1];
static_assert(kCloudflareLink.substr(kDashInCloudflareWords, 2) ==
              kCloudflareAttribute.substr(kDashInCloudflareWords, 2));

// Addresses written out for people (written_out_addresses.h): a word, or the character it stands
// for, between matching brackets, in any letter case, with blanks inside the brackets and around.
struct WrittenOutWord {
    std::string_view word;
    char character;
};
inline constexpr WrittenOutWord kWrittenAt{"at", '@'};
inline constexpr WrittenOutWord kWrittenDot{"dot", '.'};
inline constexpr std::array<WrittenOutWord, 2> kWrittenOutWords{kWrittenAt, kWrittenDot};

inline constexpr std::string_view kOpeningBrackets = "[({<";
inline constexpr std::string_view kClosingBrackets = "])}>"; // each closes the opening one at its place

constexpr bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// A loop over the few bytes, not a call to memchr: the searches ask this of many bytes.
constexpr bool isClosingBracket(char c) {
    return std::ranges::find(kClosingBrackets, c) != kClosingBrackets.end();
}

// Each byte's closing bracket, 0 for a byte that opens none: one load for each of the many bytes
// the written-out decoder asks about.
inline constexpr std::array<char, 256> kClosingBracketOf = [] {
    std::array<char, 256> closing{};
    for (std::size_t i = 0; i < kOpeningBrackets.size(); ++i) {
        closing.at(static_cast<unsigned char>(kOpeningBrackets[i])) = kClosingBrackets[i];
    }
    return closing;
}();

// The bracket that closes `open`, or 0 when `open` opens none.
constexpr char closingBracketOf(char open) {
    return kClosingBracketOf.at(static_cast<unsigned char>(open));
}

constexpr bool isLetterOfWrittenAt(char c) {
    return std::ranges::find(kWrittenAt.word, ascii::toLower(c)) != kWrittenAt.word.end();
}

// Whether `c` may be the last byte between a form's brackets: the last letter of a word, or the
// character a word stands for.
constexpr bool mayEndWrittenOutWord(char c) {
    return std::ranges::any_of(kWrittenOutWords, [c](const WrittenOutWord& word) {
        return ascii::toLower(c) == word.word.back() || c == word.character;
    });
}

// Whether decoding may change the text at `c`: where a reference, an escape or a Cloudflare word may
// start and, where written-out forms are read back, where one may end. A form is told by its closing
// bracket: the bytes before it are read back from there.
constexpr bool decodingMayChangeAt(char c, bool writtenOut) {
    return c == kReferenceStart || c == kEscapeStart || c == kCloudflareDash || (writtenOut && isClosingBracket(c));
}

} // namespace lumeno::encoded_forms
