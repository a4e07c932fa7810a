// The parts of a page a browser reads no link in: comments, scripts and style sheets.

#include "hidden_markup.h"

#include <string>
#include <string_view>

#include <gtest/gtest.h>

namespace lumeno {
namespace {

// Each "x" of a page, marked by whether it stands in a hidden part ("h") or not ("v"), in order.
std::string hiddenMarks(std::string_view page) {
    HiddenMarkup hidden(page);
    std::string marks;
    for (std::size_t at = page.find('x'); at != std::string_view::npos; at = page.find('x', at + 1)) {
        marks += hidden.contains(at) ? 'h' : 'v';
    }
    return marks;
}

TEST(HiddenMarkup, CommentsScriptsAndStyleSheetsAreHiddenToTheirEnd) {
    const struct {
        std::string_view page;
        std::string_view marks;
    } cases[] = {
        {"x <!-- x --> x", "vhv"},
        {"x <SCRIPT type=module>x</Script> x", "vhv"},
        {"<style>x</style>x<style media=print>x</style >x", "hvhv"},
        {"<script>x<!-- x</script>x", "hhv"},      // a comment's start inside a script is script text
        {"<!-- <script> x -->x</script>x", "hvv"}, // a script tag inside a comment opens nothing
        {"<scripts>x</scripts> <stylex>", "vv"},   // other elements
        {"<script/>x</script>x", "hv"},
        {"<!-- x", "h"}, // left open: to the end
        {"<script>x", "h"},
        {"<!---->x<!--x-->x", "vhv"},
        {"x<", "v"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(hiddenMarks(c.page), c.marks) << c.page;
    }
}

} // namespace
} // namespace lumeno
