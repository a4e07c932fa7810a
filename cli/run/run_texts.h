#pragma once

// The texts of a run of the command line: its name at the start of its messages, and the lines it
// shows on standard error while it runs. In English, as the command line's options are.
namespace lumeno::run_texts {

inline constexpr const char* kProgramName = "lumeno-mailscan-cli";
// A start address that is empty once its blanks are gone.
inline constexpr const char* kEmptyAddress = "empty address";
// Before the reason of a page robots.txt kept the crawl from requesting.
inline constexpr const char* kSkipped = "skipped: ";
// An input line skipped: "<file>:<line>: not a web address: <text>".
inline constexpr const char* kNotAnAddress = "not a web address: ";
inline constexpr const char* kStandardInput = "standard input";
// The progress line: "3/40 start addresses, 120 pages, 57 addresses, 2 failures".
inline constexpr const char* kStartAddresses = " start addresses, ";
inline constexpr const char* kPages = " pages, ";
inline constexpr const char* kAddresses = " addresses, ";
inline constexpr const char* kFailures = " failures";
// The latest task's step, after the counts: "downloading the start page", "crawling 40% <page>".
inline constexpr const char* kDownloadingStart = "downloading the start page";
inline constexpr const char* kAnalysing = "looking for addresses";
inline constexpr const char* kListingLinks = "listing links";
inline constexpr const char* kCrawling = "crawling ";

} // namespace lumeno::run_texts
