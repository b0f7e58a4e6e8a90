// korvo/gui/stats/breakdown_rows_test.cpp — the ranked lists' names, prefixes, second texts and
// bars, the machines' display names, and the TOKENS panel's shares.
#include "korvo/gui/stats/breakdown_rows.h"

#include <gtest/gtest.h>

#include <numeric>

namespace korvo::gui::stats {
namespace {

using korvo_index::stats::UsageGroup;

// Puts all the tokens in input, so the tokens() of a group made here is that one number. Cost is
// in millionths of a dollar, 500'000 being $0.50.
UsageGroup group(std::string label, std::uint64_t input, std::uint64_t cost,
                 std::uint64_t unpriced = 0, std::uint64_t sessions = 1, std::string machine = "") {
  UsageGroup g;
  g.label = std::move(label);
  g.machine = std::move(machine);
  g.input = input;
  g.cost_micros = cost;
  g.unpriced_tokens = unpriced;
  g.sessions = sessions;
  return g;
}

// The names "gone" and "old" used below are left out of this list on purpose of the fallback: they
// must come back unchanged.
const std::vector<session_view::ScopeEntry> kMachines = {
    {"local", "This computer", std::nullopt}, {"m1", "Build box", std::nullopt}};

TEST(BreakdownRows, AgentsModelsAndMachinesAreNamed) {
  const std::vector<UsageGroup> agents = {group("claude", 1, 0), group("pi", 1, 0),
                                          group("codex", 1, 0)};
  const auto rows = agent_rows(agents);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].name, "Claude");
  EXPECT_EQ(rows[1].name, "Pi");
  EXPECT_EQ(rows[2].name, "codex");
  // The same "claude" group keeps its raw label as a model, because the capitalised names belong
  // to agent_rows.
  EXPECT_EQ(model_rows(agents)[0].name, "claude");

  const struct {
    const char* name;
    const char* shown;
  } kNames[] = {{"local", "This computer"}, {"m1", "Build box"}, {"gone", "gone"}};
  for (const auto& c : kNames) EXPECT_EQ(machine_display_name(kMachines, c.name), c.shown);
  // With an empty list the local machine still gets its label from the fallback.
  EXPECT_EQ(machine_display_name({}, "local"), "This computer");
  const std::vector<UsageGroup> machines = {group("m1", 1, 0), group("old", 1, 0)};
  EXPECT_EQ(machine_rows(machines, kMachines)[0].name, "Build box");
  EXPECT_EQ(machine_rows(machines, kMachines)[1].name, "old");

  const std::vector<std::string> ticked = {"m1"};
  const auto selected = selected_machines(kMachines, ticked);
  ASSERT_EQ(selected.size(), 1u);
  EXPECT_EQ(selected[0].name, "m1");
}

TEST(BreakdownRows, ProjectsTakeTheFolderNameAndAMachinePrefixOnlyWhenMachinesShow) {
  // The second project has a machine but no folder, so it covers the missing name and the prefix
  // together.
  const std::vector<UsageGroup> projects = {
      group("/home/me/app", 5, 500'000, 0, 1, "local"), group("", 1, 0, 0, 1, "m1")};
  // Joins both arguments into the result, so swapped or missing arguments would show. Had it been
  // called for the empty folder, the name would be "m1:" and not "Unknown folder".
  const FolderName folder = [](std::string_view machine, std::string_view path) {
    return std::string(machine) + ":" + std::string(path);
  };
  const auto plain = workspace_rows(projects, false, kMachines, folder);
  EXPECT_EQ(plain[0].name, "local:/home/me/app");
  EXPECT_EQ(plain[0].prefix, "");
  EXPECT_EQ(plain[1].name, "Unknown folder");
  const auto prefixed = workspace_rows(projects, true, kMachines, folder);
  // Checks the whole text, as the prefix, the cost and the counts each bring their own separator.
  EXPECT_EQ(rank_amount(prefixed[0]), "This computer · $0.50 · 5 tokens · 1 sessions");
  EXPECT_EQ(prefixed[1].prefix, "Build box · ");
}

TEST(BreakdownRows, TheSecondTextLeavesOutTheCostOfUnpricedOnlyGroups) {
  // The four cases pair a zero or nonzero cost with zero or nonzero unpriced tokens. In the last
  // one the 5 unpriced tokens are part of the 10 and are not added to them.
  const struct {
    const char* what;
    UsageGroup g;
    const char* text;
  } kCases[] = {
      {"priced", group("a", 45'600, 1'234'567, 0, 3), "$1.23 · 45.6K tokens · 3 sessions"},
      {"unpriced only", group("b", 1'200, 0, 1'200, 1), "1.20K tokens · 1 sessions"},
      {"neither cost nor unpriced", group("c", 0, 0, 0, 0), "$0.00 · 0 tokens · 0 sessions"},
      {"priced and unpriced", group("d", 10, 20'000, 5, 2), "$0.02 · 10 tokens · 2 sessions"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(rank_amount({"x", "", c.g}), c.text);
  }
}

TEST(BreakdownRows, TheFirstBarIsFullAndOthersAreItsFraction) {
  EXPECT_EQ(bar_fraction(group("a", 800, 0), 800), 1.0f);
  // 200 / 800 is 0.25, which a float holds exactly, so plain equality works here.
  EXPECT_EQ(bar_fraction(group("b", 200, 0), 800), 0.25f);
  // A first row of exactly 1 token is full, as the smallest divisor is also 1.
  EXPECT_EQ(bar_fraction(group("c", 1, 0), 1), 1.0f);
  EXPECT_EQ(bar_fraction(group("d", 0, 0), 0), 0.0f) << "a first row below 2 tokens counts as 1";
}

TEST(TokenShares, FourKindsInOrderSummingToAHundred) {
  korvo_index::stats::UsageOverview w;
  // The total is 135'680, so cache read is 123'456 / 135'680, or 91.0%.
  w.cache_read = 123'456;
  w.input = 7'890;
  w.cache_write = 3'333;
  w.output = 1'001;
  const auto shares = token_shares(w);
  ASSERT_EQ(shares.size(), 4u);
  EXPECT_EQ(shares[0].kind, "Cache read");
  EXPECT_EQ(shares[1].kind, "Input");
  EXPECT_EQ(shares[2].kind, "Cache write");
  EXPECT_EQ(shares[3].kind, "Output");
  EXPECT_EQ(shares[0].figure, "123K · 91.0%");
  double sum = 0;
  // The middle dot takes two bytes in UTF-8 and the space one, so 3 steps past both to the number;
  // stod then stops at the percent sign.
  for (const auto& s : shares) sum += std::stod(s.figure.substr(s.figure.find("· ") + 3));
  // Each of the four figures is rounded to one decimal and can be off by 0.05, which adds up to
  // 0.2 at most.
  EXPECT_NEAR(sum, 100.0, 0.2);
  // An empty window divides by 1 instead of 0, so the shares read 0.0% and not nan.
  for (const auto& s : token_shares({})) EXPECT_EQ(s.figure, "0 · 0.0%");
}

}  // namespace
}  // namespace korvo::gui::stats
