// korvo/gui/orchestration/board_listeners.h — the orchestration board's listeners wired to a main
// window: each runs its card, menu, link or drag command (board_view.h, board_links.h) on the
// window while it is alive. A file of its own: the board's rendering need not compile a function
// handle for each of them.
//   orchestration::render_board(page.board, in, board_listeners(v.self), animating);
#pragma once

#include "korvo/gui/orchestration/board_render.h"
#include "korvo_ui/entity.h"

namespace korvo::gui {
class KorvoView;
}  // namespace korvo::gui

namespace korvo::gui::orchestration {

orchestration::BoardListeners board_listeners(const korvo_ui::WeakEntity<KorvoView>& self);

}  // namespace korvo::gui::orchestration
