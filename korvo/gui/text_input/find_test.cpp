/*
 * Checks the search, the change marks and the diff rows against small hand-built inputs whose
 * offsets can be counted by eye. A fake highlighter stands in for a real one, so that the tests
 * can tell whether it was asked and whether its spans reach the rows unchanged.
 */
#include "korvo/gui/text_input/find.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvo::gui::text_input {
namespace {

using korvo_client::diff::DiffHunk;
using korvo_client::diff::DiffLine;
using korvo_client::diff::LineKind;

TEST(FindMatches, SmartCaseAndNonOverlapping) {
  const struct {
    std::string_view text, query;
    std::vector<Match> want;
  } kCases[] = {
      {"Word word WORD", "word", {{0, 4}, {5, 9}, {10, 14}}},
      {"Word word WORD", "Word", {{0, 4}}},
      {"aaaa", "aa", {{0, 2}, {2, 4}}},
      {"abc", "", {}},
      {"ÄÖ äö", "äö", {{5, 9}}},  // only ASCII letters fold
      {"x ÄÖ", "Ä", {{2, 4}}},
  };
  // Offsets are bytes: Ä and Ö take two each in UTF-8, so in "ÄÖ äö" the second word starts at 4 +
  // 1 = 5 and ends at 9.
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.text) + "/" + std::string(c.query));
    const auto result = find_matches(c.text, c.query);
    EXPECT_EQ(result.matches, c.want);
    EXPECT_FALSE(result.truncated);
  }
}

TEST(FindMatches, StopsAtFiveThousand) {
  const struct {
    std::size_t occurrences;
    bool truncated;
  } kCases[] = {{6000, true}, {5001, true}, {5000, false}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.occurrences);
    std::string text;
    // The trailing blank keeps the occurrences apart, and the lower-case query takes the folding
    // path.
    for (std::size_t i = 0; i < c.occurrences; ++i) text += "ab ";
    const auto result = find_matches(text, "ab");
    EXPECT_EQ(result.matches.size(), 5000u);
    EXPECT_EQ(result.truncated, c.truncated);
  }
}

// The old-side number stays empty because change_marks reads just the kind and the new-side
// number.
DiffLine line(LineKind kind, std::optional<std::uint32_t> new_line, std::string text = "x") {
  return DiffLine{kind, std::nullopt, new_line, std::move(text)};
}

TEST(ChangeMarks, RewrittenAndRemovedRuns) {
  // Line 2 rewritten (one for one), then lines 5..7 replaced by one line.
  const std::vector<DiffHunk> hunks = {
      {"@@ -1,3 +1,3 @@",
       {line(LineKind::Context, 1), line(LineKind::Deletion, std::nullopt),
        line(LineKind::Addition, 2), line(LineKind::Context, 3)}},
      {"@@ -5,4 +5,2 @@",
       {line(LineKind::Context, 4), line(LineKind::Deletion, std::nullopt),
        line(LineKind::Deletion, std::nullopt), line(LineKind::Deletion, std::nullopt),
        line(LineKind::Addition, 5)}},
  };
  // In the second hunk d starts at 3, the context line makes it 4 and the addition 5, so the run
  // is {4, 5}. One line added against three removed also records 5 in removed_at. The first hunk
  // is balanced and records no removal.
  const ChangeMarks marks = change_marks(hunks);
  EXPECT_EQ(marks.changed, (std::vector<LineRange>{{1, 2}, {4, 5}}));
  EXPECT_EQ(marks.removed_at, (std::vector<std::uint32_t>{5}));
  EXPECT_EQ(marks.removed_total, 4u);
  EXPECT_EQ(marks.added_total, 2u);
}

// Counts its calls, and marks each line's second byte.
class FakeHighlighter : public LineHighlighter {
 public:
  bool knows(std::string_view path) const override { return path.ends_with(".rs"); }
  std::vector<std::vector<LineSpans>> highlight(std::string_view,
                                                std::span<const DiffHunk> hunks) const override {
    ++calls;
    std::vector<std::vector<LineSpans>> out;
    for (const DiffHunk& hunk : hunks) out.emplace_back(hunk.lines.size(), LineSpans{{1, 2, 7}});
    return out;
  }
  // Mutable because highlight is const in the interface, yet has to count.
  mutable int calls = 0;
};

TEST(DiffRows, HeadersTabsAndTheHighlightLimit) {
  FakeHighlighter highlighter;
  const std::vector<DiffHunk> hunks = {
      {"@@ a", {line(LineKind::Context, 1, "\tx"), line(LineKind::Addition, 2, "y")}},
      {"@@ b", {line(LineKind::Deletion, std::nullopt, "z")}},
  };
  const DiffRows rows = diff_rows("a.rs", hunks, highlighter);
  ASSERT_EQ(rows.rows.size(), 5u);
  // The first hunk fills rows 0 to 2 with its header and two lines, so the second header lands at
  // 3.
  EXPECT_EQ(rows.header_rows, (std::vector<std::size_t>{0, 3}));
  EXPECT_EQ(rows.rows[0].kind, DiffRowKind::Header);
  EXPECT_EQ(rows.rows[1].text, "    x");
  // The highlighter's offsets already count the expanded tab: the rows keep them as they are.
  EXPECT_EQ(rows.rows[1].spans, (LineSpans{{1, 2, 7}}));
  EXPECT_EQ(rows.rows[2].kind, DiffRowKind::Added);
  EXPECT_EQ(rows.rows[4].kind, DiffRowKind::Removed);
  EXPECT_EQ(rows.rows[4].spans, (LineSpans{{1, 2, 7}}));
  EXPECT_EQ(highlighter.calls, 1);

  EXPECT_TRUE(diff_rows("a.txt", hunks, highlighter).rows[1].spans.empty());
  // One line over kHighlightLineLimit. The path has a known syntax, so the size alone must keep
  // the highlighter from being called, and the count stays at 1.
  std::vector<DiffHunk> big = {{"@@", std::vector<DiffLine>(4001, line(LineKind::Context, 1))}};
  EXPECT_TRUE(diff_rows("a.rs", big, highlighter).rows[1].spans.empty());
  EXPECT_EQ(highlighter.calls, 1);
}

}  // namespace
}  // namespace korvo::gui::text_input
