// korvo/gui/window/shell/window_bounds.h — where a main window opens: the first window where the
// saved geometry says, while enough of it still lies on its display to be grabbed, else centred at
// the default size; every later window centred. Pure: the screens are passed in.
//   auto bounds = main_window_bounds(settings.window, korvo_ui::App::screens());
#pragma once

#include <optional>
#include <span>
#include <string>

#include <QtCore/QRectF>

#include "korvo/ui_state.h"
#include "korvo_ui/app.h"

namespace korvo::gui {

inline constexpr float kDefaultWindowWidth = 1240;
inline constexpr float kDefaultWindowHeight = 780;
inline constexpr float kMinWindowWidth = 640;
inline constexpr float kMinWindowHeight = 400;
// How much of a saved window must overlap its display to be reopened there: enough of the title
// strip to grab it with the pointer.
inline constexpr float kMinVisibleWidth = 120;
inline constexpr float kMinVisibleHeight = 40;

struct WindowBounds {
  QRectF rect;  // global logical pixels
  bool maximized = false;
  std::optional<std::string> display;  // the screen chosen from the saved geometry
  friend bool operator==(const WindowBounds&, const WindowBounds&) = default;
};

// 1240 × 780 centred on the primary screen (the first listed when none is marked), windowed.
WindowBounds centred_window_bounds(std::span<const korvo_ui::ScreenInfo> screens);
// A window of `size` centred the same way (the auxiliary windows).
WindowBounds centred_window_bounds(std::span<const korvo_ui::ScreenInfo> screens, QSizeF size);

// `size` cut to the primary screen's available area (its whole area when the desktop reports
// none), but never below `minimum`: a small screen keeps the title bar of an auxiliary window on
// screen. Unchanged without screens.
QSizeF fitted_window_size(std::span<const korvo_ui::ScreenInfo> screens, QSizeF size,
                          QSizeF minimum);

// The first window's bounds from the saved geometry: its screen (the primary one when it names
// none; centred when the named one is gone), its size raised to 640 × 400, kept when it overlaps
// the screen by at least 120 × 40 (a NaN overlap does not), else centred.
WindowBounds main_window_bounds(const std::optional<settings::WindowGeometry>& saved,
                                std::span<const korvo_ui::ScreenInfo> screens);

}  // namespace korvo::gui
