/*
 * Tracks one open batch of size changes and works out when it is due, with `started` telling
 * whether a batch is open.
 */
#include "korvo/gui/window/panes/resize_batch.h"

#include <algorithm>

namespace korvo::gui {
namespace {

std::chrono::steady_clock::duration elapsed(Instant since, Instant now) {
  return now > since ? now - since : std::chrono::steady_clock::duration::zero();
}

}  // namespace

korvo_client::ClientMessage resize_message(const WindowSize& size) {
  return korvo_client::client_message::Resize{size.columns, size.rows, size.cell_width,
                                              size.cell_height};
}

void ResizeBatch::note_change(const WindowSize& previous, Instant now, bool takes_part) {
  if (!started) {
    started = now;
    links_size = previous;
    session_size = previous;
  }
  latest_change = now;
  // Unlike the previous sizes, this is overwritten by each change, so the last call in a batch
  // decides it.
  session_takes_part = takes_part;
}

bool ResizeBatch::due(Instant now) const {
  if (!started) return false;
  return elapsed(latest_change, now) >= kResizeQuiet || elapsed(*started, now) >= kResizeLongest;
}

std::optional<Instant> ResizeBatch::due_at() const {
  if (!started) return std::nullopt;
  // With a start at 0 ms and a latest change at 450 ms, quiet would end at 570 ms, so the 500 ms
  // limit wins.
  return std::min(latest_change + kResizeQuiet, *started + kResizeLongest);
}

}  // namespace korvo::gui
