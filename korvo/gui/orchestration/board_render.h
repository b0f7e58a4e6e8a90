// korvo/gui/orchestration/board_render.h — the orchestration board as an element tree: a
// scrolling canvas with the dot grid, the arrows between the cards, the selected card's lit
// arrows and their cut buttons, the arrow of a port drag, and one card per task with its ports
// and, when open, its pick menu. Built from values every frame; the window resolves what a card
// shows of the window (agent choices, workspaces, the assigned agent) and wires the listeners.
//   page.child(orchestration::render_board(page.board, inputs, listeners, animating));
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "korvo/gui/orchestration/board_state.h"
#include "korvo/gui/orchestration/card_look.h"
#include "korvo/gui/style/theme.h"
#include "korvo_client/tasks.h"
#include "korvo_ui/element.h"

namespace korvo::gui::orchestration {

// What a card shows that the window resolves.
struct CardShown {
  AgentRow agent;
  std::optional<std::string> workspace;  // the workspace row's text; none: no row
};

struct BoardInputs {
  const style::Theme& theme;
  float ui_size = 13;  // S, the interface text size
  float corner_radius = 8;
  std::uint64_t now_unix = 0;  // wall clock, for ages
  Instant now{};               // monotonic, for the fold
  bool reduced_motion = false;
  std::span<const korvo_client::tasks::Task> tasks{};          // the cards, in page order
  std::span<const korvo_client::tasks::Task> machine_tasks{};  // the machine's whole list
  std::span<const Link> links{};                               // the machine canvas's links
  std::span<const CardShown> shown{};                          // one per task
  std::optional<std::string> selected{};
  const std::set<std::string, std::less<>>* collapsed = nullptr;
  const std::map<std::string, Instant, std::less<>>* toggled_at = nullptr;
  std::vector<CardMenuOption> menu_options{};  // of the open menu
};

struct BoardListeners {
  std::function<void(const std::string& id)> card_click;
  std::function<void(const std::string& id)> fold_click;
  std::function<void(const std::string& id, CardMenuKind kind)> menu_row_click;
  std::function<void(const std::string& id, CardMenuKind kind, std::optional<std::string> value)>
      pick;
  // A press outside the open menu; `on_opener` when it fell on the row that opened it.
  std::function<void(bool on_opener)> menu_press_out;
  std::function<void(const LinkDrag& drag, const std::string& onto)> link_drop;
  std::function<void(const std::string& from, const std::string& to)> cut;
  std::function<void(const std::string& id, float x, float y)> card_move;  // window coordinates
  std::function<void(const LinkDrag& drag, float x, float y)> link_move;   // canvas coordinates
  std::function<void()> release;  // the left button went up, wherever
};

// The element id of a card's agent or workspace row.
std::string card_menu_row_id(const std::string& id, CardMenuKind kind);

// The board ("korvo-board-scroll" around "korvo-canvas"). Writes the card rectangles of this
// layout into `state.rects`; sets `animating` while a card folds.
korvo_ui::Element render_board(BoardState& state, const BoardInputs& in, const BoardListeners& on,
                               bool& animating);

// One card's frame and content at `height` (the board's wrapper gives the width).
korvo_ui::Element render_board_card(const korvo_client::tasks::Task& task,
                                    std::span<const std::string> waits_on, const CardShown& shown,
                                    float height, const BoardInputs& in, const BoardListeners& on);

// A card's in or out port ("korvo-canvas-port-in-{id}", "…-out-{id}") for a card w × h.
korvo_ui::Element render_card_port(const std::string& id, bool out, float w, float h,
                                   const BoardState& state, const BoardInputs& in);

// The waits-on badge: the alert icon and the first id, "+{n}" for the others; nothing for none.
korvo_ui::Element alert_badge(std::span<const std::string> ids, const style::Theme& theme,
                              float size);

// The open pick menu of card `id` ("korvo-canvas-menu-{id}") under a card `card_height` tall.
korvo_ui::Element render_card_menu(const std::string& id, CardMenuKind kind, float card_height,
                                   const BoardInputs& in, const BoardListeners& on);

}  // namespace korvo::gui::orchestration
