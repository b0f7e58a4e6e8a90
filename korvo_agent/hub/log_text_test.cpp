// Tests of log-field escaping: control characters of all three ranges, the backslash, text that
// is not UTF-8, and what stays as it is.
#include "korvo_agent/hub/log_text.h"

#include <gtest/gtest.h>

namespace korvo_agent::hub {
namespace {

TEST(LogText, EscapesControlCharactersAndTheBackslashOnly) {
  const struct {
    std::string_view text, logged;
  } kCases[] = {
      {"task.add", "task.add"},
      {"x\nkorvo-agent: audit: forged", "x\\u000akorvo-agent: audit: forged"},
      {"a\rb\tc", "a\\u000db\\u0009c"},
      {std::string_view("nul\0!", 5), "nul\\u0000!"},
      {"\x1b[31mred", "\\u001b[31mred"},
      {"del\x7f", "del\\u007f"},
      {"c1 \xc2\x85 \xc2\x9f", "c1 \\u0085 \\u009f"},
      {"back\\slash \\u000a", "back\\\\slash \\\\u000a"},
      {"non-breaking \xc2\xa0 é 日本 🙂", "non-breaking \xc2\xa0 é 日本 🙂"},
      {"bad \xff byte", "bad \xef\xbf\xbd byte"},
      {"", ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(log_text(c.text), c.logged);
  }
}

}  // namespace
}  // namespace korvo_agent::hub
