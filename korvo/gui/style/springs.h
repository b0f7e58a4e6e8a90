// korvo/gui/style/springs.h — the damped springs of things that travel: the window's layout
// springs (sidebar levels and the right sidebar's open width) and the two-state spring behind a
// detail panel's openness. Values are computed from instants, never accumulated per frame, so a
// dropped frame never changes the curve's timing.
//   float level = pulse_level(motion, now);
//   PulseDot dot = pulse_dot(panel_spring, open, energy_mode, now);  // keep drawing while
//   animating
#pragma once

#include <chrono>
#include <optional>

#include "korvo/gui/style/motion.h"

namespace korvo::gui::style {

// How long a layout spring and a two-state spring take to arrive.
inline constexpr std::chrono::milliseconds kLayoutSpringDuration{460};
inline constexpr std::chrono::milliseconds kPulseDuration{420};
// The narrowest a preview opens the right sidebar, and the share of the window it may take.
inline constexpr float kMinPreviewWidth = 300.0f;
inline constexpr float kMaxPreviewShare = 0.6f;
// Widths closer than this count as the same (a sub-pixel request is not a change).
inline constexpr float kWidthTolerance = 0.5f;

// One spring of the window's layout motion. An absent start means settled; a settled spring
// reports 1 when `target` is set, else 0.
struct LayoutSpring {
  std::optional<Instant> start;
  float from = 0;
  float to = 0;
  bool target = false;
};

// The window's layout-motion record, as far as the kit reads and writes it. The window's view owns
// it and keeps requesting frames while settle() reports springs that still move.
struct LayoutMotion {
  LayoutSpring right;        // the level the right sidebar's width uses
  LayoutSpring left;         // the second level, which the left sidebar's width combines with it
  LayoutSpring right_width;  // the right sidebar's width while a preview opens or closes it
  std::optional<float> right_open_width;  // the width a preview asked for, while open
  float right_base_width = 0;
  float right_max_width = 0;
  float window_width = 0;
};

// Clears the start of every spring whose time has passed; true when all have settled.
bool settle(LayoutMotion& motion, Instant now);

// The current level of the right and the left spring (see LayoutSpring). Never below 0; may
// briefly exceed 1 (the spring overshoots). They request no frames.
float pulse_level(const LayoutMotion& motion, Instant now);
float pulse_level_soft(const LayoutMotion& motion, Instant now);

// Asks the right sidebar to open at `width` (clamped to at least 300 and to at most 60 % of the
// window, never below 300, then to the sidebar's maximum) or, with nullopt, to close. The same
// width twice restarts nothing; a change restarts the width spring from the width shown now.
void glide_value(LayoutMotion& motion, std::optional<float> width, Instant now);

// A two-state spring: the level shown when the target last changed, and the current target.
struct PulseState {
  std::optional<Instant> start;
  float value = 0;
  bool on = false;
};

struct PulseDot {
  bool animating = false;  // keep drawing while set
  float level = 0;         // 0 off .. 1 on; briefly above 1 while it overshoots
};

// Steps `state` towards `on` over 0.42 s. A change of target starts from the level shown at that
// moment (so the frame of the change still shows the old level); with `energy` the target shows
// at once and nothing animates.
PulseDot pulse_dot(PulseState& state, bool on, bool energy, Instant now);

}  // namespace korvo::gui::style
