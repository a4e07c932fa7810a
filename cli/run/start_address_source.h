#pragma once

#include "line_reader.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace lumeno {

// The start addresses of a run, handed out one at a time in input order: those of the command line,
// then the lines of the input file ("-": standard input), read as they are needed, so that a list
// of a million lines or an endless pipe is never held whole.
//
// Of the input, blank lines and lines starting with "#" are skipped, spaces around an address are
// dropped (and a CR before a line's end and a byte-order mark at the top, for lists written on
// Windows). A line that is no web address (an address of another scheme than http and https among
// them) is reported through `reportSkipped` as "<file>:<line>: not a web address: <line>" and
// skipped; an argument likewise, trimmed as lines are, but for an empty one, left to its task.
//
// A start address listed again (the same once completed: "example.org" is "http://example.org/") is
// handed out once: the repeat goes to `reportRepeated` with where it was ("FILE:LINE") and is
// still counted in count(). Each address handed out is remembered by a 64-bit hash alone,
// so that a list of millions costs a few tens of megabytes (two addresses of one hash, about one
// chance in 10^7 for 10^6 lines, would be taken for one).
class StartAddressSource {
public:
    using Report = std::function<void(std::string_view line)>;
    using ReportRepeat = std::function<void(std::string_view where, std::string_view address)>;

    // Opens the input; throws std::system_error when it cannot be read.
    StartAddressSource(std::vector<std::string> arguments, const std::string& inputPath, Report reportSkipped,
                       ReportRepeat reportRepeated = {});
    ~StartAddressSource();
    StartAddressSource(const StartAddressSource&) = delete;
    StartAddressSource& operator=(const StartAddressSource&) = delete;
    StartAddressSource(StartAddressSource&&) = delete;
    StartAddressSource& operator=(StartAddressSource&&) = delete;

    // How many start addresses there will be, when that is known without reading a pipe: the
    // arguments and the lines of a regular file that are neither blank nor comments.
    std::optional<std::size_t> count() const { return count_; }

    // The next start address, or nothing at the end of the input or after stop().
    std::optional<std::string> next();
    // Where the address next() returned last was read: "FILE:LINE", or "argument N" (in the run's
    // language).
    const std::string& where() const { return where_; }
    // Hands out `addresses` first, before the rest of the input (start addresses a resumed run scans
    // again); where() names none of them.
    void handOutFirst(std::vector<std::string> addresses);
    // Any thread: a next() waiting for a pipe returns nothing at once.
    void stop() noexcept;

    bool skippedLines() const { return skippedLines_; }
    // The errno of a failed read of the input, or 0.
    int readError() const;

private:
    void reportNotAnAddress(const std::string& where, std::string_view address);
    // Whether `address` was handed out before; remembers it if not.
    bool isRepeat(std::string_view address);
    void reportRepeat(const std::string& where, std::string_view address);

    std::vector<std::string> first_;
    std::size_t nextFirst_ = 0;
    std::vector<std::string> arguments_;
    std::size_t nextArgument_ = 0;
    std::string inputName_;
    int inputFd_ = -1;
    bool ownsInput_ = false;
    std::unique_ptr<LineReader> reader_;
    std::size_t lineNumber_ = 0;
    std::optional<std::size_t> count_;
    Report reportSkipped_;
    ReportRepeat reportRepeated_;
    std::unordered_set<std::uint64_t> handedOut_; // hashes of the completed addresses
    std::string where_;
    bool skippedLines_ = false;
};

// Whether a line of the input is a start address the engine can download: no space or control
// character inside, and once completed as the engine completes it (http:// in front, / after a
// bare host), an address libcurl's URL parser takes.
bool isWebAddress(std::string_view text);

} // namespace lumeno
