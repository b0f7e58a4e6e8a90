/*
 * Draws a bar chart of fractions over a fixed number of equal slots, aligned to the right. The
 * element keeps the data in a shared vector, and its paint callback has the bar rectangles
 * computed afresh from the bounds it is given, so the bars follow the laid-out width.
 */
#include "korvo/gui/style/slot_bars.h"

#include <QtGui/QPainter>

#include <algorithm>
#include <memory>

#include "korvo_ui/paint_key.h"

namespace korvo::gui::style {
namespace {

constexpr float kBarOpacity = 0.85f;

}  // namespace

std::vector<QRectF> slot_bar_rects(std::span<const float> fractions, std::size_t slot_count,
                                   const QRectF& bounds) {
  std::vector<QRectF> out;
  if (slot_count == 0 || bounds.width() <= 0) return out;
  // Too many values: the last `slot_count` are kept.
  if (fractions.size() > slot_count) fractions = fractions.last(slot_count);
  const double slot = bounds.width() / static_cast<double>(slot_count);
  // 100 px over 40 slots gives 2.5 px slots and 1.5 px bars; over 50 slots the bars touch.
  const double gap = slot > 2 ? 1 : 0;
  // Five values in seven slots leave the two leftmost empty.
  const std::size_t first_slot = slot_count - fractions.size();
  out.reserve(fractions.size());
  for (std::size_t i = 0; i < fractions.size(); ++i) {
    const double f = std::clamp(static_cast<double>(fractions[i]), 0.0, 1.0);
    // A zero still shows as a 1 px line.
    const double h = std::max(1.0, bounds.height() * f);
    const double x = bounds.left() + slot * static_cast<double>(first_slot + i);
    out.emplace_back(x, bounds.bottom() - h, slot - gap, h);
  }
  return out;
}

korvo_ui::Element slot_bar_chart(std::string id, std::vector<float> fractions, std::size_t slot_count,
                                 float height, Rgba color) {
  // Must be filled before `fractions` is moved from below.
  korvo_ui::PaintKey key;
  key.add(slot_count).add(color.r).add(color.g).add(color.b).add(color.a).add(fractions.size());
  for (float f : fractions) key.add(f);
  auto shared = std::make_shared<const std::vector<float>>(std::move(fractions));
  const QColor fill = to_hsla(color.with_alpha_scaled(kBarOpacity)).to_qcolor();
  return korvo_ui::canvas([](QRectF, korvo_ui::Window&) {},
                          [shared, slot_count, fill](QRectF b, QPainter& p, korvo_ui::Window&) {
                            for (const QRectF& r : slot_bar_rects(*shared, slot_count, b)) {
                              p.fillRect(r, fill);
                            }
                          })
      .id(std::move(id))
      .w_full()
      .h(korvo_ui::px(height))
      .flex_shrink_0()
      .paint_key(key.value());
}

}  // namespace korvo::gui::style
