// korvo/gui/terminal/pane_frames.cpp — frame detection, depth, shifts, segments and dividers.
#include "korvo/gui/terminal/pane_frames.h"

#include "korvo/gui/terminal/box_drawing.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <optional>

namespace korvo::gui::terminal {
namespace {

// Finds the pane frames in a grid of box-drawing arms and derives from them the geometry used to
// draw the panes apart. layout yields the rectangles; collect_frames turns them into pixel shifts
// through occupancy_grid and scale_offsets, and adds each frame's spare room. The two row
// functions then read that layout, one to split a row for drawing, the other to map a pointer
// back. divider_list works on the bare rectangles. Frame edges are inclusive throughout, so a size
// is the difference plus one, and no state is kept between calls.
std::uint64_t area(const FrameRect& f) {
  return std::uint64_t{f.x1 - f.x0 + 1u} * (f.y1 - f.y0 + 1u);
}

// Equal rectangles count as contained.
bool contains(const FrameRect& outer, const FrameRect& inner) {
  return outer.x0 <= inner.x0 && inner.x1 <= outer.x1 && outer.y0 <= inner.y0 &&
         inner.y1 <= outer.y1;
}

// Sharing a single column or row is enough; frames ending at column 39 and starting at 40 do not
// overlap.
bool overlap(const FrameRect& a, const FrameRect& b) {
  return a.x0 <= b.x1 && b.x0 <= a.x1 && a.y0 <= b.y1 && b.y0 <= a.y1;
}

}  // namespace

// Needs at least three common rows. Rows 0-10 and 8-22 pass, as 9 < 10; rows 0-10 and 9-22 do not,
// as 10 < 10 fails.
bool share_rows(const FrameRect& a, const FrameRect& b) {
  return std::max(a.y0, b.y0) + 1 < std::min(a.y1, b.y1);
}

std::vector<FrameRect> layout(const korvo_protocol::frame::FrameData& frame,
                              std::uint16_t row_limit) {
  const std::size_t w = frame.width;
  const std::size_t rows = std::min<std::size_t>(frame.height, row_limit);
  if (w == 0 || rows == 0) return {};
  // Cells past the end of the list have no arms, so without cells for the last row no frame can
  // end on it; returning here also keeps the arm grid no larger than the cell list.
  if (frame.cells.size() < w * rows) return {};
  std::vector<std::optional<Arms>> arms;
  // Only the rows within the limit are converted, so nothing below them can become part of a
  // frame.
  glyph_segments(std::span(frame.cells.data(), w * rows), arms);
  return layout(arms, w);
}

// Takes every cell with arms to the right and down as a possible top left corner, follows its top
// and left lines as far as they go, and accepts the box if the other corners and sides close it.
// The survivors must then tile their bounding box, or the result is empty.
std::vector<FrameRect> layout(std::span<const std::optional<Arms>> arms, std::size_t w) {
  if (w == 0 || arms.size() < w) return {};
  const std::size_t rows = arms.size() / w;
  // Does no bounds check. hline also reads column c + 1 and vline row r + 1, so the loops below
  // test those limits first.
  auto at = [&](std::size_t r, std::size_t c) -> const std::optional<Arms>& {
    return arms[r * w + c];
  };
  auto right = [&](std::size_t r, std::size_t c) { return at(r, c) && at(r, c)->right; };
  auto left = [&](std::size_t r, std::size_t c) { return at(r, c) && at(r, c)->left; };
  auto down = [&](std::size_t r, std::size_t c) { return at(r, c) && at(r, c)->down; };
  auto up = [&](std::size_t r, std::size_t c) { return at(r, c) && at(r, c)->up; };
  // Two cells join only if their arms face each other. Where one pane's right corner stands beside
  // the next pane's left corner, no arms meet, so the walk stops at the pane's own edge.
  auto hline = [&](std::size_t r, std::size_t c) { return right(r, c) && left(r, c + 1); };
  auto vline = [&](std::size_t r, std::size_t c) { return down(r, c) && up(r + 1, c); };

  std::vector<FrameRect> candidates;
  for (std::size_t r = 0; r < rows; ++r) {
    for (std::size_t k = 0; k < w; ++k) {
      if (!right(r, k) || !down(r, k)) continue;
      std::size_t j = k;
      while (j + 1 < w && hline(r, j)) ++j;
      std::size_t i = r;
      while (i + 1 < rows && vline(i, k)) ++i;
      // A box needs at least one cell inside its border, so 3 by 3 is the smallest.
      if (j < k + 2 || i < r + 2) continue;
      if (!down(r, j) || !right(i, k) || !up(i, j) || !left(i, j)) continue;
      // The walks above have already proved the top and left sides; the right and bottom ones
      // remain.
      bool ok = true;
      for (std::size_t y = r; ok && y < i; ++y) ok = vline(y, j);
      for (std::size_t x = k; ok && x < j; ++x) ok = hline(i, x);
      if (!ok) continue;
      candidates.push_back(FrameRect{static_cast<std::uint16_t>(k), static_cast<std::uint16_t>(r),
                                     static_cast<std::uint16_t>(j), static_cast<std::uint16_t>(i)});
    }
  }
  // Largest first, so a box is met after any larger one that contains it and can be dropped below.
  // The stable sort keeps reading order among equal areas, left before right.
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const FrameRect& a, const FrameRect& b) { return area(a) > area(b); });
  std::vector<FrameRect> kept;
  for (const auto& c : candidates) {
    if (std::none_of(kept.begin(), kept.end(), [&](const FrameRect& k) { return contains(k, c); }))
      kept.push_back(c);
  }
  if (kept.size() < 2) return {};
  FrameRect box = kept[0];
  std::uint64_t sum = 0;
  for (const auto& f : kept) {
    box.x0 = std::min(box.x0, f.x0);
    box.y0 = std::min(box.y0, f.y0);
    box.x1 = std::max(box.x1, f.x1);
    box.y1 = std::max(box.y1, f.y1);
    sum += area(f);
  }
  // Only the right and bottom edges are fixed; the frames may start further in from the left or
  // top.
  if (box.x1 != w - 1 || box.y1 != rows - 1) return {};
  for (std::size_t a = 0; a < kept.size(); ++a) {
    for (std::size_t b = a + 1; b < kept.size(); ++b) {
      if (overlap(kept[a], kept[b])) return {};
    }
  }
  // Without overlaps, equal areas mean that no cell is left uncovered. Frames of 40 by 23 and 40
  // by 21 cells sum to 1760 against a box of 1840, so they are refused.
  if (sum != area(box)) return {};
  return kept;
}

