/*
 * Checks how the bytes of a page become UTF-8 text. Whole bodies go through decodePage first,
 * which has to settle on a charset and convert; the later tests take the steps of that choice one
 * by one: mapping a label to an iconv name, reading a label from a Content-Type value, and finding
 * a declaration in the markup. Bodies in other charsets are made with encoded() or spelled as byte
 * escapes, and expected texts are UTF-8 literals.
 */
#include "charset_labels.h"
#include "encoded_bytes.h"
#include "meta_charset.h"
#include "page_decoding.h"

#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace lumeno {
namespace {

using test::encoded;

// Serves as both the source of a GBK body and its expected text. That body declares no charset, so
// the text has to be long enough for a guess from its content.
const std::string kLongChinese =
    "<p>联系我们：请发送电子邮件至 info@example.com，我们会在三个工作日内回复您的问题。</p>";

// One page as received and the text it must decode to; body holds raw bytes in whatever charset
// the case is about, expected is UTF-8.
struct DecodeCase {
    const char* name;
    std::string contentType;
    std::string body;
    std::string expected;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name on failure; without
// it the parameter would be shown as a dump of the object's bytes.
std::ostream& operator<<(std::ostream& out, const DecodeCase& c) {
    return out << c.name;
}

class DecodeRules : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeRules, ChoosesTheCharsetByMarkDeclarationAndContent) {
    const DecodeCase& c = GetParam();
    EXPECT_EQ(decodePage(c.body, c.contentType), c.expected);
}

// The rows fix the order of choice: byte-order mark, header, <meta>, valid UTF-8, guess, then
// windows-1252. An unknown label counts as none. They also fix how damage is counted. The cut-off
// sequence E4 B8 gives one U+FFFD, but F4 90 80 80 gives four, because 90 cannot follow F4 and
// each remaining byte is invalid alone. In GBK, 81 followed by a space loses only the 81. The
// UTF-16LE row adds its mark by hand, as iconv writes none for that name.
INSTANTIATE_TEST_SUITE_P(
    Table, DecodeRules,
    ::testing::Values(
        DecodeCase{"utf-8 declared", "text/html; charset=utf-8", "<p>中文 a@b.c</p>", "<p>中文 a@b.c</p>"},
        DecodeCase{"gbk declared in the header", "text/html; charset=GBK", encoded("<p>中文 a@b.c</p>", "GBK"),
                   "<p>中文 a@b.c</p>"},
        DecodeCase{"quoted header label", "text/html;charset=\"gb2312\"", encoded("中文", "GBK"), "中文"},
        DecodeCase{"gb2312 in <meta charset>, full-width marker", "text/html",
                   "<meta charset=\"gb2312\"><p>" + encoded("联系：info＠example.com", "GBK"),
                   "<meta charset=\"gb2312\"><p>联系：info＠example.com"},
        DecodeCase{"gbk in <meta http-equiv>", "",
                   R"(<meta http-equiv="Content-Type" content="text/html; charset=gbk">)" + encoded("中文", "GBK"),
                   R"(<meta http-equiv="Content-Type" content="text/html; charset=gbk">中文)"},
        DecodeCase{"unknown header label falls through to <meta>", "text/html; charset=x-bogus",
                   "<meta charset=gbk>" + encoded("中文", "GBK"), "<meta charset=gbk>中文"},
        DecodeCase{"<meta> past the first 4096 bytes is not read", "text/html",
                   std::string(4100, ' ') + "<meta charset=gbk>中文",
                   std::string(4100, ' ') + "<meta charset=gbk>中文"},
        DecodeCase{"undeclared UTF-8", "text/html", "<p>中文 ＠</p>", "<p>中文 ＠</p>"},
        DecodeCase{"undeclared GBK guessed", "text/html", encoded(kLongChinese, "GBK"), kLongChinese},
        DecodeCase{"undeclared Latin-1 guessed", "", "caf\xE9 \x93quoted\x94", "café “quoted”"},
        DecodeCase{"no guess: windows-1252, its gaps as U+FFFD", "", "price \x80 \x81", "price € \uFFFD"},
        DecodeCase{"UTF-8 byte-order mark dropped", "", "\xEF\xBB\xBF<p>中文</p>", "<p>中文</p>"},
        DecodeCase{"UTF-16LE byte-order mark", "", "\xFF\xFE" + encoded("<p>a@b.c 中文</p>", "UTF-16LE"),
                   "<p>a@b.c 中文</p>"},
        DecodeCase{"byte-order mark outranks the header", "text/html; charset=gbk", "\xEF\xBB\xBF中文", "中文"},
        DecodeCase{"UTF-16 named in <meta> means UTF-8", "", "<meta charset=utf-16><p>中文</p>",
                   "<meta charset=utf-16><p>中文</p>"},
        DecodeCase{"invalid UTF-8 becomes U+FFFD", "text/html; charset=utf-8", "a\xFF b\xE4\xB8 c\xC3",
                   "a\uFFFD b\uFFFD c\uFFFD"},
        DecodeCase{"past U+10FFFF is invalid", "text/html; charset=utf-8", "a\xF4\x90\x80\x80 b",
                   "a\uFFFD\uFFFD\uFFFD\uFFFD b"},
        DecodeCase{"broken GBK lead byte keeps the ASCII after it", "text/html; charset=gbk", "\x81 a@b.c",
                   "\uFFFD a@b.c"},
        DecodeCase{"empty page", "text/html; charset=gbk", "", ""}));

// The address scanner reads letters, digits and signs such as . - _ @ " ' > = / \; whatever the
// charset, printable ASCII and line breaks must come out as they went in.
TEST(DecodePage, LeavesAsciiUnchangedInEveryCharset) {
    std::string ascii = "\t\r\n";
    // Adds the 95 characters from 0x20 to 0x7E; stopping at ~ leaves c at 127, which still fits a
    // signed char, so the loop ends.
    for (char c = ' '; c <= '~'; ++c) {
        ascii += c;
    }
    // The Japanese labels are the delicate ones: some Shift_JIS tables turn the backslash into a
    // yen sign and ~ into an overline. The string has no escape byte, so iso-2022-jp stays in its
    // ASCII state.
    const std::vector<const char*> labels = {"utf-8",   "gbk",          "gb18030",       "big5",         "shift_jis",
                                             "euc-jp",  "euc-kr",       "iso-2022-jp",   "windows-1252", "koi8-r",
                                             "koi8-u",  "macintosh",    "ibm866",        "iso-8859-2",   "iso-8859-8",
                                             "tis-620", "windows-1251", "x-mac-cyrillic"};
    for (const char* label : labels) {
        SCOPED_TRACE(label);
        EXPECT_EQ(decodePage(ascii, std::string("text/html; charset=") + label), ascii);
    }
}

// Labels match without regard to case or surrounding white space, but a space inside, as in "gb
// 2312", makes them unknown. Several map to a larger charset that contains the named one, such as
// gb2312 to GB18030 and ascii to CP1252.
TEST(CharsetForLabel, MapsLabelsAsBrowsersDo) {
    const std::vector<std::pair<const char*, const char*>> known = {
        {"gb2312", "GB18030"},     {"GBK", "GB18030"},       {"x-gbk", "GB18030"},           {"gb_2312-80", "GB18030"},
        {" gb18030\t", "GB18030"}, {"iso-8859-1", "CP1252"}, {"latin1", "CP1252"},           {"US-ASCII", "CP1252"},
        {"ascii", "CP1252"},       {"utf8", "UTF-8"},        {"unicode-1-1-utf-8", "UTF-8"}, {"shift_jis", "CP932"},
        {"big5", "BIG5-HKSCS"},    {"euc-kr", "CP949"},      {"tis-620", "CP874"},           {"utf-16", "UTF-16LE"},
    };
    for (const auto& [label, iconvName] : known) {
        SCOPED_TRACE(label);
        const auto charset = charsetForLabel(label);
        // Ends the test on an unknown label, since the next line dereferences the optional.
        ASSERT_TRUE(charset.has_value());
        // Both sides are C strings, so the characters have to be compared, not the pointers.
        EXPECT_STREQ(charset->iconvName, iconvName);
    }
    // Unknown labels, and those browsers decode as a single replacement character.
    for (const char* label : {"", "bogus", "utf-7", "gb 2312", "hz-gb-2312", "iso-2022-kr", "x-user-defined"}) {
        SCOPED_TRACE(label);
        EXPECT_FALSE(charsetForLabel(label).has_value());
    }
}

// The result is the bare label, without quotes or the spaces around the equals sign, and is not
// yet mapped to an iconv name. A missing value or a quote that is never closed gives no label at
// all.
TEST(CharsetParameter, ReadsTheLabelAfterCharsetEquals) {
    const std::vector<std::pair<const char*, std::optional<std::string_view>>> cases = {
        {"text/html; charset=gbk", "gbk"},
        {"text/html;charset=\"utf-8\"", "utf-8"},
        {"text/html; CHARSET = 'big5' ; q=1", "big5"},
        {"text/html; charset=gbk; format=flowed", "gbk"},
        {"text/html; charset", std::nullopt},
        {"text/html; charset=\"gbk", std::nullopt},
        {"text/html", std::nullopt},
    };
    for (const auto& [contentType, label] : cases) {
        SCOPED_TRACE(contentType);
        EXPECT_EQ(charsetParameter(contentType), label);
    }
}

// A declaration counts only in a real <meta> tag: text inside comments, other tags' attribute
// values and longer tag names such as metadata is passed over, and an unclosed comment hides the
// rest. The content attribute needs http-equiv to be content-type, in either order. With a
// repeated attribute the first wins, while a <meta> with an unknown label is skipped in favour of
// the next one.
TEST(MetaCharset, ReadsTheFirstUsableDeclarationLikeABrowserPrescan) {
    const std::vector<std::pair<const char*, const char*>> cases = {
        {R"(<meta charset="gbk">)", "GB18030"},
        {"<META CHARSET=GBK>", "GB18030"},
        {"<meta charset='big5'/>", "BIG5-HKSCS"},
        {R"(<meta http-equiv="Content-Type" content="text/html; charset=gb2312">)", "GB18030"},
        {R"(<meta content="text/html; charset=gb2312" http-equiv="content-type">)", "GB18030"},
        {R"(<meta charset="bogus"><meta charset="gbk">)", "GB18030"},
        {R"(<!-- <meta charset="gbk"> --><meta charset="big5">)", "BIG5-HKSCS"},
        {R"(<img alt='<meta charset=gbk>'><meta charset=big5>)", "BIG5-HKSCS"},
        {R"(<meta charset="big5" charset="gbk">)", "BIG5-HKSCS"},
        {R"(<meta content="text/html; charset=gb2312">)", nullptr},
        {R"(<meta http-equiv="refresh" content="0; charset=gbk">)", nullptr},
        {"<metadata charset=gbk>", nullptr},
        {"<p>charset=gbk</p>", nullptr},
        {"<!-- <meta charset=gbk>", nullptr},
    };
    for (const auto& [head, iconvName] : cases) {
        SCOPED_TRACE(head);
        const auto charset = metaCharset(head);
        // A null name marks the rows where no declaration may be found; it must be sorted out
        // before the string comparison.
        if (iconvName == nullptr) {
            EXPECT_FALSE(charset.has_value());
        } else {
            ASSERT_TRUE(charset.has_value());
            EXPECT_STREQ(charset->iconvName, iconvName);
        }
    }
}

} // namespace
} // namespace lumeno
