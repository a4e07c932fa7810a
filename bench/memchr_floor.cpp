// The floor under any address walk: one memchr pass over a file that counts the bytes equal to the
// marker's first byte, timed in memory as `extract` times its walk. No walk can visit the markers
// faster than this, so `extract`'s speed reads best as a ratio to it.
//
//   memchr_floor [--marker M] FILE

#include "mapped_file.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <string_view>

namespace {

int usage() {
    std::cerr << "usage: memchr_floor [--marker M] FILE\n";
    return 2;
}

std::size_t countByte(std::string_view text, char byte) {
    std::size_t hits = 0;
    const char* at = text.data();
    const char* const end = text.data() + text.size();
    while (const void* found = std::memchr(at, byte, static_cast<std::size_t>(end - at))) {
        ++hits;
        at = static_cast<const char*>(found) + 1;
    }
    return hits;
}

} // namespace

int main(int argc, char** argv) {
    std::string marker = "@";
    std::string path;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--marker" && i + 1 < argc) {
            marker = argv[++i];
        } else if (path.empty() && !arg.starts_with("--")) {
            path = arg;
        } else {
            return usage();
        }
    }
    if (path.empty() || marker.empty()) {
        return usage();
    }
    const lumeno::bench::MappedFile file(path);
    if (!file.ok()) {
        std::cerr << "memchr_floor: cannot read " << path << '\n';
        return 1;
    }
    const std::string_view page = file.text();

    const auto start = std::chrono::steady_clock::now();
    const std::size_t hits = countByte(page, marker.front());
    const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;

    const double megabytes = static_cast<double>(page.size()) / 1e6;
    std::printf("%zu bytes, %zu hits, %.4f s, %.1f MB/s\n", page.size(), hits, seconds.count(),
                megabytes / seconds.count());
    return 0;
}