// Works from left to right, so a left neighbour's depth is settled before it is needed. With a
// above b and c, and d to the right of both a and c, the depths are 0, 0, 1 and 2: d follows its
// deepest neighbour.
std::vector<std::uint16_t> occupancy_grid(const std::vector<FrameRect>& frames) {
  std::vector<std::size_t> order(frames.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return frames[a].x0 < frames[b].x0; });
  std::vector<std::uint16_t> depth(frames.size(), 0);
  std::vector<bool> done(frames.size(), false);
  for (std::size_t i : order) {
    const FrameRect& f = frames[i];
    int best = -1;
    for (std::size_t q = 0; q < frames.size(); ++q) {
      if (!done[q] || frames[q].x1 + 1 != f.x0 || !share_rows(frames[q], f)) continue;
      best = std::max<int>(best, depth[q]);
    }
    depth[i] = best < 0 ? 0 : static_cast<std::uint16_t>(std::min(best + 1, 65535));
    done[i] = true;
  }
  return depth;
}

std::vector<float> scale_offsets(std::vector<std::uint16_t> counts, float scale) {
  std::vector<float> out;
  out.reserve(counts.size());
  for (std::uint16_t c : counts) out.push_back(scale * static_cast<float>(c));
  return out;
}

// Halving, rounding up and doubling gives an even whole number of pixels. For 7.5 px cells, 17 / 2
// rounds up to 9 and the gap is 18, so the total can slightly exceed 32.
float gap_for_cell_width(float cell_width) {
  return 2 * std::ceil(std::max(32 - 2 * cell_width, 0.0f) / 2);
}

FrameLayout collect_frames(const std::vector<FrameRect>& frames, std::uint16_t first_col, float gap,
                           float cell_width) {
  FrameLayout out;
  if (gap <= 0) return out;
  out.gap = gap;
  out.cell_width = cell_width;
  out.first_col = first_col;
  const std::vector<float> shifts = scale_offsets(occupancy_grid(frames), gap);
  for (std::size_t i = 0; i < frames.size(); ++i) {
    out.frames.push_back(PlacedFrame{frames[i], shifts[i], 0});
  }
  // A second pass, because room compares a frame's shift with those of its right neighbours, which
  // must all be known.
  for (auto& f : out.frames) {
    std::optional<float> least;
    for (const auto& v : out.frames) {
      if (v.rect.x0 != f.rect.x1 + 1 || !share_rows(v.rect, f.rect)) continue;
      const float extra = v.shift - f.shift - gap;
      // The nearest neighbour decides, so the widened card cannot run into it. With a gap of 16,
      // shifts of 0 and 32 leave 16 px of room.
      least = least ? std::min(*least, extra) : extra;
    }
    f.room = least ? std::max(*least, 0.0f) : 0;
  }
  return out;
}

