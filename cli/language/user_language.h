#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

// The command line's messages in the user's language. Each message is written in English where it
// is defined, marked by english() or englishPlural(); at run time the locale's language picks the
// translation from the program's message catalog (GNU gettext, domain "lumeno-mailscan-cli"): a
// Chinese locale reads Simplified Chinese, any other English. What programs read (JSON's "message",
// failure kinds, the results) stays English: it is built with Words::English.
namespace lumeno {

// Marks a message for the catalog (xgettext --keyword=english) and returns it unchanged.
constexpr const char* english(const char* message) {
    return message;
}

// A message about a count, in English's two forms (xgettext --keyword=englishPlural:1,2): the
// catalog holds each language's own forms and the rule that picks one for a count (ngettext).
struct PluralMessage {
    const char* singular;
    const char* plural;
};
constexpr PluralMessage englishPlural(const char* singular, const char* plural) {
    return {singular, plural};
}

// Whose words a message is built of.
enum class Words {
    English, // the sources' own: for what programs read
    User,    // the locale's language: for what people read
};

// Takes the language of the locale's messages (LC_ALL, LC_MESSAGES, LANG; LANGUAGE for a list of
// them) and the encoding of its characters (LC_CTYPE), and opens the catalogs beside the program:
// `locale/` in the build tree, `../share/locale` once installed. Once, first thing in main(). The
// system's words (strerror) then come in the same language and encoding as ours; the other parts
// of the locale stay those of C, so "0.5" reads the same everywhere.
void useUserLanguage();

const char* inWords(Words words, const char* message);
const char* inWords(Words words, PluralMessage message, unsigned long count);
inline const char* translated(const char* message) {
    return inWords(Words::User, message);
}
inline const char* translated(PluralMessage message, unsigned long count) {
    return inWords(Words::User, message, count);
}

// The form of `message` for `count` in the locale's language, with the count filled in for "%s".
std::string counted(PluralMessage message, unsigned long count);

// `pattern` with "%1$s" ... "%9$s" replaced by the value of that number, "%s" by the next value in
// turn, and "%%" by "%". A translation may reorder the values; a missing value is left empty.
std::string filled(std::string_view pattern, std::initializer_list<std::string_view> values);

} // namespace lumeno
