// korvo/gui/style/slot_bars.h — a bar chart of fixed slot_count: the width is cut into `slot_count` equal
// columns and the bars fill the right-most ones, so the newest value always stands at the right
// edge and the chart scrolls left as values arrive. Each value is a fraction of the height.
//   section.child(slot_bar_chart("korvo-process-cpu-chart", fractions, 120, 56, theme.accent));
#pragma once

#include <QtCore/QRectF>

#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "korvo/gui/style/theme.h"
#include "korvo_ui/element.h"

namespace korvo::gui::style {

// The bars of `fractions` (oldest first) in `bounds`: the last one in the right-most slot, each
// anchored at the bottom, max(1 px, height × the fraction clamped to 0..1) tall, the slot's width
// less a 1 px gap where the slot_count are wider than 2 px. Values beyond `slot_count` keep the newest.
std::vector<QRectF> slot_bar_rects(std::span<const float> fractions, std::size_t slot_count,
                                   const QRectF& bounds);

// A canvas `height` px high filling the width that paints slot_bar_rects in `color` at 85 %
// opacity. It paints from the fractions, the slot count and the colour alone (its paint key).
korvo_ui::Element slot_bar_chart(std::string id, std::vector<float> fractions, std::size_t slot_count,
                                 float height, Rgba color);

}  // namespace korvo::gui::style
