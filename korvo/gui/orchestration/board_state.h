// korvo/gui/orchestration/board_state.h — what the orchestration board remembers between frames
// and does not save: where each card is drawn, the rectangles of the last layout, the card or
// link being dragged, and the pick menu that is open. One record per window, UI thread only; the
// tasks page holds it beside the board's store.
//   if (board.link_source) draw_pending_arrow(board.link_pointer);
#pragma once

#include <optional>
#include <string>
#include <unordered_map>

#include "korvo/gui/orchestration/board_geometry.h"
#include "korvo/gui/orchestration/canvas_file.h"

namespace korvo::gui::orchestration {

// The payload of a card being dragged across the board.
struct CardDrag {
  std::string task;
};
// The payload of a port being dragged to another card: from the out port, the new arrow leaves
// this task; from the in port, it arrives here.
struct LinkDrag {
  std::string task;
  bool from_out = true;
};

// Which of a card's two pick menus is open.
enum class CardMenuKind : unsigned char { Workspace = 0, Agent = 1 };

struct CardMenu {
  std::string task;
  CardMenuKind kind = CardMenuKind::Agent;
  friend bool operator==(const CardMenu&, const CardMenu&) = default;
};

struct BoardState {
  // Where each card of the shown machine sits: its stored place, else its automatic one. Filled
  // by the page before the board is drawn, moved by card drags.
  std::unordered_map<std::string, BoardPoint> positions;
  CardRects rects;  // the cards of the last layout, for the arrow keys
  std::optional<std::string> dragged_card;
  std::optional<BoardPoint> last_pointer;  // the previous move of the dragged card
  std::optional<std::string> link_source;  // the card a link drag started from
  BoardPoint link_pointer;                 // in canvas coordinates
  bool link_from_out = true;
  std::optional<CardMenu> open_menu;
  // The menu that a press on its own opener row just closed: that row's click then leaves it
  // closed instead of opening it again.
  std::optional<CardMenu> dismissed_menu;
};

}  // namespace korvo::gui::orchestration
