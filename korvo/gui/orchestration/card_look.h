// korvo/gui/orchestration/card_look.h — what a board card shows and how the board around it is
// shaped, as values: the card's texts and agent row, its height while it folds, the order the
// cards are drawn in, the canvas's size, the arrow that follows a port drag, and the options and
// effect of the two pick menus. No Qt; the board's render draws these.
//   auto [height, animating] = orchestration::fold_height(collapsed, toggled_at, now, false, 58,
//   124);
#pragma once

#include <chrono>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "korvo/gui/orchestration/board_geometry.h"
#include "korvo/gui/orchestration/board_state.h"
#include "korvo/gui/orchestration/canvas_file.h"
#include "korvo_client/tasks.h"

namespace korvo::gui::orchestration {

using Instant = std::chrono::steady_clock::time_point;

// How long a card takes to fold or unfold, and how long its chevron turns.
inline constexpr std::chrono::milliseconds kFoldDuration{220};
inline constexpr std::chrono::milliseconds kChevronFoldTurn{440};

// The title, or "Untitled task" when it is empty.
std::string card_title(const korvo_client::tasks::Task& task);
// The prompt with every run of white space (spaces, tabs, line breaks) made one space and the
// ends trimmed, or "No description" when there is no prompt text.
std::string card_description(const korvo_client::tasks::Task& task);

struct FoldHeight {
  float height = 0;
  bool animating = false;
};
// The card's height: `folded` when collapsed, else `full`; since `toggled_at` it eases from the
// other height over kFoldDuration (ease-out cubic). No stamp, or reduced motion, jumps.
FoldHeight fold_height(bool collapsed, std::optional<Instant> toggled_at, Instant now,
                       bool reduced_motion, float folded, float full);
// Whether the chevron is still in its turn.
bool chevron_turning(std::optional<Instant> toggled_at, Instant now);

// A task that has not started: queued, or without a status.
bool is_queued(const korvo_client::tasks::Task& task);

// One agent choice of a machine: what the menu shows and what a pick stores.
struct AgentChoice {
  std::string label;
  std::string value;
};
// The agent that runs an assigned task, as the window's agent list knows it.
struct AssignedAgent {
  std::string kind;
  std::string name;
};
// The card's agent row: its label, the agent whose mark it shows (none: the default mark), and
// whether it is muted (nobody chosen or assigned).
struct AgentRow {
  std::string label;
  std::optional<std::string> mark;
  bool muted = false;
  friend bool operator==(const AgentRow&, const AgentRow&) = default;
};
// A queued task shows its pick ("Any agent" without one; a picked agent is shown by its choice's
// label, else as stored); another shows the assigned agent's name (its kind when unnamed), else
// "pane {}" for an assignee no agent matches, else "Unassigned".
AgentRow agent_row(const korvo_client::tasks::Task& task, const std::optional<Pick>& pick,
                   std::span<const AgentChoice> choices, const std::optional<AssignedAgent>& agent);

// A workspace of the board's machine, as the workspace menu lists it.
struct WorkspaceChoice {
  std::string id;
  std::string name;
};
// The workspace row's text: a queued task's picked workspace while the machine still has it,
// else `own` (the task's own workspace label).
std::optional<std::string> workspace_row(const korvo_client::tasks::Task& task,
                                         const std::optional<Pick>& pick,
                                         std::span<const WorkspaceChoice> workspaces,
                                         std::optional<std::string> own);

// The ids in drawing order: as given, the selected one moved to the end (drawn on top).
std::vector<std::string> card_order(std::span<const korvo_client::tasks::Task> tasks,
                                    const std::optional<std::string>& selected);

struct CanvasSize {
  float width = 0;
  float height = 0;
};
// At least one card plus 64 each way, and 32 past the furthest card.
CanvasSize canvas_size(const CardRects& cards, float card_width, float card_height);

// The arrow of a port drag between the source card and the pointer (canvas coordinates): from
// the out port it runs card → pointer, from the in port pointer → card, leaving and entering on
// the sides that face each other.
ConnectorGeometry pending_arrow(const CardRect& source, BoardPoint pointer, bool from_out);

// One row of a pick menu.
struct CardMenuOption {
  std::string label;
  std::optional<std::string> value;  // none: no choice ("Any agent")
  bool selected = false;
  friend bool operator==(const CardMenuOption&, const CardMenuOption&) = default;
};
// "Any agent" first, then the machine's choices; the picked one is marked.
std::vector<CardMenuOption> agent_menu_options(const std::optional<Pick>& pick,
                                               std::span<const AgentChoice> choices);
// The machine's workspaces; the picked one is marked, or without a pick the task's own.
std::vector<CardMenuOption> workspace_menu_options(const std::optional<Pick>& pick,
                                                   const std::optional<std::string>& own_id,
                                                   std::span<const WorkspaceChoice> workspaces);

// Stores a menu's choice in the task's pick, keeping the other field; a pick left with neither
// is removed.
void apply_pick(MachineCanvas& canvas, const std::string& task, CardMenuKind kind,
                std::optional<std::string> value);

}  // namespace korvo::gui::orchestration
