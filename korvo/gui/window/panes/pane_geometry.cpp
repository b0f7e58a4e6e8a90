/*
 * Turns the frames of a screen into the size and place of the window's grid, and window points
 * back into cells of the daemon's screen. A PaneFrameSet comes first, pane_layout_metrics reads it
 * to count columns and rows, and the hit tests take both, so the two must stem from the same
 * screen, cell width and gap setting. A point's row is found before its column, because the
 * sideways shift of a pane depends on the row. Nothing is kept between calls.
 */
#include "korvo/gui/window/panes/pane_geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace korvo::gui {
namespace {

constexpr std::uint16_t kMaxIndex = std::numeric_limits<std::uint16_t>::max();

// Pixels across a divider that still count as on it.
constexpr float kDividerTolerance = 3;
constexpr float kDividerToleranceWithGaps = 5;

// Pane-gap padding of the pane area.
constexpr float kGapInnerPad = 12;
constexpr float kGapTopPad = 8;
constexpr float kGapBottomPad = 16;

// The grid never shows fewer or more cells than these, however small or large the window.
constexpr float kMinCols = 20, kMaxCols = 500;
constexpr float kMinRows = 5, kMaxRows = 300;

// Sums of 16-bit indexes are made in 32 bits and brought back here: 65500 + 125 ends at 65535
// instead of wrapping to 89.
std::uint16_t saturate16(std::uint32_t v) {
  return static_cast<std::uint16_t>(std::min<std::uint32_t>(v, kMaxIndex));
}

// trunc(max(v, 0)) into 0..2^32−1; NaN counts as 0.
std::uint32_t trunc_u32(float v) {
  if (!(v > 0)) return 0;
  // As a float the literal is 2^32, so whatever passes both tests fits the cast, which is
  // undefined out of range.
  if (v >= 4294967295.0f) return std::numeric_limits<std::uint32_t>::max();
  return static_cast<std::uint32_t>(v);
}

std::uint16_t clamped_count(float v, float lo, float hi) {
  // std::clamp hands NaN back and casting it is undefined, so NaN, as from 0 / 0, becomes the
  // lower bound.
  const float c = std::isnan(v) ? lo : std::clamp(v, lo, hi);
  return static_cast<std::uint16_t>(c);
}

}  // namespace

float line_height_for(float font_size) {
  return std::max(std::round(font_size * 1.3f), 1.0f);
}

float pane_gap(float cell_width, bool pane_gaps) {
  return pane_gaps ? terminal::gap_for_cell_width(cell_width) : 0.0f;
}

PaneFrameSet pane_frame_set(const korvo_protocol::frame::FrameData* shown, float cell_width,
                            bool pane_gaps, std::uint16_t hidden_left_columns) {
  // Keeps height - 1 below from wrapping to 65535 on a screen without rows.
  if (shown == nullptr || shown->width == 0 || shown->height == 0) return {};
  return pane_frame_set(terminal::layout(*shown, static_cast<std::uint16_t>(shown->height - 1)),
                        cell_width, pane_gaps, hidden_left_columns);
}

PaneFrameSet pane_frame_set(std::vector<terminal::FrameRect> frames, float cell_width,
                            bool pane_gaps, std::uint16_t hidden_left_columns) {
  PaneFrameSet set;
  // `frames` is empty after the move; the steps below must read set.frames.
  set.frames = std::move(frames);
  set.dividers = terminal::divider_list(set.frames);
  set.placed = terminal::collect_frames(set.frames, hidden_left_columns,
                                        pane_gap(cell_width, pane_gaps), cell_width);
  for (std::uint16_t depth : terminal::occupancy_grid(set.frames)) {
    set.max_occupancy = std::max(set.max_occupancy, depth);
  }
  for (const auto& f : set.frames) {
    // The first frame seeds the union, so a set without frames has no bounds instead of a
    // rectangle at 0.
    if (!set.bounds) {
      set.bounds = f;
      continue;
    }
    set.bounds->x0 = std::min(set.bounds->x0, f.x0);
    set.bounds->y0 = std::min(set.bounds->y0, f.y0);
    set.bounds->x1 = std::max(set.bounds->x1, f.x1);
    set.bounds->y1 = std::max(set.bounds->y1, f.y1);
  }
  return set;
}

