#pragma once

#include "user_language.h"

// The texts of a run of the command line: its name at the start of its messages, and the lines it
// shows on standard error while it runs. Written in English and marked for the message catalog
// (user_language.h); "%s" and "%1$s" are the values a line is about.
namespace lumeno::run_texts {

inline constexpr const char* kProgramName = "lumeno-mailscan-cli";
// --same-site on a start page whose host has no registrable domain.
inline constexpr const char* kNoSite =
    english("--same-site keeps none of its addresses: its host has no site of its own "
            "(an IP address, or a name under no public suffix)");
// A start address that is empty once its blanks are gone.
inline constexpr const char* kEmptyAddress = english("empty address");
// A page robots.txt kept the crawl from requesting, with the reason.
inline constexpr const char* kSkipped = english("skipped: %s");
// The time budget spent, said once for the pages it left: "<start>: skipped: not requested: the
// start address's time budget of 60 s was spent: 940 pages".
inline constexpr const char* kBudgetSpent = english("skipped: %1$s: %2$s");
// An input line skipped: "<file>:<line>: not a web address: <text>".
inline constexpr const char* kNotAnAddress = english("not a web address: %s");
inline constexpr const char* kStandardInput = english("standard input");
// Where a start address of the command line was given: "argument 3".
inline constexpr const char* kArgument = english("argument %s");
// A start address listed again: "<file>:<line>: listed before, scanned once: <address>".
inline constexpr const char* kRepeated = english("listed before, scanned once: %s");
// The progress line's counts, each in its plural and joined by kCountSeparator: "3/40 start
// addresses, 120 pages, 1 address, 2 failures" (the first count is "3" while the number of start
// addresses is not known yet; its plural follows the number after the "/").
inline constexpr PluralMessage kStartAddressCount = englishPlural("%s start address", "%s start addresses");
inline constexpr PluralMessage kPageCount = englishPlural("%s page", "%s pages");
inline constexpr PluralMessage kAddressCount = englishPlural("%s address", "%s addresses");
inline constexpr PluralMessage kFailureCount = englishPlural("%s failure", "%s failures");
// Between two counts of the progress line.
inline constexpr const char* kCountSeparator = english(", ");
// The latest task's step, after the counts.
inline constexpr const char* kDownloadingStart = english("downloading the start page");
inline constexpr const char* kAnalysing = english("looking for addresses");
inline constexpr const char* kListingLinks = english("listing links");
// "crawling 40% <page>".
inline constexpr const char* kCrawling = english("crawling %1$s%% %2$s");

} // namespace lumeno::run_texts
