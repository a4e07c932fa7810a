// lumeno-mailscan-cli: the scanner's engine for scripts and servers without a display.

#include "cli_texts.h"
#include "command_line.h"
#include "run_command.h"
#include "user_language.h"

#include <csignal>
#include <cstdio>

int main(int argc, char** argv) {
    // A write to a closed pipe or socket fails with EPIPE instead of ending the program: the output's
    // reader may leave early (see runCommand), and libcurl, told not to touch signals, leaves a
    // peer's closed TLS connection to us.
    std::signal(SIGPIPE, SIG_IGN);
    lumeno::useUserLanguage();
    using Action = lumeno::ParsedCommandLine::Action;
    const lumeno::ParsedCommandLine parsed = lumeno::parseCommandLine(argc, argv);
    switch (parsed.action) {
    case Action::Help:
        std::fputs(lumeno::translated(lumeno::cli_texts::kUsage), stdout);
        return 0;
    case Action::Version:
        std::printf("%s %s\n", lumeno::cli_texts::kProgramName, LUMENO_VERSION);
        return 0;
    case Action::UsageError:
        std::fprintf(stderr, "%s: %s\n", lumeno::cli_texts::kProgramName, parsed.error.c_str());
        std::fprintf(stderr, "%s\n", lumeno::translated(lumeno::cli_texts::kSeeHelp));
        return lumeno::kExitUsage;
    case Action::Run:
        break;
    }
    return lumeno::runCommand(parsed.options);
}
