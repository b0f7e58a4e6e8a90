/*
 * Turns a snapshot into the listed rows and sums those up for the tiles. Ids are given out before
 * dismissed rows are dropped, and the counts see only what is left.
 */
#include "korvo/gui/mission/agent_rows.h"

#include <fmt/format.h>

#include <map>
#include <utility>

namespace korvo::gui::mission {

std::vector<ListedRow> agent_rows(std::span<const korvo_client::mission::MissionRow> rows,
                                  const std::unordered_set<std::string>& dismissed) {
  std::vector<ListedRow> listed;
  listed.reserve(rows.size());
  // The keys are views into `rows`, which outlives this map.
  std::map<std::pair<std::string_view, std::string_view>, std::size_t> resumable_seen;
  for (const auto& row : rows) {
    std::string id;
    if (row.pane) {
      id = fmt::format("pane:{}", *row.pane);
    } else {
      // A new pair starts at 0. The reference lets the increment below reach the stored count.
      std::size_t& earlier = resumable_seen[{row.agent, row.workspace_id}];
      id = fmt::format("resume:{}:{}:{}", row.agent, row.workspace_id, earlier);
      ++earlier;
    }
    // Stores the address of the caller's element, so the list must not outlive the snapshot.
    if (!dismissed.contains(id)) listed.push_back(ListedRow{std::move(id), &row});
  }
  return listed;
}

AgentCounts agent_counts(std::span<const ListedRow> rows) {
  AgentCounts counts;
  counts.total = rows.size();
  for (const auto& listed : rows) {
    const auto& row = *listed.row;
    if (row.pane) {
      ++counts.live;
      if (row.state == "working") ++counts.working;
      if (row.state == "blocked") ++counts.blocked;
    } else {
      ++counts.resumable;
    }
    if (row.usage && row.usage->cost_usd) counts.spend += *row.usage->cost_usd;
  }
  return counts;
}

}  // namespace korvo::gui::mission
