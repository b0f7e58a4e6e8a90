// korvo/gui/terminal/row_cache.cpp — the key comparison and rebuild of cached row segments.
#include "korvo/gui/terminal/row_cache.h"

#include <algorithm>

namespace korvo::gui::terminal {

// A request is compared in two stages, scalar inputs first and then the cells, so an unchanged row
// with a known revision costs no cell reads. `req.frame` and `req.theme` must not be null.
RowCache::Result RowCache::get(const RowRequest& req) {
  const auto& f = *req.frame;
  Scalars s;
  s.row = req.row;
  s.start = req.segment_start;
  s.count = req.segment_count;
  s.frame_width = f.width;
  s.framed = req.framed;
  s.cell_width = req.cell_width;
  s.cell_height = req.cell_height;
  s.opacity = req.opacity;
  s.left_pad = req.left_pad;
  s.right_pad = req.right_pad;
  s.font_size = req.font_size;
  s.corner_radius = req.corner_radius;
  if (f.cursor && f.cursor_visible && f.cursor->second == req.row) s.cursor_col = f.cursor->first;
  // Row 0 has no row above; without the guard, `0 - 1u` would wrap to 4294967295.
  s.above = req.row > 0 ? selected_columns(req.selection, f.width, req.row - 1u) : std::nullopt;
  s.selected = selected_columns(req.selection, f.width, req.row);
  s.below = selected_columns(req.selection, f.width, req.row + 1u);
  if (s.selected) {
    // The highlight's end covers the whole of a wide last cell, which may lie in another segment.
    const std::size_t i = std::size_t{req.row} * f.width + s.selected->second;
    // The width check keeps `i` from running into the next row's cells.
    if (s.selected->second < f.width && i < f.cells.size() &&
        korvo_protocol::symbol_width(f.cells[i].symbol) >= 2) {
      s.last_selected_width = 2;
    }
  }
  s.bounds = req.frames_bounds;
  // Phase is only an input while the cursor is on this row.
  const float phase = s.cursor_col ? req.cursor_phase : 1.0f;

  frames_scratch_.clear();
  for (const auto& fr : req.frames) {
    if (fr.y0 <= req.row && req.row <= fr.y1) frames_scratch_.push_back(fr);
  }

  // Row 2 with segment start 5 gives 2 * 65536 + 5 = 131077.
  const std::uint32_t key = std::uint32_t{req.row} << 16 | req.segment_start;
  auto [it, inserted] = entries_.try_emplace(key);
  Entry& e = it->second;
  e.used = true;
  const bool same_inputs =
      !inserted && e.scalars == s && e.theme == *req.theme && e.frames == frames_scratch_;
  // A known revision that matches the stored one stands for the cells: no need to read them.
  const bool same_revision = req.row_revision != 0 && e.row_revision == req.row_revision;
  std::span<const korvo_protocol::frame::CellData> cells;
  std::optional<std::vector<korvo_protocol::frame::CellData>> filtered;
  if (!(same_inputs && same_revision)) {
    const auto raw = segment_cells(req);
    filtered = text_runs(f, req.row, req.segment_start, raw);
    cells = filtered ? std::span<const korvo_protocol::frame::CellData>(*filtered) : raw;
  }
  // `same_revision` must be tested first: when it holds, `cells` was never filled and is empty
  // here.
  if (same_inputs &&
      (same_revision || std::equal(cells.begin(), cells.end(), e.cells.begin(), e.cells.end()))) {
    // Equal cells may arrive under a new revision; storing it lets the next call skip the
    // comparison.
    e.row_revision = req.row_revision;
    if (e.cursor_phase == phase) return Result{e.list, Change::None};
    e.cursor_phase = phase;
    // Renders from the stored cells because `cells` may be empty on this path.
    e.list = render_terminal_row(req, e.cells);
    ++builds_;
    return Result{e.list, Change::Cursor};
  }
  e.scalars = s;
  e.row_revision = req.row_revision;
  e.cursor_phase = phase;
  e.theme = *req.theme;
  e.frames = frames_scratch_;
  // Copied, since `cells` may view the local `filtered`, which dies on return.
  e.cells.assign(cells.begin(), cells.end());
  // The old list is moved out before the rebuild so that `changed_spans` can compare the two.
  RowDisplayList before = std::move(e.list);
  e.list = render_terminal_row(req, cells);
  ++builds_;
  e.letters = inserted ? std::nullopt : changed_spans(before, e.list);
  return Result{e.list, Change::Full, e.letters ? &*e.letters : nullptr};
}

void RowCache::end_frame() {
  // Erasing must precede the reset below, or every entry would look unused and be dropped.
  std::erase_if(entries_, [](const auto& kv) { return !kv.second.used; });
  for (auto& [key, e] : entries_) e.used = false;
}

}  // namespace korvo::gui::terminal
