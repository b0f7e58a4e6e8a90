/*
 * Works out what the board's cards show: their texts and rows, menu options, drawing order, fold
 * height, the canvas around them and the arrow being dragged. The functions keep no state; they
 * take tasks, picks, choices and the current time as arguments, so the same input gives the same
 * look. Picks tie several of them together: apply_pick stores a menu choice in the canvas, and the
 * row and menu functions read such a pick back, falling back when it is absent.
 */
#include "korvo/gui/orchestration/card_look.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace korvo::gui::orchestration {
namespace {

using korvo_client::tasks::Task;
using korvo_client::tasks::TaskStatus;

// Compares plain characters instead of calling std::isspace, which is undefined for a negative
// char such as a UTF-8 byte may be.
bool is_blank_char(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

float seconds_since(Instant now, Instant then) {
  return std::chrono::duration<float>(now - then).count();
}

}  // namespace

std::string card_title(const Task& task) {
  return task.title.empty() ? std::string("Untitled task") : task.title;
}

std::string card_description(const Task& task) {
  std::string out;
  if (task.prompt) {
    bool gap = false;
    for (char c : *task.prompt) {
      if (is_blank_char(c)) {
        // A run of blanks is only remembered here and becomes one space when the next visible
        // character comes. Leading blanks set no gap and trailing ones are never written: "\n fix
        // the\tbug " gives "fix the bug", and a prompt of blanks alone gives "No description".
        gap = !out.empty();
        continue;
      }
      if (gap) out.push_back(' ');
      gap = false;
      out.push_back(c);
    }
  }
  return out.empty() ? std::string("No description") : out;
}

// Returns the height and whether it is still moving. The movement starts fast and slows down:
// folding from 100 to 40, half the time gives e = 1 - 0.5^3 = 0.875 and a height of 100 - 60 *
// 0.875 = 47.5.
FoldHeight fold_height(bool collapsed, std::optional<Instant> toggled_at, Instant now,
                       bool reduced_motion, float folded, float full) {
  const float target = collapsed ? folded : full;
  const float start = collapsed ? full : folded;
  if (!toggled_at || reduced_motion) return {target, false};
  // A stamp ahead of the clock counts as just now.
  const float t = std::max(seconds_since(now, *toggled_at), 0.0f) /
                  std::chrono::duration<float>(kFoldDuration).count();
  // Ends on the exact target; past 1 the curve below would overshoot it.
  if (t >= 1) return {target, false};
  const float e = 1 - std::pow(1 - t, 3.0f);
  return {start + (target - start) * e, true};
}

bool chevron_turning(std::optional<Instant> toggled_at, Instant now) {
  return toggled_at && now - *toggled_at < kChevronFoldTurn;
}

// A task without a status counts as queued, so its rows come from the pick.
bool is_queued(const Task& task) { return !task.status || *task.status == TaskStatus::Queued; }

AgentRow agent_row(const Task& task, const std::optional<Pick>& pick,
                   std::span<const AgentChoice> choices,
                   const std::optional<AssignedAgent>& agent) {
  if (is_queued(task)) {
    // The last value is true where the row names no agent, here and for "Unassigned".
    if (!pick || !pick->agent) return {"Any agent", std::nullopt, true};
    const std::string& picked = *pick->agent;
    auto choice = std::ranges::find(choices, picked, &AgentChoice::value);
    // A picked agent that is not among the choices, for instance while that list is empty, is
    // shown by its stored value.
    return {choice != choices.end() ? choice->label : picked, picked, false};
  }
  // Once a task is no longer queued its pick is ignored. The agent's name comes first, then its
  // kind, then the assignee's pane number.
  if (agent) return {agent->name.empty() ? agent->kind : agent->name, agent->kind, false};
  if (task.assignee) return {"pane " + std::to_string(*task.assignee), std::nullopt, false};
  return {"Unassigned", std::nullopt, true};
}

std::optional<std::string> workspace_row(const Task& task, const std::optional<Pick>& pick,
                                         std::span<const WorkspaceChoice> workspaces,
                                         std::optional<std::string> own) {
  // A picked workspace that is not in the list falls through to the task's own one.
  if (is_queued(task) && pick && pick->workspace) {
    auto found = std::ranges::find(workspaces, *pick->workspace, &WorkspaceChoice::id);
    if (found != workspaces.end()) return found->name;
  }
  return own;
}

std::vector<std::string> card_order(std::span<const Task> tasks,
                                    const std::optional<std::string>& selected) {
  std::vector<std::string> ids;
  ids.reserve(tasks.size());
  for (const Task& task : tasks) ids.push_back(task.id);
  if (selected) {
    auto it = std::ranges::find(ids, *selected);
    // Moves the selected id to the end and keeps the others in order: A, B, C with A selected
    // becomes B, C, A. An id that is not in the list changes nothing.
    if (it != ids.end()) std::rotate(it, it + 1, ids.end());
  }
  return ids;
}

CanvasSize canvas_size(const CardRects& cards, float card_width, float card_height) {
  // The least size holds one card with 32 on every side, so an empty board still has an area. A
  // card of 300 by 100 at (672, 32) widens it to 672 + 300 + 32 = 1004.
  CanvasSize size{card_width + 64, card_height + 64};
  for (const auto& card : cards.cards()) {
    size.width = std::max(size.width, card.rect.x + card.rect.width + 32);
    size.height = std::max(size.height, card.rect.y + card.rect.height + 32);
  }
  return size;
}

ConnectorGeometry pending_arrow(const CardRect& source, BoardPoint pointer, bool from_out) {
  const float x0 = source.x;
  const float x1 = source.x + source.width;
  const float mid = source.y + source.height / 2;
  ConnectorGeometry g;
  g.satisfied = false;
  if (from_out) {
    // The arrow starts at the source's left edge only when the pointer is at or beyond it. For a
    // source from x = 100 to 300, a pointer at 50 starts it at 100, and pointers at 200 and 400
    // both start it at 300.
    const bool left = pointer.x <= x0;
    g.x1 = left ? x0 : x1;
    g.y1 = mid;
    g.x2 = pointer.x;
    g.y2 = pointer.y;
    g.leaves_right = !left;
    g.enters_right = pointer.x < x1;
  } else {
    // Here the pointer is the arrow's start and the card its end. With the same source, a pointer
    // at 50 ends it at 100, and pointers at 200 and 400 end it at 300.
    const bool right_of_pointer = x0 >= pointer.x;
    g.x1 = pointer.x;
    g.y1 = pointer.y;
    g.x2 = right_of_pointer ? x0 : x1;
    g.y2 = mid;
    g.leaves_right = right_of_pointer || pointer.x < x1;
    g.enters_right = x0 < pointer.x;
  }
  return g;
}

std::vector<CardMenuOption> agent_menu_options(const std::optional<Pick>& pick,
                                               std::span<const AgentChoice> choices) {
  const std::optional<std::string> picked = pick ? pick->agent : std::nullopt;
  std::vector<CardMenuOption> options;
  options.push_back({"Any agent", std::nullopt, !picked});
  for (const AgentChoice& choice : choices) {
    // An absent pick equals no value, so then only "Any agent" is marked.
    options.push_back({choice.label, choice.value, picked == choice.value});
  }
  return options;
}

std::vector<CardMenuOption> workspace_menu_options(const std::optional<Pick>& pick,
                                                   const std::optional<std::string>& own_id,
                                                   std::span<const WorkspaceChoice> workspaces) {
  // Without a picked workspace the task's own one is marked. If that is absent too, no row is.
  const std::optional<std::string> marked = pick && pick->workspace ? pick->workspace : own_id;
  std::vector<CardMenuOption> options;
  for (const WorkspaceChoice& w : workspaces) {
    options.push_back({w.name, w.id, marked == w.id});
  }
  return options;
}

void apply_pick(MachineCanvas& canvas, const std::string& task, CardMenuKind kind,
                std::optional<std::string> value) {
  // Creates the entry when the task has none, so clearing a pick that never existed also passes
  // through the erase below.
  Pick& pick = canvas.picks[task];
  (kind == CardMenuKind::Agent ? pick.agent : pick.workspace) = std::move(value);
  // Keeps the rule that no empty pick is stored. It must come last, as the erase ends the life of
  // `pick`.
  if (!pick.agent && !pick.workspace) canvas.picks.erase(task);
}

}  // namespace korvo::gui::orchestration
