// testing/fake_dasko/live/frame_diff.cpp — runs of changed cells.
#include "testing/fake_dasko/live/frame_diff.h"

#include <cassert>

namespace korvo_testing::fake_dasko::live {

namespace frame = korvo_protocol::frame;

// Compares two frames cell by cell and gathers the changes into runs of one style, then lets a
// caller ask whether anything changed at all. The new cursor is copied into the diff even when it
// did not move, so the diff alone cannot answer that and the earlier frame is needed again.
frame::FrameDiff diff_runs(const frame::FrameData& before, const frame::FrameData& after) {
  assert(before.width == after.width && before.height == after.height);
  frame::FrameDiff diff;
  diff.width = after.width;
  diff.height = after.height;
  diff.cursor = after.cursor;
  diff.cursor_visible = after.cursor_visible;
  // Stopping at the shorter frame keeps the indexing in range when assert is compiled out.
  const std::size_t n = std::min(before.cells.size(), after.cells.size());
  frame::DiffRun* open = nullptr;  // the run the previous cell joined, when it changed
  for (std::size_t i = 0; i < n; ++i) {
    const frame::CellData& now = after.cells[i];
    if (before.cells[i] == now) {
      open = nullptr;
      continue;
    }
    // An unchanged cell also ends a run: same-style changes at cells 3, 4 and 6 give runs starting
    // at 3 and 6.
    if (open == nullptr || open->fg != now.fg || open->bg != now.bg || open->mods != now.mods) {
      // Adding a run may move the earlier ones, so open is replaced by the new run's address in
      // the same step.
      open = &diff.runs.emplace_back(frame::DiffRun{.start = static_cast<std::uint32_t>(i),
                                                    .fg = now.fg,
                                                    .bg = now.bg,
                                                    .mods = now.mods,
                                                    .symbols = {}});
    }
    open->symbols.push_back(now.symbol);
  }
  return diff;
}

bool changes_anything(const frame::FrameDiff& diff, const frame::FrameData& before) {
  return !diff.runs.empty() || diff.cursor != before.cursor ||
         diff.cursor_visible != before.cursor_visible;
}

}  // namespace korvo_testing::fake_dasko::live
