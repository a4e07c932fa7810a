#pragma once

#include <string>
#include <string_view>

namespace lumeno {

// A path (or a robots.txt pattern) in the one form paths are compared in: every byte outside
// printable ASCII percent-encoded, every "%XX" in upper-case hex, and a "%XX" that stands for an
// unreserved character ("A-Za-z0-9-._~") decoded. "/a%7eb/ツ" and "/a~b/%e3%83%84" both become
// "/a~b/%E3%83%84". A "%" not followed by two hex digits stays as it is.
std::string normalisedRobotsPath(std::string_view path);

// True when `pattern` (normalised) matches the start of `path` (normalised): "*" stands for any run
// of characters, and a "$" that ends the pattern for the end of the path.
bool robotsPatternMatches(std::string_view pattern, std::string_view path);

} // namespace lumeno