PaneMetrics pane_layout_metrics(const MetricsInputs& in) {
  PaneMetrics m;
  const float cw = in.cell_width;
  const float usable_height = in.viewport_height - kPaneHeaderHeight;
  m.cell_width = cw;
  m.left_sidebar_width =
      in.left_sidebar_shown ? cw * in.shell_sidebar_columns * in.shell_sidebar_reveal : 0.0f;
  m.right_sidebar_width = in.right_sidebar_width;
  m.area_width = in.viewport_width - m.left_sidebar_width - m.right_sidebar_width;

  if (in.split != SplitAxis::None && in.sharing_page_open) {
    if (in.split == SplitAxis::SideBySide) m.split_x = std::max(std::floor(m.area_width * 0.5f), 0.0f);
    if (in.split == SplitAxis::Stacked) m.split_y = std::max(std::floor(usable_height * 0.5f), 0.0f);
  }

  const float top_pad = in.pane_gaps ? kGapTopPad : 0.0f;
  const float bottom_pad = in.pane_gaps ? kGapBottomPad : 0.0f;
  m.inner_pad = in.pane_gaps ? kGapInnerPad : 0.0f;
  m.line_height = line_height_for(in.font_size);

  // The occupancy counts the gaps to reserve, not the panes: two panes side by side give 1, three
  // give 2. Without frames one gap is still reserved.
  const float k = in.frames ? std::max<float>(in.frames->max_occupancy, 1) : 1.0f;
  const float horizontal_chrome = m.inner_pad + pane_gap(cw, in.pane_gaps) * k;
  // The inner pad goes off twice, here for the left side and inside horizontal_chrome for the
  // right. With gaps at 1000 px: 1000 - 12 - (12 + 16) = 960 px, 120 columns of 8.
  const float grid_room = m.area_width - m.split_x - m.inner_pad - horizontal_chrome;
  m.cols = clamped_count(grid_room / cw, kMinCols, kMaxCols);
  m.rows = clamped_count((usable_height - m.split_y - top_pad - bottom_pad) / m.line_height,
                         kMinRows, kMaxRows);

  if (in.pane_gaps) {
    m.top_shift = top_pad;
  } else if (in.frames && !in.frames->frames.empty()) {
    std::uint16_t top = kMaxIndex;
    for (const auto& f : in.frames->frames) top = std::min(top, f.y0);
    // The topmost border row is drawn in the header's last pixels so the panes start flush.
    if (top == in.first_visible_row) m.top_shift = -std::max(m.line_height - 6, 0.0f);
  }

  // Zero when the 20-column minimum needs more than the room: 100 px minus 160 px.
  const float leftover = std::max(grid_room - cw * m.cols, 0.0f);
  float given = 0;
  // Only a slack narrower than one cell goes to an open sidebar. At the 500-column cap the slack
  // can be hundreds of pixels and stays in the right margin.
  if (in.springs_at_rest && m.right_sidebar_width > 0 && leftover < cw) {
    given = leftover;
    m.right_sidebar_width += given;
    m.area_width -= given;
  }

  m.grid_x = m.left_sidebar_width + m.split_x + m.inner_pad;
  m.grid_y = kPaneHeaderHeight + m.split_y + m.top_shift;
  m.right_margin = horizontal_chrome + leftover - given;
  // A negative top shift adds room below: 660 + 11 - 38 x 17 = 25 px. The floor of 0 covers the
  // 5-row minimum overflowing a short window.
  m.bottom_margin = bottom_pad + std::max(usable_height - m.split_y - m.top_shift - bottom_pad -
                                              m.line_height * m.rows,
                                          0.0f);
  return m;
}

// Left and top edges are inside, right and bottom are not. The inner pad is outside here, although
// pixel_to_cell reads it as the first column.
bool outside_grid(const PaneMetrics& m, float x, float y) {
  return y >= m.grid_y + m.line_height * m.rows || x >= m.grid_x + m.cell_width * m.cols ||
         y < m.grid_y || x < m.grid_x;
}

std::optional<DividerHit> divider_at(const PaneMetrics& m, const PaneFrameSet& set,
                                     const ShownGrid& grid, float x, float y) {
  if (set.dividers.empty()) return std::nullopt;
  // A point above the grid counts as row 0; the cap keeps the sum on the next line from wrapping.
  const std::uint32_t r = std::min<std::uint32_t>(trunc_u32((y - m.grid_y) / m.line_height), kMaxIndex);
  const std::uint16_t grid_row = saturate16(grid.first_visible_row + r);
  // Takes the pane shift of this row out of x, so gx compares with unshifted column positions.
  const float gx = terminal::pane_rects(set.placed, grid_row, x - m.grid_x);
  const float tolerance = grid.pane_gaps ? kDividerToleranceWithGaps : kDividerTolerance;

  for (const auto& d : set.dividers) {
    // The daemon's frames decide the dividers; one too short to hold an inner cell is not one.
    if (d.to < d.from + 2) continue;
    // One set of tests serves both directions: `along` runs with the divider, `across` is the
    // distance from it, and sizes and hidden offsets swap to match.
    const bool horizontal = d.orientation == terminal::Divider::kHorizontal;
    const float along = horizontal ? gx : y - m.grid_y;
    const float across = horizontal ? y - m.grid_y : gx;
    const float size = horizontal ? m.cell_width : m.line_height;
    const float across_size = horizontal ? m.line_height : m.cell_width;
    const float offset = horizontal ? grid.hidden_left_columns : grid.first_visible_row;
    const float across_offset = horizontal ? grid.first_visible_row : grid.hidden_left_columns;
    if (along < std::round(size * (d.from - offset))) continue;
    // The end cell belongs to the span, hence + 1: rows 1..22 with row 1 on top cover 0 up to, but
    // not including, 374 px at 17 px a row.
    if (along >= std::round(size * (d.to + 1 - offset))) continue;
    if (std::abs(across - std::round(across_size * (d.position - across_offset))) > tolerance) {
      continue;
    }
    const std::uint32_t raw = static_cast<std::uint32_t>(offset) + trunc_u32(along / size);
    // Keeps the cell off both ends of the divider, so row 1 of 1..22 becomes 2. The length check
    // above ensures the lower bound does not pass the upper, which std::clamp requires.
    const std::uint16_t index =
        static_cast<std::uint16_t>(std::clamp<std::uint32_t>(raw, d.from + 1u, d.to - 1u));
    // The cell just before the divider is reported: column 39 for a divider at column 40.
    const std::uint16_t at_position = static_cast<std::uint16_t>(d.position - 1);
    return horizontal ? DividerHit{true, {index, at_position}}
                      : DividerHit{false, {at_position, index}};
  }
  return std::nullopt;
}

