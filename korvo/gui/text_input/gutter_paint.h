// korvo/gui/text_input/gutter_paint.h — the paint step of a text field's gutter: the current-line
// band, the change bars, the fold chevrons and the line numbers (already shaped: nothing is
// shaped while painting). Bars and chevrons outside the visible range are skipped.
//   gutter.child(gutter_canvas(std::move(data)).size_full());
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "korvo/gui/style/theme.h"
#include "korvo/gui/text_input/text_layout_record.h"
#include "korvo_ui/color.h"
#include "korvo_ui/element.h"

class QPainter;

namespace korvo::gui::text_input {

// Line ranges are [first, end) in lines of `line_height` from the gutter's top.
struct GutterData {
  std::optional<std::pair<std::uint32_t, std::uint32_t>> current_line;
  korvo_ui::Hsla current_color;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> changes;
  korvo_ui::Hsla bar_color;
  std::vector<std::uint32_t> folds;  // lines that carry a chevron
  style::Rgba chevron_color;
  // Per line from `label_first_line` on (a long text labels only the lines near the view); null
  // leaves a line empty.
  std::vector<std::shared_ptr<const ShapedRow>> labels;
  std::size_t label_first_line = 0;
  float line_height = 0;
  float gutter_width = 0;
};

// Paints `data` into a canvas at `bounds`; the visible range is the painter's clip (everything
// when nothing clips).
void text_input_gutter_paint(QPainter& p, const QRectF& bounds, const GutterData& data);

korvo_ui::Element gutter_canvas(GutterData data);

}  // namespace korvo::gui::text_input
