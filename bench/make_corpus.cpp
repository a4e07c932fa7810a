// Writes a deterministic test page of a given size for the extraction benchmarks.
//
//   make_corpus sparse|dense|chinese|html|html-dense|html-mixed MEGABYTES FILE
//
// sparse: English-like text with one address per 2 KB; dense: one address per 100 bytes;
// chinese: UTF-8 Chinese text with an address written with the full-width "＠" per 2 KB.
// Every address appears twice in a row, as on real pages where a mailto: link shows its own
// address, so the walk meets as many duplicates as new addresses.
// html: pages as sites write them: tags, attributes, links with query strings, character
// references, inline script and style, and every 4 KB an address in one of the forms sites hide
// them in (references, Cloudflare's values, escaped mailto: links, written out for people).
// html-dense: pages made of addresses as sites list them, an address every 100 bytes or so: a staff
// directory (a table with a mailto: link and the address in its cells), a member list, and a
// mailing-list archive whose posters write again and again.
// html-mixed: pages of prose dense with addresses, an address every 100 bytes or so: a directory's
// lines, forum posts and a Chinese company's paragraphs, each page with a head of style and script,
// a navigation bar of query-string links and a list of external links. The addresses stand bare,
// after "E-mail: " and "邮箱：", in mailto: links that show them, between "&lt;" and "&gt;", in
// parentheses, before a sentence's full stop and in upper case; the prose holds decoys ("@media",
// "@handle", "root@localhost", "a @ b", "@@") and look-alikes ("＠", "[at]").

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

// One block of a page: a paragraph, a list of links, a table, a script or a style sheet.
std::string htmlBlock(std::mt19937& random) {
    // One word in ten a reference, as in the prose of real pages.
    static constexpr std::array<std::string_view, 40> kWords{
        "the ",   "page ", "results ", "of ",   "and ", "for ", "research ", "group ", "data ",      "contact ",
        "at ",    "x.y ",  "a ",       "to ",   "in ",  "is ",  "with ",     "on ",    "this ",      "by ",
        "paper ", "new ",  "from ",    "we ",   "our ", "are ", "as ",       "model ", "section ",   "see ",
        "time ",  "it ",   "can ",     "more ", "use ", "or ",  "&amp; ",    "&nbsp;", "&lt;T&gt; ", "&copy; "};
    const auto words = [&](std::size_t count) {
        std::string text;
        for (std::size_t i = 0; i < count; ++i) {
            text += kWords.at(random() % kWords.size());
        }
        return text;
    };
    const unsigned id = random() % 100000;
    switch (random() % 6) {
    case 0:
        return "<p class=\"text-body\">" + words(30) + "</p>\n";
    case 1:
        return "<ul class=\"nav-list\">\n  <li><a href=\"/search?q=item" + std::to_string(id) +
               "&amp;lang=en&sort=asc&page=2\" title=\"Item " + std::to_string(id) + "\">" + words(3) +
               "</a></li>\n  <li><a href=\"https://example.org/docs/" + std::to_string(id) + ".html#section-2\">" +
               words(4) + "</a></li>\n</ul>\n";
    case 2:
        return "<table class=\"data\"><tr><th>Name</th><th>Size</th></tr><tr><td>" + words(2) + "</td><td>" +
               std::to_string(id) + "&nbsp;KB</td></tr></table>\n";
    case 3:
        return "<script>\n  if (window.q && q.length > 0) { var r = q.indexOf(\"=\") % 4; load(\"/api?id=" +
               std::to_string(id) + "&x=1\"); }\n</script>\n";
    case 4:
        return "<style>\n  .card > .title { width: 100%; margin: 0 auto; } a[href^=\"/\"] { color: #" +
               std::to_string(id % 900 + 100) + "; }\n</style>\n";
    default:
        return "<div id=\"d" + std::to_string(id) + "\" data-kind=\"note\"><span>" + words(12) + "</span>&mdash;<em>" +
               words(4) + "</em></div>\n";
    }
}

// Cloudflare's form of `text`, with the key 0x5A.
std::string cloudflareValue(std::string_view text) {
    static constexpr std::string_view kHex = "0123456789abcdef";
    constexpr unsigned kKey = 0x5A;
    std::string hex = "5a";
    for (const char c : text) {
        const unsigned byte = static_cast<unsigned char>(c) ^ kKey;
        hex += kHex.at(byte >> 4U);
        hex += kHex.at(byte & 0xFU);
    }
    return hex;
}

