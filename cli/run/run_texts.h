#pragma once

// The texts of a run of the command line: its name at the start of its messages, and the lines it
// shows on standard error while it runs. In English, as the command line's options are.
namespace lumeno::run_texts {

inline constexpr const char* kProgramName = "lumeno-mailscan-cli";
// A crawled page that arrived without a byte: the engine reports it with no description.
inline constexpr const char* kEmptyPage = "empty page";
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

} // namespace lumeno::run_texts
