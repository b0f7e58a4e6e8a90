// korvo/gui/terminal/row_display.cpp — building one row segment's display list.
#include "korvo/gui/terminal/row_display.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace korvo::gui::terminal {
namespace {

using korvo_protocol::frame::CellData;
using korvo_protocol::frame::FrameData;

constexpr char32_t kExpandMarker = 0x2921;
constexpr char32_t kBlockFirst = 0x2580;
constexpr char32_t kBlockLast = 0x259F;

// One entry per drawn symbol, not per cell: a wide symbol has a single entry that stands for two
// columns. The cell pointer borrows from the span being rendered, so entries must not outlive that
// call.
struct Entry {
  const CellData* cell;
  std::uint16_t col;
  std::uint8_t width;  // 2 for a wide symbol, else 1
  bool cursor;
  bool selected;
  CellColors colors;  // with the cursor and selection flags
  // Kept apart so that a cursor or selection does not split the background runs; both are painted
  // as rectangles of their own on top.
  Rgba background;    // without them: the cell's own background run
};

std::string_view shown(const CellData& c) {
  return c.symbol.empty() ? std::string_view(" ") : std::string_view(c.symbol);
}

bool is_ascii(std::string_view s) {
  // Where char is signed, bytes from 0x80 up are negative and would pass the comparison without
  // the cast.
  return std::all_of(s.begin(), s.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Columns a symbol takes as the renderer counts them: 2 for wide symbols, else 1.
std::uint8_t cell_width_of(const CellData& c) {
  const std::string_view s = shown(c);
  if (s.size() == 1) return 1;  // ASCII and single bytes: never wide
  // The result is 1 or 2, even for symbols measured as 0, so the walk over the cells moves forward
  // at each step.
  return korvo_protocol::symbol_width(s) >= 2 ? 2 : 1;
}

// Columns beyond the 16-bit range stick at 65535 instead of wrapping round to the left edge.
std::uint16_t sat16(std::uint32_t v) { return static_cast<std::uint16_t>(std::min(v, 65535u)); }

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

Rgba times_alpha(Rgba c, float f) {
  c.a *= f;
  return c;
}

// From `from` (t = 0) to `to` (t = 1); a fully transparent end takes the other end's RGB, so
// only the alpha moves.
Rgba mix(Rgba from, Rgba to, float t) {
  if (from.a == 0) from = Rgba{to.r, to.g, to.b, 0};
  // If both ends are transparent, the line above has already given `from` the RGB of `to`, so this
  // one changes nothing. Fading from a transparent colour to opaque red at t = 0.5 gives red with
  // alpha 0.5, not a darkened red.
  if (to.a == 0) to = Rgba{from.r, from.g, from.b, 0};
  return Rgba{from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t,
              from.b + (to.b - from.b) * t, from.a + (to.a - from.a) * t};
}

// A block element's pieces as fractions of the cell, with an alpha factor.
struct BlockPiece {
  float l, t, r, b, alpha;
};

// Writes up to three pieces into `out` and returns how many; 0 means the code point is not a block
// element.
int block_pieces(char32_t cp, BlockPiece out[3]) {
  constexpr BlockPiece kUpperLeft{0, 0, 0.5f, 0.5f, 1}, kUpperRight{0.5f, 0, 1, 0.5f, 1},
      kLowerLeft{0, 0.5f, 0.5f, 1, 1}, kLowerRight{0.5f, 0.5f, 1, 1, 1};
  auto set = [&](std::initializer_list<BlockPiece> ps) {
    int n = 0;
    for (const auto& p : ps) out[n++] = p;
    return n;
  };
  if (cp == 0x2580) return set({{0, 0, 1, 0.5f, 1}});
  // The lower blocks grow upwards by eighths: 0x2584 gives a top of 1 - 4/8 = 0.5, the lower half.
  // The left blocks on the next line shrink as the code point rises: 0x258C gives a right edge of
  // 4/8.
  if (cp >= 0x2581 && cp <= 0x2588) return set({{0, 1 - (cp - 0x2580) / 8.0f, 1, 1, 1}});
  if (cp >= 0x2589 && cp <= 0x258F) return set({{0, 0, (0x2590 - cp) / 8.0f, 1, 1}});
  switch (cp) {
    case 0x2590:
      return set({{0.5f, 0, 1, 1, 1}});
    case 0x2591:
      return set({{0, 0, 1, 1, 0.25f}});
    case 0x2592:
      return set({{0, 0, 1, 1, 0.5f}});
    case 0x2593:
      return set({{0, 0, 1, 1, 0.75f}});
    case 0x2594:
      return set({{0, 0, 1, 0.125f, 1}});
    case 0x2595:
      return set({{0.875f, 0, 1, 1, 1}});
    case 0x2596:
      return set({kLowerLeft});
    case 0x2597:
      return set({kLowerRight});
    case 0x2598:
      return set({kUpperLeft});
    case 0x2599:
      return set({kUpperLeft, kLowerLeft, kLowerRight});
    case 0x259A:
      return set({kUpperLeft, kLowerRight});
    case 0x259B:
      return set({kUpperLeft, kUpperRight, kLowerLeft});
    case 0x259C:
      return set({kUpperLeft, kUpperRight, kLowerRight});
    case 0x259D:
      return set({kUpperRight});
    case 0x259E:
      return set({kUpperRight, kLowerLeft});
    case 0x259F:
      return set({kUpperRight, kLowerLeft, kLowerRight});
    default:
      return 0;
  }
}

// Block rectangles in cell units, merged while the segment is walked.
struct BlockRect {
  // Horizontal edges count cells from the segment's start and may span several cells after
  // merging; vertical edges are fractions of the row's height.
  float l, t, r, b;
  Rgba color;
  float alpha;
};

// Extends an earlier rectangle when the new one begins exactly where it ends and has the same
// colour, alpha and vertical edges. Upper halves in cells 4 and 5 become one rectangle from 4 to
// 6. Exact float comparison works because the edges are whole cells plus eighths. Only right edges
// need to grow, since the segment is walked left to right.
void add_block(std::vector<BlockRect>& store, BlockRect n) {
  for (auto it = store.rbegin(); it != store.rend(); ++it) {
    if (it->color == n.color && it->alpha == n.alpha && it->t == n.t && it->b == n.b &&
        n.l == it->r) {
      it->r = n.r;
      return;
    }
  }
  store.push_back(n);
}

// Unlike add_block this also joins overlapping rectangles, as the pieces of a box glyph may
// overlap. The max keeps the longer right edge when the new rectangle lies inside the old one.
void add_box_rect(std::vector<ColorRect>& store, const RectF& r, const Rgba& color) {
  for (auto it = store.rbegin(); it != store.rend(); ++it) {
    if (it->color == color && it->rect.top == r.top && it->rect.bottom == r.bottom &&
        it->rect.left <= r.left && r.left <= it->rect.right) {
      it->rect.right = std::max(it->rect.right, r.right);
      return;
    }
  }
  store.push_back(ColorRect{r, color});
}

// Frame edges are inclusive and the interior does not count: for a frame over columns 0 to 10 and
// rows 0 to 5, (10, 3) is on the border and (4, 3) is not.
bool on_frame_border(std::span<const FrameRect> frames, std::uint16_t col, std::uint16_t row) {
  return std::any_of(frames.begin(), frames.end(), [&](const FrameRect& f) {
    return f.x0 <= col && col <= f.x1 && f.y0 <= row && row <= f.y1 &&
           (col == f.x0 || col == f.x1 || row == f.y0 || row == f.y1);
  });
}

// The background counts although text runs do not paint it, so a run also breaks where a cursor or
// selection changes what lies behind the letters.
bool text_style_equal(const CellColors& a, const Rgba& a_text, const CellColors& b,
                      const Rgba& b_text) {
  return a_text == b_text && a.background == b.background && a.mods == b.mods;
}

}  // namespace

std::optional<std::pair<std::uint16_t, std::uint16_t>> selected_columns(const Selection& sel,
                                                                        std::uint16_t frame_width,
                                                                        std::uint32_t row) {
  // `mode` is a plain integer, so values outside the enum also mean no selection.
  if (sel.mode != Selection::kStream && sel.mode != Selection::kStreamInRect) return std::nullopt;
  auto a = sel.anchor, h = sel.head;
  // Points are stored as (column, row), so the pairs are turned round to compare rows first; a
  // selection dragged upwards then gives the same range as one dragged down.
  if (std::pair(a.second, a.first) > std::pair(h.second, h.first)) std::swap(a, h);
  if (row < a.second || row > h.second) return std::nullopt;
  const bool rect = sel.mode == Selection::kStreamInRect;
  if (rect && (row < sel.bounds.y0 || row > sel.bounds.y1)) return std::nullopt;
  const int line_start = rect ? sel.bounds.x0 : 0;
  const int line_end = rect ? sel.bounds.x1 : static_cast<int>(frame_width) - 1;
  // Only the first and last rows use the end points' columns. From (3, 1) to (5, 3) in an
  // 80-column frame, row 1 gives 3 to 79, row 2 gives 0 to 79 and row 3 gives 0 to 5.
  const int first = row == a.second ? a.first : line_start;
  const int last = row == h.second ? h.first : line_end;
  // Reached for a zero-width frame, where line_end is -1, or when an end point lies outside the
  // bounds' columns. The signed arithmetic above is needed for this test.
  if (last < first) return std::nullopt;
  return std::pair(static_cast<std::uint16_t>(first), static_cast<std::uint16_t>(last));
}

namespace {

// How close to `remap_from` a background must lie to be pulled towards `bg`.
constexpr float kRemapDistance = 0.12f;

Rgba remapped_background(const Rgba& c, const ThemeTokens& theme) {
  if (!theme.remap_from) return c;
  const Rgba& from = *theme.remap_from;
  const float dr = c.r - from.r, dg = c.g - from.g, db = c.b - from.b;
  const float d2 = dr * dr + dg * dg + db * db;
  // Most cells are far from the reference: they skip the square root.
  if (d2 >= kRemapDistance * kRemapDistance) return c;
  const float t = std::clamp(1.0f - std::sqrt(d2) / kRemapDistance, 0.0f, 1.0f);
  // Returns the theme's background bit for bit, without rounding, because later steps compare
  // backgrounds with theme.bg for equality.
  if (t >= 1) return theme.bg;
  // The RGB moves by t times the offset from the reference to theme.bg, so the cell keeps its own
  // small difference from the reference. At distance 0.03, t is 1 - 0.03 / 0.12 = 0.75. Alpha
  // takes no part in the distance and is blended straight towards theme.bg.
  return Rgba{c.r + t * (theme.bg.r - from.r), c.g + t * (theme.bg.g - from.g),
              c.b + t * (theme.bg.b - from.b), c.a + t * (theme.bg.a - c.a)};
}

}  // namespace

CellColors run_color(const CellData& cell, const ThemeTokens& theme, bool cursor, bool selected) {
  const Rgba fg = resolve_packed(cell.fg, theme.fg, theme.ansi);
  const Rgba bg = remapped_background(resolve_packed(cell.bg, theme.bg, theme.ansi), theme);
  CellColors c;
  c.mods = static_cast<std::uint16_t>(cell.mods & ~kModInverse);
  // The cursor is tested before inverse, so an inverse cell under it is swapped once, not twice.
  // The selection comes last and replaces whichever pair was chosen.
  if (cursor) {
    // A block cursor shows the cell inverted; a cell whose colours agree would vanish under it.
    c.text = fg == bg ? theme.accent : bg;
    c.background = fg;
  } else if (cell.mods & kModInverse) {
    c.text = bg;
    c.background = fg;
  } else {
    c.text = fg;
    c.background = bg;
  }
  if (selected) {
    c.text = theme.selection_fg;
    c.background = theme.selection_bg;
  }
  return c;
}

std::uint64_t row_inputs_revision(std::span<const std::uint64_t> revisions, std::uint16_t row,
                                  std::uint16_t frame_height) {
  if (revisions.size() != frame_height || row >= frame_height) return 0;
  // With fewer than four rows the filter has no row 3 to read, so the row depends on its own
  // revision alone.
  if ((row == 1 || row == 2) && frame_height >= 4) {
    // Revisions 6, 7 and 9 give 9; 6, 7 and 0 give 0. The newest can stand for all three only
    // because a renewed revision is larger than those before it.
    const auto [low, high] = std::minmax({revisions[1], revisions[2], revisions[3]});
    return low == 0 ? 0 : high;  // one unknown row makes the row's inputs unknown
  }
  return revisions[row];
}

std::optional<std::vector<CellData>> text_runs(const FrameData& frame, std::uint16_t row,
                                               std::uint16_t segment_start,
                                               std::span<const CellData> cells) {
  if (row != 1 && row != 2) return std::nullopt;
  const std::size_t w = frame.width;
  if (w == 0 || frame.cells.size() < 4 * w) return std::nullopt;  // rows 1 to 3 must exist
  auto at = [&](std::size_t r, std::size_t c) -> const CellData& { return frame.cells[r * w + c]; };
  std::optional<std::size_t> marker;
  // Searches the last four columns, or the whole row when the frame is narrower, and takes the
  // leftmost marker.
  for (std::size_t c = w >= 4 ? w - 4 : 0; c < w; ++c) {
    if (single_code_point(at(1, c).symbol) == kExpandMarker) {
      marker = c;
      break;
    }
  }
  // A marker outside this segment leaves the segment unfiltered. Past this test, m is a valid
  // index into `cells`.
  if (!marker || *marker < segment_start || *marker >= segment_start + cells.size()) {
    return std::nullopt;
  }
  const std::size_t m = *marker - segment_start;
  const std::uint32_t below = at(3, *marker).bg;
  if (row == 2 && cells[m].bg == below) return std::nullopt;  // already on row 3's background
  std::vector<CellData> out(cells.begin(), cells.end());
  if (row == 1) {
    const std::uint32_t marked = at(1, *marker).bg;
    // Row 1 is recoloured wherever a cell shares the marker's background, adjacent or not, but
    // only the marker loses its symbol.
    for (auto& c : out) {
      if (c.bg == marked) c.bg = below;
    }
    out[m].symbol = " ";
  } else {
    const std::uint32_t around = out[m].bg;
    // Row 2 is blanked only over the unbroken stretch of equal background around the marker's
    // column, within the segment. With backgrounds A A B B B A and m = 3, lo ends at 2 and hi at
    // 4.
    std::size_t lo = m, hi = m;
    while (lo > 0 && out[lo - 1].bg == around) --lo;
    while (hi + 1 < out.size() && out[hi + 1].bg == around) ++hi;
    for (std::size_t i = lo; i <= hi; ++i) {
      out[i].bg = below;
      out[i].symbol = " ";
    }
  }
  return out;
}

std::span<const CellData> segment_cells(const RowRequest& req) {
  const FrameData& f = *req.frame;
  // Clips the segment to the frame: start 70 and count 20 in an 80-column frame leave 10 columns.
  // A start beyond the width gives 0 and an empty span.
  const int visible = std::min<int>(req.segment_count, std::max(f.width - req.segment_start, 0));
  const std::size_t first = std::size_t{req.row} * f.width + req.segment_start;
  if (visible <= 0 || first >= f.cells.size()) return {};
  // A frame may hold fewer cells than its size implies; the span then stops at the last one
  // present.
  const std::size_t n = std::min<std::size_t>(visible, f.cells.size() - first);
  return std::span(f.cells.data() + first, n);
}

RowDisplayList render_terminal_row(const RowRequest& req) {
  const auto cells = segment_cells(req);
  // `filtered` must stay alive through the call, since the entries point into it. The returned
  // list owns its strings, so it may outlive the cells.
  if (auto filtered = text_runs(*req.frame, req.row, req.segment_start, cells)) {
    return render_terminal_row(req, *filtered);
  }
  return render_terminal_row(req, cells);
}

RowDisplayList render_terminal_row(const RowRequest& req, std::span<const CellData> cells) {
  const FrameData& f = *req.frame;
  const ThemeTokens& theme = *req.theme;
  const float cw = req.cell_width, ch = req.cell_height;
  const std::uint16_t fw = f.width, ss = req.segment_start, row = req.row;
  RowDisplayList out;
  out.width = ss < fw ? static_cast<float>(fw - ss) * cw : 0;
  out.height = ch;
  out.cell_width = cw;

  // 1. Segment and cells.
  const int visible = std::min<int>(req.segment_count, std::max(fw - ss, 0));
  const std::uint16_t seg_end = sat16(std::uint32_t{ss} + static_cast<std::uint32_t>(visible));
  const bool in_bounds =
      req.frames_bounds && req.frames_bounds->y0 <= row && row <= req.frames_bounds->y1;
  // When clipping, backgrounds and selection stop at the segment's end instead of the frame's, and
  // the padding fills give up 8 px.
  const bool clip = req.framed && in_bounds;
  // Opacity fades backgrounds, selection, cursor and padding fills; text, blocks and box drawing
  // keep their own alpha.
  const float alpha = clamp01(req.opacity);
  const auto sel = selected_columns(req.selection, fw, row);

  std::vector<Entry> entries;
  entries.reserve(cells.size());
  {
    const bool has_cursor = f.cursor && f.cursor_visible && f.cursor->second == row;
    std::uint32_t col = ss;
    CellColors last_colors;
    bool last_plain = false;
    std::uint32_t last_fg = 0, last_bg = 0;
    std::uint16_t last_mods = 0;
    for (std::size_t i = 0; i < cells.size();) {
      const std::uint8_t w = cell_width_of(cells[i]);
      const auto c = sat16(col);
      const bool cursor = has_cursor && f.cursor->first == c;
      const bool selected = sel && sel->first <= c && c <= sel->second;
      // Every step below reads these; most cells are neither the cursor nor selected.
      // Neighbours mostly share their colours: a plain cell like the last one reuses its pair.
      const bool plain = !cursor && !selected;
      if (!plain || !last_plain || cells[i].fg != last_fg || cells[i].bg != last_bg ||
          cells[i].mods != last_mods) {
        last_colors = run_color(cells[i], theme, cursor, selected);
        // Remembering whether the pair was plain stops the cell after a cursor or selected cell
        // from inheriting its colours.
        last_plain = plain;
        last_fg = cells[i].fg, last_bg = cells[i].bg, last_mods = cells[i].mods;
      }
      const CellColors colors = last_colors;
      const Rgba background =
          plain ? colors.background : run_color(cells[i], theme, false, false).background;
      entries.push_back(Entry{&cells[i], c, w, cursor, selected, colors, background});
      // A wide symbol steps over the cell it covers, whose contents are not drawn.
      i += w;
      col += w;
    }
  }
  const std::size_t n = entries.size();
  const auto x_of = [&](std::uint32_t col) { return cw * static_cast<float>(col - ss); };

  // 3. Background runs.
  {
    struct Run {
      std::uint16_t start;
      Rgba color;
    };
    std::vector<Run> runs;
    for (const auto& e : entries) {
      if (runs.empty() || !(runs.back().color == e.background)) {
        runs.push_back(Run{e.col, e.background});
      }
    }
    for (std::size_t i = 0; i < runs.size(); ++i) {
      std::uint32_t s = runs[i].start;
      // The last run reaches the frame's right edge, even if the segment's cells end earlier,
      // unless it is clipped below.
      std::uint32_t e = i + 1 < runs.size() ? runs[i + 1].start : fw;
      e = std::max(e, s + 1);
      if (clip) {
        if (s >= seg_end) continue;
        e = std::min<std::uint32_t>(e, seg_end);
      }
      const Rgba color = times_alpha(runs[i].color, alpha);
      auto piece = [&](std::uint32_t a, std::uint32_t b) {
        // Besides dropping empty pieces, this keeps x_of from being given a column before the
        // segment, where its unsigned subtraction would wrap.
        if (b > a) out.backgrounds.push_back(ColorRect{{x_of(a), 0, x_of(b), ch}, color});
      };
      // Compares the colour before opacity is applied, as theme.bg carries none. With bounds over
      // columns 10 to 69, a run from 0 to 80 leaves the pieces 0 to 10 and 70 to 80.
      if (in_bounds && runs[i].color == theme.bg) {
        // Inside the pane frames the card's own fill shows instead.
        piece(s, std::min<std::uint32_t>(e, req.frames_bounds->x0));
        piece(std::max<std::uint32_t>(s, req.frames_bounds->x1 + 1u), e);
      } else {
        piece(s, e);
      }
    }
  }

  // 4. Selection highlight.
  if (sel) {
    const std::uint32_t limit = clip ? seg_end : fw;
    const std::size_t last_index = std::size_t{row} * fw + sel->second;
    // A selection ending on a wide symbol covers both its columns. The width is read from the
    // whole frame because the end may lie outside this segment, and the checks cover an end beyond
    // the frame.
    const std::uint32_t last_w =
        sel->second < fw && last_index < f.cells.size() ? cell_width_of(f.cells[last_index]) : 1;
    const std::uint32_t c0 = std::max<std::uint32_t>(sel->first, ss);
    const std::uint32_t c1 = std::min<std::uint32_t>(sel->second + last_w, limit);
    if (c1 > c0) {
      // Gives the adjacent row's selected columns as a half-open range clipped like this row's.
      // {0, 0} stands for none and fails both corner tests below, which leaves the corners round.
      auto neighbour = [&](std::int64_t r) -> std::pair<std::uint32_t, std::uint32_t> {
        if (r < 0 || r > 65535) return {0, 0};
        const auto s = selected_columns(req.selection, fw, static_cast<std::uint32_t>(r));
        if (!s) return {0, 0};
        return {std::max<std::uint32_t>(s->first, ss),
                std::min<std::uint32_t>(s->second + 1u, limit)};
      };
      const auto [p0, p1] = neighbour(std::int64_t{row} - 1);
      const auto [q0, q1] = neighbour(std::int64_t{row} + 1);
      // The radius may not exceed half of either side: a corner radius of 8 gives 5.33, but a
      // selection one 8 px cell wide limits it to 4.
      const float radius =
          std::min({req.corner_radius * 2 / 3, cw * static_cast<float>(c1 - c0) / 2, ch / 2});
      RoundedRect r{{x_of(c0), 0, x_of(c1), ch}, times_alpha(theme.selection_bg, alpha)};
      // A corner is square where the adjacent row's selection continues past it. If this row
      // selects from column 3 and the next from 0, the bottom left corner is square.
      r.top_left = p0 <= c0 && c0 < p1 ? 0 : radius;
      r.top_right = p0 < c1 && c1 <= p1 ? 0 : radius;
      r.bottom_left = q0 <= c0 && c0 < q1 ? 0 : radius;
      r.bottom_right = q0 < c1 && c1 <= q1 ? 0 : radius;
      out.selection = r;
    }
  }

  // 5. Cursor block.
  for (const auto& e : entries) {
    if (!e.cursor) continue;
    // Taken from the colours with all flags, so a selected cursor cell draws its block in the
    // selection's background.
    const Rgba color = e.colors.background;
    const float radius = req.corner_radius * 2 / 3;
    out.cursor = RoundedRect{{x_of(e.col), 0, x_of(e.col) + cw * e.width, ch},
                             times_alpha(color, clamp01(req.opacity * req.cursor_phase)),
                             radius,
                             radius,
                             radius,
                             radius};
    break;
  }

  // 6 and 7. Text runs, block elements and box drawing.
  std::vector<BlockRect> blocks;
  const float thickness = std::max(std::round(req.font_size / 13), 1.0f);
  auto text_color = [&](const Entry& e, const CellColors& c) {
    // While the cursor fades, the letter blends from its colour without the cursor to its colour
    // under it, in step with the block, so it stays legible over both.
    if (e.cursor && req.cursor_phase < 1) {
      return mix(run_color(*e.cell, theme, false, e.selected).text, c.text, req.cursor_phase);
    }
    return c.text;
  };
  for (std::size_t i = 0; i < n;) {
    const Entry& e = entries[i];
    const CellColors& colors = e.colors;
    const Rgba color = text_color(e, colors);
    const std::string_view sym = shown(*e.cell);
    const bool mergeable = e.width < 2 && is_ascii(sym);
    std::size_t j = i + 1;
    std::string text(sym);
    if (mergeable) {
      while (j < n) {
        const Entry& x = entries[j];
        const std::string_view xs = shown(*x.cell);
        if (x.width >= 2 || !is_ascii(xs)) break;
        if (!text_style_equal(colors, color, x.colors, text_color(x, x.colors))) break;
        text.append(xs);
        ++j;
      }
    }
    const std::uint32_t start = e.col;
    // A run ends where the next entry begins, which counts the second column of a wide symbol; the
    // segment's last run extends to the frame's edge.
    const std::uint32_t end = j < n ? entries[j].col : fw;
    const std::uint32_t width = std::max<std::uint32_t>(end > start ? end - start : 0, 1);
    const auto cp = mergeable ? std::nullopt : single_code_point(sym);
    if (cp && *cp >= kBlockFirst && *cp <= kBlockLast) {
      BlockPiece pieces[3];
      const float base = static_cast<float>(start - ss);
      for (int k = 0, m = block_pieces(*cp, pieces); k < m; ++k) {
        const BlockPiece& p = pieces[k];
        BlockRect r{base + p.l, p.t, base + p.r, p.b, color, p.alpha};
        // Pieces that cross the middle are split there so that their halves can merge with half
        // blocks beside them. A full block in cell 4 followed by an upper half in cell 5 gives an
        // upper strip from 4 to 6 and a lower one from 4 to 5.
        if (r.t < 0.5f && 0.5f < r.b) {
          BlockRect upper = r, lower = r;
          upper.b = 0.5f;
          lower.t = 0.5f;
          add_block(blocks, upper);
          add_block(blocks, lower);
        } else {
          add_block(blocks, r);
        }
      }
    } else if (cp && *cp >= kBoxFirst && *cp <= kBoxLast) {
      // The pane chrome replaces the daemon's own pane borders.
      if (!on_frame_border(req.frames, e.col, row)) {
        // Both edges are rounded from column positions, so neighbouring cells share an edge: at a
        // cell width of 8.4, cell 0 spans 0 to 8 and cell 1 spans 8 to 17.
        const float l = std::round(x_of(start)), r = std::round(x_of(start + 1));
        if (auto shapes = glyph_shapes(*cp, l, r, ch, thickness)) {
          for (const auto& rect : shapes->rects) add_box_rect(out.box_rects, rect, color);
          for (const auto& path : shapes->paths) {
            out.strokes.push_back(StrokeItem{path, color, thickness});
          }
        }
      }
    } else {
      // A wide or non-ASCII glyph may draw into a following blank cell.
      std::uint32_t extra = 0;
      if (!mergeable && j < n && entries[j].col == start + width) {
        const std::string_view next = entries[j].cell->symbol;
        if (next.empty() || next == " ") extra = 1;
      }
      // The clamp keeps the text box from reaching past the list's right edge.
      const float inset = std::max(out.width - x_of(start + width + extra), 0.0f);
      out.texts.push_back(
          TextItem{std::move(text), static_cast<std::uint16_t>(start),
                   static_cast<std::uint16_t>(std::min<std::uint32_t>(width, 65535)), x_of(start),
                   out.width - inset, color, colors.mods, mergeable});
    }
    i = j;
  }
  for (const auto& b : blocks) {
    // Rounding waits until the pieces are merged, so no seams appear inside a strip. Halves that
    // meet at 0.5 round alike: in a 17 px row both edges land on 9.
    const float l = std::round(cw * b.l), r = std::round(cw * b.r);
    const float t = std::round(b.t * ch), bottom = std::round(b.b * ch);
    out.blocks.push_back(ColorRect{{l, t, r, bottom}, times_alpha(b.color, b.alpha)});
  }

  // 8. Padding fills.
  const float inset = clip ? 8.0f : 0.0f;
  const float left_w = req.left_pad - inset;
  if (left_w > 0) {
    const Rgba c = n ? entries.front().background : theme.bg;
    // A clipped row in the theme's background gets no fill, as with the background runs inside the
    // frames.
    if (!(clip && c == theme.bg)) {
      out.left_fill = ColorRect{{-left_w, 0, 0, ch}, times_alpha(c, alpha)};
    }
  }
  // Besides padding, the fill covers requested columns the frame does not have: 84 requested of
  // 80, with 8 px cells and 4 px of padding, give 36 px starting at x = 640 when unclipped.
  if (req.right_pad > 0.5f || static_cast<int>(fw) - ss < req.segment_count) {
    const float right_w =
        req.right_pad + cw * static_cast<float>(req.segment_count - visible) - inset;
    // The last cell's colour is resolved with its cursor flag but without the selection, so a
    // cursor there colours the fill and a selection does not.
    const Rgba c =
        n ? run_color(*entries.back().cell, theme, entries.back().cursor, false).background
          : theme.bg;
    if (right_w > 0 && !(clip && c == theme.bg)) {
      const float x = cw * static_cast<float>(visible);
      out.right_fill = ColorRect{{x, 0, x + right_w, ch}, times_alpha(c, alpha)};
    }
  }
  return out;
}

}  // namespace korvo::gui::terminal
