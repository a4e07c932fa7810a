// The writers of the command line's formats and the address CSV the window shares: quoting and
// escaping, case by case, and the documents they make of a small run.

#include "address_csv.h"
#include "report_formats.h"
#include "report_writer.h"

#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace lumeno {
namespace {

// Each row pairs a text with the field it must become. A comma, a double quote, a line feed or a
// carriage return forces quotes, and an inner quote is doubled, so a lone " becomes four
// characters. A semicolon, an apostrophe, outer blanks, non-ASCII text and the empty string pass
// through bare.
TEST(ReportFormats, CsvFieldsAreQuotedOnlyWhenTheyMustBe) {
    const struct {
        std::string text;
        std::string field;
    } cases[] = {
        {"plain@example.com", "plain@example.com"},
        {"", ""},
        {"a,b", "\"a,b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"\"", "\"\"\"\""},
        {"line\nbreak", "\"line\nbreak\""},
        {"carriage\rreturn", "\"carriage\rreturn\""},
        {"http://x/?a=1;b='2'", "http://x/?a=1;b='2'"},
        {"王芳＠例子.中国", "王芳＠例子.中国"},
        {" spaced ", " spaced "},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(csvField(c.text), c.field) << c.text;
    }
}

TEST(ReportFormats, JsonStringsEscapeQuotesBackslashesControlCharactersAndBytesOfNoCharacter) {
    // The text with a NUL inside is built with its length, 7, since a std::string made from the
    // bare literal would end at "nul" and never test the escape. DEL (0x7F) and "/" are expected
    // unescaped.
    const struct {
        std::string text;
        std::string json;
    } cases[] = {
        {"plain", "\"plain\""},
        {"", "\"\""},
        {"a\"b", "\"a\\\"b\""},
        {"back\\slash", "\"back\\\\slash\""},
        {"\n\r\t", "\"\\n\\r\\t\""},
        {std::string("nul\0end", 7), "\"nul\\u0000end\""},
        {"\x01\x1f\x7f", "\"\\u0001\\u001f\x7f\""},
        {"/slash", "\"/slash\""},
        {"王芳＠例子.中国", "\"王芳＠例子.中国\""},
        // Bytes of no UTF-8 character are percent-encoded: the JSON stays valid UTF-8.
        {"?a\xFF"
         "b",
         "\"?a%FFb\""},
        {"\xE7\x8E", "\"%E7%8E\""},        // a character cut short
        {"\xC0\xAF", "\"%C0%AF\""},        // an overlong "/"
        {"\xED\xA0\x80", "\"%ED%A0%80\""}, // a surrogate
    };
    for (const auto& c : cases) {
        // Fresh for each case, because appendJsonString adds to the string it is given.
        std::string json;
        appendJsonString(json, c.text);
        EXPECT_EQ(json, c.json) << c.text;
    }
}

// What a writer makes of `results`, given in input order, read back from the file it wrote.
std::string written(OutputFormat format, const std::vector<StartAddressResult>& results, const RunEnd& end = {}) {
    // The temporary file is open for reading and writing and is deleted when closed, so a test
    // leaves nothing behind.
    std::FILE* file = std::tmpfile();
    {
        // The output writes to the descriptor, past the stream's own buffer. The block ends the
        // writer, then the output, before anything is read back.
        LineOutput output(fileno(file));
        FileReport writer(format, output);
        for (const StartAddressResult& result : results) {
            writer.add(result);
        }
        writer.finish(end);
        // Asked after finish, so that a failure in the closing part of a document counts too.
        EXPECT_EQ(output.error(), 0);
    }
    // The stream shares its file offset with the descriptor, which the writes left at the end;
    // without this the loop would read nothing.
    std::rewind(file);
    std::string text;
    char buffer[4096];
    // The last read is usually short, so only the bytes got are appended; a count of 0 ends the
    // loop.
    for (std::size_t got = 0; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;) {
        text.append(buffer, got);
    }
    std::fclose(file);
    return text;
}

TEST(ReportFormats, EachFormatWritesEveryAddressOnceWithItsFirstPageInInputOrder) {
    const std::vector<StartAddressResult> results = {
        {"http://x/",
         {{"a@x.example", "http://x/1,2"}, {"b@x.example", "http://x/3"}},
         {"http://x/3"},
         {{"http://x/4", "http-status", 404, "HTTP 404 \"Not\" Found"}},
         {},
         false},
        // The second start address found b@ again, on a page of its own: the first page wins. A stop
        // cut it short.
        {"y.example/\"q\"",
         {{"b@x.example", "http://y/"}, {"c@y.example", "http://y/"}},
         {"http://x/3", "http://y/"},
         {},
         {{"http://y/private", "robots", 0, "disallowed by robots.txt"}},
         false,
         false},
    };

    EXPECT_EQ(written(OutputFormat::Text, results), "a@x.example\nb@x.example\nc@y.example\n");
    EXPECT_EQ(written(OutputFormat::Csv, results),
              "address,page\r\na@x.example,\"http://x/1,2\"\r\nb@x.example,http://x/3\r\nc@y.example,http://y/\r\n");
    // One line a record, grouped by start address: its addresses, then failures, skipped pages and
    // the cut-short mark. The skipped page, with status 0, gets no "status" member.
    EXPECT_EQ(written(OutputFormat::Jsonl, results),
              "{\"address\": \"a@x.example\", \"page\": \"http://x/1,2\", \"start\": \"http://x/\"}\n"
              "{\"address\": \"b@x.example\", \"page\": \"http://x/3\", \"start\": \"http://x/\"}\n"
              "{\"failure\": \"http://x/4\", \"kind\": \"http-status\", \"status\": 404, \"message\": \"HTTP 404 "
              "\\\"Not\\\" Found\", \"start\": \"http://x/\"}\n"
              "{\"address\": \"c@y.example\", \"page\": \"http://y/\", \"start\": \"y.example/\\\"q\\\"\"}\n"
              "{\"skipped\": \"http://y/private\", \"kind\": \"robots\", \"message\": \"disallowed by robots.txt\", "
              "\"start\": \"y.example/\\\"q\\\"\"}\n"
              "{\"cut-short\": \"y.example/\\\"q\\\"\"}\n");
    EXPECT_EQ(written(OutputFormat::Json, results, RunEnd{true, std::nullopt, {"http://x/", "x"}}),
              "{\n"
              "  \"addresses\": [\n"
              "    {\"address\": \"a@x.example\", \"page\": \"http://x/1,2\"},\n"
              "    {\"address\": \"b@x.example\", \"page\": \"http://x/3\"},\n"
              "    {\"address\": \"c@y.example\", \"page\": \"http://y/\"}\n"
              "  ],\n"
              "  \"pages\": [\n"
              "    \"http://x/3\",\n"
              "    \"http://y/\"\n"
              "  ],\n"
              "  \"failures\": [\n"
              "    {\"page\": \"http://x/4\", \"kind\": \"http-status\", \"status\": 404, \"message\": \"HTTP 404 "
              "\\\"Not\\\" Found\"}\n"
              "  ],\n"
              "  \"skipped\": [\n"
              "    {\"page\": \"http://y/private\", \"kind\": \"robots\", \"message\": \"disallowed by robots.txt\"}\n"
              "  ],\n"
              "  \"repeated\": [\n"
              "    \"http://x/\",\n"
              "    \"x\"\n"
              "  ],\n"
              "  \"cut-short\": [\n"
              "    \"y.example/\\\"q\\\"\"\n"
              "  ],\n"
              "  \"interrupted\": true\n"
              "}\n");

    // With no results, CSV still has its header and JSON is still a complete document, while text
    // and JSON lines are empty.
    EXPECT_EQ(written(OutputFormat::Text, {}), "");
    EXPECT_EQ(written(OutputFormat::Csv, {}), "address,page\r\n");
    EXPECT_EQ(written(OutputFormat::Jsonl, {}), "");
    // "repeated" and "cut-short" are left out when they have no entries; the other four lists
    // stay, as [].
    EXPECT_EQ(written(OutputFormat::Json, {}), "{\n  \"addresses\": [],\n  \"pages\": [],\n  \"failures\": [],\n  "
                                               "\"skipped\": [],\n  \"interrupted\": false\n}\n");
}

} // namespace
} // namespace lumeno
