#include "script_files.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace lumeno {
namespace {

struct ScriptCase {
    const char* page;
    std::vector<std::string> files; // served from http://www.example.org/docs/page.html
    const char* why;
};

const ScriptCase kScriptCases[] = {
    {"<p>no script</p><scripts src=a.js>", {}, "no script element: <scripts> is another name"},
    {"<script>inline()</script>", {}, "an inline script names no file"},
    {"<SCRIPT SRC='app.js'></SCRIPT><script src=/lib/x.js?v=2 defer>",
     {"http://www.example.org/docs/app.js", "http://www.example.org/lib/x.js?v=2"},
     "any case, quoted or not, resolved against the page"},
    {"<script type=module data-src=no.js src=\"a&amp;b.js\"></script>",
     {"http://www.example.org/docs/a&b.js"},
     "data-src is another attribute; references decoded"},
    {"<script src=//cdn.example.org/c.js></script><script src=https://other.test/o.js></script>"
     "<script src=http://www.example.org.evil.test/e.js></script>",
     {"http://cdn.example.org/c.js"},
     "another host of the site counts; another site does not"},
    {"<script src=a.js></script><script src=./a.js#top></script><script src=data:text/javascript,1></script>",
     {"http://www.example.org/docs/a.js"},
     "each file once; data: is no file to fetch"},
    {"<base href=/static/><script src=b.js></script>",
     {"http://www.example.org/static/b.js"},
     "against the page's <base href>, as the browser resolves it"},
    {"<script data-x='a > b' src=q.js></script>",
     {"http://www.example.org/docs/q.js"},
     "a > inside a quoted value does not end the tag"},
};

TEST(ScriptFiles, TheSameSiteScriptFilesOfAPage) {
    for (const ScriptCase& sample : kScriptCases) {
        EXPECT_EQ(sameSiteScripts(sample.page, "http://www.example.org/docs/page.html", 32), sample.files)
            << sample.why;
    }
}

TEST(ScriptFiles, APageWithoutAScriptElementIsNotRun) {
    EXPECT_TRUE(hasScriptElement("<p>a</p><script>x()</script>"));
    EXPECT_TRUE(hasScriptElement("<SCRIPT\ttype=module>"));
    EXPECT_TRUE(hasScriptElement("<script/>"));
    EXPECT_FALSE(hasScriptElement("<p>a <scripted> <noscript>b</noscript> &lt;script&gt;</p><script"));
}

TEST(ScriptFiles, AnIpAddressIsASiteOfItsOwn) {
    EXPECT_TRUE(onSameSite("http://127.0.0.1:81/a.js", "http://127.0.0.1:80/"));
    EXPECT_FALSE(onSameSite("http://127.0.0.2/a.js", "http://127.0.0.1/"));
    EXPECT_EQ(sameSiteScripts("<script src=a.js><script src=b.js><script src=c.js>", "http://h.example.org/", 2).size(),
              2U);
}

} // namespace
} // namespace lumeno
