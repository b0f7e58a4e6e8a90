// korvo/gui/corner_marker.h — hides the resize marker ⤡ that the daemon may draw near a pane's
// top right corner. The marker sits in row 1 on a background of its own that can reach into row
// 2; both rows are painted over with the background that row 3 has under the marker, so the pane
// shows a clean corner. The terminal renderer and the edge-row painter call it for every row
// they draw, on the row's styled runs just before drawing.
//   if (auto masked = mask_corner_marker(frame, row, x0, runs)) runs = std::move(*masked);
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "korvo_protocol/frame.h"

namespace korvo::gui {

// One styled stretch of a row as the renderer builds it; run k of a row covers column x0 + k.
struct StyledRun {
  std::string text;
  std::uint32_t fg = 0;
  std::uint32_t bg = 0;
  std::uint16_t mods = 0;

  friend bool operator==(const StyledRun&, const StyledRun&) = default;
};

// For rows 1 and 2 (0-based) of `frame`, when a cell among the last four columns of row 1 holds
// exactly "⤡" and row 3 exists under it: the runs with the marker's background replaced by row
// 3's (row 1: every run of that background; row 2: the stretch of runs around the marker's
// column that shares its background, blanked) and the marker blanked. nullopt when nothing
// changes, so the caller keeps drawing its own runs.
std::optional<std::vector<StyledRun>> mask_corner_marker(
    const korvo_protocol::frame::FrameData& frame, std::uint16_t row, std::uint16_t x0,
    std::span<const StyledRun> runs);

}  // namespace korvo::gui
