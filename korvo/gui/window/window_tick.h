// korvo/gui/window/window_tick.h — the per-window tick: one pass saves a geometry change that has
// waited 300 ms, takes over settings another window changed, applies energy mode, moves the
// animations and the caret, runs the event pump and says how long to wait: 16 ms while something
// moves, otherwise 50 ms (100 in energy mode) while the application is active and 250 ms (500)
// when it is not. Runs on the UI thread from the view's tick task until the view is released.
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
inline constexpr std::chrono::milliseconds kFastTick{16};
inline constexpr std::chrono::milliseconds kActiveTick{50};
inline constexpr std::chrono::milliseconds kInactiveTick{250};
inline constexpr std::chrono::milliseconds kActiveEnergyTick{100};
inline constexpr std::chrono::milliseconds kInactiveEnergyTick{500};

// One pass; returns the delay until the next.
std::chrono::milliseconds window_tick(KorvoView& view, korvo_ui::Context& cx);

// Runs the first pass at once and then every returned delay, while the view lives.
void start_tick_task(const korvo_ui::Entity<KorvoView>& view);

}  // namespace korvo::gui
