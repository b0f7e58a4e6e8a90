/*
 * Turns the controls of the appearances window into changes of one settings record, reached by
 * reference through AppearanceEdits. Pure value rules bring a stored number into range and step
 * it, the readings bring it into range for display, and the selection functions map the readings
 * back to a segment. Handlers that finish an edit apply it first and then save it. A slider drag
 * only applies, leaving the save to the release. The custom marks belong to the caller, who passes
 * them in on every call.
 */
#include "korvo/gui/style/appearance_handlers.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "korvo/gui/style/appearance.h"
#include "korvo/gui/style/slider.h"

namespace korvo::gui::style {
namespace {

constexpr float kStep = 0.05f;
constexpr float kMinFont = 9, kMaxFont = 32;
// A tenth of a step: wide enough for the rounding left by repeated 0.05 steps, too narrow for a
// neighbouring step to pass as a preset.
constexpr float kPresetTolerance = 0.005f;
// Used both to store the preset and to recognise it, so the two must keep sharing this value.
constexpr float kTranslucentOpacity = 0.15f;

bool near(float a, float b) { return std::abs(a - b) <= kPresetTolerance; }

void apply_and_save(AppearanceEdits& edits) {
  edits.apply();
  edits.save();
}

}  // namespace

// A value that is not finite counts as the default 8, hence 7. It is tested first because NaN
// would pass through std::clamp. Clamping before the step makes 40 count as 16 and give 15.
float radius_smaller(float radius) {
  if (!std::isfinite(radius)) return 7;
  return std::max(std::clamp(radius, 0.0f, kMaxCornerRadius) - 1, 0.0f);
}

float radius_larger(float radius) {
  if (!std::isfinite(radius)) return 9;
  return std::min(std::clamp(radius, 0.0f, kMaxCornerRadius) + 1, kMaxCornerRadius);
}

// Anything above 1 or not finite counts as fully opaque, so one step down is 0.95; 1.5 gives 0.95,
// not 1.45.
float opacity_smaller(float opacity) {
  if (!std::isfinite(opacity) || opacity > 1) return 0.95f;
  return std::clamp(std::max(opacity, 0.0f) - kStep, 0.0f, 1.0f);
}

// Negative values are lifted to 0 before the step, so −3 gives 0.05.
float opacity_larger(float opacity) {
  if (!std::isfinite(opacity) || opacity > 1) return 1;
  return std::min(std::max(opacity, 0.0f) + kStep, 1.0f);
}

// The inner clamp makes a blur of 4 count as 1, so the step shows at once as 0.95.
float blur_smaller(float blur) {
  return std::clamp(std::clamp(blur, 0.0f, 1.0f) - kStep, 0.0f, 1.0f);
}

float blur_larger(float blur) { return std::min(std::clamp(blur, 0.0f, 1.0f) + kStep, 1.0f); }

// Clamped only after the step, so a size out of range lands on the bound: 40 − 1 = 39 becomes 32,
// and 8 + 1 gives 9.
float font_size_step(float size, int delta) {
  return std::clamp(size + static_cast<float>(delta), kMinFont, kMaxFont);
}


float opacity_reading(float opacity) {
  if (!std::isfinite(opacity) || opacity > 1) return 1;
  return std::max(opacity, 0.0f);
}

float blur_reading(float blur) {
  // Written as a negation so that NaN, which fails every comparison, also gives 0.
  if (!(blur > 0)) return 0;
  return std::min(blur, 1.0f);
}

float radius_reading(float radius) {
  if (!std::isfinite(radius)) return kDefaultCornerRadius;
  return std::clamp(radius, 0.0f, kMaxCornerRadius);
}

// Compares the readings rather than the raw values, so a stored NaN opacity with blur −1 reads as
// 1 and 0 and shows Solid.
TransparencyChoice selected_transparency(const settings::Settings& s, bool custom_transparency) {
  if (custom_transparency) return TransparencyChoice::Custom;
  const float opacity = opacity_reading(s.opacity), blur = blur_reading(s.blur);
  if (near(blur, 0) && near(opacity, 1)) return TransparencyChoice::Solid;
  if (near(opacity, kTranslucentOpacity) && near(blur, 1)) return TransparencyChoice::Translucent;
  return TransparencyChoice::Custom;
}

CornersChoice selected_corners(const settings::Settings& s, bool custom_corners) {
  if (custom_corners) return CornersChoice::Custom;
  const float radius = radius_reading(s.corner_radius);
  // The reading is never negative, so a one-sided test is enough for Square.
  if (radius < kPresetTolerance) return CornersChoice::Square;
  if (near(radius, kDefaultCornerRadius)) return CornersChoice::Rounded;
  return CornersChoice::Custom;
}

PaneStyleChoice selected_pane_style(const settings::Settings& s) {
  return s.pane_gaps ? PaneStyleChoice::Comfortable : PaneStyleChoice::Compact;
}

void on_appearance_step(AppearanceStep step, AppearanceEdits& edits, FontRow row) {
  settings::Settings& s = edits.edited();
  // Bound before the switch but written only by the two font steps; the other steps ignore `row`.
  float& font = row == FontRow::Interface ? s.ui_font_size : s.terminal_font_size;
  switch (step) {
    case AppearanceStep::RadiusSmaller:
      s.corner_radius = radius_smaller(s.corner_radius);
      break;
    case AppearanceStep::RadiusLarger:
      s.corner_radius = radius_larger(s.corner_radius);
      break;
    case AppearanceStep::OpacitySmaller:
      // Returns instead of breaking, since a break would reach the apply and save below.
      if (is_light_theme(edits.theme())) return;
      s.opacity = opacity_smaller(s.opacity);
      break;
    case AppearanceStep::OpacityLarger:
      if (is_light_theme(edits.theme())) return;
      s.opacity = opacity_larger(s.opacity);
      break;
    case AppearanceStep::BlurSmaller:
      s.blur = blur_smaller(s.blur);
      break;
    case AppearanceStep::BlurLarger:
      s.blur = blur_larger(s.blur);
      break;
    case AppearanceStep::FontSmaller:
      font = font_size_step(font, -1);
      break;
    case AppearanceStep::FontLarger:
      font = font_size_step(font, +1);
      break;
  }
  // Also reached when the value was already at its bound: a font of 32 stepped up stays 32 and is
  // still saved.
  apply_and_save(edits);
}

void on_appearance_switch(AppearanceSwitch which, AppearanceEdits& edits) {
  settings::Settings& s = edits.edited();
  // CursorBlink is the remaining case, so a new switch needs a branch of its own here or it would
  // flip the cursor setting.
  bool& flag = which == AppearanceSwitch::TerminalTopSpacing        ? s.terminal_top_spacing
               : which == AppearanceSwitch::LocalTerminalTopSpacing ? s.local_terminal_top_spacing
                                                                    : s.cursor_blink;
  flag = !flag;
  apply_and_save(edits);
}

void on_corners_choice(CornersChoice choice, AppearanceEdits& edits, bool& custom_corners) {
  if (choice == CornersChoice::Custom) {
    custom_corners = true;
    edits.repaint();
    return;
  }
  edits.edited().corner_radius = choice == CornersChoice::Square ? 0.0f : kDefaultCornerRadius;
  custom_corners = false;
  apply_and_save(edits);
}

void choose_transparency(TransparencyChoice choice, AppearanceEdits& edits,
                         bool& custom_transparency) {
  if (choice == TransparencyChoice::Custom) {
    custom_transparency = true;
    edits.repaint();
    return;
  }
  settings::Settings& s = edits.edited();
  // Custom has already returned, so not solid means Translucent here.
  const bool solid = choice == TransparencyChoice::Solid;
  s.opacity = solid ? 1.0f : kTranslucentOpacity;
  s.blur = solid ? 0.0f : 1.0f;
  custom_transparency = false;
  apply_and_save(edits);
}

void on_slider_drag(AppearanceSlider slider, float z, AppearanceEdits& edits) {
  settings::Settings& s = edits.edited();
  switch (slider) {
    case AppearanceSlider::Opacity: {
      const std::optional<float> opacity = opacity_from_zone(z, edits.theme());
      // An empty result means there is nothing to store, and returning here also skips the apply.
      if (!opacity) return;
      s.opacity = *opacity;
      break;
    }
    case AppearanceSlider::Blur:
      // A position before the track turns blur off entirely; the first zone alone would still
      // leave 0.025.
      s.blur = z < 0 ? 0.0f : blur_from_zone(z);
      break;
    case AppearanceSlider::Radius:
      s.corner_radius = radius_from_zone(z);
      break;
  }
  edits.apply();
}

// Takes no position, because the drag has already stored its value in the edited settings.
void commit_slider(AppearanceSlider slider, AppearanceEdits& edits) {
  if (slider == AppearanceSlider::Opacity && is_light_theme(edits.theme())) return;
  apply_and_save(edits);
}

void on_pane_style_choice(PaneStyleChoice choice, AppearanceEdits& edits) {
  edits.edited().pane_gaps = choice == PaneStyleChoice::Comfortable;
  apply_and_save(edits);
}

void on_color_scheme_choice(settings::ColorScheme scheme, AppearanceEdits& edits) {
  settings::Settings& s = edits.edited();
  if (s.color_scheme == scheme) return;
  s.color_scheme = scheme;
  apply_and_save(edits);
}

float sidebar_drag_start_width(bool open, float current_width, float window_width,
                               float ui_font_size) {
  if (!open) return std::max(ui_font_size + 267, 8.0f);
  constexpr float kMin = 180;
  // std::clamp needs its lower bound to be no greater than the upper: a window of 500 gives 140,
  // which is raised to 180.
  const float upper = std::max(window_width - 360, kMin);
  return std::clamp(current_width, kMin, upper);
}

}  // namespace korvo::gui::style
