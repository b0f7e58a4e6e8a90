/*
 * Works on the rectangles of the last layout: it picks the sides an arrow joins, finds the middle
 * of its curve and chooses the next card for a direction key. CardRects supplies both lookup by id
 * and a stable board order, which settles ties.
 */
#include "korvo/gui/orchestration/board_geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace korvo::gui::orchestration {

void CardRects::add(std::string id, const CardRect& rect) {
  if (index_.contains(id)) return;
  // The index stores the slot the card is about to take, so this must come before push_back. It
  // also copies the id before the next line moves it.
  index_.emplace(id, cards_.size());
  cards_.push_back(Card{std::move(id), rect});
}

// The pointer leads into the vector, so a later add may invalidate it.
const CardRect* CardRects::find(std::string_view id) const {
  const auto found = index_.find(std::string(id));
  return found == index_.end() ? nullptr : &cards_[found->second].rect;
}

std::optional<ConnectorGeometry> connector_geometry(const CardRects& cards, const BoardEdge& edge) {
  const CardRect* from = cards.find(edge.from);
  const CardRect* to = cards.find(edge.to);
  if (from == nullptr || to == nullptr) return std::nullopt;
  ConnectorGeometry c;
  const float from_right = from->x + from->width;
  if (to->x >= from_right) {
    c.x1 = from_right;
    c.x2 = to->x;
    c.leaves_right = true;
  } else {
    c.x2 = to->x + to->width;
    // Reached only when the head starts left of the tail's right edge. With a tail from 100 to
    // 200, a head from 150 to 250 overlaps and gives x1 = 200, x2 = 250, both on right sides.
    const bool wholly_left = to->x + to->width <= from->x;
    c.x1 = wholly_left ? from->x : from_right;
    c.leaves_right = !wholly_left;
  }
  c.enters_right = to->x < from_right;
  c.y1 = from->y + from->height / 2;
  c.y2 = to->y + to->height / 2;
  c.satisfied = edge.satisfied;
  return c;
}

BoardPoint connector_midpoint(const ConnectorGeometry& c) {
  const float end_x = c.x2 + (c.enters_right ? kConnectorArrowLength : -kConnectorArrowLength);
  const float reach = std::max(std::abs(c.x2 - c.x1) / 2, 36.0f);
  const float control1_x = c.leaves_right ? c.x1 + reach : c.x1 - reach;
  const float control2_x = c.enters_right ? end_x + reach : end_x - reach;
  // A cubic at 0.5 weighs its points 1, 3, 3, 1 over 8. From (200, 20) to (500, 110), x is (200 +
  // 1050 + 1022 + 490.67) / 8, about 345.33, and y is 65.
  return BoardPoint{.x = (c.x1 + 3 * control1_x + 3 * control2_x + end_x) / 8,
                    .y = (c.y1 + 3 * c.y1 + 3 * c.y2 + c.y2) / 8};
}

namespace {

struct CardCentre {
  float x, y;
};

CardCentre centre_of(const CardRect& r) { return {r.x + r.width / 2, r.y + r.height / 2}; }

}  // namespace

std::optional<std::string> nearest_card_in_direction(const CardRects& cards,
                                                     const std::optional<std::string>& current,
                                                     int dx, int dy) {
  const auto& list = cards.cards();
  if (list.empty()) return std::nullopt;
  const CardRect* from = current ? cards.find(*current) : nullptr;
  if (from == nullptr) {
    const auto top_left =
        std::min_element(list.begin(), list.end(), [](const auto& a, const auto& b) {
          if (a.rect.y != b.rect.y) return a.rect.y < b.rect.y;
          return a.rect.x < b.rect.x;
        });
    return top_left->id;
  }
  const CardCentre here = centre_of(*from);
  const std::string* best = nullptr;
  float best_score = std::numeric_limits<float>::infinity();
  for (const auto& card : list) {
    if (card.id == *current) continue;
    const CardCentre there = centre_of(card.rect);
    const float progress = dx != 0 ? static_cast<float>(dx) * (there.x - here.x)
                                   : static_cast<float>(dy) * (there.y - here.y);
    // Written as a negation so that a NaN distance is skipped too.
    if (!(progress > 1)) continue;
    const float across = dx != 0 ? std::abs(there.y - here.y) : std::abs(there.x - here.x);
    const float score = progress + 2 * across;
    if (best == nullptr || score < best_score) {  // strictly smaller: ties keep the earlier card
      best = &card.id;
      best_score = score;
    }
  }
  return best != nullptr ? *best : *current;
}

}  // namespace korvo::gui::orchestration
