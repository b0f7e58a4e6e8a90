// korvo/gui/style/appearance.h — what the kit reads of the shared appearance (the interface font
// and its size) and the process-wide corner-radius setting that rounds every corner of the kit.
// The appearances window replaces the shared record and publishes the radius; the kit only reads.
//   auto font = system_font_name(*appearance);            // family, weight 400, upright
//   float r = corner_radius();                            // 0 in energy mode
#pragma once

#include <memory>
#include <optional>
#include <string>

namespace korvo::gui::style {

// The appearance the windows of the process share: one record, replaced whole by the appearances
// window between frames on the UI thread, read by every window while it renders.
struct Appearance {
  std::string font_family;                    // always present
  std::optional<std::string> ui_font_family;  // the chosen interface font; absent: the system's
  float ui_font_size = 14;                    // pixels
};
// The cell the windows share: the appearances window assigns a new record to it whole.
using SharedAppearance = std::shared_ptr<Appearance>;

// A font as the kit hands it to text: family, weight 400, upright; default features and no
// fallbacks are the element layer's defaults.
struct Font {
  std::string family;
  int weight = 400;
  bool italic = false;
  friend bool operator==(const Font&, const Font&) = default;
};

// The system's interface font family (QFontDatabase's general font).
std::string system_ui_family();

// The font for interface text: the chosen interface family, or the system's when none is chosen.
Font system_font_name(const Appearance& appearance);
// A copy of the appearance's always-present font family.
std::string ui_font_name(const Appearance& appearance);

// The radius the corner-radius setting starts at, and its range.
inline constexpr float kDefaultCornerRadius = 8.0f;
inline constexpr float kMaxCornerRadius = 16.0f;

// The process-wide corner radius G (8 at start). UI thread only.
float corner_radius();
// Publishes `chosen` clamped to 0..16 (8 when not finite), or 0 while `energy` is on so that every
// corner of the kit is square in energy mode.
void set_corner_radius(float chosen, bool energy);

}  // namespace korvo::gui::style
