#pragma once

#include <string>
#include <vector>

namespace lumeno {

// Appends the start addresses of the file at `path` ("-": standard input), one a line, to
// `addresses`. Blank lines are skipped, spaces around an address dropped, and a CR before a line's
// end too, for lists written on Windows. Throws std::system_error when the file cannot be read.
void readStartAddresses(const std::string& path, std::vector<std::string>& addresses);

} // namespace lumeno
