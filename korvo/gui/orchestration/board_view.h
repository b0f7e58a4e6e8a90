// korvo/gui/orchestration/board_view.h — the orchestration board inside a main window: the
// board-mode upkeep of the tasks page (automatic layout, the store kept in step, the card places),
// the board element with its listeners wired to the window, and what those listeners do: card
// drags, the pick menus, cuts, the fold, and the board's keys. UI thread; the state is the
// TasksPageState record's `board`, its store `board_store`.
//   fills.board = render_orchestration_board(view, window, shown);
#pragma once

#include <optional>
#include <span>
#include <string>

#include "korvo/gui/orchestration/board_state.h"
#include "korvo/gui/tasks/page_state.h"
#include "korvo_client/tasks.h"
#include "korvo_ui/element.h"
#include "korvo_ui/entity.h"
#include "korvo_ui/events.h"

namespace korvo_ui {
class Window;
}  // namespace korvo_ui

namespace korvo::gui {
class KorvoView;
}  // namespace korvo::gui

namespace korvo::gui::orchestration {

// The page's board-mode steps, every frame: lays out `shown`, loads the store once, clears the
// drag state and saves when no drag is in progress, prunes the machine's canvas against its whole
// list, and fills the card places (stored, else automatic). A pick menu whose task is no longer
// shown and queued closes.
void board_upkeep(KorvoView& view, std::span<const korvo_client::tasks::Task> shown, bool dragging,
                  korvo_ui::Instant now);

// The board of `tasks` (the page's, after the workspace filter). Asks for frames while a card
// folds.
korvo_ui::Element render_orchestration_board(KorvoView& view, korvo_ui::Window& window,
                                             std::span<const korvo_client::tasks::Task> tasks);

// A move of a dragged card to pointer (x, y): the first move selects the card (closing the compose
// form and dropping an armed delete) and only records the pointer; later moves shift the card by
// the pointer's movement, no nearer the corner than (24, 24), in memory until the release.
void drag_board_card(KorvoView& view, korvo_ui::Context& cx, const std::string& id, float x,
                     float y);
// The left button went up: the drags end and the store is saved when dirty.
void end_board_drag(KorvoView& view, korvo_ui::Context& cx);
// The cut button of the arrow from → to: the canvas's copies go (saved), and when `to` is a task
// whose deps hold `from`, its deps without it are sent to the daemon.
void cut_board_link(KorvoView& view, korvo_ui::Context& cx, const std::string& from,
                    const std::string& to);
// A card's agent or workspace row: toggles that menu (the agent menu loads the machine's agent
// choices); a click right after the press that closed the same menu leaves it closed.
void open_card_menu(KorvoView& view, korvo_ui::Context& cx, const std::string& id,
                    orchestration::CardMenuKind kind);
// A menu row: stores the choice in the task's pick (saved) and closes the menu.
void pick_card_option(KorvoView& view, korvo_ui::Context& cx, const std::string& id,
                      orchestration::CardMenuKind kind, std::optional<std::string> value);
// Folds or unfolds a card (the page's fold set), restarting its animation.
void toggle_card_fold(KorvoView& view, korvo_ui::Context& cx, const std::string& id);

// The board's keys while the page shows it and no form or picker has them: arrows and h/j/k/l
// move the selection to the nearest card that way (dropping an armed delete), Space folds the
// selected card. True when the key was the board's.
bool board_key(KorvoView& view, const korvo_ui::KeyDownEvent& event, korvo_ui::Context& cx);

}  // namespace korvo::gui::orchestration
