// korvo/gui/whole_seconds.h — the window's waits (a held tab order, a pending tab focus, a link
// probe) are counted in whole seconds, as the daemon counts its own.
#pragma once

#include <chrono>

namespace korvo::gui {

// The whole seconds from `from` to `to`, rounded towards zero.
inline std::chrono::seconds whole_seconds(std::chrono::steady_clock::time_point from,
                                          std::chrono::steady_clock::time_point to) {
  return std::chrono::duration_cast<std::chrono::seconds>(to - from);
}

}  // namespace korvo::gui
