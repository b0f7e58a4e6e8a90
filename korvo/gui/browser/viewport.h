// korvo/gui/browser/viewport.h — the page sizes a browser tab can show its page at: the page
// area itself (Responsive), four presets and a custom size, with the agents' words for them and
// the scale that fits a preset into the measured page area.
//   auto v = Viewport::parse("mobile");              // Mobile
//   v->fit_scale(195, 2000);                         // 0.5
//   viewport_label(*v, 800, 600);                    // "Mobile (390×844)"
#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

namespace korvo::gui::browser {

// The sides a custom viewport may have, in CSS pixels.
inline constexpr std::uint16_t kMinViewportSide = 100;
inline constexpr std::uint16_t kMaxViewportSide = 4096;

struct Viewport {
  // The numbers are the menu's preset codes as well.
  enum class Kind : std::uint16_t {
    Responsive = 0,
    Wide = 1,      // 16:10
    Standard = 2,  // 4:3
    Mobile = 3,
    Tablet = 4,
    Custom = 5,
  };
  Kind kind = Kind::Responsive;
  std::uint16_t width = 0;  // Custom only
  std::uint16_t height = 0;

  // An agent's shape: a preset word or alias ("wide", "phone", "reset", ...) in any case, or
  // WIDTHxHEIGHT (also with "×"). Errors: "a viewport side is 100 to 4096 pixels, not {}" and
  // "unknown viewport {}; use responsive, 16:10, 4:3, mobile, tablet or WIDTHxHEIGHT in pixels,
  // like 1000x800" with the agent's text quoted.
  static std::expected<Viewport, std::string> parse(std::string_view text);

  // The agents' word: "responsive", "16:10", "4:3", "mobile", "tablet" or "1000x800".
  std::string name() const;
  // The menu's name: "Responsive", "16:10", "4:3", "Mobile", "Tablet" or "Custom".
  std::string_view menu_name() const;

  // The preset's size in CSS pixels; 0 × 0 for Responsive.
  std::uint16_t preset_width() const;
  std::uint16_t preset_height() const;

  // The page zoom that fits the viewport into an area of `area_width` × `area_height`: never
  // above 1, snapped so that the shown width is whole pixels; 1 for Responsive and for an area
  // that is not positive. Computed in 32-bit floats, as the page area measures itself.
  double fit_scale(float area_width, float area_height) const;

  friend bool operator==(const Viewport&, const Viewport&) = default;
};

// The menu entry: "Mobile (390×844)" once the page area's size is known (the area's own size for
// Responsive), else the bare menu name.
std::string viewport_label(const Viewport& viewport, std::uint32_t area_width,
                           std::uint32_t area_height);

}  // namespace korvo::gui::browser
