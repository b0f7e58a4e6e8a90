// korvo/gui/window/pump/window_tick.h — the per-window tick: one pass saves a geometry change that
// has waited 300 ms, takes over settings another window changed, applies energy mode, moves the
// animations and the caret, runs the event pump and says how long to wait: 16 ms while something
// moves, otherwise until the earliest instant the window's state waits for (tick_schedule.h).
// Whatever else gives the window work wakes the tick at once (wake_tick), so a window with
// nothing to do sleeps instead of polling, and what a pass changes is drawn in that pass. Runs on the UI thread from the view's tick task until
// the view is released.
//   auto delay = window_tick(view, cx);
#pragma once

#include <chrono>
#include <cstdint>

#include "korvo_ui/entity.h"

namespace korvo::gui {

class KorvoView;

// A geometry change is written this long after the last one, so dragging a window writes once.
inline constexpr std::chrono::milliseconds kSettingsSaveDelay{300};
// The left sidebar's reveal runs this long.
inline constexpr std::chrono::milliseconds kSidebarRevealTime{460};
// A frozen screen whose sidebar layout never arrives is dropped after this long.
inline constexpr std::chrono::seconds kFrozenScreenLimit{2};
// About one pass per display frame at 60 Hz.
inline constexpr std::chrono::milliseconds kFastTick{16};
// The longest a window rests without a pass: a source that forgot to wake the windows is late by
// at most this much, never lost.
inline constexpr std::chrono::milliseconds kRestingPassLimit{1000};

// One pass; returns the delay until the next.
std::chrono::milliseconds window_tick(KorvoView& view, korvo_ui::Context& cx);

// Runs the first pass at once and then every returned delay, while the view lives.
void start_tick_task(const korvo_ui::Entity<KorvoView>& view);

// Something gave the window work: its next pass runs at once, or a frame after the last pass
// that drew when that was less than a frame ago, so that a burst of output is drawn at most once
// a display frame. A pass that finds nothing to do asks for no redraw and rests again; one that
// changes what is shown draws it before it ends.
void wake_tick(KorvoView& view);

}  // namespace korvo::gui
