/*
 * Checks the window's computed orders, mostly by sorting a small mixed list and comparing the
 * whole result. Inputs are collected in an order that differs from the expected one, with ties
 * among them, so that both the comparison and the stable sort are put to the test. Agent instants
 * come from FakeStatuses and are offsets from one fixed point, so no result depends on the clock.
 * Tables of single values cover the ranks, the task numbers and the label comparison.
 */
#include "korvo/gui/sort_orders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <utility>

namespace korvo::gui {
namespace {

using korvo_client::control::AgentInfo;
using korvo_client::mission::AutomationRow;

// Only differences from this point matter to the sort.
const Instant kStatusStart = Instant(std::chrono::hours(4));

// A status table of (endpoint, agent) → instant, as the window's tracker answers it.
class FakeStatuses : public AgentStatusSince {
 public:
  void set(std::string endpoint, std::string agent, Instant since) {
    table_[{std::move(endpoint), std::move(agent)}] = since;
  }
  std::optional<Instant> agent_status_since(std::string_view endpoint,
                                            std::string_view agent) const override {
    // find leaves the table as it is, so asking about an unknown agent adds no entry and the
    // method can be const.
    auto it = table_.find({std::string(endpoint), std::string(agent)});
    if (it == table_.end()) return std::nullopt;
    return it->second;
  }

