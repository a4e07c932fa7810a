#pragma once

#include <string>

namespace lumeno {

// What the per-host limit, the pacing and robots.txt count by: scheme, host and port as libcurl
// would connect to them, in lower case ("http://a.example:80"). An address libcurl cannot read
// stands for itself; its download fails at once anyway.
std::string originOf(const std::string& address);

// The path and query of an address as robots.txt rules are matched against ("/a/b.html?x=1"); "/"
// when libcurl cannot read it.
std::string pathAndQueryOf(const std::string& address);

} // namespace lumeno
