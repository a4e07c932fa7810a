#include "busy_bytes.h"
#include "encoded_pieces.h"
#include "test_pages.h"

#include <algorithm>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace lumeno::test {
namespace {

constexpr std::size_t kSpan = BusyByteSearch::kSpan;

std::string nameOf(VectorWidth width) {
    switch (width) {
    case VectorWidth::Scalar:
        return "Scalar";
    case VectorWidth::Sse2Bytes16:
        return "Sse2Bytes16";
    case VectorWidth::Avx2Bytes32:
        return "Avx2Bytes32";
    }
    return "?";
}

struct Marker {
    std::string text;
    WrittenOutAddresses writtenOut;
};

const std::vector<Marker>& markers() {
    static const std::vector<Marker> kMarkers{{"@", WrittenOutAddresses::Decoded},
                                              {">", WrittenOutAddresses::Kept},
                                              {"\xEF\xBC\xA0", WrittenOutAddresses::Kept}, // "＠"
                                              {"&", WrittenOutAddresses::Kept}};
    return kMarkers;
}

std::string describe(const Marker& marker) {
    return "marker " + marker.text +
           (marker.writtenOut == WrittenOutAddresses::Decoded ? " with written-out forms" : "");
}

// The bytes after an "&" and a "%" that the piece finder would hand the search: a few letters (among
// them some that bytes beyond ASCII are read as) or, with a marker of more than one byte, every byte
// after a "%".
CreatingStarts startsFor(const Marker& marker) {
    CreatingStarts starts;
    for (const char c : std::string_view{"#aclrqstAGLT"}) {
        starts.afterAmpersand.set(static_cast<unsigned char>(c));
    }
    if (marker.text.size() > 1) {
        starts.afterPercent.set(0x80);
    } else {
        for (const char c : std::string_view{"0123456789abcdefABCDEF&"}) {
            starts.afterPercent.set(static_cast<unsigned char>(c));
        }
    }
    return starts;
}

std::string prose(std::size_t bytes) {
    std::string text;
    while (text.size() < bytes) {
        text += "Write to the office - it is open on weekdays from nine to five, me@home.org.\n";
    }
    return text;
}

// Every form on a line of its own, at each offset of the widest step, after HTML-like text and after
// prose (which the search reads more loosely).
std::vector<std::string> formsAtEveryOffset() {
    const std::string forms = "an.a [at ] cs.example.edu\n"
                              "bo ( at  ) example.org\n"
                              "cd {at\t} example.edu\n"
                              "dv &lt;at&gt; lab.example.org\n"
                              "ee &lt; AT &gt; example.org\n"
                              "ff [At]example.org &rpar;\n"
                              "gg&#64;example.org hh&commat;example.org &copy;\n"
                              "<a href=\"mailto:ii%40example.org\">x</a>\n"
                              "<i data-cfemail='5a30351a3136743734'>x</i>\n"
                              "<a href=\"/cdn-cgi/l/email-protection#5a30351a3136743734\">x</a>\n"
                              "jj [@] example.org kk [dot] mm@example [dot] org\n"
                              "nn@example.org&amp; \xE7\x8E\x8B\xEF\xBC\xA0\xE4\xBE\x8B.cn &#xFF20; %EF%BC%A0\n";
    std::vector<std::string> pages;
    for (const std::string& before : {std::string("<p>&amp;&lt;&gt;</p>\n"), prose(kSpan + 100)}) {
        std::string page = before;
        for (std::size_t shift = 0; shift <= 64; ++shift) {
            page.append(shift, '-').append(forms);
        }
        pages.push_back(page);
    }
    return pages;
}

// `text` written over `page` so that its byte `at` stands at `position`.
void place(std::string& page, std::size_t position, std::size_t at, std::string_view text) {
    page.replace(position - at, text.size(), text);
}

// Busy bytes as the last byte of a span and as the first of the next, markers across spans, and busy
// bytes as the page's last.
std::vector<std::string> spanEdges() {
    std::string page(4 * kSpan, 'x');
    place(page, kSpan - 1, 0, "&#64;");
    place(page, 2 * kSpan - 1, 5, "a at )%40");
    place(page, 3 * kSpan, 4, "data-cfemail");
    place(page, 4 * kSpan - 2, 0, "\xEF\xBC\xA0");
    std::string markerPage(3 * kSpan, 'x');
    place(markerPage, kSpan - 1, 0, "\xEF\xBC\xA0");
    place(markerPage, 2 * kSpan - 1, 1, "a@b.c");
    return {page + "ab [at)", page + "cd@", markerPage + "ef&", page.substr(0, kSpan)};
}

// Pages shorter than a step: every beginning and every end of a line of forms.
std::vector<std::string> shortPages() {
    const std::string line = "a [at] b&#64;c.d-cf%40 \xEF\xBC\xA0"
                             "e.f (AT)&amp; at )g <i data-cfemail=x> ]";
    std::vector<std::string> pages;
    for (std::size_t size = 0; size <= line.size(); ++size) {
        pages.push_back(line.substr(0, size));
        pages.push_back(line.substr(line.size() - size));
    }
    return pages;
}

// Bytes drawn from those the search compares and those that read as them (a NUL as a blank, 0x1E as
// '>', 0xF2 as 'r'): densely, read as HTML, and sparsely among letters, read as prose.
std::vector<std::string> randomBytes() {
    std::string alphabet = "&%-c@`.tTaA ])}>[({<\t\n#x;=lp0\x1e\x0e\xef\xbc\xa0\xf2";
    alphabet += '\0';
    std::mt19937 random(20261217);
    std::vector<std::string> pages;
    for (const std::size_t oneIn : {std::size_t{1}, std::size_t{40}}) {
        std::string page;
        while (page.size() < 3 * kSpan + 77) {
            page += random() % oneIn == 0 ? alphabet[random() % alphabet.size()] : 'x';
        }
        pages.push_back(page);
    }
    return pages;
}

struct PageCase {
    const char* name;
    std::vector<std::string> pages;
};

const std::vector<PageCase>& pageCases() {
    static const std::vector<PageCase> kCases{
        {"a real-looking page", {readTestPage("encoded_forms.html")}},
        {"forms at every offset of a step", formsAtEveryOffset()},
        {"busy bytes at the edges of spans", spanEdges()},
        {"pages shorter than a step", shortPages()},
        {"random busy bytes", randomBytes()},
    };
    return kCases;
}

// All that a search over `page` answers: the bytes it finds in parts of the page searched in turn,
// each part's end written as one of kPartEnd and kPartEndHoldingEveryChange, then the changes found
// by chains of nextChange, as the piece finder calls it, in each line and in stretches across lines.
constexpr std::size_t kPartEnd = static_cast<std::size_t>(-1);
constexpr std::size_t kPartEndHoldingEveryChange = kPartEnd - 1;

std::vector<std::size_t> answers(const std::string& page, const Marker& marker, VectorWidth width) {
    std::vector<std::size_t> answers;
    const CreatingStarts starts = startsFor(marker);
    const bool writtenOut = marker.writtenOut == WrittenOutAddresses::Decoded;
    auto found = std::make_unique<BusyByteSearch::Found>();
    // The page cut as the piece finder cuts it, and cut in sizes that put the ends everywhere in a
    // step.
    for (const std::vector<std::size_t>& sizes :
         {std::vector<std::size_t>{kSpan}, std::vector<std::size_t>{1, 15, 16, 17, 31, 33, 63, 65, kSpan - 1}}) {
        BusyByteSearch search(page, marker.text, writtenOut, starts, width);
        for (std::size_t from = 0, i = 0; from < page.size(); ++i) {
            const std::size_t to = std::min(page.size(), from + sizes[i % sizes.size()]);
            search.findMarkersOrCreating(from, to, *found);
            for (std::size_t j = 0; j < found->count; ++j) {
                answers.push_back(from + found->offsets[j]);
            }
            answers.push_back(found->holdsEveryChange ? kPartEndHoldingEveryChange : kPartEnd);
            from = to;
        }
    }
    const BusyByteSearch search(page, marker.text, writtenOut, starts, width);
    const auto chain = [&](std::size_t from, std::size_t to) {
        for (std::size_t at = search.nextChange(from, to); at < to; at = search.nextChange(at + 1, to)) {
            answers.push_back(at);
        }
        answers.push_back(kPartEnd);
    };
    for (std::size_t begin = 0; begin < page.size();) {
        const std::size_t lineEnd = page.find('\n', begin);
        const std::size_t end = lineEnd == std::string::npos ? page.size() : lineEnd + 1;
        chain(begin, end);
        begin = end;
    }
    for (std::size_t begin = 0; begin < page.size(); begin += 997) {
        chain(begin, std::min(page.size(), begin + 1500));
    }
    for (std::size_t from = 0; from < std::min<std::size_t>(page.size(), 70); ++from) {
        answers.push_back(search.nextChange(from, page.size()));
        answers.push_back(search.nextChange(page.size() - from - 1, page.size()));
    }
    return answers;
}

// Whether two lists of answers are the same, telling the first difference and the bytes around it.
::testing::AssertionResult same(const std::vector<std::size_t>& got, const std::vector<std::size_t>& scalar,
                                const std::string& page) {
    const auto differs = std::ranges::mismatch(got, scalar).in1;
    if (differs == got.end() && got.size() == scalar.size()) {
        return ::testing::AssertionSuccess();
    }
    const auto index = static_cast<std::size_t>(differs - got.begin());
    const auto show = [&](const std::vector<std::size_t>& list) {
        if (index >= list.size()) {
            return std::string("nothing");
        }
        if (list[index] == kPartEnd) {
            return std::string("the end of a part");
        }
        if (list[index] == kPartEndHoldingEveryChange) {
            return std::string("the end of a part holding every change");
        }
        if (list[index] >= page.size()) {
            return std::to_string(list[index]);
        }
        const std::size_t at = list[index];
        std::ostringstream out;
        out << at << " (\"" << page.substr(at - std::min<std::size_t>(at, 8), std::min<std::size_t>(at, 8)) << "[["
            << page[at] << "]]" << page.substr(at + 1, 8) << "\")";
        return out.str();
    };
    return ::testing::AssertionFailure() << "answer " << index << " is " << show(got) << ", the scalar search's "
                                         << show(scalar);
}

class WidthThisProcessorRuns : public ::testing::TestWithParam<VectorWidth> {
protected:
    void SetUp() override {
        if (GetParam() > widestVectorWidth()) {
            GTEST_SKIP() << nameOf(GetParam()) << " is not run by this processor";
        }
    }
};

class VectorWidthAgainstScalar : public WidthThisProcessorRuns {};

// Each width's steps, their ends and the bytes left over against a byte at a time.
TEST_P(VectorWidthAgainstScalar, FindsTheBytesTheScalarSearchFinds) {
    ASSERT_FALSE(pageCases().front().pages.front().empty()) << "the real-looking page is not read";
    for (const PageCase& c : pageCases()) {
        for (std::size_t i = 0; i < c.pages.size(); ++i) {
            for (const Marker& marker : markers()) {
                EXPECT_TRUE(same(answers(c.pages[i], marker, GetParam()),
                                 answers(c.pages[i], marker, VectorWidth::Scalar), c.pages[i]))
                    << c.name << ", page " << i << ", " << describe(marker);
            }
        }
    }
}

std::vector<PagePiece> piecesOf(const std::string& page, const Marker& marker, VectorWidth width) {
    EncodedPieceFinder finder(page, marker.text, marker.writtenOut, width);
    constexpr std::size_t kSlice = std::size_t{64} * 1024; // as the address walk hands the page over
    for (std::size_t from = 0; from < page.size(); from += kSlice) {
        finder.scan(from, std::min(page.size(), from + kSlice));
    }
    return finder.finish();
}

TEST_P(VectorWidthAgainstScalar, LeadsThePieceFinderToTheSamePieces) {
    for (const PageCase& c : pageCases()) {
        for (std::size_t i = 0; i < c.pages.size(); ++i) {
            for (const Marker& marker : markers()) {
                const auto pieces = piecesOf(c.pages[i], marker, GetParam());
                const auto scalar = piecesOf(c.pages[i], marker, VectorWidth::Scalar);
                const auto samePiece = [](PagePiece a, PagePiece b) { return a.begin == b.begin && a.end == b.end; };
                EXPECT_TRUE(std::ranges::equal(pieces, scalar, samePiece))
                    << c.name << ", page " << i << ", " << describe(marker) << ": " << pieces.size() << " pieces, "
                    << scalar.size() << " with the scalar search";
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Widths, VectorWidthAgainstScalar,
                         ::testing::Values(VectorWidth::Sse2Bytes16, VectorWidth::Avx2Bytes32),
                         [](const ::testing::TestParamInfo<VectorWidth>& info) { return nameOf(info.param); });

class EveryVectorWidth : public WidthThisProcessorRuns {};

// What every width must find, the scalar search too: a reference whose "&" ends a span, a marker of
// three bytes across spans and one that ends a span, a written-out form that ends the page.
TEST_P(EveryVectorWidth, FindsBusyBytesAtTheEdgesOfSpans) {
    std::string page(3 * kSpan, 'x');
    place(page, kSpan - 1, 0, "&#64;");
    place(page, 2 * kSpan - 1, 1, "\xEF\xBC\xA0");
    place(page, 3 * kSpan - 1, 1, "a@b.c");
    page += "a [at)";
    struct Expected {
        Marker marker;
        std::vector<std::size_t> found;
        std::vector<std::size_t> changes;
    };
    for (const Expected& expected :
         {Expected{markers()[0], {kSpan - 1, 3 * kSpan - 1, page.size() - 1}, {kSpan - 1, page.size() - 1}},
          Expected{markers()[2], {kSpan - 1, 2 * kSpan - 2}, {kSpan - 1}}}) {
        BusyByteSearch search(page, expected.marker.text, expected.marker.writtenOut == WrittenOutAddresses::Decoded,
                              startsFor(expected.marker), GetParam());
        auto found = std::make_unique<BusyByteSearch::Found>();
        std::vector<std::size_t> all;
        for (std::size_t from = 0; from < page.size(); from += kSpan) {
            search.findMarkersOrCreating(from, std::min(page.size(), from + kSpan), *found);
            for (std::size_t j = 0; j < found->count; ++j) {
                all.push_back(from + found->offsets[j]);
            }
        }
        for (const std::size_t position : expected.found) {
            EXPECT_NE(std::ranges::find(all, position), all.end())
                << describe(expected.marker) << ": byte " << position << " is not found";
        }
        for (const std::size_t position : expected.changes) {
            EXPECT_EQ(search.nextChange(position - 1, page.size()), position) << describe(expected.marker);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Widths, EveryVectorWidth,
                         ::testing::Values(VectorWidth::Scalar, VectorWidth::Sse2Bytes16, VectorWidth::Avx2Bytes32),
                         [](const ::testing::TestParamInfo<VectorWidth>& info) { return nameOf(info.param); });

} // namespace
} // namespace lumeno::test
