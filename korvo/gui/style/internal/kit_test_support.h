// korvo/gui/style/internal/kit_test_support.h — what the builders' tests share: a theme whose
// roles are distinct opaque colours (so a pixel names the role that painted it), a guard that
// restores the process-wide corner radius, and a stand-in text input.
#pragma once

#include <string>

#include "korvo/gui/style/appearance.h"
#include "korvo/gui/style/input_view.h"
#include "korvo/gui/style/theme.h"
#include "korvo_ui/element.h"

namespace korvo::gui::style::internal {

inline Theme probe_theme() {
  Theme t = default_theme();
  t.window_bg = rgb(0x000010);
  t.fg = rgb(0xF0F0F0);
  t.panel = rgb(0x2040A0);
  t.panel_dim = rgb(0x103010);
  t.border = rgb(0x606000);
  t.border_strong = rgb(0xFF8000);
  t.accent = rgb(0xE00060);
  t.muted = rgb(0x808080);
  t.panel_fg = rgb(0x00FFFF);
  return t;
}

inline QColor qcolor(const Rgba& c) { return QColor::fromRgbF(c.r, c.g, c.b, c.a); }

// Sets the corner radius for one test and puts the default back.
class RadiusGuard {
 public:
  explicit RadiusGuard(float g) { set_corner_radius(g, false); }
  ~RadiusGuard() { set_corner_radius(kDefaultCornerRadius, false); }
  RadiusGuard(const RadiusGuard&) = delete;
  RadiusGuard& operator=(const RadiusGuard&) = delete;
};

// A text input that draws a fixed text of a fixed width, with an id to find it by.
class StubInput : public InputView {
 public:
  explicit StubInput(std::string text, float width = 60) : text_(std::move(text)), width_(width) {}
  korvo_ui::Element element() override {
    return korvo_ui::div().id("stub-input").w(korvo_ui::px(width_)).child(korvo_ui::text(text_));
  }

 private:
  std::string text_;
  float width_;
};

}  // namespace korvo::gui::style::internal
