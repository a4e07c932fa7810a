#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

// The command line's messages in the user's language. Each message is written in English where it
// is defined, marked by english() or englishIn(); at run time the locale's language picks the
// translation from the program's message catalog (GNU gettext, domain "lumeno-mailscan-cli"): a
// Chinese locale reads Simplified Chinese, any other English. What programs read (JSON's "message",
// failure kinds, the results) stays English: it is built with Words::English.
namespace lumeno {

// Marks a message for the catalog (xgettext --keyword=english) and returns it unchanged.
constexpr const char* english(const char* message) {
    return message;
}

// A message whose English says too little to be translated on its own ("%s": a library's words),
// told apart by a context the translator reads (xgettext --keyword=englishIn:1c,2).
struct ContextualMessage {
    const char* context;
    const char* message;
};
constexpr ContextualMessage englishIn(const char* context, const char* message) {
    return {context, message};
}

// A message about a number, in English's two forms ("%s page", "%s pages"), marked for the catalog
// (xgettext --keyword=englishPlural:1,2), where a language has as many forms as it needs.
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
// them) and opens the catalogs beside the program: `locale/` in the build tree, `../share/locale`
// once installed. Once, first thing in main(). Only LC_MESSAGES is taken from the environment:
// numbers and character classes stay those of the C locale, so "0.5" reads the same everywhere.
void useUserLanguage();

const char* inWords(Words words, const char* message);
const char* inWords(Words words, ContextualMessage message);
inline const char* translated(const char* message) {
    return inWords(Words::User, message);
}

// The form of `message` for `count` in the locale's language, with the count filled in for "%s".
std::string counted(PluralMessage message, unsigned long count);

// `pattern` with "%1$s" ... "%9$s" replaced by the value of that number, "%s" by the next value in
// turn, and "%%" by "%". A translation may reorder the values; a missing value is left empty.
std::string filled(std::string_view pattern, std::initializer_list<std::string_view> values);

} // namespace lumeno
