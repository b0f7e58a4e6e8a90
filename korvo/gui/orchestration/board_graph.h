// korvo/gui/orchestration/board_graph.h — the arrows of the orchestration board: the tasks'
// dependencies and the manual links between their cards, and the cycle test a new link must pass.
//   auto edges = orchestration::board_edges(tasks, canvas.links);
//   if (!orchestration::link_reaches(edges, from, to)) canvas.links.emplace_back(from, to);
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "korvo/gui/orchestration/canvas_file.h"
#include "korvo_client/tasks.h"

namespace korvo::gui::orchestration {

// One arrow, rebuilt every frame.
struct BoardEdge {
  std::string from;        // the tail's task id
  std::string to;          // the head's task id
  bool satisfied = false;  // a dependency on a Merged task
  bool manual = false;     // a stored link, not a dependency

  friend bool operator==(const BoardEdge&, const BoardEdge&) = default;
};

// The dependencies of the tasks, in task and deps order (dependency → task), then the stored
// links in their order; each (from, to) pair once, a link that is also a dependency drawn as the
// dependency, and nothing that touches an id outside `tasks`.
std::vector<BoardEdge> board_edges(std::span<const korvo_client::tasks::Task> tasks,
                                   std::span<const Link> links);

// Whether `goal` can be reached from `start` along the edges (true when they are equal). The
// board refuses a link from A to B when link_reaches(edges, A, B). Ends on cycles.
bool link_reaches(std::span<const BoardEdge> edges, std::string_view goal, std::string_view start);

// The edges that start or end at `id`, in list order.
std::vector<BoardEdge> edges_touching(std::span<const BoardEdge> edges, std::string_view id);

}  // namespace korvo::gui::orchestration