 private:
  std::map<std::pair<std::string, std::string>, Instant> table_;
};

// Fills only what the sort reads: the machine, the pane and the status. Without a machine the
// entry is looked up under "local".
SidebarAgentEntry entry(std::string pane, std::string status,
                        std::optional<std::string> machine = std::nullopt) {
  return SidebarAgentEntry{std::move(machine),
                           AgentInfo{.pane = std::move(pane), .status = std::move(status)}};
}

// Joins the panes into one string, so a failed case prints the whole order at once.
std::string panes(const std::vector<SidebarAgentEntry>& entries) {
  std::string out;
  for (const auto& e : entries) out += (out.empty() ? "" : " ") + e.agent.pane;
  return out;
}

TEST(SortSidebarAgents, RanksThenMostRecentThenCollectedOrder) {
  FakeStatuses statuses;
  statuses.set("local", "b-old", kStatusStart + std::chrono::seconds(1));
  // Only five nanoseconds after b-old, so comparing whole seconds would lose the difference and
  // leave b-old first.
  statuses.set("local", "b-new",
               kStatusStart + std::chrono::seconds(1) + std::chrono::nanoseconds(5));
  statuses.set("mini", "b-remote", kStatusStart + std::chrono::seconds(2));
  // The order below cannot show a mix-up of endpoints, since b-remote leads with either instant.
  // The key comparison at the end of the test does: it expects 2 seconds and not 9.
  statuses.set("local", "b-remote", kStatusStart + std::chrono::seconds(9));  // another endpoint's
  statuses.set("local", "w2", kStatusStart);

  // "waiting" and "Blocked" are not in the rank table and get rank 4, after idle. In the last case
  // only w2 has an instant, so it moves to the front while w3 and w1 stay as collected.
  const struct {
    const char* what;
    std::vector<SidebarAgentEntry> entries;
    std::string_view order;
  } kCases[] = {
      {"status ranks",
       {entry("w", "working"), entry("b", "blocked"), entry("i", "idle"), entry("d", "done"),
        entry("x", "waiting")},
       "b d w i x"},
      {"a capital Blocked ranks after idle",
       {entry("B", "Blocked"), entry("i", "idle"), entry("b", "blocked")},
       "b i B"},
      {"blocked by recency, untracked last",
       {entry("b-untracked", "blocked"), entry("b-old", "blocked"),
        entry("b-remote", "blocked", "mini"), entry("b-new", "blocked")},
       "b-remote b-new b-old b-untracked"},
      {"untracked ones keep their order",
       {entry("w3", "working"), entry("w1", "working"), entry("w2", "working")},
       "w2 w3 w1"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    // The cases are const and the sort works in place, so each one is copied first.
    auto entries = c.entries;
    sort_sidebar_agents(entries, statuses);
    EXPECT_EQ(panes(entries), c.order);
  }
  EXPECT_EQ(agent_sort_key(statuses, entry("b-remote", "blocked", "mini")),
            (AgentSortKey{0, kStatusStart + std::chrono::seconds(2)}));
  EXPECT_EQ(agent_sort_key(statuses, entry("nobody", "done")), (AgentSortKey{1, std::nullopt}));
}

TEST(OverviewStatusLess, WorkingFirstAndEqualRanksKeepTheirOrder) {
  // The numbers are the collected positions. Idle appears as 1 and 6 and must come out in that
  // order, and "other", an unknown word, goes last although it was collected third.
  std::vector<std::pair<std::string, int>> agents = {{"idle", 1},    {"done", 2},    {"other", 3},
                                                     {"blocked", 4}, {"working", 5}, {"idle", 6}};
  std::stable_sort(agents.begin(), agents.end(), [](const auto& a, const auto& b) {
    return overview_status_less(a.first, b.first);
  });
  std::vector<int> order;
  for (const auto& a : agents) order.push_back(a.second);
  EXPECT_EQ(order, (std::vector<int>{5, 4, 2, 1, 6, 3}));

  std::vector<std::string> idle = {"idle", "idle", "idle"};
  // A status must not be less than an equal one, or the comparison would not be fit for a sort.
  EXPECT_FALSE(overview_status_less(idle[0], idle[1]));
}

TEST(AutomationRowLess, RankThenNextRunThenName) {
  auto row = [](std::string name, std::string state, std::optional<std::uint64_t> next) {
    return AutomationRow{.state = std::move(state), .name = std::move(name), .next_run_at = next};
  };
  // The row "paused" has the earliest next run of all, 1, yet rank 3 keeps it behind every review,
  // running and scheduled row. In rank 0 only failed-next has a next run and leads; ab, b and
  // review-late have none and follow by name.
  std::vector<AutomationRow> rows = {
      row("paused", "paused", 1),
      row("review-late", "review", std::nullopt),
      row("sched", "scheduled", 5),
      row("failed-next", "failed", 100),
      row("run", "running", std::nullopt),
      row("b", "needs_rebind", std::nullopt),
      row("ab", "unavailable", std::nullopt),
      row("a", "complete", std::nullopt),
  };
  std::stable_sort(rows.begin(), rows.end(), automation_row_less);
  std::string order;
  for (const auto& r : rows) order += (order.empty() ? "" : " ") + r.name;
  EXPECT_EQ(order, "failed-next ab b review-late run sched paused a");
}

// "Review" shows that case matters, and the empty word falls into the last rank like any unknown
// one.
TEST(AutomationStatusRank, Table) {
  const struct {
    std::string_view state;
    int rank;
  } kCases[] = {{"review", 0},       {"failed", 0},  {"unavailable", 0},
                {"needs_rebind", 0}, {"running", 1}, {"restoring", 1},
                {"scheduled", 2},    {"paused", 3},  {"complete", 3},
                {"Review", 3},       {"", 3}};
  for (const auto& c : kCases) EXPECT_EQ(automation_status_rank(c.state), c.rank) << c.state;
}

TEST(TaskOrderLess, DepthThenNumberThenBytes) {
  // Ids not listed here have depth 0, so t50 and t1 go last despite their small numbers.
  const std::unordered_map<std::string, std::uint32_t> depths = {{"t1", 2}, {"t50", 1}};
  std::vector<std::string> ids = {
      "t10", "t9", "t2b", "t99", "t1", "t50", "x", "t99999999999999999999", "a9", "t09"};
  std::stable_sort(ids.begin(), ids.end(), [&](const std::string& a, const std::string& b) {
    return task_order_less(depths, a, b);
  });
  // At depth 0, a9, t09 and t9 all have number 9 and are ordered by bytes, then come 10 and 99.
  // The next three have no usable number: t2b ends in a letter, the long one does not fit in 64
  // bits and x has no digit. They tie at the largest value and are ordered by bytes again.
  EXPECT_EQ(ids, (std::vector<std::string>{"a9", "t09", "t9", "t10", "t99", "t2b",
                                           "t99999999999999999999", "x", "t50", "t1"}));
  // The last three sit around the 64-bit limit: ...614 is the greatest number distinct from the
  // fallback value, ...615 equals it, and ...616 no longer fits.
  const struct {
    std::string_view id;
    std::uint64_t number;
  } kCases[] = {{"t9", 9},
                {"task-42", 42},
                {"t2b", UINT64_MAX},
                {"none", UINT64_MAX},
                {"t18446744073709551615", UINT64_MAX},
                {"t18446744073709551614", 18446744073709551614u},
                {"t18446744073709551616", UINT64_MAX}};
  for (const auto& c : kCases) EXPECT_EQ(task_number(c.id), c.number) << c.id;
}

TEST(WorkspaceLabelLess, LabelsFoldCaseAndPinnedSortToggles) {
  using korvo::settings::SavedWorkspace;
  // "proj" sorts before "projects" as its prefix. The blank-named proj and "Proj" are tried both
  // ways round and neither is less, so they count as equal. In the last case é starts with byte
  // 0xC3, above "e", so "école" is not less than "ecole". Its literal is split after \x89 because
  // the "c" that follows would be read as another hex digit.
  const struct {
    SavedWorkspace a, b;
    bool less;
  } kCases[] = {
      {{"s", "local", "/w/x", "Alpha"}, {"s", "local", "/w/y", "beta"}, true},
      {{"s", "local", "/w/x", "beta"}, {"s", "local", "/w/y", "Alpha"}, false},
      // No name: the last folder, trailing "/" dropped; a blank name counts as none.
      {{"s", "local", "/work/proj/", ""}, {"s", "local", "/x", "projects"}, true},
      {{"s", "local", "/work/proj/", "   "}, {"s", "local", "/x", "Proj"}, false},
      {{"s", "local", "/x", "Proj"}, {"s", "local", "/work/proj/", "   "}, false},
      {{"s", "local", "/", ""}, {"s", "local", "/a", ""}, true},  // "/" is labelled "/"
      {{"s", "local", "/a",
        "\xC3\x89"
        "cole"},
       {"s", "local", "/a", "ecole"},
       false},  // É → é
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.a.name + " / " + c.b.name);
    EXPECT_EQ(workspace_label_less(c.a, c.b), c.less);
  }
  EXPECT_EQ(korvo::settings::workspace_label({"s", "local", "/work/proj/", ""}), "proj");
  EXPECT_EQ(korvo::settings::workspace_label({"s", "local", "/work/proj/", "  "}), "proj");

  korvo::settings::Settings s;
  // Pinned in reverse label order, so the first call has something to sort.
  s.pinned_workspaces = {{"s", "local", "/w/b", "beta"}, {"s", "local", "/w/a", "Alpha"}};
  s.sort_pinned_workspaces("s");
  EXPECT_EQ(s.pinned_workspaces[0].name, "Alpha");
  EXPECT_TRUE(
      std::is_sorted(s.pinned_workspaces.begin(), s.pinned_workspaces.end(), workspace_label_less));
  // The list is already in order now, so the same call turns it round; this is the toggle.
  s.sort_pinned_workspaces("s");
  EXPECT_EQ(s.pinned_workspaces[0].name, "beta");
  EXPECT_EQ(s.pinned_workspaces[1].name, "Alpha");
}

}  // namespace
}  // namespace korvo::gui
