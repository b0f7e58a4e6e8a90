// korvo/gui/style/appearance_handlers.h — what the appearances window's controls do to the edited
// settings (the corner radius, opacity, blur and font-size steps, the switches and the choice
// rows), and the start width of a sidebar resize drag. The window implements `AppearanceEdits`;
// each handler changes one value, then publishes and saves it, unless its rule says otherwise.
//   on_appearance_step(AppearanceStep::OpacityLarger, edits);
#pragma once

#include "korvo/gui/style/theme.h"
#include "korvo/settings.h"

namespace korvo::gui::style {

// The appearances window as its handlers see it.
class AppearanceEdits {
 public:
  virtual ~AppearanceEdits() = default;
  // The edited copy of the settings.
  virtual settings::Settings& edited() = 0;
  // The edited theme.
  virtual const Theme& theme() const = 0;
  // Publishes the edit to the windows.
  virtual void apply() = 0;
  // Writes the edited copy (Settings::save).
  virtual void save() = 0;
  // Redraws the appearances window.
  virtual void repaint() = 0;
};

// The minus and plus buttons of the appearances window.
enum class AppearanceStep {
  RadiusSmaller,   // "korvo-radius-smaller"
  RadiusLarger,    // "korvo-radius-larger"
  OpacitySmaller,  // "korvo-opacity-smaller"
  OpacityLarger,   // "korvo-opacity-larger"
  BlurSmaller,     // "korvo-blur-smaller"
  BlurLarger,      // "korvo-blur-larger"
  FontSmaller,     // "korvo-font-{row}-smaller"
  FontLarger,      // "korvo-font-{row}-larger"
};
// Which size a font row's buttons change.
enum class FontRow { Interface, Terminal };
// The switches (checkboxes) of the appearances window.
enum class AppearanceSwitch {
  TerminalTopSpacing,       // "korvo-terminal-top-spacing"
  LocalTerminalTopSpacing,  // "korvo-local-terminal-top-spacing"
  CursorBlink,              // "korvo-cursor-blink"
};
enum class CornersChoice { Square, Rounded, Custom };
enum class PaneStyleChoice { Comfortable, Compact };
enum class TransparencyChoice { Solid, Translucent, Custom };
// The three sliders: "korvo-opacity", "korvo-blur", "korvo-radius".
enum class AppearanceSlider { Opacity, Blur, Radius };

// The stored values as the window reads them: opacity below 0 is 0, above 1 or not finite 1;
// blur clamped to 0..1 (NaN 0); the radius clamped to 0..16, not finite 8.
float opacity_reading(float opacity);
float blur_reading(float blur);
float radius_reading(float radius);

// The segment shown as selected. Transparency: Custom while marked, else Solid for opacity 1 and
// blur 0, Translucent for 0.15 and 1 (each within 0.005), else Custom. Corners: Custom while
// marked, else Square below 0.005, Rounded within 0.005 of 8, else Custom.
TransparencyChoice selected_transparency(const settings::Settings& s, bool custom_transparency);
CornersChoice selected_corners(const settings::Settings& s, bool custom_corners);
PaneStyleChoice selected_pane_style(const settings::Settings& s);

// The value rules, alone.
float radius_smaller(float radius);
float radius_larger(float radius);
float opacity_smaller(float opacity);
float opacity_larger(float opacity);
float blur_smaller(float blur);
float blur_larger(float blur);
float font_size_step(float size, int delta);  // ± 1, clamped to 9..32

// A button: the value changed, applied and saved — except that opacity on a light theme does
// nothing at all (nothing stored, applied, saved or repainted).
void on_appearance_step(AppearanceStep step, AppearanceEdits& edits,
                        FontRow row = FontRow::Interface);
// A switch flips its flag, then apply and save.
void on_appearance_switch(AppearanceSwitch which, AppearanceEdits& edits);
// "Square" stores 0 and "Rounded" 8, clearing `custom_corners`, then apply and save; "Custom"
// only sets the mark and repaints.
void on_corners_choice(CornersChoice choice, AppearanceEdits& edits, bool& custom_corners);
// "Solid" stores opacity 1 and blur 0, "Translucent" 0.15 and 1, clearing
// `custom_transparency`, then apply and save; "Custom" only sets the mark and repaints.
void choose_transparency(TransparencyChoice choice, AppearanceEdits& edits,
                         bool& custom_transparency);
// A drag over zone value `z`: the slider's zone rule (radius_from_zone, blur_from_zone,
// opacity_from_zone) stored and applied, not saved; opacity on a light theme does nothing.
void on_slider_drag(AppearanceSlider slider, float z, AppearanceEdits& edits);
// The left button released over a slider: the dragged value applied and saved (the opacity
// slider of a light theme, which drags nothing, stores nothing either).
void commit_slider(AppearanceSlider slider, AppearanceEdits& edits);
// "Comfortable" stores pane gaps on, "Compact" off, then apply and save.
void on_pane_style_choice(PaneStyleChoice choice, AppearanceEdits& edits);
// Stores the scheme; only a change is applied and saved (the same scheme does nothing, not even
// a repaint).
void on_color_scheme_choice(settings::ColorScheme scheme, AppearanceEdits& edits);

// The width a sidebar resize drag starts from: the open sidebar's width clamped to
// 180..(window width − 360), the upper bound never below 180; a closed sidebar's
// interface font size + 267, at least 8.
float sidebar_drag_start_width(bool open, float current_width, float window_width,
                               float ui_font_size);

}  // namespace korvo::gui::style