// Both corners are inclusive. The region follows the metrics and is not cut to the screen's width:
// 30 hidden and 125 shown columns end at 154 even on a 120-column screen.
GridRect visible_grid_region(const PaneMetrics& m, const ShownGrid& grid) {
  const auto last = [](std::uint32_t start, std::uint32_t count) -> std::uint16_t {
    const std::uint16_t end = saturate16(start + count);
    return end == 0 ? 0 : static_cast<std::uint16_t>(end - 1);
  };
  return GridRect{grid.hidden_left_columns, grid.first_visible_row,
                  last(grid.hidden_left_columns, m.cols), last(grid.first_visible_row, m.rows)};
}

std::optional<GridRect> pane_interior_at(std::span<const terminal::FrameRect> frames,
                                         const GridRect& region, std::uint16_t col,
                                         std::uint16_t row) {
  const auto inner_min = [](std::uint16_t v) { return saturate16(v + 1u); };
  const auto inner_max = [](std::uint16_t v) { return v == 0 ? std::uint16_t{0} : static_cast<std::uint16_t>(v - 1); };
  for (const auto& f : frames) {
    if (col < f.x0 || col > f.x1 || row < f.y0 || row > f.y1) continue;
    GridRect cut{std::max(inner_min(f.x0), region.min_col), std::max(inner_min(f.y0), region.min_row),
                 std::min(inner_max(f.x1), region.max_col), std::min(inner_max(f.y1), region.max_row)};
    // The first frame holding the cell decides, borders included; a frame two cells wide has no
    // inside and ends the search with no result.
    if (cut.min_col > cut.max_col || cut.min_row > cut.max_row) return std::nullopt;
    return cut;
  }
  return std::nullopt;
}

std::optional<GridCell> pixel_to_cell(const PaneMetrics& m, const PaneFrameSet& set,
                                      const ShownGrid& grid, float x, float y) {
  if (grid.width == 0 || grid.height == 0) return std::nullopt;
  // Row t and below are shown except the status line, so 40 rows with t = 1 leave 38. The
  // comparisons stop the unsigned subtractions from wrapping on small screens.
  const std::uint32_t t = grid.first_visible_row;
  const std::uint32_t row_limit =
      std::min<std::uint32_t>(grid.height > t + 1 ? grid.height - (t + 1) : 0, m.rows);
  const std::uint32_t col_limit = std::min<std::uint32_t>(
      grid.width > grid.hidden_left_columns ? grid.width - grid.hidden_left_columns : 0, m.cols);

  // The leading margins: the inner pad left of the grid, and the top shift (negative when the
  // top border row sits in the header's last pixels, where a point is not a cell).
  const float fy = (y - m.grid_y) / m.line_height;
  // The limit is the header's lower edge, moved by any split: a shift of -11 rejects the first 11
  // px of the grid, one of 8 accepts the 8 px above it, which read as the first row.
  if (fy < -m.top_shift / m.line_height) return std::nullopt;
  const float fx = (x - m.grid_x) / m.cell_width;
  if (fx < -m.inner_pad / m.cell_width) return std::nullopt;

  const std::uint32_t last_row = row_limit == 0 ? 0 : row_limit - 1;
  const std::uint32_t r = t + std::min(last_row, trunc_u32(fy));
  // The row must be final here, since it selects the shift. With a 16-px gap before column 40, 344
  // px becomes 328, column 41.
  const float unshifted =
      terminal::pane_rects(set.placed, saturate16(r), m.cell_width * (std::isnan(fx) ? 0 : fx));
  const std::uint32_t last_col = col_limit == 0 ? 0 : col_limit - 1;
  const std::uint32_t c =
      grid.hidden_left_columns + std::min(last_col, trunc_u32(unshifted / m.cell_width));
  return GridCell{saturate16(c), saturate16(r)};
}

}  // namespace korvo::gui
