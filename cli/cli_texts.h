#pragma once

// The command line's own texts, each written once. The program is run from scripts and terminals,
// where options and messages are read in English; what the engine writes (the progress line, the
// failures' descriptions) stays in its own texts (scan_texts.h).
namespace lumeno::cli_texts {

inline constexpr const char* kProgramName = "lumeno-mailscan-cli";

inline constexpr const char* kUsage =
    "Usage: lumeno-mailscan-cli [OPTION]... ADDRESS...\n"
    "       lumeno-mailscan-cli [OPTION]... --input FILE\n"
    "Collects the e-mail addresses of web pages: each ADDRESS is scanned as one task, as the\n"
    "Lumeno Mail Scanner window scans it, and every address found is written once.\n"
    "\n"
    "  -m, --mode sub|current   scan the pages the start page links to (sub, the default)\n"
    "                           or the start page alone (current)\n"
    "  -d, --depth N            0: the start page alone; 1: the pages it links to (the\n"
    "                           default); from 2: their links on the start page's host\n"
    "                           too, level by level, each page downloaded once\n"
    "      --max-pages N        download at most N pages after the start page (default:\n"
    "                           no limit at depth 1, 1000 from depth 2)\n"
    "      --ignore-robots      from depth 2, robots.txt is honoured (the rules for\n"
    "                           lumeno-mailscan, else *; Crawl-delay); this turns it off\n"
    "      --rate R             at most R requests a second to any one host\n"
    "  -A, --user-agent TEXT    the User-Agent sent (default lumeno-mailscan/VERSION)\n"
    "  -H, --header 'Name: value'\n"
    "                           send this header with every request (repeatable)\n"
    "      --timeout S          give up a page that takes more than S seconds\n"
    "      --no-private         refuse to connect to loopback, private, link-local,\n"
    "                           unique-local, carrier-grade NAT and multicast addresses\n"
    "  -M, --marker M           the character addresses are found around (default \"@\")\n"
    "  -f, --format text|csv|json\n"
    "                           text: one address a line (default); csv: address,page;\n"
    "                           json: addresses with their pages, the pages, the failures\n"
    "  -o, --output FILE        write the result to FILE instead of standard output\n"
    "  -i, --input FILE         read start addresses from FILE (- for standard input),\n"
    "                           one a line; blank lines are skipped\n"
    "  -q, --quiet              no progress line on a terminal (failures are still shown)\n"
    "  -h, --help               show this help and exit\n"
    "  -V, --version            show the version and exit\n"
    "\n"
    "Pages robots.txt forbids are not requested; each is named on standard error (and in\n"
    "JSON under \"skipped\"). libcurl's http_proxy, https_proxy and no_proxy are honoured.\n"
    "\n"
    "Exit status: 0 when every start page was downloaded, 1 when one was not, 2 when the\n"
    "command line was wrong or a file could not be read or written, 130 after Ctrl+C.\n";

inline constexpr const char* kNoAddress = "no start address given";
inline constexpr const char* kBadMode = "--mode takes sub or current, not ";
inline constexpr const char* kBadFormat = "--format takes text, csv or json, not ";
inline constexpr const char* kBadDepth = "--depth takes a whole number from 0, not ";
inline constexpr const char* kBadMaxPages = "--max-pages takes a whole number from 0, not ";
inline constexpr const char* kBadRate = "--rate takes a number of requests a second above 0, not ";
inline constexpr const char* kBadTimeout = "--timeout takes a number of seconds above 0 and up to a day, not ";
inline constexpr const char* kBadUserAgent = "--user-agent takes one line";
inline constexpr const char* kBadHeader = "--header takes \"Name: value\" on one line, not ";
inline constexpr const char* kModeAgainstDepth =
    "--mode current is --depth 0 and --mode sub a depth from 1: they disagree";
inline constexpr const char* kBadMarker = "--marker takes exactly one character, not ";
inline constexpr const char* kCannotRead = "cannot read ";
inline constexpr const char* kCannotWrite = "cannot write ";
inline constexpr const char* kStandardOutput = "standard output";
// A crawled page that arrived without a byte: the engine reports it with no description.
inline constexpr const char* kEmptyPage = "empty page";
// Before the reason of a page robots.txt kept the crawl from requesting.
inline constexpr const char* kSkipped = "skipped: ";

} // namespace lumeno::cli_texts
