/*
 * Builds the board's arrow list from tasks and stored links, and answers questions about such a
 * list. board_edges merges both sources into one list without repeats, and the other two functions
 * take a list of that shape, so a caller builds it once and passes it on. Nothing is kept between
 * calls. The look-up tables hold string views into the caller's data, so that data must stay
 * unchanged while a call runs; the returned edges own their strings.
 */
#include "korvo/gui/orchestration/board_graph.h"

#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace korvo::gui::orchestration {
namespace {

using EdgeKey = std::pair<std::string_view, std::string_view>;

// The standard library has no hash for std::pair. Multiplying the first half by 31 makes the order
// count, so A to B and B to A normally hash apart.
struct EdgeKeyHash {
  std::size_t operator()(const EdgeKey& key) const {
    const std::hash<std::string_view> hash;
    return hash(key.first) * 31 + hash(key.second);
  }
};

}  // namespace

using korvo_client::tasks::Task;
using korvo_client::tasks::TaskStatus;

std::vector<BoardEdge> board_edges(std::span<const Task> tasks, std::span<const Link> links) {
  // With a duplicate id, emplace keeps the first task, and that task's status decides `satisfied`.
  std::unordered_map<std::string_view, const Task*> by_id;
  for (const Task& task : tasks) by_id.emplace(task.id, &task);

  std::vector<BoardEdge> edges;
  std::unordered_set<EdgeKey, EdgeKeyHash> added;
  added.reserve(tasks.size() * 4 + links.size());
  for (const Task& task : tasks) {
    for (const std::string& dep : task.deps) {
      const auto found = by_id.find(dep);
      // The look-up comes first, so a pair with an unlisted dependency never enters `added`. Deps
      // {"A", "A", "missing"} on B give one edge, A to B.
      if (found == by_id.end() || !added.emplace(dep, task.id).second) continue;
      edges.push_back(BoardEdge{.from = dep,
                                .to = task.id,
                                .satisfied = found->second->status == TaskStatus::Merged,
                                .manual = false});
    }
  }
  for (const auto& [from, to] : links) {
    // `added` already holds the dependency pairs, which is why this loop must run second: a stored
    // link that repeats one is dropped here and keeps its dependency form.
    if (!by_id.contains(from) || !by_id.contains(to) || !added.emplace(from, to).second) continue;
    edges.push_back(BoardEdge{.from = from, .to = to, .satisfied = false, .manual = true});
  }
  return edges;
}

bool link_reaches(std::span<const BoardEdge> edges, std::string_view goal, std::string_view start) {
  if (start == goal) return true;
  std::unordered_multimap<std::string_view, std::string_view> next;
  for (const BoardEdge& edge : edges) next.emplace(edge.from, edge.to);
  std::vector<std::string_view> stack = {start};
  std::unordered_set<std::string_view> visited;
  while (!stack.empty()) {
    const std::string_view id = stack.back();
    stack.pop_back();
    if (id == goal) return true;
    // An id can be pushed once per incoming edge. Expanding it only on the first visit is what
    // ends the walk on a cycle.
    if (!visited.insert(id).second) continue;
    auto [first, last] = next.equal_range(id);
    for (auto it = first; it != last; ++it) stack.push_back(it->second);
  }
  return false;
}

std::vector<BoardEdge> edges_touching(std::span<const BoardEdge> edges, std::string_view id) {
  std::vector<BoardEdge> touching;
  for (const BoardEdge& edge : edges) {
    if (edge.from == id || edge.to == id) touching.push_back(edge);
  }
  return touching;
}

}  // namespace korvo::gui::orchestration
