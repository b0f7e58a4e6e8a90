// korvo/gui/process_start.h — the instant the process counts its up time from: the monotonic
// clock's reading at the first call (the first main window records it as it opens), the same for
// every later caller. The process page shows "up" as now minus this instant.
//   const auto up = std::chrono::steady_clock::now() - korvo::gui::process_start();
#pragma once

#include <chrono>

namespace korvo::gui {

// The monotonic reading (CLOCK_MONOTONIC, which stands still while the machine sleeps) taken at
// the first call. Any thread.
std::chrono::steady_clock::time_point process_start();

}  // namespace korvo::gui
