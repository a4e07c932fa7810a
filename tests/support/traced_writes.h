#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lumeno::test {

using Lines = std::vector<std::string>;

// The writes of one kind ("status", "mails", ...) in a TraceView trace, in order, without the kind.
inline Lines writesOf(const Lines& trace, std::string_view kind) {
    Lines found;
    for (const std::string& line : trace) {
        if (line.size() > kind.size() && line.starts_with(kind) && line[kind.size()] == '\t') {
            found.push_back(line.substr(kind.size() + 1));
        }
    }
    return found;
}

} // namespace lumeno::test
