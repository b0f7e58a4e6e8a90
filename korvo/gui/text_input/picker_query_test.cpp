/*
 * Drives the pickers' state through their public functions: text goes into the field with `type`
 * or reset_to, then the tests look at rows, highlight and stored state. The QuickOpen fixture
 * counts scorer calls, so a test can tell a recomputation from a reused result. The scan tests
 * feed apply_scan finished answers built by hand and check which list, key and error remain.
 */
#include "korvo/gui/text_input/picker_query.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "testing/captured_log.h"

#include <string>
#include <vector>

namespace korvo::gui::text_input {
namespace {

// Inserts at the caret without replacing anything, so repeated calls append as long as the caret
// follows the text: "git" then "h" gives "gith".
void type(PickerQuery& picker, std::string_view text) {
  auto& field = *picker.query;
  field.replace_range(field.head(), field.head(), text, false, Instant{});
}

TEST(PickerQuery, OpeningAndTypingHighlightTheFirstRow) {
  PickerQuery palette;
  open_with_mode(palette, 1);
  type(palette, "git");
  sync_query(palette);
  palette.selected = 3;
  sync_query(palette);  // unchanged query keeps the highlight
  EXPECT_EQ(palette.selected, 3u);
  type(palette, "h");
  sync_query(palette);
  EXPECT_EQ(palette.selected, 0u);
  EXPECT_EQ(palette.last_query, "gith");
  palette.selected = 2;
  // Reopening an already open picker must also empty the query, its undo history and the
  // highlight.
  open_with_mode(palette, 2);
  EXPECT_TRUE(palette.open);
  EXPECT_EQ(palette.mode, 2);
  EXPECT_EQ(palette.query->text(), "");
  EXPECT_EQ(palette.selected, 0u);
  EXPECT_TRUE(palette.query->undo_history().empty());
  close(palette);
  EXPECT_FALSE(palette.open);
  EXPECT_EQ(palette.mode, 0);
}

TEST(PickerQuery, PaletteMatchesKeepListOrderForEqualScoresAndStopAtForty) {
  PickerQuery palette;
  type(palette, "x");
  // -1 stands for no match in the scorer below. Both 9s lead, index 1 before 4, then come the 5s
  // at 0 and 2.
  const std::vector<std::int64_t> scores = {5, 9, 5, -1, 9};
  const auto matches =
      palette_matches(palette, scores.size(), [&](std::string_view q, std::size_t i) -> Score {
        EXPECT_EQ(q, "x");
        if (scores[i] < 0) return std::nullopt;
        return scores[i];
      });
  EXPECT_EQ(matches, (std::vector<std::size_t>{1, 4, 0, 2}));
  const auto many =
      palette_matches(palette, 100, [](std::string_view, std::size_t) -> Score { return 1; });
  EXPECT_EQ(many.size(), 40u);
}

TEST(PaletteMatcher, ScoresRunsAndWordStartsOnFullLowerCase) {
  // In the rows with an "İ" label the lowered label starts with two characters: "i" at the start
  // gives 4, and a query that also holds the combining dot gets 5 more for following it, 9 in all.
  const struct {
    std::string_view query, label;
    Score score;
  } kCases[] = {
      {"nt", "New Tab", 8},                    // "N" at 0 and "t" after a space: 4 + 4
      {"nt", "Rename Session", std::nullopt},  // no "t" after the "n"
      {"NT", "New Tab", 8},
      {"nt", "NEW TAB", 8},
      {"new tab", "New Tab", 37},  // 4, 5, 5, the space 5, "t" 8, 5, 5: the space is kept
      {"newtab", "New Tab", 28},   // "t" starts a word but does not follow "w"
      {"sv", "Split Vertical", 8},
      {"pv", "Split Vertical", 5},  // "p" mid-word 1, "v" after a space 4
      {"fo", "a/foo", 9},           // "f" after "/" 4, "o" follows 5
      {"b", "a-b", 4},
      {"b", "a.b", 4},
      {"b", "a_b", 4},
      {"b", "ab", 1},
      {"i", "\u0130stanbul", 4},  // "İ" lower-cases to "i" and a combining dot
      {"\u0130", "\u0130", 9},
      {"\u0130", "i", std::nullopt},   // the query's combining dot is not in "i"
      {"ss", "\u00df", std::nullopt},  // "ß" stays one character when lower-cased
      {"\u00e9", "\u00c9t\u00e9", 4},
      {"", "anything", 0},
      {"abc", "ab", std::nullopt},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.query) + " in " + std::string(c.label));
    EXPECT_EQ(PaletteMatcher(c.query).score(c.label), c.score);
  }
}

