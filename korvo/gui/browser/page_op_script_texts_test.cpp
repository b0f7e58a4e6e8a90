// Agent and page texts in a page operation's script call: each stays one JSON string.
#include "korvo/gui/browser/page_op_script.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "korvo_client/json.h"

namespace korvo::gui::browser {
namespace {

using korvo_client::Json;
namespace op = ctl::op;

// Agent and page texts reach the page as one JSON string each, whatever they hold.
TEST(PageOpScript, HostileTextsStayInsideTheirStrings) {
  const std::string prefix = R"(__korvo.run(1,"click",)";
  const std::vector<std::string> selectors = {
      R"(a[title="it's"])", R"(a\b)", "</script><script>alert(1)</script>",
      "x\u2028y\u2029z", R"("]);alert(1)//)", "line\nbreak", std::string("nul\0byte", 8)};
  for (const std::string& selector : selectors) {
    SCOPED_TRACE(selector);
    const std::string script = *page_op_script(1, op::Click{.selector = selector});
    ASSERT_TRUE(script.starts_with(prefix));
    ASSERT_TRUE(script.ends_with(")"));
    const std::string list = script.substr(prefix.size(), script.size() - prefix.size() - 1);
    EXPECT_EQ(Json::parse(list), Json::array({selector}));
    // No raw line separators or line breaks for the engine to trip on.
    EXPECT_EQ(script.find("\u2028"), std::string::npos);
    EXPECT_EQ(script.find('\n'), std::string::npos);
  }
  // Bad UTF-8 is replaced rather than thrown.
  const std::string script = *page_op_script(2, op::Fill{.selector = "#f", .text = "a\xff" "b"});
  EXPECT_EQ(script, R"(__korvo.run(2,"fill",["#f","a\ufffdb"]))");
}

}  // namespace
}  // namespace korvo::gui::browser
