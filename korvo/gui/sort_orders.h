// korvo/gui/sort_orders.h — the orders the window computes itself instead of taking the daemon's
// or the settings' order: agents in the sidebar (most urgent first, then most recent) and on the
// overview (working first), automation rows, pinned workspaces and the task list. Every order is
// a strict weak order for a stable sort: entries that compare equal keep the order in which the
// list was collected. Status words compare as exact bytes; an unknown word takes a table's last
// rank.
//   sort_sidebar_agents(entries, tracker);
//   std::stable_sort(rows.begin(), rows.end(), automation_row_less);
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "korvo/gui/agent_status_since.h"
#include "korvo/settings.h"
#include "korvo_client/control_agents.h"
#include "korvo_client/mission.h"
#include "korvo_client/unicode.h"

namespace korvo::gui {

using Instant = std::chrono::steady_clock::time_point;

// One agent of the sidebar's list and the machine it came from (nullopt: this computer).
struct SidebarAgentEntry {
  std::optional<std::string> machine;
  korvo_client::control::AgentInfo agent;
};

struct AgentSortKey {
  std::uint8_t rank = 0;         // "blocked" 0, "done" 1, "working" 2, "idle" 3, else 4
  std::optional<Instant> since;  // from agent_status_since

  friend bool operator==(const AgentSortKey&, const AgentSortKey&) = default;
};

// The sidebar rank: agents that wait for the person, then finished ones, then working ones.
std::uint8_t sidebar_status_rank(std::string_view status);
AgentSortKey agent_sort_key(const AgentStatusSince& statuses, const SidebarAgentEntry& entry);
// Lower rank first; in a rank, entries with an instant before those without, the later instant
// (the more recent status change) first.
bool agent_key_less(const AgentSortKey& a, const AgentSortKey& b);
// Stable-sorts the sidebar's agents by agent_key_less.
void sort_sidebar_agents(std::vector<SidebarAgentEntry>& entries, const AgentStatusSince& statuses);

// The overview's rank: "working" 0, "blocked" 1, "done" 2, "idle" 3, else 4; nothing else is
// compared, so agents of one rank keep their order.
std::uint8_t overview_status_rank(std::string_view status);
bool overview_status_less(std::string_view a, std::string_view b);

// "review", "failed", "unavailable", "needs_rebind" 0 (they need the person); "running",
// "restoring" 1; "scheduled" 2; anything else 3.
std::uint8_t automation_status_rank(std::string_view state);
// By rank, then the next run (a row without one after every row with one), then the name's
// bytes.
bool automation_row_less(const korvo_client::mission::AutomationRow& a,
                         const korvo_client::mission::AutomationRow& b);

// A task id's number: its first ASCII digit to its end, in decimal; the largest value when the id
// has no digit, has anything but digits after the first, or does not fit in 64 bits.
std::uint64_t task_number(std::string_view id);
// Dependency depth (ids missing from `depths` are 0), then task_number, then the id's bytes: t9
// before t10, t2b after t99.
bool task_order_less(const std::unordered_map<std::string, std::uint32_t>& depths,
                     std::string_view a, std::string_view b);

// Two saved workspaces by their labels (settings::workspace_label) lower-cased by the full
// Unicode mapping, byte-wise. Defined here because the settings live in korvo_core, which links
// this library: only callers that link korvo_core use it.
inline bool workspace_label_less(const settings::SavedWorkspace& a,
                                 const settings::SavedWorkspace& b) {
  return korvo_client::unicode::to_lower(settings::workspace_label(a)) <
         korvo_client::unicode::to_lower(settings::workspace_label(b));
}

}  // namespace korvo::gui
