// A file the run cannot use is named in one sentence of the user's language, the system's reason in
// it in the same language and encoding: never a row of "?", never English inside the Chinese.

#include "child_process.h"
#include "scratch_files.h"
#include "test_server.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <locale.h>

namespace lumeno::test {
namespace {

bool isAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// glibc's own words for `error` in `locale`'s language.
std::string systemReason(int error, const char* locale) {
    const locale_t chosen = newlocale(LC_ALL_MASK, locale, nullptr);
    std::string reason = strerror_l(error, chosen);
    freelocale(chosen);
    return reason;
}

TEST(SystemReasons, AFileThatCannotBeUsedIsNamedWithTheSystemsReasonInTheUsersLanguage) {
    const std::string chineseNoFile = systemReason(ENOENT, "zh_CN.UTF-8");
    if (isAscii(chineseNoFile)) {
        GTEST_SKIP() << "glibc's Chinese messages (libc-l10n) are not installed";
    }
    const RefusingPort closed;
    const std::string refused = "http://127.0.0.1:" + std::to_string(closed.port()) + "/";
    const std::string garbage = temporaryPath("garbage-db-");
    std::ofstream(garbage) << "This is a text file, not a database, and longer than SQLite's header of 100 bytes. "
                              "It goes on for a while so that SQLite reads a whole header of it.\n";
    const struct {
        std::vector<std::string> arguments;
        std::string english; // after "lumeno-mailscan-cli: "
        std::string chinese;
    } cases[] = {
        {{"-i", "/nonexistent/list"},
         "cannot read /nonexistent/list: " + systemReason(ENOENT, "C.UTF-8"),
         "无法读取 /nonexistent/list：" + chineseNoFile},
        {{"-f", "json", "-o", "/dev/full", refused},
         "cannot write /dev/full: " + systemReason(ENOSPC, "C.UTF-8"),
         "无法写入 /dev/full：" + systemReason(ENOSPC, "zh_CN.UTF-8")},
        {{"-f", "sqlite", "-o", garbage, refused},
         "cannot write " + garbage + ": it is no SQLite database",
         "无法写入 " + garbage + "：它不是 SQLite 数据库"},
    };
    const std::vector<std::vector<std::string>> chineseLocales = {{"LANG=zh_CN.UTF-8"},
                                                                  {"LANGUAGE=zh_CN", "LANG=C.UTF-8"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.english);
        const ChildOutcome english = runCliWith({"LC_ALL=C.UTF-8"}, c.arguments);
        EXPECT_EQ(english.exitStatus, 2);
        // The start page's failure, if any, comes first: the file's message ends the run.
        EXPECT_TRUE(english.err.ends_with("lumeno-mailscan-cli: " + c.english + "\n")) << english.err;
        for (const auto& locale : chineseLocales) {
            SCOPED_TRACE(locale.front());
            const ChildOutcome chinese = runCliWith(locale, c.arguments);
            EXPECT_EQ(chinese.exitStatus, 2);
            EXPECT_TRUE(chinese.err.ends_with("lumeno-mailscan-cli: " + c.chinese + "\n")) << chinese.err;
            EXPECT_EQ(chinese.err.find("??"), std::string::npos) << chinese.err;
        }
    }
    std::filesystem::remove(garbage);
}

} // namespace
} // namespace lumeno::test
