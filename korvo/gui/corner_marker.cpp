// korvo/gui/corner_marker.cpp — painting the daemon's corner marker over.
#include "korvo/gui/corner_marker.h"

#include <algorithm>
#include <string_view>

namespace korvo::gui {
namespace {

// U+2921 NORTH WEST AND SOUTH EAST ARROW, as the daemon draws it.
constexpr std::string_view kMarker = "\xE2\xA4\xA1";
// The marker is looked for only this close to the right edge.
constexpr std::size_t kMarkerColumns = 4;

using korvo_protocol::frame::CellData;
using korvo_protocol::frame::FrameData;

// The cell at (row, column), or null when the frame's cell list does not reach it: a frame that
// came off the wire may be shorter than its size says.
const CellData* cell_at(const FrameData& frame, std::size_t row, std::size_t column) {
  if (column >= frame.width) return nullptr;
  const std::size_t index = row * frame.width + column;
  return index < frame.cells.size() ? &frame.cells[index] : nullptr;
}

}  // namespace

std::optional<std::vector<StyledRun>> mask_corner_marker(const FrameData& frame, std::uint16_t row,
                                                         std::uint16_t x0,
                                                         std::span<const StyledRun> runs) {
  if (row != 1 && row != 2) return std::nullopt;

  const std::size_t width = frame.width;
  std::optional<std::size_t> marker;
  for (std::size_t c = width - std::min(width, kMarkerColumns); c < width; ++c) {
    const CellData* cell = cell_at(frame, 1, c);
    if (cell != nullptr && cell->symbol == kMarker) {
      marker = c;
      break;
    }
  }
  if (!marker) return std::nullopt;

  const CellData* below = cell_at(frame, 3, *marker);
  if (below == nullptr || *marker < x0 || *marker - x0 >= runs.size()) return std::nullopt;
  const std::uint32_t fill = below->bg;
  const std::size_t i = *marker - x0;

  std::vector<StyledRun> out(runs.begin(), runs.end());
  if (row == 1) {
    const std::uint32_t marked = out[i].bg;
    for (auto& run : out) {
      if (run.bg == marked) run.bg = fill;
    }
    out[i].text = " ";
    return out;
  }

  const std::uint32_t marked = out[i].bg;
  if (marked == fill) return std::nullopt;
  std::size_t first = i;
  while (first > 0 && out[first - 1].bg == marked) --first;
  std::size_t last = i;
  while (last + 1 < out.size() && out[last + 1].bg == marked) ++last;
  for (std::size_t k = first; k <= last; ++k) {
    out[k].bg = fill;
    out[k].text = " ";
  }
  return out;
}

}  // namespace korvo::gui
