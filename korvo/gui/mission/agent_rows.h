// korvo/gui/mission/agent_rows.h — the rows mission control lists, each with the id that keeps
// its selection and its dismissal across snapshots, and the counts of its summary tiles.
//   auto rows = mission::agent_rows(snapshot.rows, state.dismissed);
//   auto counts = mission::agent_counts(rows);
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <unordered_set>
#include <vector>

#include "korvo_client/mission.h"

namespace korvo::gui::mission {

// One listed row: its stable id and the snapshot row it shows (owned by the snapshot).
struct ListedRow {
  std::string id;
  const korvo_client::mission::MissionRow* row = nullptr;
};

// The snapshot's rows in the daemon's order, minus those whose id is in `dismissed`. A row with a
// pane is "pane:{pane}"; a row without one is a resumable session,
// "resume:{agent}:{workspace_id}:{n}", where n counts the earlier resumable rows of the same agent
// and workspace in the snapshot (dismissed ones included), so hiding one keeps the others' ids.
std::vector<ListedRow> agent_rows(std::span<const korvo_client::mission::MissionRow> rows,
                                  const std::unordered_set<std::string>& dismissed);

struct AgentCounts {
  std::size_t total = 0;
  std::size_t live = 0;       // rows with a pane
  std::size_t resumable = 0;  // rows without one
  std::size_t working = 0;    // live rows in the state "working"
  std::size_t blocked = 0;    // live rows in the state "blocked"
  double spend = 0;           // the known costs of every listed row, resumable ones included

  friend bool operator==(const AgentCounts&, const AgentCounts&) = default;
};

// The summary tiles' counts over the listed rows.
AgentCounts agent_counts(std::span<const ListedRow> rows);

}  // namespace korvo::gui::mission
