// korvo/gui/window/panes/resize_batch.h — the window's terminal grid size and the batch that keeps
// a window drag from flooding a daemon with resizes: the render records each change, the event pump
// sends once the size has been quiet for 120 ms, or every 500 ms while the drag goes on, and only
// to connections whose last size differs. Pure: every instant is passed in.
//   batch.note_change(previous_size, now, /*session_takes_part=*/on_machine);
//   if (batch.due(now)) { batch.close(); ... }
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

#include "korvo_client/client_message.h"

namespace korvo::gui {

using Instant = std::chrono::steady_clock::time_point;

// The payload of every resize, in its order: the pane area's total columns and rows, then the
// cell width and height in px.
struct WindowSize {
  std::uint16_t columns = 0;
  std::uint16_t rows = 0;
  std::uint16_t cell_width = 0;
  std::uint16_t cell_height = 0;
  friend bool operator==(const WindowSize&, const WindowSize&) = default;
};

korvo_client::ClientMessage resize_message(const WindowSize& size);

// A batch is sent once its size has been still this long...
inline constexpr std::chrono::milliseconds kResizeQuiet{120};
// ...or once it has been open this long, so that a long drag still updates the daemon.
inline constexpr std::chrono::milliseconds kResizeLongest{500};

struct ResizeBatch {
  std::optional<Instant> started;  // none: no batch is open
  Instant latest_change;
  WindowSize links_size;    // what the endpoint links last received
  WindowSize session_size;  // what the session connection last received
  bool session_takes_part = false;

  // The render's record of a size change at `now`: a new batch starts from `previous` (the size
  // every connection last had); an open one only moves its latest change.
  void note_change(const WindowSize& previous, Instant now, bool session_takes_part);
  // 120 ms since the latest change or 500 ms since the start; an instant after `now` counts as no
  // time elapsed.
  bool due(Instant now) const;
  // The instant due() turns true; none while no batch is open.
  std::optional<Instant> due_at() const;
};

}  // namespace korvo::gui