// The address numbered `id` in one of the forms pages write addresses in.
std::string htmlAddress(std::uint64_t id) {
    const std::string user = "user" + std::to_string(id);
    const std::string domain = "mail" + std::to_string(id % 1000) + ".example.com";
    switch (id % 10) {
    case 0:
        return "<a href=\"mailto:" + user + "@" + domain + "\">" + user + "@" + domain + "</a>";
    case 1:
        return "<span>" + user + "&#64;" + domain + "</span>";
    case 2:
        return user + "&commat;" + domain;
    case 3:
        return "<span class=\"__cf_email__\" data-cfemail=\"" + cloudflareValue(user + "@" + domain) +
               "\">[email&#160;protected]</span>";
    case 4:
        return "<a href=\"/cdn-cgi/l/email-protection#" + cloudflareValue(user + "@" + domain) + "\">mail</a>";
    case 5:
        return "<a href=\"mailto:" + user + "%40" + domain + "?subject=Hello%20there\">write</a>";
    case 6:
        return user + " [at] " + domain;
    case 7:
        return user + " &lt;at&gt; mail" + std::to_string(id % 1000) + " [dot] example [dot] com";
    case 8:
        return "<a href=\"MAILTO:" + user + "%40" + domain + "\">" + user + "(at)" + domain + "</a>";
    default:
        return user + "@" + domain;
    }
}

// A corpus file of exactly `total` bytes, written in chunks of 64 KiB as its text is appended; the
// last chunk is cut at `total`, or filled up to it with line ends.
class CorpusFile {
public:
    CorpusFile(const char* path, std::size_t total)
        : out_(path, std::ios::binary)
        , total_(total) {}

    // The bytes appended so far.
    std::size_t size() const { return written_ + text_.size(); }
    bool full() const { return size() >= total_; }

    void append(std::string_view more) {
        text_ += more;
        // What goes past the end stays in the last chunk, which finish() cuts.
        if (text_.size() > kChunk && !full()) {
            out_.write(text_.data(), static_cast<std::streamsize>(text_.size()));
            written_ += text_.size();
            text_.clear();
        }
    }

    // 0 when the whole file was written, 1 otherwise.
    int finish() {
        text_.resize(total_ - written_, '\n');
        out_.write(text_.data(), static_cast<std::streamsize>(text_.size()));
        return out_ ? 0 : 1;
    }

private:
    static constexpr std::size_t kChunk = 65536;
    std::ofstream out_;
    std::size_t total_;
    std::size_t written_ = 0;
    std::string text_;
};

int writeHtml(std::size_t total, const char* path) {
    std::mt19937 random(20261217);
    CorpusFile file(path, total);
    constexpr std::size_t kAddressEvery = 4096;
    file.append("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Staff &amp; contact</title>"
                "</head>\n<body>\n");
    std::size_t nextAddress = kAddressEvery;
    for (std::uint64_t id = 0; !file.full();) {
        file.append(htmlBlock(random));
        if (file.size() >= nextAddress) {
            file.append("<p>Contact: " + htmlAddress(id++) + "</p>\n");
            nextAddress += kAddressEvery;
        }
    }
    return file.finish();
}

// A name of the directory pages, from a small stock as real names are.
std::string personName(std::uint64_t id) {
    static constexpr std::array<std::string_view, 16> kGiven{"Ana",  "Ben",  "Chen", "Dara", "Eli",  "Fatima",
                                                             "Gus",  "Hana", "Ivan", "Jun",  "Kofi", "Lena",
                                                             "Mira", "Nils", "Omar", "Priya"};
    static constexpr std::array<std::string_view, 12> kFamily{"Silva",  "Okafor", "Li",    "Novak", "Haddad", "Berg",
                                                              "Tanaka", "Costa",  "Meyer", "Singh", "Moreau", "Kim"};
    return std::string(kGiven.at(id % kGiven.size())) + " " + std::string(kFamily.at(id / 7 % kFamily.size()));
}