TEST(PaletteMatcher, RanksBestFirstTiesInListOrderAndAnEmptyQueryListsTheFirstForty) {
  std::vector<std::string> labels;
  // One label more than the row limit, so the cut at forty shows; an empty query scores them all 0
  // and keeps their order.
  for (int i = 0; i < 41; ++i) labels.push_back("Entry " + std::to_string(i));
  PickerQuery palette;
  auto rank = [&](std::string_view query) {
    palette.query->reset_to(std::string(query), false);
    const PaletteMatcher matcher(palette.query->text());
    // The scorer ignores the query it is given, as `matcher` was built from the same text;
    // `labels` is captured by reference, so the list assigned below is used by the later calls.
    return palette_matches(palette, labels.size(), [&](std::string_view, std::size_t i) {
      return matcher.score(labels[i]);
    });
  };
  std::vector<std::size_t> first_forty(40);
  for (std::size_t i = 0; i < 40; ++i) first_forty[i] = i;
  EXPECT_EQ(rank(""), first_forty);

  labels = {"Close Tab", "New Tab", "Go to Tab two", "Nothing", "New Tab"};
  EXPECT_EQ(rank("nt"), (std::vector<std::size_t>{1, 4, 3}))
      << "the two New Tabs (8) in list order, then Nothing (4 + 1)";
  // In "Go to Tab two" the "t" is taken from "to" for 4, the "a" in "Tab" then scores 1 and the
  // "b" 5, which makes 10; the others match "Tab" whole for 4 + 5 + 5.
  EXPECT_EQ(rank("tab"), (std::vector<std::size_t>{0, 1, 4, 2})) << "14, 14, 14, then 10";
}

struct QuickOpen : ::testing::Test {
  QuickOpenList list;
  int scored = 0;
  // Shorter paths score higher; the fixture's names have equal length, so they tie and stay in
  // list order.
  FileScorer scorer = [this](std::string_view query, std::string_view path, std::size_t) -> Score {
    ++scored;
    if (path.find(query) == std::string_view::npos) return std::nullopt;
    return -static_cast<std::int64_t>(path.size());
  };

  void SetUp() override {
    std::vector<std::string> files;
    // Index i holds "f" followed by 100 + i, so f150 is index 50. Three digits throughout keep the
    // names sorted, which the binary search for recent files needs.
    for (int i = 0; i < 100; ++i) files.push_back("f" + std::to_string(100 + i));
    list.files = files;
    list.recent = {"/ws/f150", "/elsewhere/f101", "/ws/gone", "/ws/f120"};
  }
};

TEST_F(QuickOpen, EmptyQueryListsRecentFilesFirstAndFiftyInAll) {
  refresh_quick_open(list, "/ws/", scorer);
  ASSERT_EQ(list.results.size(), 50u);
  EXPECT_EQ(list.shown, 50u);
  EXPECT_EQ(list.results[0], 50u);  // f150
  EXPECT_EQ(list.results[1], 20u);  // f120; "gone" is not in the listing
  EXPECT_EQ(list.results[2], 0u);
  EXPECT_EQ(list.results[3], 1u);  // f101 lies outside the root: listed in order only
}

TEST_F(QuickOpen, QueryScoresOnceForTheSameQueryAndListing) {
  // "f19" matches f190 to f199, ten files from index 90.
  type(list.picker, "f19");
  refresh_quick_open(list, "/ws", scorer);
  EXPECT_EQ(list.results.size(), 10u);
  EXPECT_EQ(list.results[0], 90u);
  const int after_first = scored;
  refresh_quick_open(list, "/ws", scorer);
  EXPECT_EQ(scored, after_first);
  ++list.listing_version;
  refresh_quick_open(list, "/ws", scorer);
  EXPECT_GT(scored, after_first);
}

