// korvo/gui/tolka_panel/panel_frame.h — what one drawing of the contacts panel works from, and
// the small builders its sections share (a muted hint, a text button, a click on the panel).
// Included by the panel's render files only.
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "korvo/gui/style/buttons.h"
#include "korvo/gui/style/derived_size.h"
#include "korvo/gui/style/appearance.h"
#include "korvo/gui/tolka_panel/tolka_panel.h"
#include "korvo_ui/window.h"

namespace korvo::gui::tolka_panel {

// What one frame of the panel draws from.
struct Frame {
  TolkaPanel& panel;
  korvo_ui::WeakEntity<TolkaPanel> self;
  korvo_ui::Window& window;
  const ChatSocial& snapshot;
  const style::Theme& theme;
  const settings::Settings& settings;
  float size = 13;  // the interface font size
};

namespace panel_frame {

using korvo_ui::Element;
using korvo_ui::px;
using style::sized;
using style::to_hsla;

constexpr float kButtonHeight = 24;
constexpr float kButtonPadding = 8;

// A click that runs `body` on the panel.
template <class F>
auto panel_click(const korvo_ui::WeakEntity<TolkaPanel>& self, F body) {
  return [self, body = std::move(body)](const korvo_ui::ClickEvent&, korvo_ui::EventContext&) {
    if (auto panel = self.upgrade()) {
      panel->update([&](TolkaPanel& p, korvo_ui::Context&) { body(p); });
    }
  };
}

inline Element hint(const Frame& f, std::string id, std::string_view text) {
  return korvo_ui::text(std::string(text))
      .id(std::move(id))
      .text_size(px(sized(f.size, -1)))
      .text_color(to_hsla(f.theme.muted));
}

inline Element button(const Frame& f, std::string id, std::string_view label, style::ButtonKind kind) {
  return style::text_button(std::move(id), std::string(label), kind, f.theme, true,
                            sized(f.size, -1), kButtonHeight, kButtonPadding);
}

// A click that runs `body` on the panel with the window clicked in.
template <class F>
auto panel_click_in(const korvo_ui::WeakEntity<TolkaPanel>& self, F body) {
  return [self, body = std::move(body)](const korvo_ui::ClickEvent&, korvo_ui::EventContext& ecx) {
    if (auto panel = self.upgrade()) {
      panel->update([&](TolkaPanel& p, korvo_ui::Context&) { body(p, ecx.window()); });
    }
  };
}

}  // namespace panel_frame
}  // namespace korvo::gui::tolka_panel
