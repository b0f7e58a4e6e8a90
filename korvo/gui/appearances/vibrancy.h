// korvo/gui/appearances/vibrancy.h — the blur behind a translucent main window. The root render
// asks for it on every frame with the window's blur level (0 while the window is solid); the state
// keeps the effect the window system made and the level last set on it, so that a repeated level
// sends nothing. Making and dropping the effect is a backend's (vibrancy_x11.h on X11). UI thread.
//   apply_vibrancy(v.vibrancy, window, background.translucent ? background.blur : 0);
#pragma once

#include <memory>
#include <optional>

namespace korvo_ui {
class Window;
}

namespace korvo::gui::appearances {

// One blur effect in place behind a window; dropping it takes the effect off the window.
class VibrancyEffect {
 public:
  virtual ~VibrancyEffect() = default;
  virtual void set_alpha(float alpha) = 0;
};

// Makes the effect for one window, or nothing when it cannot be made now (then the next call
// tries again).
class VibrancyBackend {
 public:
  virtual ~VibrancyBackend() = default;
  virtual std::unique_ptr<VibrancyEffect> create() = 0;
};

// One per main window, starting empty.
struct VibrancyState {
  std::optional<float> applied_alpha;  // the level last set on the effect
  std::unique_ptr<VibrancyEffect> effect;
};

// `alpha` clamped to 0..1 (NaN as 0). At 0 the effect is dropped; with an effect in place only a
// different level is set; without one the backend makes it and the level is set on it.
void apply_vibrancy(VibrancyState& state, VibrancyBackend& backend, float alpha);

// The same for a window on screen, through the window system's backend (X11 only; elsewhere no
// effect is made).
void apply_vibrancy(VibrancyState& state, korvo_ui::Window& window, float alpha);

}  // namespace korvo::gui::appearances
