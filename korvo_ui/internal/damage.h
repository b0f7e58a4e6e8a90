// korvo_ui/internal/damage.h — what changed between two built frames. Each node's paint is
// summarised (its kind, bounds, clip, the painted style, its content, its place among the
// overlays, the opacity it inherits) and given the area it paints itself; comparing the summaries
// by id path with the last frame's yields the areas to repaint: the old and new area of every
// node that changed, appeared or went away. A canvas without a paint key is always repainted; one
// with a key may name the parts of itself that changed. Pure: reads the frame, writes its nodes'
// paint areas.
//   DamageTracker tracker;
//   tracker.diff(frame, rem_size, dpr, rects);   // rects: what to repaint, logical pixels
#pragma once

#include "korvo_ui/internal/frame.h"

#include <QtCore/QRect>

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace korvo_ui::internal {

class DamageTracker {
 public:
  // Writes every node's paint_area and appends to `out` the areas (whole logical pixels) that
  // differ from the frame given last time. The first frame damages everything it paints.
  void diff(Frame& frame, float rem_size, double dpr, std::vector<QRect>& out);
  // Forgets the last frame: the next diff damages everything it paints.
  void reset();

 private:
  struct Record {
    std::uint64_t path = 0;
    std::uint64_t signature = 0;     // everything but a canvas's key
    std::uint64_t canvas_key = 0;    // a keyed canvas's key
    QRect area;
    bool always = false;  // a canvas without a key
  };

  const Record* previous(std::size_t i, std::uint64_t path);

  std::vector<Record> last_, next_;
  std::vector<std::uint8_t> seen_;  // per record of last_: matched in this diff
  // Per node of the frame being compared: inherited opacity, the path of the sibling painted
  // just before it, and its place among the overlay layers (-1: none).
  std::vector<float> opacity_;
  std::vector<std::uint64_t> previous_sibling_;
  std::vector<std::int64_t> layer_rank_;
  std::unordered_map<std::uint64_t, std::uint32_t> last_index_;  // built on the first mismatch
  bool last_index_built_ = false;
};

}  // namespace korvo_ui::internal
