// Highlighting lines with the compiled-in grammars: the line limit and how it leaves the parse,
// refused lines, escapes in strings, Markdown mode, selected lines and re-highlighted ranges, and
// the shape of every span list over the reference corpus.
#include "korvo/gui/highlight/line_highlight.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "korvo/gui/highlight/language_table.h"
#include "korvo/gui/highlight/textmate/syntax_set.h"

namespace korvo::gui::highlight {
namespace {

using enum TokenClass;
using Classed = std::vector<std::pair<std::string, TokenClass>>;

// Checks the three highlighting functions on small inputs, mostly JavaScript, and then on a
// directory of sample files. A line's spans are turned back into pairs of text and class, so an
// expectation reads as the coloured pieces of the line and leaves out text that has no class.
// Several tests use an open comment as a probe: whether a later word comes out as Comment or as
// code shows which parse state reached it.
const Syntax& js() { return *syntax_for_token("js"); }

// Each span of `line` as its text and class.
Classed classed(std::string_view line, const LineSpans& spans) {
  Classed out;
  for (const HighlightSpan& s : spans) {
    out.emplace_back(std::string(line.substr(s.start, s.end - s.start)),
                     static_cast<TokenClass>(s.style));
  }
  return out;
}

std::string padded(std::string text, std::size_t length) {
  // resize also cuts, so length must not be below the text's size. The spaces bring a line to an
  // exact byte count without adding a token.
  text.resize(length, ' ');
  return text;
}

TEST(HighlightLines, LinesPastTheLimitArePlainAndLeaveTheParseWhereItWas) {
  // The limit is inclusive: 4000 bytes are still highlighted, 4001 are not.
  for (const std::size_t length : {kMaxHighlightedLineBytes, kMaxHighlightedLineBytes + 1}) {
    SCOPED_TRACE(length);
    const bool highlighted = length <= kMaxHighlightedLineBytes;
    const std::string quoted = padded("'s';", length);
    const std::string closing = padded("*/", length);
    const std::vector<std::string_view> lines = {quoted, "/*", closing, "var x"};
    const auto spans = highlight_lines(js(), lines, false);
    ASSERT_EQ(spans.size(), lines.size());
    EXPECT_EQ(spans[0].empty(), !highlighted);
    // A skipped "*/" closes nothing: the next line is still in the comment.
    EXPECT_EQ(classed(lines[3], spans[3]),
              highlighted ? (Classed{{"var", Keyword}}) : (Classed{{"var x", Comment}}));
  }
  EXPECT_TRUE(highlight_lines(js(), {}, false).empty());
  const std::vector<std::string_view> empty_line = {""};
  // A line without spans keeps its place as an empty list, so results can be indexed by line; only
  // an empty input gives an empty result.
  EXPECT_EQ(highlight_lines(js(), empty_line, false), std::vector<LineSpans>(1));
}

TEST(HighlightLines, ARefusedLineIsPlainAndTheNextStartsAfresh) {
  // The byte 0xff never occurs in UTF-8, so the second line is refused. If the comment opened by
  // the first line were carried past it, "var" would come out as Comment instead of Keyword.
  const std::vector<std::string_view> lines = {"/*", "a\xff", "var"};
  const auto spans = highlight_lines(js(), lines, false);
  EXPECT_TRUE(spans[1].empty());
  EXPECT_EQ(classed(lines[2], spans[2]), (Classed{{"var", Keyword}}));
}

TEST(HighlightLines, AnEscapeSplitsItsString) {
  // In the raw literal \n is a backslash and an n, two bytes of JavaScript source and not a line
  // break. The quotes belong to the String pieces on either side of it.
  const std::vector<std::string_view> lines = {R"(x = "a\nb";)"};
  const auto spans = highlight_lines(js(), lines, false);
  EXPECT_EQ(classed(lines[0], spans[0]),
            (Classed{{R"("a)", String}, {R"(\n)", Constant}, {R"(b")", String}}));
}

TEST(HighlightLines, MarkdownClassesOnlyInMarkdownMode) {
  const Syntax& md = *syntax_for_path("a.md");
  const std::vector<std::string_view> lines = {"# Title", "", "Some **bold** text."};
  EXPECT_EQ(classed(lines[0], highlight_lines(md, lines, true)[0]),
            (Classed{{"# Title", Heading}}));
  for (const LineSpans& line : highlight_lines(md, lines, false)) {
    // This compares numbers, so it covers just the classes numbered from Heading up; a Markdown
    // class placed before Heading in the enum would slip through.
    for (const HighlightSpan& s : line) EXPECT_LT(s.style, static_cast<std::uint32_t>(Heading));
  }
}

TEST(HighlightSelectedLines, TheIndexOrderIsTheTextAndLongTextsAreSkipped) {
  const std::vector<std::string> texts = {"/*", "x", "*/", "y"};
  const std::vector<std::size_t> order = {1, 0, 3};
  const auto spans = highlight_selected_lines(js(), texts, order, 600);
  ASSERT_EQ(spans.size(), 3u);
  EXPECT_TRUE(spans[0].empty());  // "x" before the comment opens
  EXPECT_EQ(classed("y", spans[2]), (Classed{{"y", Comment}}));

  const std::vector<std::size_t> opened = {0, 1};
  const auto skipped = highlight_selected_lines(js(), texts, opened, 1);
  EXPECT_TRUE(skipped[0].empty());
  EXPECT_TRUE(skipped[1].empty());  // "/*" was too long to open anything
}

TEST(HighlightLineRange, ReplacesTheRangeFromAFreshParse) {
  const std::vector<std::string_view> lines = {"/* a", "b */", "'c'"};
  // A list that still equals marker after a call was not replaced by it.
  const LineSpans marker = {{0, 1, 99}};
  std::vector<LineSpans> spans(3, marker);
  highlight_line_range(lines, spans, 1, 3, "nolanguage");
  EXPECT_EQ(spans, std::vector<LineSpans>(3, marker));

  highlight_line_range(lines, spans, 1, 3, "JavaScript");
  EXPECT_EQ(spans[0], marker);
  EXPECT_EQ(classed(lines[1], spans[1]), Classed{});  // not in the comment line 0 opened
  EXPECT_EQ(classed(lines[2], spans[2]), (Classed{{"'c'", String}}));
  // An empty range is valid, even with a known language, and replaces nothing.
  highlight_line_range(lines, spans, 2, 2, "js");
  EXPECT_EQ(spans[0], marker);
}

// Sorted, non-empty, non-overlapping spans inside the line; neighbours of one class never touch.
TEST(HighlightLines, EverySpanListOfTheCorpusIsWellFormed) {
  const std::filesystem::path dir(KORVO_TM_CORPUS_DIR);
  int files = 0;
  std::size_t coloured = 0;  // a diff's scopes have no class, so not every file has spans
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    const Syntax* syntax = syntax_for_path(entry.path());
    // Files without a grammar are passed over before they are counted, so files holds the number
    // really checked.
    if (syntax == nullptr) continue;
    SCOPED_TRACE(entry.path().filename().string());
    ++files;
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::vector<std::string_view> lines;
    // The <= gives a text that ends in a line break a last empty line: "a\n" yields "a" and then,
    // with at == 2 == size, "". Without a further break nl becomes the size, at goes one past it
    // and the loop ends.
    for (std::size_t at = 0; at <= text.size();) {
      const std::size_t nl = std::min(text.find('\n', at), text.size());
      lines.push_back(std::string_view(text).substr(at, nl - at));
      at = nl + 1;
    }
    const auto spans = highlight_lines(*syntax, lines, syntax->name() == kMarkdownSyntaxName);
    for (std::size_t i = 0; i < lines.size(); ++i) {
      std::size_t end = 0;
      for (std::size_t k = 0; k < spans[i].size(); ++k) {
        const HighlightSpan& s = spans[i][k];
        EXPECT_LT(s.start, s.end) << "line " << i;
        // end is where the previous span stopped, so this one comparison proves both the order and
        // the absence of overlap.
        EXPECT_LE(end, s.start) << "line " << i;
        EXPECT_LE(s.end, lines[i].size()) << "line " << i;
        // Spans may touch when their classes differ, as around an escape in a string; two touching
        // spans of one class should have been merged.
        if (k > 0) {
          EXPECT_FALSE(spans[i][k - 1].end == s.start && spans[i][k - 1].style == s.style)
              << "line " << i;
        }
        end = s.end;
      }
      coloured += spans[i].size();
    }
  }
  // These floors keep the test from passing on nothing: with an empty directory, or with no spans
  // at all, the loops above would have nothing to fail on.
  EXPECT_GE(files, 10);
  EXPECT_GT(coloured, 500u);
}

}  // namespace
}  // namespace korvo::gui::highlight