// The address of person `id`: user names as organisations give them out, in a few domains.
std::string personAddress(std::uint64_t id) {
    static constexpr std::array<std::string_view, 5> kDomains{"physics.example.edu", "example.org", "mail.example.com",
                                                              "lists.example.net", "dept.example.ac.uk"};
    static constexpr std::array<std::string_view, 12> kFamily{"silva",  "okafor", "li",    "novak", "haddad", "berg",
                                                              "tanaka", "costa",  "meyer", "singh", "moreau", "kim"};
    return std::string(kFamily.at(id / 7 % kFamily.size())) + "." + std::to_string(id) + "@" +
           std::string(kDomains.at(id % kDomains.size()));
}

// One entry of a page dense with addresses; each holds one address about every 100 bytes.
std::string denseEntry(std::mt19937& random, std::uint64_t& nextPerson) {
    const std::uint64_t id = nextPerson++;
    const std::string mail = personAddress(id);
    switch (random() % 3) {
    case 0: // a staff directory's row: the address in a mailto: link that shows it
        return "<tr class=\"staff\"><td>" + personName(id) + "</td><td><a href=\"mailto:" + mail + "\">" + mail +
               "</a></td><td>Room " + std::to_string(id % 400 + 100) + "</td></tr>\n";
    case 1: // a member list: the address in the text after the name
        return "<li class=\"member\">" + personName(id) + " &mdash; " + mail + "</li>\n";
    default: { // a mailing-list archive: the poster of a message, often one seen before
        const std::uint64_t poster = nextPerson > 50 ? nextPerson - 1 - random() % 50 : id;
        return "<li><a href=\"msg" + std::to_string(id) + ".html\">Re: build " + std::to_string(id % 97) + "</a> <i>" +
               personName(poster) + " &lt;" + personAddress(poster) + "&gt;</i></li>\n";
    }
    }
}

int writeDenseHtml(std::size_t total, const char* path) {
    std::mt19937 random(20261218);
    CorpusFile file(path, total);
    file.append("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>People &amp; lists</title>"
                "</head>\n<body>\n");
    std::uint64_t nextPerson = 0;
    for (std::uint64_t entry = 0; !file.full(); ++entry) {
        // A new section every so often, as pages of a site concatenated read.
        if (entry % 200 == 0) {
            file.append(
                std::string(entry == 0 ? "" : "</ul></table>\n") + "<h2>Section " + std::to_string(entry / 200) +
                "</h2>\n<table class=\"directory\"><tr><th>Name</th><th>E-mail</th><th>Office</th></tr>\n<ul>\n");
        }
        file.append(denseEntry(random, nextPerson));
    }
    return file.finish();
}

// One written form of an address in the mixed pages, as directories, forums and Chinese company
// sites write them, by the share each has there.
std::string mixedAddress(std::mt19937& random, std::string_view mail) {
    const auto upper = [](std::string_view text) {
        std::string out(text);
        for (char& c : out) {
            if (c >= 'a' && c <= 'z') {
                c = static_cast<char>(c - 'a' + 'A');
            }
        }
        return out;
    };
    const std::string address(mail);
    switch (random() % 20) {
    case 0:
    case 1:
    case 2:
    case 3: // a mailto: link that shows its own address
        return "<a href=\"mailto:" + address + "\">" + address + "</a>";
    case 4:
    case 5:
    case 6:
        return "E-mail: " + address;
    case 7:
    case 8:
        return "邮箱：" + address;
    case 9:
    case 10:
        return "&lt;" + address + "&gt;";
    case 11:
        return "(" + address + ")";
    case 12:
    case 13:
        return "write to " + address + ".";
    case 14:
        return upper(address);
    default:
        return address;
    }
}

