// korvo/gui/orchestration/board_card_commands.cpp — what the board's listeners and keys do to its
// cards: drags, the pick menus, link cuts, the fold and the arrow keys (board_view.cpp builds the
// board, board_listeners.cpp wires the listeners).
#include <algorithm>
#include <iterator>
#include <optional>
#include <utility>
#include <vector>

#include "korvo/gui/orchestration/board_geometry.h"
#include "korvo/gui/orchestration/board_links.h"
#include "korvo/gui/orchestration/board_view.h"
#include "korvo/gui/orchestration/card_look.h"
#include "korvo/gui/tasks/compose_state.h"
#include "korvo/gui/tasks/page_state.h"
#include "korvo/gui/tasks/task_scope.h"
#include "korvo/gui/tasks/tasks_window_state.h"
#include "korvo/gui/window/session/endpoints.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/page_calls.h"

namespace korvo::gui::orchestration {
namespace {

using korvo_client::tasks::Task;
using orchestration::CardMenu;
using orchestration::CardMenuKind;

// A dragged card's corner stays at least this far from the canvas's top-left corner.
constexpr float kCardDragMargin = 24;

// The board's store keeps one canvas per machine: the tasks page's.
std::string canvas_machine(const KorvoView& v) {
  return endpoint_key(tasks::task_scope_endpoint(v));
}

// Writes through to the config directory. Callers change the canvas and mark the store dirty
// first.
void save_board(KorvoView& v, korvo_ui::Context& cx) {
  v.pages.get<tasks::TasksPageState>().board_store.save(v.config_dir, cx.app().now());
}

}  // namespace

// Moves the card by the pointer's steps, so it needs no record of where on the card the grip was.
// A card at (32, 32) whose pointer goes from grip + (10, 0) to grip + (50, 30) lands on (72, 62).
void drag_board_card(KorvoView& v, korvo_ui::Context& cx, const std::string& id, float x, float y) {
  tasks::TasksPageState& page = v.pages.get<tasks::TasksPageState>();
  orchestration::BoardState& board = page.board;
  // The first call for a card starts a new drag. Dropping the last pointer matters here, or the
  // card would jump by the distance from where an earlier drag left off.
  if (board.dragged_card != id) {
    board.dragged_card = id;
    board.last_pointer.reset();
    page.selected = id;
    page.compose_open = false;
    page.pending_delete.reset();
  }
  const std::optional<orchestration::BoardPoint> previous =
      std::exchange(board.last_pointer, orchestration::BoardPoint{x, y});
  // The first move has nothing to measure against, so it only records the pointer and the card
  // stays put.
  if (!previous) {
    cx.notify();
    return;
  }
  auto at = board.positions.find(id);
  if (at == board.positions.end()) return;
  const orchestration::BoardPoint moved{std::max(at->second.x + x - previous->x, kCardDragMargin),
                                        std::max(at->second.y + y - previous->y, kCardDragMargin)};
  at->second = moved;
  // The stored canvas follows the shown position at each step, but nothing is written to disk
  // until end_board_drag saves it.
  page.board_store.canvas_for_machine(canvas_machine(v)).positions[id] = moved;
  page.board_store.mark_dirty();
  cx.notify();
}

// Clears card and link drags alike, then makes the one save of the whole gesture.
void end_board_drag(KorvoView& v, korvo_ui::Context& cx) {
  orchestration::BoardState& board = v.pages.get<tasks::TasksPageState>().board;
  board.dragged_card.reset();
  board.last_pointer.reset();
  board.link_source.reset();
  save_board(v, cx);
  cx.notify();
}

// Removes the arrow from the saved canvas first, then asks the daemon only if the task `to` really
// lists `from` among its dependencies. An arrow that exists on the canvas alone is cut without a
// request.
void cut_board_link(KorvoView& v, korvo_ui::Context& cx, const std::string& from,
                    const std::string& to) {
  orchestration::BoardStore& store = v.pages.get<tasks::TasksPageState>().board_store;
  store.canvas_for_machine(canvas_machine(v)).remove_link(from, to);
  store.mark_dirty();
  save_board(v, cx);
  cx.notify();
  const std::span<const Task> tasks = tasks::scope_task_list(v);
  auto head = std::ranges::find(tasks, to, &Task::id);
  if (head == tasks.end() || std::ranges::find(head->deps, from) == head->deps.end()) return;
  std::vector<std::string> deps;
  // The request carries the complete remaining list, not the removed id: cutting Z from a task
  // with deps [Z] sends an empty list.
  std::ranges::copy_if(head->deps, std::back_inserter(deps),
                       [&](const std::string& dep) { return dep != from; });
  spawn_board_request(v, cx, to, std::move(deps));
}

void open_card_menu(KorvoView& v, korvo_ui::Context& cx, const std::string& id, CardMenuKind kind) {
  orchestration::BoardState& board = v.pages.get<tasks::TasksPageState>().board;
  const CardMenu menu{id, kind};
  // Takes the recorded dismissal and clears it, so it counts for this click alone. If it names
  // this very menu, the click leaves the menu closed; the next click opens it.
  const std::optional<CardMenu> just_closed = std::exchange(board.dismissed_menu, std::nullopt);
  if (just_closed == menu) {
    cx.notify();
    return;
  }
  if (board.open_menu == menu) {
    board.open_menu.reset();
  } else {
    board.open_menu = menu;
    if (kind == CardMenuKind::Agent) calls::load_agent_choices(v, canvas_machine(v));
  }
  cx.notify();
}

// The menu closes before the choice is applied, and the choice is saved at once, unlike card
// moves.
void pick_card_option(KorvoView& v, korvo_ui::Context& cx, const std::string& id, CardMenuKind kind,
                      std::optional<std::string> value) {
  tasks::TasksPageState& page = v.pages.get<tasks::TasksPageState>();
  page.board.open_menu.reset();
  orchestration::apply_pick(page.board_store.canvas_for_machine(canvas_machine(v)), id, kind,
                            std::move(value));
  page.board_store.mark_dirty();
  save_board(v, cx);
  cx.notify();
}

void toggle_card_fold(KorvoView& v, korvo_ui::Context& cx, const std::string& id) {
  tasks::toggle_board_selection(v.pages.get<tasks::TasksPageState>(), id, cx.app().now());
  cx.notify();
}

// Returns true when the key was used up. Space counts as used even with no card selected, while a
// key that is neither space nor a direction returns false.
bool board_key(KorvoView& v, const korvo_ui::KeyDownEvent& e, korvo_ui::Context& cx) {
  tasks::TasksPageState& page = v.pages.get<tasks::TasksPageState>();
  const auto& mods = e.keystroke.modifiers;
  if (!v.pages.get<tasks::TasksWindow>().board || page.compose_open || mods.control ||
      mods.super_key || v.pages.get<tasks::ComposeState>().open_picker != tasks::TaskField::Title) {
    return false;
  }
  const std::string& key = e.keystroke.key;
  if (key == "space") {
    if (page.selected) toggle_card_fold(v, cx, *page.selected);
    return true;
  }
  int dx = 0, dy = 0;
  if (key == "left" || key == "h") dx = -1;
  if (key == "right" || key == "l") dx = 1;
  if (key == "up" || key == "k") dy = -1;
  if (key == "down" || key == "j") dy = 1;
  if (dx == 0 && dy == 0) return false;
  // The search runs on the rectangles of the last layout. It gives back the current card when none
  // lies ahead, and nothing only for an empty board, so the selection is never cleared here.
  if (auto next =
          orchestration::nearest_card_in_direction(page.board.rects, page.selected, dx, dy)) {
    page.selected = std::move(next);
  }
  // Any direction key withdraws a pending delete, even when the selection stays where it was.
  page.pending_delete.reset();
  cx.notify();
  return true;
}

}  // namespace korvo::gui::orchestration
