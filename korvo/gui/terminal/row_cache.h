// korvo/gui/terminal/row_cache.h — display lists of a pane's row segments, kept between frames
// and rebuilt only when something they depend on changed: the segment's cells (after the row
// filter), the theme, the selection on the row and its neighbours, the cursor on the row and its
// phase, the cell size, font size, paddings, opacity, corner radius and the frames on the row.
// The answer says how much changed, so the painter can repaint nothing, the cursor cell alone,
// or the row. One cache per pane; UI thread only.
//   auto got = cache.get(request);
//   if (got.change != RowCache::Change::None) repaint(got.list, got.change);
//   ... cache.end_frame();
#pragma once

#include "korvo/gui/terminal/row_difference.h"
#include "korvo/gui/terminal/row_display.h"

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

namespace korvo::gui::terminal {

class RowCache {
 public:
  enum class Change : std::uint8_t {
    None,    // the stored list stands
    Cursor,  // only the cursor's phase moved: the cursor cell alone needs painting
    Full,    // rebuilt
  };
  struct Result {
    const RowDisplayList& list;
    Change change;
    // With Full: where the new list draws other letters than the one it replaced, when only
    // letters changed (row_difference.h); null when the whole row needs painting. Valid as
    // long as `list`.
    const std::vector<RowSpan>* letters = nullptr;
  };

  // The display list for `req`, rebuilt only when an input it depends on changed. The reference
  // stays valid until the next get() for the same row segment or end_frame().
  Result get(const RowRequest& req);

  // Drops the row segments that no get() asked for since the previous end_frame().
  void end_frame();
  void clear() { entries_.clear(); }

  std::size_t size() const { return entries_.size(); }
  std::uint64_t build_count() const { return builds_; }  // for tests and the benchmark

 private:
  using Range = std::optional<std::pair<std::uint16_t, std::uint16_t>>;
  // Everything but the cells, the theme and the frames, compared as one value.
  struct Scalars {
    std::uint16_t row = 0, start = 0, count = 0, frame_width = 0;
    bool framed = false;
    float cell_width = 0, cell_height = 0, opacity = 0, left_pad = 0, right_pad = 0;
    float font_size = 0, corner_radius = 0;
    std::optional<std::uint16_t> cursor_col;  // cursor on this row
    Range above, selected, below;
    std::uint8_t last_selected_width = 1;
    std::optional<FrameRect> bounds;
    friend bool operator==(const Scalars&, const Scalars&) = default;
  };
  struct Entry {
    Scalars scalars;
    std::uint64_t row_revision = 0;  // of the cells below; 0: unknown
    float cursor_phase = 1;
    ThemeTokens theme;
    std::vector<korvo_protocol::frame::CellData> cells;
    std::vector<FrameRect> frames;  // the frames whose rows contain the row
    RowDisplayList list;
    std::optional<std::vector<RowSpan>> letters;  // of the last rebuild
    bool used = false;
  };

  std::unordered_map<std::uint32_t, Entry> entries_;  // key: row << 16 | segment start
  std::vector<FrameRect> frames_scratch_;
  std::uint64_t builds_ = 0;
};

}  // namespace korvo::gui::terminal
