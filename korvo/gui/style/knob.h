// korvo/gui/style/knob.h — the toggle knob: the "korvo-knob" element that draws the round knob of
// an on/off switch and slides it between the ends of the switch's track, blending its colour from
// the off colour to the on colour as it goes.
//   track.child(toggle_knob(to_hsla(theme.window_bg), to_hsla(theme.muted), on))
#pragma once

#include <chrono>
#include <optional>

#include "korvo/gui/style/motion.h"
#include "korvo_ui/color.h"
#include "korvo_ui/element.h"

namespace korvo::gui::style {

// How long the knob takes from one end to the other.
inline constexpr std::chrono::milliseconds kKnobDuration{120};
// The knob's side and its gap to the track's ends.
inline constexpr float kKnobSize = 16.0f;
inline constexpr float kKnobInset = 2.0f;

// The knob's element state: its slide between 0 (off end) and 1 (on end), none until painted.
struct KnobState {
  std::optional<Transition<float>> motion;
};

// The "korvo-knob" element: covers the track; a 16 × 16 circle whose left edge runs from 2 px to
// W − 18 px (never left of 2 px) and that sits vertically centred. A toggle slides it in 120 ms
// (ease-out cubic) from where it is; the knob is always painted, also when transparent.
korvo_ui::Element toggle_knob(korvo_ui::Hsla on_color, korvo_ui::Hsla off_color, bool on);

}  // namespace korvo::gui::style
