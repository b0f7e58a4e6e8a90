// korvo/gui/window/panes/terminal_band.cpp — a padding band from its row's cell backgrounds.
#include "korvo/gui/window/panes/terminal_band.h"

#include <algorithm>
#include <span>

#include "korvo/gui/terminal/pane_chrome.h"
#include "korvo/gui/terminal/row_display.h"

namespace korvo::gui {
namespace {

using korvo_protocol::frame::CellData;
using terminal::Rgba;

// Inside the pane frames with gaps on, the band stays this far from the card's edges.
constexpr float kGapInset = 8;
constexpr std::uint32_t kMaxColumn = 65535;

// A stretch of the row slice with one background, `start` counted from the slice's first cell.
struct Run {
  std::uint32_t start = 0;
  std::uint32_t len = 0;
  Rgba colour;
};

std::vector<Run> background_runs(std::span<const CellData> cells, const terminal::ThemeTokens& t) {
  std::vector<Run> runs;
  for (std::uint32_t i = 0; i < cells.size(); ++i) {
    const Rgba c = terminal::run_color(cells[i], t, false, false).background;
    if (!runs.empty() && runs.back().colour == c) {
      ++runs.back().len;
    } else {
      runs.push_back(Run{i, 1, c});
    }
  }
  return runs;
}

// The horizontal offset of each column of the row, from its pane-gap segments: asked once for
// the visible range instead of once per run edge, with the same answer for every column in it.
class ColumnOffsets {
 public:
  ColumnOffsets(const terminal::FrameLayout* layout, std::uint16_t row, std::uint32_t first,
                std::uint32_t count) {
    if (layout == nullptr || count == 0) return;
    const auto begin = static_cast<std::uint16_t>(std::min(first, kMaxColumn));
    const auto end = static_cast<std::uint16_t>(std::min(first + count, kMaxColumn));
    segments_ = terminal::pane_rects_with_gaps(*layout, row, begin, end);
  }

  float at(std::uint32_t column) const {
    const auto it = std::upper_bound(
        segments_.begin(), segments_.end(), column,
        [](std::uint32_t c, const terminal::RowSegment& s) { return c < s.start; });
    if (it == segments_.begin()) return 0;
    const terminal::RowSegment& s = *std::prev(it);
    return column < s.end ? s.shift : 0;
  }

 private:
  std::vector<terminal::RowSegment> segments_;
};

}  // namespace

BandShape terminal_band_shape(const TerminalBand& b) {
  const korvo_protocol::frame::FrameData& f = *b.frame;
  const terminal::ThemeTokens& theme = *b.theme;

  const std::uint32_t start = std::min<std::uint32_t>(b.first_column, f.width);
  const std::uint32_t count = std::min<std::uint32_t>(b.column_count, f.width - start);
  const std::size_t begin = std::size_t{b.row} * f.width + start;
  std::span<const CellData> slice;
  if (begin + count <= f.cells.size()) slice = std::span(f.cells).subspan(begin, count);
  const auto masked = terminal::text_runs(f, b.row, static_cast<std::uint16_t>(start), slice);
  if (masked) slice = *masked;
  const std::vector<Run> runs = background_runs(slice, theme);

  const bool gap_inside =
      b.pane_gaps && b.frame_rect && b.frame_rect->y0 <= b.row && b.row <= b.frame_rect->y1;
  const float inset = gap_inside ? kGapInset : 0;
  BandShape shape;
  shape.width =
      std::max(static_cast<float>(b.column_count) * b.cell_width + b.right_padding - inset, 0.0f);
  shape.height = b.top ? b.band_height : std::max(b.band_height - inset, 0.0f);
  if (runs.empty()) return shape;

  auto column = [&](std::uint32_t in_slice) {
    return std::min<std::uint32_t>(b.first_column + in_slice, kMaxColumn);
  };
  // Inside the frames, the card's own fill shows where the row keeps the default background.
  auto card_shows = [&](const Run& r) {
    return gap_inside && r.colour == theme.bg && column(r.start) >= b.frame_rect->x0;
  };
  const float opacity = std::clamp(b.opacity, 0.0f, 1.0f);
  auto faded = [&](Rgba c) {
    c.a = std::clamp(c.a * opacity, 0.0f, 1.0f);
    return c;
  };

  const float left_reach = b.left_padding - inset;
  if (left_reach > 0 && !card_shows(runs.front())) {
    shape.fills.push_back(BandFill{-left_reach, 0, faded(runs.front().colour)});
  }
  const ColumnOffsets offsets(b.layout, b.row, b.first_column, count);
  const float cw = b.cell_width;
  for (std::size_t i = 0; i < runs.size(); ++i) {
    const Run& r = runs[i];
    if (card_shows(r)) continue;
    const float left = static_cast<float>(r.start) * cw + offsets.at(column(r.start));
    float right = shape.width;  // the last run covers the right padding
    if (i + 1 < runs.size()) {
      const std::uint32_t end = std::min<std::uint32_t>(r.start + r.len, kMaxColumn);
      right = static_cast<float>(end) * cw + offsets.at(column(end == 0 ? 0 : end - 1));
    }
    shape.fills.push_back(BandFill{left, right, faded(r.colour)});
  }
  return shape;
}

korvo_ui::Element render_terminal_band(const TerminalBand& band) {
  const BandShape shape = terminal_band_shape(band);
  korvo_ui::Element container = korvo_ui::div()
                                    .relative()
                                    .flex_shrink_0()
                                    .w(korvo_ui::px(shape.width))
                                    .h(korvo_ui::px(shape.height));
  for (const BandFill& fill : shape.fills) {
    container.child(korvo_ui::div()
                        .absolute()
                        .top(korvo_ui::px(0))
                        .left(korvo_ui::px(fill.left))
                        .w(korvo_ui::px(fill.right - fill.left))
                        .h_full()
                        .bg(terminal::to_hsla(fill.colour)));
  }
  return container;
}

}  // namespace korvo::gui
