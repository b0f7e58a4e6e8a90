// korvo/gui/orchestration/board_listeners.cpp — the board's listeners: each updates the window,
// when it is still alive, with the command the board's event asks for.
#include "korvo/gui/orchestration/board_listeners.h"

#include <optional>
#include <string>
#include <utility>

#include "korvo/gui/orchestration/board_links.h"
#include "korvo/gui/orchestration/board_view.h"
#include "korvo/gui/tasks/page_state.h"
#include "korvo/gui/tasks/tasks_view.h"
#include "korvo/gui/window/view/korvo_view.h"

namespace korvo::gui::orchestration {
namespace {

using orchestration::CardMenu;
using orchestration::CardMenuKind;

// Wraps a command as a listener that holds only a weak handle, so a listener does not keep the
// window alive and a late event after its end does nothing. The command gets the view and context
// first, then the event's own arguments.
template <class F>
auto board_listener(const korvo_ui::WeakEntity<KorvoView>& self, F f) {
  return [self, f = std::move(f)](auto&&... args) {
    // The arguments are passed on as named values and not forwarded, so a command that takes one
    // by value gets its own copy. The closure is not mutable, so `f` must be callable as const.
    self.update_if_alive([&](KorvoView& v, korvo_ui::Context& cx) { f(v, cx, args...); });
  };
}

}  // namespace

// Fills the board's table of callbacks, each with its own copy of the weak handle. Most entries
// hand over to a command defined elsewhere; the menu press and the link move change the page's
// BoardState directly and so must ask for the redraw themselves.
orchestration::BoardListeners board_listeners(const korvo_ui::WeakEntity<KorvoView>& self) {
  return {
      .card_click =
          board_listener(self, [](KorvoView& v, korvo_ui::Context& cx,
                                  const std::string& id) { tasks::click_task_row(v, cx, id); }),
      .fold_click =
          board_listener(self, [](KorvoView& v, korvo_ui::Context& cx,
                                  const std::string& id) { toggle_card_fold(v, cx, id); }),
      .menu_row_click =
          board_listener(self, [](KorvoView& v, korvo_ui::Context& cx, const std::string& id,
                                  CardMenuKind kind) { open_card_menu(v, cx, id, kind); }),
      .pick = board_listener(self,
                             [](KorvoView& v, korvo_ui::Context& cx, const std::string& id,
                                CardMenuKind kind, std::optional<std::string> value) {
                               // `value` is this listener's own copy, so it can be moved into the
                               // command.
                               pick_card_option(v, cx, id, kind, std::move(value));
                             }),
      .menu_press_out = board_listener(self,
                                       [](KorvoView& v, korvo_ui::Context& cx, bool on_opener) {
                                         orchestration::BoardState& board =
                                             v.pages.get<tasks::TasksPageState>().board;
                                         // Closes the menu and keeps what was open in one step,
                                         // since the next statement still needs it.
                                         const std::optional<CardMenu> closed =
                                             std::exchange(board.open_menu, std::nullopt);
                                         // A press on the menu's opener records which menu it has
                                         // just closed; a press elsewhere clears an earlier
                                         // record. If no menu was open, the record ends up empty
                                         // in both cases.
                                         board.dismissed_menu = on_opener ? closed : std::nullopt;
                                         cx.notify();
                                       }),
      .link_drop = board_listener(self,
                                  [](KorvoView& v, korvo_ui::Context& cx,
                                     const orchestration::LinkDrag& drag, const std::string& onto) {
                                    // `from_out` tells which end the dragged card is. A drag of t1
                                    // with it set, dropped onto t2, adds t1 to t2, so t2 waits on
                                    // t1; without it the same drop adds t2 to t1.
                                    if (drag.from_out) {
                                      add_board_link(v, cx, drag.task, onto);
                                    } else {
                                      add_board_link(v, cx, onto, drag.task);
                                    }
                                  }),
      .cut = board_listener(self, [](KorvoView& v, korvo_ui::Context& cx, const std::string& from,
                                     const std::string& to) { cut_board_link(v, cx, from, to); }),
      .card_move =
          board_listener(self, [](KorvoView& v, korvo_ui::Context& cx, const std::string& id,
                                  float x, float y) { drag_board_card(v, cx, id, x, y); }),
      .link_move = board_listener(self,
                                  [](KorvoView& v, korvo_ui::Context& cx,
                                     const orchestration::LinkDrag& drag, float x, float y) {
                                    orchestration::BoardState& board =
                                        v.pages.get<tasks::TasksPageState>().board;
                                    // The source, pointer and direction are written together from
                                    // one event, so they always describe the same drag. Nothing is
                                    // stored on the canvas during the move; the link is added by
                                    // the drop listener.
                                    board.link_source = drag.task;
                                    board.link_pointer = {x, y};
                                    board.link_from_out = drag.from_out;
                                    cx.notify();
                                  }),
      .release =
          board_listener(self, [](KorvoView& v, korvo_ui::Context& cx) { end_board_drag(v, cx); }),
  };
}

}  // namespace korvo::gui::orchestration
