// korvo/gui/orchestration/board_geometry.h — where the board's arrows run between the cards of
// the last layout, where the control that cuts a link sits, and which card the arrow keys move
// the selection to. Colour is added by connector_colors.h, which hands the kit these shapes.
//   auto mid = orchestration::connector_midpoint(*orchestration::connector_geometry(cards, edge));
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "korvo/gui/orchestration/board_graph.h"
#include "korvo/gui/orchestration/canvas_file.h"

namespace korvo::gui::orchestration {

// A card's rectangle in board coordinates (top-left corner, size).
struct CardRect {
  float x = 0;
  float y = 0;
  float width = 0;
  float height = 0;
  friend bool operator==(const CardRect&, const CardRect&) = default;
};

// The cards of the last layout in board order, found by task id. A repeated id keeps its first
// rectangle.
class CardRects {
 public:
  struct Card {
    std::string id;
    CardRect rect;
  };

  void add(std::string id, const CardRect& rect);
  const CardRect* find(std::string_view id) const;
  const std::vector<Card>& cards() const { return cards_; }

 private:
  std::vector<Card> cards_;
  std::unordered_map<std::string, std::size_t> index_;
};

// Where one arrow runs: from the side of the `from` card facing the `to` card, at mid height, to
// the side of the `to` card it arrives at.
struct ConnectorGeometry {
  float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  bool leaves_right = true;   // leaves the `from` card on its right side
  bool enters_right = false;  // enters the `to` card on its right side
  bool satisfied = false;     // copied from the edge
  friend bool operator==(const ConnectorGeometry&, const ConnectorGeometry&) = default;
};

// The arrow's length along the curve: the kit's arrowhead at line width 2 (max(2 / 1.5, 1) × 7),
// where the curve stops short of the card.
inline constexpr float kConnectorArrowLength = 9.333334f;

// The geometry of an edge; nothing when either card has no rectangle. A `to` card wholly right of
// the `from` card is entered on its left from the `from` card's right; one wholly left is entered
// on its right from the `from` card's left; overlapping cards go right side to right side.
std::optional<ConnectorGeometry> connector_geometry(const CardRects& cards, const BoardEdge& edge);

// The point at parameter 0.5 of the drawn cubic: from (x1, y1) to the arrow's base
// kConnectorArrowLength short of (x2, y2), with control points max(|x2 − x1| / 2, 36) out on the
// side each end leaves or enters by.
BoardPoint connector_midpoint(const ConnectorGeometry& connector);

// The card the arrow keys move to from `current` (one of dx, dy is −1 or +1, the other 0): the
// card whose centre lies more than 1 ahead with the smallest distance ahead plus twice the offset
// across, ties to the earlier card; `current` itself when none lies ahead. With no current card
// (or one not on the board), the top-most card, then the left-most, then the earliest. Nothing
// for an empty board.
std::optional<std::string> nearest_card_in_direction(const CardRects& cards,
                                                     const std::optional<std::string>& current,
                                                     int dx, int dy);

}  // namespace korvo::gui::orchestration
