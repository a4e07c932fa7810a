#include "user_language.h"

#include <clocale>
#include <filesystem>
#include <system_error>

#include <libintl.h>

namespace lumeno {
namespace {

constexpr const char* kDomain = "lumeno-mailscan-cli";

// Where the catalogs are: `locale/` beside the program in the build tree, `../share/locale` beside
// its bin/ once installed, wherever the prefix. Found from the program's own file, so the working
// directory does not matter; without /proc there is none, and the messages stay English.
std::filesystem::path catalogDirectory() {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    std::filesystem::path beside = program.parent_path() / "locale";
    if (std::filesystem::is_directory(beside, error)) {
        return beside;
    }
    return program.parent_path().parent_path() / "share" / "locale";
}

} // namespace

void useUserLanguage() {
    // Without LC_CTYPE, glibc would write its translated reasons in ASCII: a row of "?" for each.
    // Our catalog, written in UTF-8, is converted to the same encoding by gettext.
    std::setlocale(LC_CTYPE, "");
    std::setlocale(LC_MESSAGES, "");
    bindtextdomain(kDomain, catalogDirectory().c_str());
    textdomain(kDomain);
}

const char* inWords(Words words, const char* message) {
    return words == Words::English ? message : dgettext(kDomain, message);
}

const char* inWords(Words words, PluralMessage message, unsigned long count) {
    if (words == Words::English) {
        return count == 1 ? message.singular : message.plural;
    }
    return dngettext(kDomain, message.singular, message.plural, count);
}

std::string counted(PluralMessage message, unsigned long count) {
    return filled(dngettext(kDomain, message.singular, message.plural, count), {std::to_string(count)});
}

std::string filled(std::string_view pattern, std::initializer_list<std::string_view> values) {
    const auto valueAt = [&values](std::size_t index) {
        return index < values.size() ? values.begin()[index] : std::string_view();
    };
    std::string text;
    text.reserve(pattern.size());
    std::size_t next = 0;
    for (std::size_t at = 0; at < pattern.size(); ++at) {
        const char c = pattern[at];
        if (c != '%' || at + 1 == pattern.size()) {
            text += c;
            continue;
        }
        const char after = pattern[at + 1];
        if (after == '%') {
            text += '%';
            ++at;
        } else if (after == 's') {
            text += valueAt(next++);
            ++at;
        } else if (after >= '1' && after <= '9' && at + 3 < pattern.size() && pattern[at + 2] == '$' &&
                   pattern[at + 3] == 's') {
            text += valueAt(static_cast<std::size_t>(after - '1'));
            at += 3;
        } else {
            text += c;
        }
    }
    return text;
}

} // namespace lumeno
