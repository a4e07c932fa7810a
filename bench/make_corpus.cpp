// Writes a deterministic test page of a given size for the extraction benchmarks.
//
//   make_corpus sparse|dense|chinese MEGABYTES FILE
//
// sparse: English-like text with one address per 2 KB; dense: one address per 100 bytes;
// chinese: UTF-8 Chinese text with an address written with the full-width "＠" per 2 KB.
// Every address appears twice in a row, as on real pages where a mailto: link shows its own
// address, so the walk meets as many duplicates as new addresses.

#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <random>
#include <string>
#include <string_view>

namespace {

struct Kind {
    std::size_t addressEvery;
    std::string_view marker;
    bool chinese;
};

std::string filler(std::mt19937& random, std::size_t bytes, bool chinese) {
    static constexpr std::array<std::string_view, 12> kWords{"the ",  "page ", "contact ", "<p>",  "</p>\n", "mail ",
                                                             "href ", "list ", "and ",     "for ", "x.y ",   "- "};
    static constexpr std::array<std::string_view, 9> kHan{"联系", "我们", "邮箱", "网页", "地址",
                                                          "，",   "。",   "公司", "<br>"};
    std::string text;
    while (text.size() < bytes) {
        text += chinese ? kHan.at(random() % kHan.size()) : kWords.at(random() % kWords.size());
    }
    text.resize(bytes, ' ');
    // Never cut a multi-byte character in two.
    while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0x80U) != 0) {
        text.back() = ' ';
    }
    return text;
}

std::string address(std::uint64_t id, std::string_view marker) {
    return " user" + std::to_string(id) + "." + std::to_string(id % 97) + std::string(marker) + "mail" +
           std::to_string(id % 1000) + ".example.com ";
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: make_corpus sparse|dense|chinese MEGABYTES FILE\n";
        return 2;
    }
    const std::string_view name = argv[1];
    Kind kind{};
    if (name == "sparse") {
        kind = {2048, "@", false};
    } else if (name == "dense") {
        kind = {100, "@", false};
    } else if (name == "chinese") {
        kind = {2048, "＠", true};
    } else {
        std::cerr << "make_corpus: unknown kind " << name << '\n';
        return 2;
    }
    const std::size_t total = std::stoull(argv[2]) * 1000 * 1000;
    std::mt19937 random(20261216);
    std::ofstream out(argv[3], std::ios::binary);
    std::size_t written = 0;
    for (std::uint64_t occurrence = 0; written < total; ++occurrence) {
        const std::string mail = address(occurrence / 2, kind.marker);
        const std::size_t gap = kind.addressEvery > mail.size() ? kind.addressEvery - mail.size() : 0;
        const std::string chunk = filler(random, gap, kind.chinese) + mail;
        out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        written += chunk.size();
    }
    return out ? 0 : 1;
}
