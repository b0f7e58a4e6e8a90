// korvo/gui/stats/stats_render_test.cpp — the statistics page's trees in a test window from
// statistics the test writes: the body's states, the tiles' texts with the streak, the ranked
// rows' second texts, the machine panel only while machines show, the empty lists, the cost panel
// with its months and note, the TOKENS lines, and what the window selector hands back.
#include "korvo/gui/stats/stats_render.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "korvo/gui/style/theme.h"
#include "korvo_ui/harness.h"

namespace korvo::gui::stats {
namespace {

using korvo_index::stats::UsageGroup;

// Only `input` holds tokens, so it is also the group's token total in the rows: 45'600 reads
// "45.6K tokens". `unpriced` is the part of those tokens without a known price; when it equals
// `input`, the row has no cost to show.
UsageGroup usage_group(std::string label, std::uint64_t input, std::uint64_t cost,
                       std::uint64_t sessions, std::uint64_t unpriced = 0) {
  UsageGroup g;
  g.label = std::move(label);
  g.input = input;
  g.cost_micros = cost;
  g.sessions = sessions;
  g.unpriced_tokens = unpriced;
  return g;
}

// The expected texts below are worked out from these numbers. The four token kinds add up to
// 43'750, the base of both the TOKENS tile and the percentages.
UsageStats sample_stats() {
  UsageStats s;
  s.today = 20'000;
  s.range.input = 1'500;
  s.range.output = 250;
  s.range.cache_read = 40'000;
  s.range.cache_write = 2'000;
  s.range.turns = 12;
  s.range.sessions = 3;
  s.range.cost_micros = 1'234'567;
  // $99.995, which the page reads as "$100" without cents, while $1.234567 reads "$1.23".
  s.all_time.cost_micros = 99'995'000;
  s.all_time.unpriced_tokens = 1'200;
  s.active_days = 2;
  s.days = {{19'999, {4, 10}}, {19'998, {8, 10}}};  // nothing today: the streak starts yesterday
  // Months count from 0, so index 5 is June 2026, and the array runs oldest first as usage_stats()
  // fills it.
  for (std::size_t i = 0; i < 6; ++i) s.months[i] = {2026, static_cast<std::uint32_t>(i), 0, 0};
  s.months[5].cost_micros = 2'000'000;
  s.months[4].cost_micros = 500'000;
  return s;
}

// A test changes a member and calls draw() again: the root closure reads the members through
// `this` each time it runs. The closure keeps that pointer, so the fixture has to stay where it
// was built.
struct StatsFixture {
  korvo_ui::TestWindow t{QSizeF(1400, 1600)};
  style::Theme theme = style::default_theme();
  UsageStats stats = sample_stats();
  std::vector<BreakdownItem> agents = {
      {"Claude", "", usage_group("claude", 45'600, 1'234'567, 3)},
      {"Pi", "", usage_group("pi", 11'400, 0, 1, 11'400)}};
  std::vector<BreakdownItem> machines;
  bool show_machines = false;
  korvo_ui::ScrollHandle scroll;

  void draw() {
    t.set_root_render([this](korvo_ui::Window&) {
      // `stats` and the theme are borrowed from the fixture, while the lists are copied. Models
      // and projects stay empty, which the "-none" rows are tested with.
      FiguresInputs in{.look = {theme, 13},
                       .range = UsageRange::Month,
                       .stats = stats,
                       .agents = agents,
                       .models = {},
                       .projects = {},
                       .machines = machines,
                       .show_machines = show_machines,
                       .scroll = scroll};
      return korvo_ui::div().size_full().flex().flex_col().child(render_figures(in));
    });
    t.draw();
  }
  bool has(std::string_view id) const { return t.bounds(id).has_value(); }
  std::string text(std::string_view id) const { return t.text(id).value_or("<none>"); }
};

TEST(StatsBody, StateFollowsTheStatisticsTheFailureAndTheUpdate) {
  UsageStats used = sample_stats();
  UsageStats unused;
  // The cases fix an order: held statistics outrank a failure, a failure outranks a running update
  // when nothing is held, and a running update turns an unused window from Empty into Loading.
  const struct {
    const char* what;
    std::optional<UsageStats> stats;
    bool failed, running;
    BodyState state;
  } kCases[] = {
      {"nothing read yet", std::nullopt, false, false, BodyState::Loading},
      {"nothing read and the read failed", std::nullopt, true, true, BodyState::Failed},
      {"held figures stay on a failure", used, true, false, BodyState::Figures},
      {"no usage in the window", unused, false, false, BodyState::Empty},
      {"no usage while an update runs", unused, false, true, BodyState::Loading},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(body_state(c.stats, c.failed, c.running), c.state);
  }
}

TEST(StatsBody, EachStateHasItsTitleAndLine) {
  korvo_ui::TestWindow t(QSizeF(800, 600));
  const style::Theme theme = style::default_theme();
  const struct {
    BodyState state;
    const char* text;
  } kCases[] = {
      {BodyState::Loading,
       "Reading your sessions…The first read of a large history can take a little while."},
      {BodyState::Empty,
       "No usage in this windowPick a longer window, or use an agent and refresh."},
      {BodyState::Failed, "Couldn't read the statisticsthe index database failed: file is not a "
                          "database"},
  };
  for (const auto& c : kCases) {
    // The closure borrows `c`, so the draw that runs it has to come within the same turn of the
    // loop.
    t.set_root_render([&](korvo_ui::Window&) {
      return render_body_state({theme, 13}, c.state,
                               "the index database failed: file is not a database");
    });
    t.draw();
    EXPECT_EQ(t.text("korvo-stats-state"), c.text);
  }
}

TEST(StatsFigures, TilesShowTheWindowsFiguresAndTheStreakFromYesterday) {
  StatsFixture f;
  f.draw();
  // Each text is the tile's label, value and second line joined without a separator. 43'750 tokens
  // read 43.8K, of which cache reads and writes make 42.0K; "OUTPUT2501.50K in" is 250 output
  // tokens beside 1'500 input tokens.
  const char* kTiles[] = {"TOKENS43.8K42.0K cached", "EST. COST$1.23$100 all time",
                          "OUTPUT2501.50K in", "SESSIONS312 turns", "ACTIVE DAYS22 day streak"};
  for (std::size_t i = 0; i < std::size(kTiles); ++i) {
    EXPECT_EQ(f.text("korvo-stats-tile-" + std::to_string(i)), kTiles[i]) << i;
  }
  // With yesterday gone and nothing today the streak is 0, although 19'998 still has turns. The
  // tile keeps its 2 since that figure is read from `active_days`, not counted from `days`.
  f.stats.days.erase(19'999);
  f.draw();
  EXPECT_EQ(f.text("korvo-stats-tile-4"), "ACTIVE DAYS20 day streak");
}

TEST(StatsFigures, RankedRowsReadCostTokensAndSessionsAndEmptyListsSaySo) {
  StatsFixture f;
  f.draw();
  EXPECT_EQ(f.text("korvo-stats-agent-0"), "Claude$1.23 · 45.6K tokens · 3 sessions");
  EXPECT_EQ(f.text("korvo-stats-agent-1"), "Pi11.4K tokens · 1 sessions")
      << "an unpriced-only group has no cost part";
  EXPECT_EQ(f.text("korvo-stats-model-none"), "Nothing in this window");
  EXPECT_EQ(f.text("korvo-stats-project-none"), "Nothing in this window");
  EXPECT_FALSE(f.has("korvo-stats-by-machine-0"));
  EXPECT_EQ(f.t.text("korvo-stats-figures")->find("EST. COST BY MACHINE"), std::string::npos);

  f.show_machines = true;
  f.machines = {{"This computer", "", usage_group("local", 30, 20'000, 2)},
                {"Build box", "", usage_group("m1", 10, 0, 1)}};
  f.draw();
  EXPECT_NE(f.t.text("korvo-stats-figures")->find("EST. COST BY MACHINE"), std::string::npos);
  // A cost of zero is printed here because none of these tokens is unpriced, unlike Pi's row,
  // whose 11'400 tokens all are.
  EXPECT_EQ(f.text("korvo-stats-by-machine-1"), "Build box$0.00 · 10 tokens · 1 sessions");
}

TEST(StatsFigures, CostPanelNamesTheWindowAllTimeAndTheMonthsNewestFirst) {
  StatsFixture f;
  f.draw();
  const std::string cost = f.text("korvo-stats-cost");
  EXPECT_EQ(cost.find("30 days$1.23All time$100"), 0u) << cost;
  // Row 0 is `months[5]`: the panel turns the oldest-first array round.
  EXPECT_EQ(f.text("korvo-stats-month-0"), "Jun 2026$2.00");
  EXPECT_EQ(f.text("korvo-stats-month-1"), "May 2026$0.50");
  EXPECT_EQ(f.text("korvo-stats-month-5"), "Jan 2026$0.00");
  // The 1.20K comes from `all_time.unpriced_tokens`, not from the unpriced tokens of Pi's row.
  EXPECT_EQ(f.text("korvo-stats-cost-note"),
            "Pi's costs are the figure it recorded for each turn. Claude's are estimated from "
            "list prices, with cache writes at the 5-minute rate. 1.20K tokens from models with "
            "no known price are not counted.");
  // Shares of 43'750: 40'000 is 91.4%, 1'500 is 3.4%, 2'000 is 4.6% and 250 is 0.6%.
  EXPECT_EQ(f.text("korvo-stats-tokens"),
            "Cache read40.0K · 91.4%Input1.50K · 3.4%Cache write2.00K · 4.6%Output250 · 0.6%");
}

TEST(StatsHeader, TheWindowSelectorHandsBackTheClickedRange) {
  korvo_ui::TestWindow t(QSizeF(800, 200));
  const style::Theme theme = style::default_theme();
  std::vector<UsageRange> chosen;
  const StatsCommandSink sink = [&](RangeChosen c, korvo_ui::EventContext&) {
    chosen.push_back(c.range);
  };
  t.set_root_render([&](korvo_ui::Window&) {
    return korvo_ui::div().child(render_range_selector({theme, 13}, UsageRange::Month, sink));
  });
  t.draw();
  EXPECT_EQ(t.text("korvo-stats-range"), "7 days30 days90 daysAll time");
  // The ids end in the label, space included. The selected range stays Month through both clicks,
  // since the selector only reports a choice and leaves acting on it to the sink.
  for (const char* id : {"korvo-stats-range-All time", "korvo-stats-range-7 days"}) t.click(id);
  EXPECT_EQ(chosen, (std::vector<UsageRange>{UsageRange::All, UsageRange::Week}));
}

}  // namespace
}  // namespace korvo::gui::stats
