/*
 * Pins exact totals of score_candidate for normalised queries, and where path_under_root cuts a
 * path.
 */
#include "korvo/gui/quick_open/score.h"

#include <gtest/gtest.h>

namespace korvo::gui::quick_open {
namespace {

// For "rd" in "lib/board.txt" the path gives 1 + 5 = 6, the name 3 × 6 = 18, containing the query
// 20, and the length takes 1: 43. "board txt" becomes "boardtxt", which the dot keeps from being a
// substring, so it gets no such bonus: 31 + 114 - 1 = 144.
TEST(QuickOpenScore, RanksNameMatchesWordStartsAndRuns) {
  const struct {
    std::string_view query, path;
    std::optional<std::int32_t> score;
  } kCases[] = {
      {"rd", "lib/board.txt", 43},  {"rd", "src/card.txt", 39}, {"rd", "docs/reader.md", 19},
      {"rd", "rd/notes.txt", 8},    {"rd", "src/main.txt", std::nullopt},
      {"board txt", "lib/board.txt", 144}, {"b", "FooBar.txt", 35}, {"RD", "lib/board.txt", 43},
      {"rd", "LIB/BOARD.TXT", 43},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.query) + " / " + std::string(c.path));
    EXPECT_EQ(score_candidate(normalize_query(c.query), 0, c.path), c.score);
  }
}

TEST(QuickOpenScore, PathsUnderARoot) {
  const struct {
    std::string_view root, path;
    std::optional<std::string_view> under;
  } kCases[] = {
      {"/work/", "/work/a/b.txt", "a/b.txt"}, {"/work/", "/workshop/x", std::nullopt},
      {"/", "/etc/hosts", "etc/hosts"},        {"/work", "/work", std::nullopt},
      {"/w//", "/w/a.txt", "a.txt"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.root) + " / " + std::string(c.path));
    EXPECT_EQ(path_under_root(c.root, c.path), c.under);
  }
}

}  // namespace
}  // namespace korvo::gui::quick_open
