// The writers of the command line's formats and the address CSV the window shares: quoting and
// escaping, case by case, and the documents they make of a small run.

#include "address_csv.h"
#include "report_formats.h"

#include <gtest/gtest.h>

namespace lumeno {
namespace {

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

TEST(ReportFormats, JsonStringsEscapeQuotesBackslashesAndControlCharacters) {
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
    };
    for (const auto& c : cases) {
        std::string json;
        appendJsonString(json, c.text);
        EXPECT_EQ(json, c.json) << c.text;
    }
}

TEST(ReportFormats, EachFormatWritesTheRunsAddressesInOrder) {
    RunReport report;
    report.addresses.append("a@x.example");
    report.addressPages.append("http://x/1,2");
    report.addresses.append("b@x.example");
    report.addressPages.append("http://x/3");
    report.pages.append("http://x/3");
    report.failures.push_back({"http://x/4", "HTTP 404 \"Not\" Found"});
    report.skipped.push_back({"http://x/private", "robots.txt 不允许"});

    EXPECT_EQ(formattedReport(OutputFormat::Text, report), "a@x.example\nb@x.example\n");
    EXPECT_EQ(formattedReport(OutputFormat::Csv, report),
              "address,page\r\na@x.example,\"http://x/1,2\"\r\nb@x.example,http://x/3\r\n");
    EXPECT_EQ(formattedReport(OutputFormat::Json, report),
              "{\n"
              "  \"addresses\": [\n"
              "    {\"address\": \"a@x.example\", \"page\": \"http://x/1,2\"},\n"
              "    {\"address\": \"b@x.example\", \"page\": \"http://x/3\"}\n"
              "  ],\n"
              "  \"pages\": [\n"
              "    \"http://x/3\"\n"
              "  ],\n"
              "  \"failures\": [\n"
              "    {\"page\": \"http://x/4\", \"error\": \"HTTP 404 \\\"Not\\\" Found\"}\n"
              "  ],\n"
              "  \"skipped\": [\n"
              "    {\"page\": \"http://x/private\", \"reason\": \"robots.txt 不允许\"}\n"
              "  ],\n"
              "  \"interrupted\": false\n"
              "}\n");

    const RunReport empty;
    EXPECT_EQ(formattedReport(OutputFormat::Text, empty), "");
    EXPECT_EQ(formattedReport(OutputFormat::Csv, empty), "address,page\r\n");
    EXPECT_EQ(formattedReport(OutputFormat::Json, empty), "{\n  \"addresses\": [],\n  \"pages\": [],\n  \"failures\": "
                                                          "[],\n  \"skipped\": [],\n  \"interrupted\": false\n}\n");
}

} // namespace
} // namespace lumeno
