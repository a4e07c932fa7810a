// Writes a generated site into a folder for the crawl benchmarks: index.html links to PAGES pages
// of about 5 KB (p0.html ...), each holding a few addresses in mailto: links.
//
//   make_site DIR [PAGES]

#include <fstream>
#include <iostream>
#include <string>

namespace {

// The text depends on the number alone, so repeated runs give the same bytes, and the number in
// each address keeps pages from sharing one.
std::string page(int number) {
    std::string body =
        "<html><head><meta charset=\"utf-8\"><title>Page " + std::to_string(number) + "</title></head><body>\n";
    // The size is checked before each paragraph, so a page ends a little over 5000 bytes, not at
    // it.
    for (int line = 0; body.size() < 5000; ++line) {
        body.append("<p>Paragraph ")
            .append(std::to_string(line))
            .append(" of page ")
            .append(std::to_string(number))
            .append(": some text about the company, its products and the people to write to.</p>\n");
        // Page 0 gets its links after paragraphs 3, 11, 19, 27, 35 and 43: six addresses.
        if (line % 8 == 3) {
            const std::string mail = "staff" + std::to_string(number) + "." + std::to_string(line) + "@example.com";
            body.append("<a href=\"mailto:").append(mail).append("\">").append(mail).append("</a>\n");
        }
    }
    return body + "</body></html>\n";
}

// Replaces an existing file but creates no folder; a failed open makes the output fail too, so the
// one check at the end catches both.
bool write(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    return static_cast<bool>(out);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::cerr << "usage: make_site DIR [PAGES]\n";
        return 2;
    }
    const std::string dir = argv[1];
    // With 0 or less the loop is skipped and only an index without links is written.
    const int pages = argc > 2 ? std::stoi(argv[2]) : 1000;
    std::string index = "<html><head><meta charset=\"utf-8\"></head><body>\n";
    for (int i = 0; i < pages; ++i) {
        const std::string name = "p" + std::to_string(i) + ".html";
        index.append("<a href=\"").append(name).append("\">page ").append(std::to_string(i)).append("</a>\n");
        if (!write(dir + "/" + name, page(i))) {
            std::cerr << "make_site: cannot write into " << dir << '\n';
            return 1;
        }
    }
    // Written last: a page that fails ends the run before any new index exists.
    return write(dir + "/index.html", index + "</body></html>\n") ? 0 : 1;
}
