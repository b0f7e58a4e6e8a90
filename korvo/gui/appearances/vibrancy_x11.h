// korvo/gui/appearances/vibrancy_x11.h — the blur behind a window on X11. X has no blur of its
// own: a compositing window manager that blurs lists `_KDE_NET_WM_BLUR_BEHIND_REGION` in the root
// window's `_NET_SUPPORTED`, and blurs behind a window that carries the property (an empty region
// meaning the whole window). The effect is made only under such a window manager, on the UI
// thread and on the xcb platform; dropping it deletes the property. The manager's blur has no
// level: a new alpha sends nothing.
//   auto backend = x11_vibrancy_backend(window_id);
//   apply_vibrancy(state, *backend, 0.4f);
#pragma once

#include <cstdint>
#include <memory>

#include "korvo/gui/appearances/vibrancy.h"

namespace korvo::gui::appearances {

inline constexpr const char* kBlurBehindAtom = "_KDE_NET_WM_BLUR_BEHIND_REGION";

// The backend for the X window `window_id` (the top-level's own window, not its frame).
std::unique_ptr<VibrancyBackend> x11_vibrancy_backend(std::uint32_t window_id);

}  // namespace korvo::gui::appearances