TEST_F(QuickOpen, ARememberedFileComesFirstOnceAndTwentyAreKept) {
  refresh_quick_open(list, "/ws", scorer);
  remember_recent(list, "/ws/f120");
  // Query and version are unchanged, so the new order appears only because remember_recent cleared
  // `computed_for`.
  refresh_quick_open(list, "/ws", scorer);
  EXPECT_EQ(list.results[0], 20u) << "the rows follow the new order at once";
  EXPECT_EQ(list.results[1], 50u);
  EXPECT_EQ(std::count(list.recent.begin(), list.recent.end(), "/ws/f120"), 1);
  // Thirty additions against a limit of twenty leave n29 down to n10.
  for (int i = 0; i < 30; ++i) remember_recent(list, "/ws/n" + std::to_string(i));
  ASSERT_EQ(list.recent.size(), kRecentFileLimit);
  EXPECT_EQ(list.recent.front(), "/ws/n29");
}

TEST(QuickOpenList, WithoutAListingShowsNothing) {
  QuickOpenList list;
  list.recent = {"/ws/a"};
  // The query is empty, so this scorer is never called; the recent file is dropped because no
  // listing holds it.
  refresh_quick_open(list, "/ws",
                     [](std::string_view, std::string_view, std::size_t) -> Score { return 1; });
  EXPECT_TRUE(list.results.empty());
  EXPECT_EQ(list.shown, 0u);
}

QuickOpenScan scan(std::string root, std::expected<QuickOpenFiles, std::string> result) {
  return {QuickOpenScanKey{std::nullopt, std::move(root)}, std::move(result)};
}

TEST(QuickOpenScan, EveryAnswerEndsTheScanAndCountsAGeneration) {
  QuickOpenList list;
  // The order matters, as the answers go to one list in turn: the second stores the files that the
  // third finds shown.
  const struct {
    const char* name;
    QuickOpenScan answer;
  } kAnswers[] = {
      {"a failure", scan("/w", std::unexpected("no such folder"))},
      {"a list", scan("/w", QuickOpenFiles{{"a.txt"}, 7})},
      {"a failure with a list shown", scan("/w", std::unexpected("gone"))},
  };
  std::uint64_t generation = 0;
  for (const auto& a : kAnswers) {
    SCOPED_TRACE(a.name);
    list.scanning = true;
    apply_scan(list, a.answer);
    EXPECT_FALSE(list.scanning);
    EXPECT_EQ(list.generation, ++generation);
  }
}

TEST(QuickOpenScan, AFailureKeepsAShownListAndIsOnlyLogged) {
  korvo_testing::CapturedLog log;
  QuickOpenList list;
  apply_scan(list, scan("/w", QuickOpenFiles{{"a.txt", "b.txt"}, 3}));
  // The failed scan has another key, so the check on `scan_key` shows that the old one stayed.
  apply_scan(list, {QuickOpenScanKey{"m1", "/other"}, std::unexpected("couldn't reach the host")});
  ASSERT_TRUE(list.files);
  EXPECT_EQ(*list.files, (std::vector<std::string>{"a.txt", "b.txt"}));
  EXPECT_EQ(list.listing_version, 3u);
  EXPECT_EQ(list.scan_key, (QuickOpenScanKey{std::nullopt, "/w"}));
  EXPECT_FALSE(list.failed);
  EXPECT_EQ(log.count("quick open: couldn't reach the host"), 1u);
  EXPECT_EQ(log.count("warning "), 1u);
}

TEST(QuickOpenScan, AFailedFirstScanShowsTheFailureWithItsKey) {
  QuickOpenList list;
  apply_scan(list, {QuickOpenScanKey{"m1", "/w"}, std::unexpected("no such folder")});
  EXPECT_FALSE(list.files);
  EXPECT_EQ(list.failed, "no such folder");
  EXPECT_EQ(list.scan_key, (QuickOpenScanKey{"m1", "/w"}));
  // A later list replaces the failure.
  apply_scan(list, scan("/w", QuickOpenFiles{{"x"}, 1}));
  EXPECT_FALSE(list.failed);
  // The machine goes from "m1" to none, so the key came with the new list.
  EXPECT_EQ(list.scan_key, (QuickOpenScanKey{std::nullopt, "/w"}));
}

}  // namespace
}  // namespace korvo::gui::text_input
