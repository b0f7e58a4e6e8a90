// korvo/gui/style/kit_ops.cpp — number keys, the pointer key, bounds memory, the triangle and the
// pane backdrop.
#include "korvo/gui/style/kit_ops.h"

#include <QtGui/QPainter>
#include <QtGui/QPolygonF>

#include <limits>

#include "korvo/gui/style/appearance.h"

namespace korvo::gui::style {

// Gathers helpers that keep no state of their own: what must last between frames lives in a
// PointerKey, a BoundsMemory or a slot that the caller holds. The two recorder functions return
// callbacks that share ownership of their target and overwrite its last value on each call, so a
// later render reads the newest bounds. The triangle is painted directly, while the backdrop is
// returned as an element for the caller to place.
std::optional<std::uint64_t> number_in_name(std::string_view name) {
  auto is_digit = [](char c) { return c >= '0' && c <= '9'; };
  std::size_t i = 0;
  while (i < name.size() && !is_digit(name[i])) ++i;
  // Reached for an empty name too.
  if (i == name.size()) return std::nullopt;
  constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
  std::uint64_t value = 0;
  for (; i < name.size(); ++i) {
    if (!is_digit(name[i])) return std::nullopt;
    const auto d = static_cast<std::uint64_t>(name[i] - '0');
    // Tested before the multiplication, so value never wraps: at 1844674407370955161 a next digit
    // of 5 still fits and gives the maximum, while a 6 is refused.
    if (value > (kMax - d) / 10) return std::nullopt;
    value = value * 10 + d;
  }
  return value;
}

bool pointer_key(PointerKey& state, std::optional<std::string_view> key, Instant now) {
  // Must be worked out before the state is overwritten; both keys are dereferenced only when both
  // are present.
  const bool changed =
      state.key.has_value() != key.has_value() || (key.has_value() && *state.key != *key);
  state.key = key ? std::optional<std::string>(std::string(*key)) : std::nullopt;
  // Updated even when the key is unchanged, so this is the time of the last call, not of the last
  // change.
  state.at = now;
  return changed;
}

std::optional<QRectF> BoundsMemory::lookup(std::string_view id) const {
  // The transparent hash and equality let a string_view be looked up without building a string.
  auto it = bounds_.find(id);
  if (it == bounds_.end()) return std::nullopt;
  return it->second;
}

void BoundsMemory::record(std::string id, QRectF bounds) {
  bounds_.insert_or_assign(std::move(id), bounds);
}

std::function<void(QRectF)> bounds_recorder(SharedBoundsMemory memory, std::string id) {
  // The id is copied on each call, since the recorder can run once per frame and must keep its
  // own.
  return [memory = std::move(memory), id = std::move(id)](QRectF b) { memory->record(id, b); };
}

std::function<void(QRectF)> slot_recorder(std::shared_ptr<std::optional<QRectF>> slot,
                                          float x_offset) {
  return [slot = std::move(slot), x_offset](QRectF b) { *slot = b.translated(-x_offset, 0); };
}

void paint_triangle(QPainter& painter, Rgba color, float x, float y) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setPen(Qt::NoPen);
  painter.setBrush(to_hsla(color).to_qcolor());
  painter.drawPolygon(QPolygonF({QPointF(x, y - 4), QPointF(x + 5, y), QPointF(x, y + 4)}));
  painter.restore();
}

korvo_ui::Element pane_backdrop(const PaneFrame& frame, Rgba color) {
  using korvo_ui::px;
  const float g = corner_radius();
  auto r = [&](bool on_window_corner) { return on_window_corner ? g : 0.0f; };
  const QRectF& rect = frame.rect;
  return korvo_ui::div()
      .absolute()
      .left(px(static_cast<float>(rect.x())))
      .top(px(static_cast<float>(rect.y())))
      .w(px(static_cast<float>(rect.width())))
      .h(px(static_cast<float>(rect.height())))
      .bg(to_hsla(color))
      .rounded_corners(korvo_ui::Corners{r(frame.corners[0]), r(frame.corners[1]),
                                         r(frame.corners[2]), r(frame.corners[3])});
}

}  // namespace korvo::gui::style
