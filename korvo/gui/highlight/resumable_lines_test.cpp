// The resumable highlighter against highlight_lines after one edit each, with the number of
// lines each edit parses again.
#include "korvo/gui/highlight/resumable_lines.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "korvo/gui/highlight/language_table.h"

namespace korvo::gui::highlight {
namespace {

using Lines = std::vector<std::string>;

std::vector<std::string_view> views(const Lines& lines) { return {lines.begin(), lines.end()}; }

TEST(ResumableLines, EachEditParsesFromItsLineUntilTheParseIsBackWhereItWas) {
  const Syntax& js = *syntax_for_token("js");
  const Lines base = {"var a = 1;", "/* one", "two */", "let s = 'x';", "f(a);", "", "g();"};
  const struct {
    const char* what;
    std::function<void(Lines&)> edit;
    std::size_t parsed;
  } kEdits[] = {
      {"nothing", [](Lines&) {}, 0},
      {"a word on the first line", [](Lines& l) { l[0] = "var b = 1;"; }, 1},
      {"a word inside the comment", [](Lines& l) { l[1] = "/* 1"; }, 1},
      // Before line 2 the parse is inside a comment either way, whichever line opened it.
      {"a comment opened earlier", [](Lines& l) { l[0] = "var a; /*"; }, 2},
      {"the comment's end removed", [](Lines& l) { l[2] = "two"; }, 5},
      {"a line inserted", [](Lines& l) { l.insert(l.begin() + 4, "h();"); }, 1},
      {"a line removed", [](Lines& l) { l.erase(l.begin() + 3); }, 0},
      {"lines appended",
       [](Lines& l) {
         l.insert(l.end(), {"/*", "x"});
       },
       2},
      {"the last lines removed", [](Lines& l) { l.resize(3); }, 0},
      {"everything removed", [](Lines& l) { l.clear(); }, 0},
      // Skipped, it opens no comment: line 2 is parsed as code, and line 3 is back.
      {"a line longer than the limit", [](Lines& l) { l[1] += std::string(4000, ' '); }, 2},
      // Refused, it starts line 2 from a fresh parse, which reaches the old state by line 3.
      {"an unparsable line", [](Lines& l) { l[1] = "/* \xff"; }, 2},
  };
  for (const auto& e : kEdits) {
    SCOPED_TRACE(e.what);
    ResumableLines resumable(js, /*markdown=*/false);
    resumable.update(views(base));
    EXPECT_EQ(resumable.parsed_last(), base.size());
    Lines edited = base;
    e.edit(edited);
    resumable.update(views(edited));
    EXPECT_EQ(resumable.parsed_last(), e.parsed);
    const auto want = highlight_lines(js, views(edited), false);
    ASSERT_EQ(resumable.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) EXPECT_EQ(resumable.spans(i), want[i]) << i;
  }
}

}  // namespace
}  // namespace korvo::gui::highlight
