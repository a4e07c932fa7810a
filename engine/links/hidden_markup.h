#pragma once

#include <cstddef>
#include <string_view>

namespace lumeno {

// The parts of a page whose text a browser never reads as links: comments ("<!--" to "-->"), and
// the contents of <script> and <style> elements (to their closing tag, in any case). One left open
// runs to the end of the page, as it does in a browser.
//
// Calls must come with non-decreasing positions: the parts are found as the positions reach them,
// so a page is searched once whatever the number of calls.
class HiddenMarkup {
public:
    explicit HiddenMarkup(std::string_view text)
        : text_(text) {}

    // Whether `position` lies inside a comment, a script or a style sheet.
    bool contains(std::size_t position);

private:
    // Finds the first hidden part that starts at or after `from`.
    void findFrom(std::size_t from);

    std::string_view text_;
    std::size_t begin_ = 0; // the hidden part found last: [begin_, end_)
    std::size_t end_ = 0;
    bool searched_ = false;
};

} // namespace lumeno
