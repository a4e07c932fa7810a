/*
 * Holds the fixed wording of a command-line run: the help, the complaints about a wrong option or
 * value, the reasons a file or a database to resume is refused, and the closing summary. Nothing
 * is computed here; nearly every constant is English wording passed through english() at compile
 * time, and being inline it is one object however many sources include the header. Some texts are
 * pieces of others: a reason follows the colon of a cannot-read or cannot-write message, and the
 * list of failure kinds goes into the summary. The number and order of the placeholders are a
 * contract with the code that fills them, and a translation has to keep it too.
 */
#pragma once

#include "run_texts.h"
#include "user_language.h"

// The command line's own texts, each written once, in English and marked for the message catalog
// (user_language.h): a Chinese locale reads them in Chinese. "%s" is the value the message is about.
// The words for a task's events are run_texts.h's.
namespace lumeno::cli_texts {

// Points at the same characters as the run texts' name, so the two cannot drift apart. The
// messages below that spell out lumeno-mailscan-cli do not read this constant, because a pointer
// cannot be spliced into a string literal; a new name has to be typed into each of them as well.
inline constexpr const char* kProgramName = run_texts::kProgramName;

// The compiler joins these literals into one string, so the whole help is a single message and is
// translated as one. Each piece needs its own \n, or two lines of the help would run together.
// Descriptions start 27 columns in, and longer option names put theirs on the next line. Limits
// and defaults are typed in by hand (1 to 10000 for --jobs, 128 for --parallel, 6 for --per-host),
// and the refusals below repeat several of them, so a changed limit means editing both places and
// their translations.
inline constexpr const char* kUsage =
    english("Usage: lumeno-mailscan-cli [OPTION]... ADDRESS...\n"
            "       lumeno-mailscan-cli [OPTION]... --input FILE\n"
            "Collects the e-mail addresses of web pages: each ADDRESS is scanned as one task, as the\n"
            "Lumeno Mail Scanner window scans it, and every address found is written once.\n"
            "\n"
            "  -m, --mode sub|current   scan the pages the start page links to (sub, the default)\n"
            "                           or the start page alone (current)\n"
            "  -d, --depth N            0: the start page alone; 1: the pages it links to (the\n"
            "                           default); from 2: also those of the site's sitemaps,\n"
            "                           and their links on the start page's host, level by\n"
            "                           level, each page downloaded once\n"
            "      --max-pages N        download at most N pages after the start page (default:\n"
            "                           no limit at depth 1, 1000 from depth 2)\n"
            "      --ignore-robots      from depth 2, robots.txt is honoured (the rules for\n"
            "                           lumeno-mailscan, else *; Crawl-delay); this turns it off\n"
            "      --rate R             at most R requests a second to any one host\n"
            "  -A, --user-agent TEXT    the User-Agent sent (default lumeno-mailscan/VERSION)\n"
            "  -H, --header 'Name: value'\n"
            "                           send this header with every request (repeatable)\n"
            "      --timeout S          give up a page not whole within S seconds (default 60;\n"
            "                           0: no limit); a host whose pages time out 3 times in a\n"
            "                           row is given up for the rest of the run\n"
            "      --site-time S        give each start address S seconds at most (90, 1.5m, 2h):\n"
            "                           then its pages not yet requested are skipped\n"
            "      --no-private         refuse to connect to loopback, private, link-local,\n"
            "                           unique-local, carrier-grade NAT and multicast addresses\n"
            "  -M, --marker M           the character addresses are found around (default \"@\")\n"
            "      --valid-only         write only addresses a person can write to: a dot-atom\n"
            "                           before the marker, a domain of letters, digits and\n"
            "                           hyphens ending in a suffix of the Public Suffix List with\n"
            "                           a name before it (no rand@0.8.5, logo@2x.png, x@co.uk);\n"
            "                           a domain's case does not make another address\n"
            "      --same-site          only the valid addresses of the start page's own site, by\n"
            "                           its registrable domain after redirects (from\n"
            "                           shop.example.co.uk: info@mail.example.co.uk too);\n"
            "                           implies --valid-only\n"
            "      --scripts            also run each page's scripts in a browser engine (Qt\n"
            "                           WebEngine, offscreen, at most 5 s and 1 GiB a page) and\n"
            "                           list the addresses they write; only the page's own\n"
            "                           site's script files are fetched, nothing else it asks for\n"
            "  -f, --format text|csv|jsonl|json|sqlite\n"
            "                           text: one address a line (default); csv: address,page;\n"
            "                           jsonl: {\"address\", \"page\", \"start\"} one object a line,\n"
            "                           and {\"failure\", ...} or {\"skipped\", ...} for a page\n"
            "                           that failed or was skipped;\n"
            "                           json: one document of the addresses with their pages, the\n"
            "                           pages and the failures, written at the end;\n"
            "                           sqlite: a database (needs --output), each start\n"
            "                           address committed when done: the same command run\n"
            "                           again resumes after the start addresses it holds\n"
            "      --retry-failed       resuming a database, scan again the start addresses\n"
            "                           whose start page failed\n"
            "  -o, --output FILE        write the result to FILE (- or none: standard output)\n"
            "  -i, --input FILE         read start addresses from FILE (- for standard input), one a\n"
            "                           line, as they are needed; blank lines and lines starting\n"
            "                           with # are skipped, a line that is no address is reported\n"
            "  -j, --jobs N             scan N start addresses at once (1 to 10000; default: as\n"
            "                           many as --parallel); the output is the same whatever N\n"
            "      --parallel N         at most N requests in flight in all (1 to 10000, default\n"
            "                           128); the open-files limit is raised to allow them\n"
            "      --per-host N         at most N requests in flight to one host (1 to 64,\n"
            "                           default 6)\n"
            "      --cacert FILE        trust the CA certificates of FILE (PEM) for https instead\n"
            "                           of the system's\n"
            "  -q, --quiet              no progress line on a terminal and no summary at the end\n"
            "                           (failures are still shown)\n"
            "  -h, --help               show this help and exit\n"
            "  -V, --version            show the version and exit\n"
            "\n"
            "Pages robots.txt forbids are not requested; each is named on standard error (and in\n"
            "JSON under \"skipped\"). libcurl's http_proxy, https_proxy and no_proxy are honoured.\n"
            "\n"
            "Text, CSV and JSON Lines are written as results become final: a start address's lines\n"
            "once it and every start address before it are done, in input order, each address once\n"
            "with the first page it was found on. All tasks share the downloads' limits: at most\n"
            "--per-host requests in flight to one host and --parallel in all.\n"
            "\n"
            "Messages, this help and the progress line are in the locale's language (LANG,\n"
            "LC_MESSAGES, LC_ALL): Simplified Chinese under zh_CN.UTF-8, else English; the JSON's\n"
            "messages are English whatever the locale.\n"
            "\n"
            "Ctrl+C, SIGTERM and SIGHUP stop the run; what was found is written.\n"
            "Exit status: 0 when every start page was downloaded, 1 when one was not or an input\n"
            "line was no address, 2 when the command line was wrong or a file could not be read or\n"
            "written, 128 + the signal's number after a stop (130 Ctrl+C, 143 SIGTERM, 129 SIGHUP).\n");

// Has no placeholder, as there is no value to show: the message is about something absent.
inline constexpr const char* kNoAddress = english("no start address given");
inline constexpr const char* kUnknownOption = english("unknown option %s");
// The placeholder is the option, not a value, so the sentence reads "--depth needs a value".
inline constexpr const char* kMissingValue = english("%s needs a value");
// The reverse case, for an option that is a plain switch: "--quiet takes no value".
inline constexpr const char* kValueNotTaken = english("%s takes no value");
// The default, standard output, will not do for this format: the database is a file that the same
// command opens again to resume after the start addresses it holds.
inline constexpr const char* kSqliteNeedsOutput = english("--format sqlite needs --output FILE");
inline constexpr const char* kEmptyOutput = english("--output takes a file name (leave it out for standard output)");
// After a usage error, instead of the whole help.
inline constexpr const char* kSeeHelp = english("Try 'lumeno-mailscan-cli --help' for more information.");
// The accepted words are typed out here and in the help, so a new mode has to be added to both.
inline constexpr const char* kBadMode = english("--mode takes sub or current, not %s");
inline constexpr const char* kBadFormat = english("--format takes text, csv, jsonl, json or sqlite, not %s");
// The refused value stands in quotes so that an empty or blank one can still be seen: an empty
// value reads as: not "".
inline constexpr const char* kBadJobs = english("--jobs takes a whole number from 1 to 10000, not \"%s\"");
// Same range as --jobs but a separate limit: --jobs counts start addresses scanned at once, this
// one requests in flight over all of them.
inline constexpr const char* kBadParallel = english("--parallel takes a whole number from 1 to 10000, not \"%s\"");
inline constexpr const char* kBadPerHost = english("--per-host takes a whole number from 1 to 64, not \"%s\"");
inline constexpr const char* kBadCaCert = english("--cacert takes a file of CA certificates, not \"%s\"");
// The width asked for needs more open files than the system allows even after the soft limit was
// raised to the hard one: the run goes on narrower.
inline constexpr const char* kWidthCut = english("--parallel %1$s needs about %2$s open files, but this system "
                                                 "allows %3$s (ulimit -Hn): %4$s requests at once instead");
// Zero is a valid depth, the start page alone, so the range starts there; no upper bound is
// promised.
inline constexpr const char* kBadDepth = english("--depth takes a whole number from 0, not \"%s\"");
// Zero is in range here too: by the help's wording it allows no page after the start page. Having
// no limit is what leaving the option out means at depth 1, not what 0 means.
inline constexpr const char* kBadMaxPages = english("--max-pages takes a whole number from 0, not \"%s\"");
// The lower bound is one request a day: 1 / 86400 s is 0.00001157 a second, rounded up to
// 0.0000116, which makes 1.002 a day. Fractions are therefore valid, unlike for the whole-number
// options above.
inline constexpr const char* kBadRate =
    english("--rate takes a number of requests a second from 0.0000116 (one a day) to 1000000, not \"%s\"");
// A day is 86400 seconds. Zero is not the shortest limit but turns the limit off, which is why the
// message names it.
inline constexpr const char* kBadTimeout =
    english("--timeout takes a number of seconds up to a day (0: no limit), not \"%s\"");
// A week is 604800 seconds, 10080m or 168h. The units are named because a bare number means
// seconds: 90 and 1.5m are the same time. Unlike --timeout, no meaning is given to 0.
inline constexpr const char* kBadSiteTime =
    english("--site-time takes a number of seconds (or minutes with m, hours with h) up to a week, not \"%s\"");
// A line break ends an HTTP header, so a value holding one could not be sent as a single
// User-Agent. The value is not repeated, since its line break would also split this message.
inline constexpr const char* kBadUserAgent = english("--user-agent takes one line");
// One line for the same reason as the User-Agent; the quoted form also shows the colon that has to
// part name from value.
inline constexpr const char* kBadHeader = english("--header takes \"Name: value\" on one line, not \"%s\"");
// Both options set how far a scan goes, so giving both is fine as long as they agree: sub with
// depth 3 does, while current with depth 2 or sub with depth 0 does not.
inline constexpr const char* kModeAgainstDepth =
    english("--mode current is --depth 0 and --mode sub a depth from 1: they disagree");
// A byte of no UTF-8 character is no character: it is shown as "\xHH".
inline constexpr const char* kBadMarker = english("--marker takes exactly one character, not \"%s\"");
// A file the run cannot use and why: the system's reason, or one of ours ("cannot write FILE: REASON").
inline constexpr const char* kCannotRead = english("cannot read %1$s: %2$s");
// Takes file and reason in the same order as the message for reading, so both can be filled alike.
inline constexpr const char* kCannotWrite = english("cannot write %1$s: %2$s");
// --scripts, when the program that runs them is not installed beside this one.
inline constexpr const char* kNoRenderHelper = english("cannot run the pages' scripts with %1$s: %2$s");
// A bare noun phrase, so that it can stand where a file's name would: "cannot write standard
// output: REASON".
inline constexpr const char* kStandardOutput = english("standard output");
// Why a database is refused for resuming: its start addresses are not the first ones of this run.
// "sites.txt:12 is http://b/ where it holds http://a/".
inline constexpr const char* kOtherRun =
    english("it holds the results of other start addresses: %1$s is %2$s where it holds %3$s: give another file");
// Differs from the case above, where two addresses at the same place disagree: here the run's list
// ends first, as when the database holds 5 start addresses and the run gives 3.
inline constexpr const char* kShorterRun =
    english("it holds the results of more start addresses than this run has (%s): give another file");
// Why a database is refused for resuming: the options that shape results differ. "--depth was 0,
// is 1 now".
inline constexpr const char* kOtherOptions =
    english("it holds a run with other options: %1$s was \"%2$s\", is \"%3$s\" now: give the same options or "
            "another file");
// Like the other reasons it starts in lower case and calls the file "it", because the message
// before the colon has already named it.
inline constexpr const char* kNotOurs = english("it is a database of another program: give another file");
// Older and newer tables have separate messages, so the reader learns which side is behind; both
// advise another file, as neither offers to convert the old one.
inline constexpr const char* kOlderSchema =
    english("it holds the results of an earlier version of lumeno-mailscan-cli, whose tables are other: give "
            "another file");
inline constexpr const char* kNewerSchema =
    english("it holds the results of a later version of lumeno-mailscan-cli: give another file");
// The summary on standard error at the end of a run: "Done: 3 start addresses, 120 pages, 57
// addresses, 2 failures (http-status 1, timeout 1) in 12 s"; the counts are the progress line's
// (run_texts.h).
inline constexpr const char* kSummaryDone = english("Done: %1$s, %2$s, %3$s, %4$s%5$s in %6$s");
// Takes the same six values in the same positions as the summary of a finished run, so one set of
// arguments fits both; change the two together. %4$s and %5$s touch on purpose: the list of kinds
// brings its own leading space, so an empty list leaves no double space before "in".
inline constexpr const char* kSummaryStopped = english("Stopped: %1$s, %2$s, %3$s, %4$s%5$s in %6$s");
// Two forms because English changes the noun with the count: "1 second", but "0 seconds" and "12
// seconds". Each form has one placeholder, for the number.
inline constexpr PluralMessage kSeconds = englishPlural("%s second", "%s seconds");
// The failures by kind after their count: " (http-status 1, timeout 1)"; the kinds are JSON's.
inline constexpr const char* kByKind = english(" (%s)");
// Why the output file is refused when it is the input file.
inline constexpr const char* kOutputIsInput = english("it is the --input file, which writing would empty");

} // namespace lumeno::cli_texts
