#pragma once

#include <cstddef>
#include <string_view>

namespace lumeno {

// Passes over the blocks of sixteen bytes of a page in which the piece finder (encoded_pieces.h)
// has nothing to look at, as fast as the machine allows: most of a page, text or HTML, is such
// blocks. A block is busy when it holds the marker, an "&" or a "%", a "-" before a "c" (as both
// Cloudflare words write it), or, where written-out forms are read back, a closing bracket after a
// byte that can end one ("at", the marker, a full stop or a blank). A few other blocks pass as busy
// where that saves a step; none that is busy passes as quiet.
class QuietBlocks {
public:
    QuietBlocks(std::string_view page, std::string_view marker, bool writtenOut);

    // The first block start from `at` on, in steps of sixteen bytes, whose block may be busy, or the
    // first whose block reaches past `to` or cannot be tested. `at` is one at least. Unless
    // `markersBusy`, a block whose only busy bytes are markers is passed over too, and the position
    // of the last marker passed is written to `lastMarker`.
    std::size_t nextBusy(std::size_t at, std::size_t to, bool markersBusy, std::size_t& lastMarker) const;

    // Whether the block at `at` lies before `to` and can be tested: its test reads the byte before
    // it and, after it, the next byte and the marker's last.
    bool fits(std::size_t at, std::size_t to) const {
        return at + kBlock <= to && at + kBlock + reach_ <= page_.size();
    }

    static constexpr std::size_t kBlock = 16;

private:
    std::string_view page_;
    char markerFirst_;
    char markerLast_;
    std::size_t markerSpan_; // how far the marker's last byte stands from its first
    std::size_t reach_;      // how far past a block its test reads
    bool writtenOut_;
    bool wide_; // the machine passes thirty-two bytes a step
};

} // namespace lumeno