std::vector<RowSegment> pane_rects_with_gaps(const FrameLayout& layout, std::uint16_t row,
                                             std::uint16_t start, std::uint16_t end) {
  std::vector<const PlacedFrame*> on_row;
  for (const auto& f : layout.frames) {
    if (f.rect.y0 <= row && row <= f.rect.y1) on_row.push_back(&f);
  }
  std::stable_sort(on_row.begin(), on_row.end(), [](const PlacedFrame* a, const PlacedFrame* b) {
    return a->rect.x0 < b->rect.x0;
  });
  std::vector<RowSegment> out;
  // Drops empty ranges, so the loop below can pass ranges that clipping has turned inside out.
  auto push = [&](std::uint32_t s, std::uint32_t e, float shift) {
    if (e <= s) return;
    if (!out.empty() && out.back().end == s && out.back().shift == shift) {
      out.back().end = static_cast<std::uint16_t>(e);
      return;
    }
    out.push_back(RowSegment{static_cast<std::uint16_t>(s), static_cast<std::uint16_t>(e), shift});
  };
  // c is the first column not yet covered and h the shift of the last frame passed. Columns before
  // the first frame stay unshifted; those after a frame keep its shift.
  std::uint32_t c = start;
  float h = 0;
  for (const PlacedFrame* f : on_row) {
    push(c, std::min<std::uint32_t>(f->rect.x0, end), h);
    const std::uint32_t s = std::max<std::uint32_t>(c, f->rect.x0);
    const std::uint32_t e = std::min<std::uint32_t>(f->rect.x1 + 1u, end);
    push(s, e, f->shift);
    // A frame wholly left of the start ends before c, and c must not move back.
    c = std::max(c, e);
    h = f->shift;
  }
  push(c, end, h);
  return out;
}

float pane_rects(const FrameLayout& layout, std::uint16_t row, float x) {
  std::vector<const PlacedFrame*> on_row;
  for (const auto& f : layout.frames) {
    if (f.rect.y0 <= row && row <= f.rect.y1) on_row.push_back(&f);
  }
  std::stable_sort(on_row.begin(), on_row.end(), [](const PlacedFrame* a, const PlacedFrame* b) {
    return a->rect.x0 < b->rect.x0;
  });
  float previous_shift = 0;
  for (const PlacedFrame* f : on_row) {
    const float px = (static_cast<float>(f->rect.x0) - layout.first_col) * layout.cell_width;
    // The first frame drawn to the right of x ends the search: x belongs to the frame before it or
    // to the gap. The cap at px handles the gap: with a frame at 320 shifted by 16, x = 330 gives
    // 320.
    if (f->shift + px > x) return std::min(x - previous_shift, px);
    previous_shift = f->shift;
  }
  return x - previous_shift;
}

std::vector<Divider> divider_list(const std::vector<FrameRect>& frames) {
  std::vector<Divider> out;
  auto test = [&](const FrameRect& a, const FrameRect& b) {
    // Returns true for touching edges even when the common stretch is too short to record, so the
    // pair is not tried the other way round.
    if (b.x0 == a.x1 + 1) {
      const auto from = std::max(a.y0, b.y0), to = std::min(a.y1, b.y1);
      if (from + 1 < to) out.push_back(Divider{b.x0, from, to, Divider::kVertical});
      return true;
    }
    if (b.y0 == a.y1 + 1) {
      const auto from = std::max(a.x0, b.x0), to = std::min(a.x1, b.x1);
      if (from + 1 < to) out.push_back(Divider{b.y0, from, to, Divider::kHorizontal});
      return true;
    }
    return false;
  };
  for (std::size_t i = 0; i < frames.size(); ++i) {
    for (std::size_t j = i + 1; j < frames.size(); ++j) {
      // The frames come sorted by area, not position, so either one may be the left or upper of
      // the pair.
      if (!test(frames[i], frames[j])) test(frames[j], frames[i]);
    }
  }
  return out;
}

}  // namespace korvo::gui::terminal
