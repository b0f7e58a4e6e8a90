// testing/fake_dasko/live/frame_diff.h — the changes from one screen to the next as the session
// protocol sends them: runs of changed cells that share a style, in screen order. Pure.
//   FrameDiff diff = diff_runs(last_sent, now);
//   if (!diff.runs.empty() || diff.cursor != last_sent.cursor) send(diff);
#pragma once

#include "korvo_protocol/frame.h"

namespace korvo_testing::fake_dasko::live {

// The cells of `after` that differ from `before`, as runs: consecutive changed cells of one
// style make one run, which may continue into the next row. Carries `after`'s size and cursor.
// Both frames are the same size (the caller sends a full frame otherwise).
korvo_protocol::frame::FrameDiff diff_runs(const korvo_protocol::frame::FrameData& before,
                                           const korvo_protocol::frame::FrameData& after);

// Whether `diff` changes anything of `before`: a run, the cursor or its visibility.
bool changes_anything(const korvo_protocol::frame::FrameDiff& diff,
                      const korvo_protocol::frame::FrameData& before);

}  // namespace korvo_testing::fake_dasko::live
