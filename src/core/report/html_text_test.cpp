// A log's bytes become character data, whatever they are.

#include "core/report/html_text.hpp"

#include <gtest/gtest.h>

namespace strovik::report {
namespace {

TEST(HtmlText, EscapesMarkupAndDecodesTheLogsBytes) {
    struct Case {
        std::string bytes;
        std::string html;
    };
    const Case cases[] = {
        {"1ABCD23456E789012", "1ABCD23456E789012"},
        {"\"><script>x</script>", "&quot;&gt;&lt;script&gt;x&lt;/script&gt;"},
        {"a&b'c", "a&amp;b&#39;c"},
        {"&lt;", "&amp;lt;"},  // an entity in the log is shown as written, not read
        {std::string("\x01\x1b"
                     "B",
                     3),
         "\\x01\\x1BB"},
        {"\x80\xe9", "\xe2\x82\xac\xc3\xa9"},  // Windows-1252: the euro sign and e acute
    };
    for (const Case& c : cases) EXPECT_EQ(logTextHtml(c.bytes), c.html) << c.bytes;
}

}  // namespace
}  // namespace strovik::report
