/*
 * Brings robots.txt paths and patterns to one spelling and matches one against the other. The
 * matcher compares byte by byte, so both its arguments must be normalised first. An escaped "%2A"
 * or "%24" stays escaped, which keeps it apart from the bare "*" and "$" that the matcher treats
 * specially.
 */
#include "robots_path.h"

#include "ascii.h"

#include <vector>

namespace lumeno {
namespace {

constexpr std::string_view kHex = "0123456789ABCDEF";

bool isUnreserved(char c) {
    return ascii::isAlphanumeric(c) || c == '-' || c == '.' || c == '_' || c == '~';
}

void appendEncoded(std::string& out, unsigned char byte) {
    out += '%';
    out += kHex[byte >> 4U];
    out += kHex[byte & 0xFU];
}

} // namespace

std::string normalisedRobotsPath(std::string_view path) {
    std::string out;
    out.reserve(path.size());
    for (std::size_t i = 0; i < path.size(); ++i) {
        const auto byte = static_cast<unsigned char>(path[i]);
        if (path[i] == '%' && i + 2 < path.size() && ascii::isHexDigit(path[i + 1]) && ascii::isHexDigit(path[i + 2])) {
            const auto decoded =
                static_cast<char>(ascii::hexDigitValue(path[i + 1]) * 16 + ascii::hexDigitValue(path[i + 2]));
            // "%7e" gives 7 * 16 + 14 = 126, "~", and is written bare; "%2f" gives "/", which is
            // reserved, and becomes "%2F", still distinct from a real slash.
            if (isUnreserved(decoded)) {
                out += decoded;
            } else {
                appendEncoded(out, static_cast<unsigned char>(decoded));
            }
            i += 2;
        } else if (byte <= 0x20 || byte >= 0x7F) {
            appendEncoded(out, byte);
        } else {
            out += path[i];
        }
    }
    return out;
}

bool robotsPatternMatches(std::string_view pattern, std::string_view path) {
    const bool anchored = pattern.ends_with('$');
    if (anchored) {
        pattern.remove_suffix(1);
    }
    // The positions in `path` the pattern read so far can end at, in increasing order: a "*" opens
    // every position from the first one on, a character keeps the positions it is found at.
    std::vector<std::size_t> ends{0};
    for (const char c : pattern) {
        if (ends.empty()) {
            return false;
        }
        if (c == '*') {
            // The smallest position is enough, since the run opened from it covers the others. For
            // "/a*c" on "/abc" the positions go {0}, {1}, {2}, then {2, 3, 4} at "*", and {4}
            // after "c".
            const std::size_t first = ends.front();
            ends.clear();
            for (std::size_t at = first; at <= path.size(); ++at) {
                ends.push_back(at);
            }
            continue;
        }
        std::size_t kept = 0;
        for (const std::size_t at : ends) {
            if (at < path.size() && path[at] == c) {
                // Compacts in place: kept never passes the position being read, and the order
                // stays increasing.
                ends[kept++] = at + 1;
            }
        }
        ends.resize(kept);
    }
    if (ends.empty()) {
        return false;
    }
    // Without the anchor any surviving position is a match of the path's start. With it, the last
    // one, being the largest, is the only one that can equal the path's length.
    return !anchored || ends.back() == path.size();
}

} // namespace lumeno
