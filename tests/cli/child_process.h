#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>

namespace lumeno::test {

// What a finished child wrote and how it ended.
struct ChildOutcome {
    std::string out;
    std::string err; // but the summary
    // The run's summary, the last line of standard error ("Done: ...", "完成：..."), apart from the
    // rest so that a test of what else is said need not know the time the run took; empty if none.
    std::string summary;
    int exitStatus = -1; // -1 when a signal ended it
};

// A program run as a child process, with its standard input fed from `input`, its output collected,
// and its environment the test's without any proxy and in the C.UTF-8 locale: the tests talk to
// their own servers on 127.0.0.1, which a proxy would not reach, and read messages in English. A test
// of proxies or of languages names its own in `settings` ("http_proxy=http://127.0.0.1:PORT",
// "LANG=zh_CN.UTF-8").
class ChildProcess {
public:
    // Which outputs go to a pseudo-terminal, as when a person runs the program; with both, the
    // outcome's `err` holds all the terminal shows.
    enum class Terminal { None, StandardError, BothOutputs };
    // Whether standard input ends after `input`, or stays open as a pipe whose writer has more to
    // say, until the child has finished.
    enum class InputEnd { Closed, LeftOpen };
    ChildProcess(const std::vector<std::string>& arguments, const std::string& input = {},
                 Terminal terminal = Terminal::None, const std::vector<std::string>& settings = {},
                 InputEnd inputEnd = InputEnd::Closed);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ChildProcess(ChildProcess&&) = delete;
    ChildProcess& operator=(ChildProcess&&) = delete;

    // Reads standard output up to its first line's end (what is read is returned, at least that line
    // unless the output ended first) and closes it, as `| head -n 1` does.
    std::string readLineThenCloseOutput();
    // Reads standard error until it holds `text` (true), or it ends or `within` passes (false): a wait
    // for what the program says it has done, as a progress line on a terminal. What was read stays
    // part of the outcome.
    bool waitForError(std::string_view text, std::chrono::milliseconds within = std::chrono::seconds(30));
    void interrupt() const; // Ctrl+C
    void sendSignal(int number) const;
    // Reads the output to its end and waits for the child.
    ChildOutcome finish();

private:
    pid_t pid_ = -1;
    int inFd_ = -1; // the input's writing end, when left open
    int outFd_ = -1;
    int errFd_ = -1;
    bool finished_ = false;
    std::string errRead_; // by waitForError()
};

// Runs the command line program with `arguments` to its end.
ChildOutcome runCli(const std::vector<std::string>& arguments, const std::string& input = {});
// The same with the proxies or the locale of `settings`.
ChildOutcome runCliWith(const std::vector<std::string>& settings, const std::vector<std::string>& arguments);

} // namespace lumeno::test
