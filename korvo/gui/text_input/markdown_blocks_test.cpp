// Front matter, fences and MDX module blocks found in Markdown lines.
#include "korvo/gui/text_input/markdown_blocks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvo::gui::text_input {
namespace {

// Cuts `text` at line breaks and keeps empty pieces: "a\n" gives "a" and "", and an empty text
// gives one empty line. The views point into `text`, whose characters must outlive the result.
std::vector<std::string_view> split_at_breaks(std::string_view text) {
  std::vector<std::string_view> out;
  for (std::size_t at = 0;;) {
    const std::size_t nl = text.find('\n', at);
    out.push_back(text.substr(at, nl == std::string_view::npos ? std::string_view::npos : nl - at));
    // The piece is pushed before this test, so what follows the last break, even if empty, is
    // still returned.
    if (nl == std::string_view::npos) return out;
    at = nl + 1;
  }
}

TEST(MarkdownBlocks, FrontMatterFencesAndModuleBlocks) {
  const struct {
    const char* what;
    const char* text;
    bool mdx;
    MarkdownLayout want;
  } kCases[] = {
      {"front matter closed by ---", "---\na: 1\nb: 2\n---\n# T", false, {4, {{1, 3, "yaml"}}}},
      {"front matter closed by ... with trailing blanks",
       "--- \na: 1\n...\t\nx",
       false,
       {3, {{1, 2, "yaml"}}}},
      {"--- without a closing fence", "---\na: 1\n# T", false, {0, {}}},
      {"--- alone", "---", false, {0, {}}},
      {"--- not on the first line", "x\n---\na\n---", false, {0, {}}},
      {"a fence with a language word", "```rust {.x}\nfn f()\n```\n", false, {0, {{1, 2, "rust"}}}},
      {"four backticks are not closed by three",
       "````js\n```\nx\n````",
       false,
       {0, {{1, 3, "js"}}}},
      {"tildes are not closed by backticks", "~~~js\n```\nx\n~~~~", false, {0, {{1, 3, "js"}}}},
      {"backticks followed by text are content",
       "```js\n```not the end\nx\n```",
       false,
       {0, {{1, 3, "js"}}}},
      {"two backticks are no fence", "``js\nx\n``", false, {0, {}}},
      {"an indented fence", "  ```py\n  x\n  ```", false, {0, {{1, 2, "py"}}}},
      {"a fence without a word", "```\nx\n```", false, {0, {{1, 2, ""}}}},
      {"an unclosed fence runs to the end", "a\n```c\nx\ny", false, {0, {{2, 4, "c"}}}},
      {"fences are found in the front matter too",
       "---\n```\n---\nx",
       false,
       {3, {{1, 2, "yaml"}, {2, 4, ""}}}},
      {"module lines first and after a blank line",
       "import a from 'a';\nexport {a};\n\nx\n\nimport b\ny\n\nz",
       true,
       {0, {{0, 2, "js"}, {5, 7, "js"}}}},
      {"module lines under text, indented or in a fence",
       "text\nimport a\n\n  import b\n\n```\n\nimport c\n```",
       true,
       {0, {{6, 8, ""}}}},
      {"module lines after the front matter",
       "---\na: 1\n---\nimport x\n",
       true,
       {3, {{1, 2, "yaml"}, {3, 4, "js"}}}},
      {"a word that only starts like import", "important\nimport\n", true, {0, {}}},
      {"module lines in a .md file", "import a\n", false, {0, {}}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(markdown_blocks(split_at_breaks(c.text), c.mdx), c.want);
  }
}

}  // namespace
}  // namespace korvo::gui::text_input
