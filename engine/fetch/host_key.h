#pragma once

#include <string>

namespace lumeno {

// What the per-host limit counts by: scheme, host and port, lowered, as libcurl would connect to
// them ("http://example.org:80"). An address libcurl cannot read stands for itself; its download
// fails at once anyway.
std::string hostKey(const std::string& address);

} // namespace lumeno
