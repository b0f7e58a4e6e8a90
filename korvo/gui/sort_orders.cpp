// korvo/gui/sort_orders.cpp — rank tables and tie-breaks of the window's computed orders.
#include "korvo/gui/sort_orders.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace korvo::gui {
namespace {

// The rank of `word` in `table`, or the table's size when it is not there.
template <std::size_t N>
std::uint8_t rank_in(const std::string_view (&table)[N], std::string_view word) {
  // The position is the rank, so reordering a table reorders the list on screen. Ranks are eight
  // bits wide, and a table must stay short enough for its size to fit.
  for (std::size_t i = 0; i < N; ++i) {
    if (table[i] == word) return static_cast<std::uint8_t>(i);
  }
  return static_cast<std::uint8_t>(N);
}

constexpr std::string_view kLocalEndpoint = "local";

}  // namespace

std::uint8_t sidebar_status_rank(std::string_view status) {
  static constexpr std::string_view kOrder[] = {"blocked", "done", "working", "idle"};
  return rank_in(kOrder, status);
}

AgentSortKey agent_sort_key(const AgentStatusSince& statuses, const SidebarAgentEntry& entry) {
  // The view points into `entry` or at the constant, so it is good only while `entry` lives; it is
  // used just for the lookup below. The endpoint is part of the lookup because the same pane name
  // can occur on two machines.
  const std::string_view endpoint =
      entry.machine ? std::string_view(*entry.machine) : kLocalEndpoint;
  return AgentSortKey{sidebar_status_rank(entry.agent.status),
                      statuses.agent_status_since(endpoint, entry.agent.pane)};
}

bool agent_key_less(const AgentSortKey& a, const AgentSortKey& b) {
  if (a.rank != b.rank) return a.rank < b.rank;
  if (a.since.has_value() != b.since.has_value()) return a.since.has_value();
  // Equal instants, or none on either side, give false in both directions, which makes the entries
  // equal and leaves their order to the stable sort.
  return a.since && *a.since > *b.since;
}

void sort_sidebar_agents(std::vector<SidebarAgentEntry>& entries,
                         const AgentStatusSince& statuses) {
  // Each key is looked up once; the keys are sorted with the positions, then applied.
  std::vector<std::pair<AgentSortKey, std::size_t>> keyed;
  keyed.reserve(entries.size());
  // Ranks 2, 0, 2 give the pairs (2, 0), (0, 1), (2, 2). Sorting by key alone yields the positions
  // 1, 0, 2, so the two entries of rank 2 keep their order.
  for (std::size_t i = 0; i < entries.size(); ++i) {
    keyed.emplace_back(agent_sort_key(statuses, entries[i]), i);
  }
  std::stable_sort(keyed.begin(), keyed.end(),
                   [](const auto& a, const auto& b) { return agent_key_less(a.first, b.first); });
  std::vector<SidebarAgentEntry> sorted;
  sorted.reserve(entries.size());
  // Each position occurs once in `keyed`, so no entry is moved from twice.
  for (const auto& k : keyed) sorted.push_back(std::move(entries[k.second]));
  entries = std::move(sorted);
}

std::uint8_t overview_status_rank(std::string_view status) {
  static constexpr std::string_view kOrder[] = {"working", "blocked", "done", "idle"};
  return rank_in(kOrder, status);
}

bool overview_status_less(std::string_view a, std::string_view b) {
  return overview_status_rank(a) < overview_status_rank(b);
}

std::uint8_t automation_status_rank(std::string_view state) {
  if (state == "review" || state == "failed" || state == "unavailable" || state == "needs_rebind") {
    return 0;
  }
  if (state == "running" || state == "restoring") return 1;
  if (state == "scheduled") return 2;
  return 3;
}

bool automation_row_less(const korvo_client::mission::AutomationRow& a,
                         const korvo_client::mission::AutomationRow& b) {
  const auto ra = automation_status_rank(a.state);
  const auto rb = automation_status_rank(b.state);
  if (ra != rb) return ra < rb;
  // A row without a next run gets the largest value, which puts it last within its rank; several
  // such rows tie and are ordered by name.
  constexpr auto kNever = std::numeric_limits<std::uint64_t>::max();
  const auto na = a.next_run_at.value_or(kNever);
  const auto nb = b.next_run_at.value_or(kNever);
  if (na != nb) return na < nb;
  return a.name < b.name;
}

std::uint64_t task_number(std::string_view id) {
  constexpr auto kLargest = std::numeric_limits<std::uint64_t>::max();
  auto is_digit = [](char c) { return c >= '0' && c <= '9'; };
  const auto first = std::find_if(id.begin(), id.end(), is_digit);
  if (first == id.end()) return kLargest;
  std::uint64_t value = 0;
  for (auto it = first; it != id.end(); ++it) {
    if (!is_digit(*it)) return kLargest;
    const auto digit = static_cast<std::uint64_t>(*it - '0');
    // Tested before multiplying, because unsigned overflow would wrap silently. With value
    // 1844674407370955161, a next digit of 5 passes and gives exactly the largest value; for 6 the
    // limit is 1844674407370955160, so the id counts as too large.
    if (value > (kLargest - digit) / 10) return kLargest;
    value = value * 10 + digit;
  }
  return value;
}

bool task_order_less(const std::unordered_map<std::string, std::uint32_t>& depths,
                     std::string_view a, std::string_view b) {
  auto depth = [&](std::string_view id) -> std::uint32_t {
    // The map is keyed by std::string and has no lookup by view, so each lookup builds a string.
    auto it = depths.find(std::string(id));
    return it == depths.end() ? 0 : it->second;
  };
  const auto da = depth(a);
  const auto db = depth(b);
  if (da != db) return da < db;
  const auto na = task_number(a);
  const auto nb = task_number(b);
  if (na != nb) return na < nb;
  // Separates ids with the same number: "t09" and "t9" are both 9, and "t09" comes first by its
  // bytes.
  return a < b;
}

}  // namespace korvo::gui
