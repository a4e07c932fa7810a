#pragma once

#include "address_judgement.h"

#include <cstddef>
#include <optional>
#include <string_view>

// The address around a marker read whole, as --valid-only and the window's 只列有效地址 read it.
// The default walk grows a run of ASCII letters, digits, ".", "-", "_" (and "+" before the marker)
// and so cuts "o'brien@example.ie" into "brien@example.ie", another mailbox, and never finds
// "info@bücher.de". Read whole, the part before the marker is every character an address may hold
// (RFC 5322's atext, ".", and with RFC 6531 any letter, mark or digit beyond ASCII) and the domain
// every letter, digit, "-", "_" and "." of any script:
//
// - the start stays where those characters end, never inside them; where the page's words run on
//   without a space (a Han, Hiragana or Katakana letter right before an ASCII local part,
//   "联系info@例子.中国"), the address starts at the ASCII;
// - where the markup makes the start unclear, the candidate is judged UnclearStart and left out,
//   never listed as a shorter address: a local part that starts with a quote ("'" or "`") or holds
//   one, or a "/", right after "=" (`data='x@y.com'`, `var a='x@y.com'`, `href=/r/x@y.com`), that
//   follows a character reference of a character an address holds ("o&#39;brien@…", which the walk
//   over the decoded page reads whole; not "&lt;x@y.com&gt;"), that starts with "/" or
//   holds "//" (the path of a web address, "https://lore.kernel.org/all/1-x@example.com/"), or
//   that runs on past 64 bytes;
// - a domain ends before a full stop that ends a sentence, and where letters beyond ASCII run on
//   after its last valid suffix ("例子.中国谢谢"), at the longest one the judgement admits.
namespace lumeno {

// The characters around a marker that may make an address, before any judgement: the bytes
// [begin, end) of the text, the marker at `marker`.
struct AddressSpan {
    std::size_t begin = 0;
    std::size_t marker = 0;
    std::size_t end = 0;
    bool unclearStart = false; // the markup leaves unclear where it starts (see above)
};

// The span around the marker that stands at `at` of `text`; nothing when the marker starts no
// candidate, as with the walk: no "." after it.
std::optional<AddressSpan> spanAround(std::string_view text, std::size_t at, std::string_view marker);

struct ReadAddress {
    std::size_t begin = 0; // the address is the bytes [begin, end) of the text
    std::size_t end = 0;
    AddressJudgement judged;
};

// The span judged: the address it holds, or the span itself and why it holds none.
ReadAddress judgedSpan(std::string_view text, const AddressSpan& span, std::string_view marker);

// spanAround() and judgedSpan() in one.
std::optional<ReadAddress> readAddressAround(std::string_view text, std::size_t at, std::string_view marker);

} // namespace lumeno
