// Diff hunks highlighted side by side: the per-line and per-diff limits, context lines taking the
// new side's spans, hunks parsed apart, and the diff rows built on the highlighter.
#include "korvo/gui/highlight/diff_highlight.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace korvo::gui::highlight {
namespace {

using korvo_client::diff::DiffHunk;
using korvo_client::diff::DiffLine;
using korvo_client::diff::LineKind;
using enum TokenClass;

DiffLine diff_line(LineKind kind, std::string text) { return {kind, {}, {}, std::move(text)}; }

std::vector<TokenClass> classes(const LineSpans& spans) {
  std::vector<TokenClass> out;
  for (const HighlightSpan& s : spans) out.push_back(static_cast<TokenClass>(s.style));
  return out;
}

TEST(HighlightText, LinesPastSixHundredBytesAfterTabsArePlain) {
  // A tab counts four: 597 bytes become 600.
  const std::string at_limit = "\t'a';" + std::string(592, ' ');
  const std::string past_limit = at_limit + " ";
  const std::vector<DiffHunk> hunks = {
      {"@@", {diff_line(LineKind::Context, at_limit), diff_line(LineKind::Addition, past_limit)}}};
  const auto spans = highlight_text("a.js", hunks);
  ASSERT_EQ(spans.size(), 1u);
  // Offsets count the expanded tab.
  EXPECT_EQ(spans[0][0], (LineSpans{{4, 7, static_cast<std::uint32_t>(String)}}));
  EXPECT_TRUE(spans[0][1].empty());
}

TEST(HighlightText, PastFourThousandLinesEveryHunkIsPlainInTheSameShape) {
  for (const std::size_t second : {std::size_t{2000}, std::size_t{2001}}) {
    SCOPED_TRACE(second);
    const std::vector<DiffHunk> hunks = {
        {"@@ 1", std::vector<DiffLine>(2000, diff_line(LineKind::Context, "'s'"))},
        {"@@ 2", std::vector<DiffLine>(second, diff_line(LineKind::Addition, "'s'"))},
    };
    const auto spans = highlight_text("a.js", hunks);
    ASSERT_EQ(spans.size(), 2u);
    ASSERT_EQ(spans[0].size(), 2000u);
    ASSERT_EQ(spans[1].size(), second);
    EXPECT_EQ(spans[0][0].empty(), second == 2001);
    EXPECT_EQ(spans[1].back().empty(), second == 2001);
  }
}

TEST(HighlightText, ContextLinesTakeTheNewSideAndHunksAreParsedApart) {
  const std::vector<DiffHunk> hunks = {
      {"@@ 1",
       {diff_line(LineKind::Addition, "/*"), diff_line(LineKind::Context, "x"),
        diff_line(LineKind::Deletion, "'old'")}},
      {"@@ 2", {diff_line(LineKind::Context, "x")}},
  };
  const auto spans = highlight_text("a.js", hunks);
  // On the old side "x" is code; on the new side it is inside the comment the addition opened.
  EXPECT_EQ(classes(spans[0][1]), (std::vector<TokenClass>{Comment}));
  EXPECT_EQ(classes(spans[0][2]), (std::vector<TokenClass>{String}));
  // The next hunk starts from a fresh parse.
  EXPECT_TRUE(spans[1][0].empty());
}

TEST(HighlightText, APathWithoutASyntaxGivesThePlainShape) {
  const std::vector<DiffHunk> hunks = {
      {"@@ 1", {diff_line(LineKind::Context, "'a'"), diff_line(LineKind::Deletion, "'b'")}},
      {"@@ 2", {diff_line(LineKind::Addition, "'c'")}},
  };
  const std::vector<std::vector<LineSpans>> plain = {{{}, {}}, {{}}};
  EXPECT_EQ(highlight_text("notes.txt", hunks), plain);
  EXPECT_EQ(collect_line_spans(hunks), plain);
  EXPECT_TRUE(collect_line_spans({}).empty());
}

TEST(DiffHighlighter, DiffRowsCarryTheSpansOnTheExpandedText) {
  const std::vector<DiffHunk> hunks = {
      {"@@ -1 +1 @@",
       {diff_line(LineKind::Deletion, "\t'a'"), diff_line(LineKind::Addition, "\t\t'b'")}}};
  const DiffHighlighter highlighter;
  const auto rows = text_input::diff_rows("src/a.ts", hunks, highlighter);
  ASSERT_EQ(rows.rows.size(), 3u);
  EXPECT_EQ(rows.rows[1].text, "    'a'");
  EXPECT_EQ(rows.rows[1].spans, (LineSpans{{4, 7, static_cast<std::uint32_t>(String)}}));
  EXPECT_EQ(rows.rows[2].text, "        'b'");
  EXPECT_EQ(rows.rows[2].spans, (LineSpans{{8, 11, static_cast<std::uint32_t>(String)}}));
  EXPECT_TRUE(text_input::diff_rows("a.txt", hunks, highlighter).rows[1].spans.empty());
}

// The grammar set, the selector table and the scopes are shared; every call has its own parse.
TEST(HighlightText, WorkerThreadsHighlightAtOnce) {
  const std::vector<DiffHunk> hunks = {
      {"@@",
       {diff_line(LineKind::Addition, "/* 'a'"), diff_line(LineKind::Context, "*/ 'b'"),
        diff_line(LineKind::Deletion, "fn f() {}")}}};
  const auto want = highlight_text("a.rs", hunks);
  std::vector<std::vector<std::vector<LineSpans>>> got(4);
  {
    std::vector<std::jthread> workers;
    for (auto& result : got) {
      workers.emplace_back([&] {
        for (const char* path : {"a.rs", "b.py", "c.go", "a.rs"})
          result = highlight_text(path, hunks);
      });
    }
  }
  for (const auto& result : got) EXPECT_EQ(result, want);
}

}  // namespace
}  // namespace korvo::gui::highlight
