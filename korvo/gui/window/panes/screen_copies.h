// korvo/gui/window/panes/screen_copies.h — the copies of the session's screen that a window keeps
// from frame to frame: the screen held still while the left sidebar moves, and the local echo's
// predictions drawn over the screen.
#pragma once

#include <chrono>
#include <cstdint>
#include <vector>

#include "korvo_client/surface.h"
#include "korvo_protocol/frame.h"

namespace korvo::gui {

using Instant = std::chrono::steady_clock::time_point;

// A copy of the screen taken while the left sidebar moves, so the panes do not jump. Its members
// are compiled once, in screen_copies.cpp: copying a screen is a large body.
struct FrozenScreen {
  FrozenScreen(const korvo_client::surface::Surface& shown, Instant at);
  FrozenScreen(FrozenScreen&&) noexcept;
  FrozenScreen& operator=(FrozenScreen&&) noexcept;
  ~FrozenScreen();

  korvo_client::surface::Surface screen;
  Instant taken_at;
};

// The screen with the local echo's predictions drawn over it, and what it was drawn from, so that
// the next frame puts back only the cells the predictions wrote instead of copying the screen.
struct LocalEchoFrame {
  korvo_protocol::frame::FrameData frame;
  std::vector<std::uint64_t> source_revisions;  // the screen's row revisions when copied
  std::vector<std::size_t> drawn;               // cells the predictions wrote
};

}  // namespace korvo::gui
