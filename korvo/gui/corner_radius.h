// korvo/gui/corner_radius.h — the one rule that turns the `corner_radius` and `energy_mode`
// settings into the interface corner radius that every rounded element reads. Start-up, the
// per-window tick, the energy-mode toggle and the UI-font step all publish through it, so the
// clamp and the fallback cannot drift apart between them.
//   float radius = corner_radius_for(settings.corner_radius, settings.energy_mode);
#pragma once

namespace korvo::gui {

// The radius a setting starts at (and falls back to when it is not a number) and the largest one
// the interface draws: beyond 16 px a 28-px row reads as a pill.
inline constexpr float kFallbackCornerRadius = 8.0f;
inline constexpr float kLargestCornerRadius = 16.0f;

// 0 while `energy_mode` is on (square corners need no anti-aliased arcs); otherwise `setting`
// clamped to 0..16, or 8 when it is infinite or NaN.
float corner_radius_for(float setting, bool energy_mode);

}  // namespace korvo::gui
