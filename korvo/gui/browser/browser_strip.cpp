// korvo/gui/browser/browser_strip.cpp — the Browser's tab strip, its new-tab control and the
// Browser badge of the tab headers.
#include <string>

#include "korvo/gui/browser/browser_tabs.h"
#include "korvo/gui/browser/browser_view.h"
#include "korvo/gui/browser/tab_strip.h"
#include "korvo/gui/style/buttons.h"
#include "korvo/gui/style/derived_size.h"
#include "korvo/gui/style/icons.h"
#include "korvo/gui/style/tabs.h"

namespace korvo::gui::browser {
namespace {

using korvo_ui::div;
using korvo_ui::Element;
using korvo_ui::px;
using style::sized;
using style::to_hsla;

constexpr float kTabMinWidth = 28;
constexpr float kTabMaxWidth = 160;

style::Appearance strip_appearance(const BrowserLook& look) {
  style::Appearance a;
  a.ui_font_family = look.ui_family;
  a.ui_font_size = look.ui_size;
  return a;
}

}  // namespace

Element render_strip_tab(const BrowserInputs& in, const TabStripEntry& entry) {
  const style::Theme& t = in.look.theme;
  const float f = sized(in.look.ui_size, 0);
  const bool active = entry.index == in.tabs.active;
  const std::string group = "korvo-browser-tab-group-" + std::to_string(entry.index);
  const std::size_t index = entry.index;

  Element content = div().flex().flex_row().items_center().gap(px(4)).min_w_0().flex_1();
  content.child(korvo_ui::text(entry.label)
                    .flex_1()
                    .min_w_0()
                    .overflow_hidden()
                    .whitespace_nowrap()
                    .text_ellipsis());
  if (entry.agent_involved) {
    content.child(style::icon("cpu")
                      .id("korvo-browser-tab-agent" + std::to_string(index))
                      .size(px(sized(f, -2)))
                      .flex_shrink_0()
                      .text_color(to_hsla(entry.agent_busy ? t.accent : t.muted)));
  }
  content.child(div()
                    .id("korvo-browser-tab-close" + std::to_string(index))
                    .flex()
                    .items_center()
                    .justify_center()
                    .flex_shrink_0()
                    .w(px(f + 4))
                    .h(px(f + 4))
                    .rounded(px(style::corner_radius()))
                    .opacity(active ? 1.0f : 0.0f)
                    .group_hover(group, [](korvo_ui::Style& s) { s.opacity_factor = 1; })
                    .child(style::icon("x").size(px(sized(f, -2))).text_color(to_hsla(t.muted)))
                    .on_mouse_down(korvo_ui::MouseButton::Left,
                                   [on = in.on, index](const korvo_ui::MouseDownEvent&,
                                                       korvo_ui::EventContext& ecx) {
                                     // The same press must not select the tab.
                                     ecx.stop_propagation();
                                     on(TabClosed{index}, ecx);
                                   }));

  Element tab = style::tab_item("korvo-browser-tab" + std::to_string(index), std::move(content),
                                active, t, f);
  tab.group(group)
      .flex_1()
      .min_w(px(kTabMinWidth))
      .max_w(px(kTabMaxWidth))
      .border(1)
      .border_color(entry.opened_by_agent ? to_hsla(entry.agent_busy ? t.accent : t.muted)
                                          : korvo_ui::Hsla{})
      .border_dashed(entry.opened_by_agent)
      // Selected on the press, so that the close box's press, which stops there, never selects.
      .on_mouse_down(
          korvo_ui::MouseButton::Left,
          [on = in.on, index](const korvo_ui::MouseDownEvent&, korvo_ui::EventContext& ecx) {
            on(TabSelected{index}, ecx);
          });
  return tab;
}

Element render_browser_strip(const BrowserInputs& in) {
  const BrowserTabs& tabs = in.tabs;
  Element strip = div()
                      .id("korvo-browser-strip")
                      .flex()
                      .flex_row()
                      .items_center()
                      .gap(px(2))
                      .px(px(4))
                      .py(px(2));
  for (const browser::TabStripEntry& entry : browser::strip_entries(tabs)) {
    strip.child(render_strip_tab(in, entry));
  }
  const std::size_t count = tabs.tabs.size();
  strip.child(style::toolbar_icon_button(in.look.theme, strip_appearance(in.look),
                                         "korvo-browser-new-tab", style::icon_bytes("plus"),
                                         new_tab_tooltip(count), count < kMaxTabs, false)
                  .flex_shrink_0()
                  .on_click([on = in.on](const korvo_ui::ClickEvent&, korvo_ui::EventContext& ecx) {
                    on(NewTabPressed{}, ecx);
                  }));
  return strip;
}

Element render_badge(const style::Theme& t, bool agent_at_work, bool selected) {
  const style::Rgba colour = agent_at_work ? t.accent : (selected ? t.panel_fg : t.muted);
  return style::icon("globe").size(px(14)).text_color(to_hsla(colour));
}

}  // namespace korvo::gui::browser