// Prose around the addresses of the mixed pages: English words or Chinese, with the decoys of real
// pages now and then: "@" in no address, and look-alikes without an ASCII "@".
std::string mixedProse(std::mt19937& random, std::size_t words, bool chinese) {
    static constexpr std::array<std::string_view, 24> kEnglish{
        "the ",   "team ",   "please ", "contact ", "us ",  "for ",  "questions ", "about ",
        "our ",   "office ", "is ",     "open ",    "on ",  "and ",  "a ",         "new ",
        "reply ", "thread ", "posted ", "by ",      "see ", "more ", "in ",        "it "};
    static constexpr std::array<std::string_view, 16> kChinese{"联系", "我们", "公司", "地址", "电话", "欢迎",
                                                               "咨询", "业务", "产品", "服务", "，",   "。",
                                                               "客户", "合作", "部门", "负责"};
    static constexpr std::array<std::string_view, 8> kDecoys{
        "@media ", "@handle ", "root@localhost ", "a @ b ", "@@ ", "info＠example.cn ", "sales [at] ", "me@ "};
    std::string text;
    for (std::size_t i = 0; i < words; ++i) {
        text += chinese ? kChinese.at(random() % kChinese.size()) : kEnglish.at(random() % kEnglish.size());
    }
    if (random() % 6 == 0) {
        text += kDecoys.at(random() % kDecoys.size());
    }
    return text;
}

// The head, navigation bar and external links every page of a site repeats.
std::string mixedPageStart(std::uint64_t page) {
    const std::string n = std::to_string(page);
    return "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Contact &amp; people " + n +
           "</title>\n<style>\n@media (max-width: 600px) { .nav > a { display: block; } }\n"
           "@font-face { font-family: x; src: url(\"/f.woff\"); }\n</style>\n"
           "<script>var q = location.search; if (q && q.indexOf(\"id=\") > 0) { track(\"/t?p=" +
           n + "&amp;s=1\"); }</script>\n</head>\n<body>\n<div class=\"nav\"><a href=\"/?page=" + n +
           "&amp;lang=en\">Home</a> <a href=\"/search?q=staff&amp;dept=" + std::to_string(page % 13) +
           "&sort=name\">Staff</a> <a href=\"/forum?t=" + n + "&amp;p=2\">Forum</a> " +
           "<a href=\"/zh/?lang=zh-CN\">中文</a></div>\n";
}

std::string mixedPageEnd() {
    return "<ul class=\"links\"><li><a href=\"https://example.org/partners?ref=contact\">Partners</a></li>"
           "<li><a href=\"https://www.example.net/about/\">About us</a></li>"
           "<li><a href=\"https://weibo.example.cn/u/10086\">微博</a></li></ul>\n"
           "<p class=\"footer\">&copy; 2026 Example Co. 版权所有</p>\n</body></html>\n";
}

// One line of a mixed page: a directory's row, a forum post or a Chinese company page's paragraph,
// each with an address or two in the prose.
std::string mixedLine(std::mt19937& random, std::uint64_t& nextPerson) {
    const std::uint64_t id = nextPerson++;
    switch (random() % 3) {
    case 0:
        return "<p>" + personName(id) + ", " + mixedProse(random, 7, false) + mixedAddress(random, personAddress(id)) +
               "</p>\n";
    case 1: {
        const std::uint64_t other = nextPerson > 50 ? nextPerson - 1 - random() % 50 : id;
        return "<div class=\"post\">" + mixedProse(random, 8, false) + mixedAddress(random, personAddress(id)) + " " +
               mixedProse(random, 6, false) + mixedAddress(random, personAddress(other)) + "</div>\n";
    }
    default:
        return "<p>" + mixedProse(random, 7, true) + mixedAddress(random, personAddress(id)) +
               mixedProse(random, 4, true) + "</p>\n";
    }
}

int writeMixedHtml(std::size_t total, const char* path) {
    std::mt19937 random(20261219);
    CorpusFile file(path, total);
    std::uint64_t nextPerson = 0;
    for (std::uint64_t page = 0; !file.full(); ++page) {
        file.append(mixedPageStart(page));
        for (int line = 0; line < 60 && !file.full(); ++line) {
            file.append(mixedLine(random, nextPerson));
        }
        file.append(mixedPageEnd());
    }
    return file.finish();
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: make_corpus sparse|dense|chinese|html|html-dense|html-mixed MEGABYTES FILE\n";
        return 2;
    }
    const std::string_view name = argv[1];
    const std::size_t total = std::stoull(argv[2]) * 1000 * 1000;
    if (name == "html") {
        return writeHtml(total, argv[3]);
    }
    if (name == "html-dense") {
        return writeDenseHtml(total, argv[3]);
    }
    if (name == "html-mixed") {
        return writeMixedHtml(total, argv[3]);
    }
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
