// korvo/gui/browser/browser_strip.cpp — the Browser's tab strip, its new-tab control, the Browser
// badge and the Browser toggle of the tab headers.
#include <string>

#include "korvo/gui/browser/browser_chrome.h"
#include "korvo/gui/browser/browser_tabs.h"
#include "korvo/gui/browser/browser_view.h"
#include "korvo/gui/browser/browser_window_state.h"
#include "korvo/gui/browser/tab_strip.h"
#include "korvo/gui/layout_springs.h"
#include "korvo/gui/style/buttons.h"
#include "korvo/gui/style/derived_size.h"
#include "korvo/gui/style/icons.h"
#include "korvo/gui/style/tabs.h"
#include "korvo/gui/text_input/text_input.h"
#include "korvo/gui/window/root/view_listener.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/right_sidebar_nav.h"

namespace korvo::gui::browser {
namespace {

using korvo_ui::div;
using korvo_ui::Element;
using korvo_ui::px;
using style::sized;
using style::to_hsla;

constexpr float kTabMinWidth = 28;
constexpr float kTabMaxWidth = 160;

style::Appearance strip_appearance(const KorvoView& v) {
  style::Appearance a;
  a.ui_font_family = v.settings.ui_font;
  a.ui_font_size = v.settings.ui_font_size;
  return a;
}

}  // namespace

Element render_strip_tab(KorvoView& v, const browser::TabStripEntry& entry) {
  const style::Theme& t = v.theme;
  const float f = sized(v.settings.ui_font_size, 0);
  const bool active = entry.index == v.pages.get<browser::BrowserTabs>().active;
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
  content.child(
      div()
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
                         view_listener(v.self, [index](KorvoView& v, korvo_ui::Context& cx,
                                                       const korvo_ui::MouseDownEvent&,
                                                       korvo_ui::EventContext& ecx) {
                           // The same press must not select the tab.
                           ecx.stop_propagation();
                           browser_close_tab(v, index, cx);
                         })));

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
      .on_mouse_down(korvo_ui::MouseButton::Left,
                     view_click(v.self, [index](KorvoView& v, korvo_ui::Context& cx) {
                       browser_select_tab(v, index, cx);
                     }));
  return tab;
}

Element render_browser_strip(KorvoView& v) {
  const browser::BrowserTabs& tabs = v.pages.get<browser::BrowserTabs>();
  Element strip = div()
                      .id("korvo-browser-strip")
                      .flex()
                      .flex_row()
                      .items_center()
                      .gap(px(2))
                      .px(px(4))
                      .py(px(2));
  for (const browser::TabStripEntry& entry : browser::strip_entries(tabs)) {
    strip.child(render_strip_tab(v, entry));
  }
  const std::size_t count = tabs.tabs.size();
  strip.child(style::toolbar_icon_button(v.theme, strip_appearance(v), "korvo-browser-new-tab",
                                         style::icon_bytes("plus"), browser::new_tab_tooltip(count),
                                         count < browser::kMaxTabs, false)
                  .flex_shrink_0()
                  .on_click(view_click(v.self, &browser_new_tab)));
  return strip;
}

Element render_badge(const KorvoView& v, bool selected) {
  const style::Theme& t = v.theme;
  const style::Rgba colour = browser::agent_at_work(v.pages.get<browser::BrowserTabs>())
                                 ? t.accent
                                 : (selected ? t.panel_fg : t.muted);
  return style::icon("globe").size(px(14)).text_color(to_hsla(colour));
}

void browser_new_tab(KorvoView& v, korvo_ui::Context& cx) {
  switch (browser::new_tab(v.pages.get<browser::BrowserTabs>())) {
    case browser::NewTabOutcome::FocusAddress:
      browser_focus_address(v, cx);
      break;
    case browser::NewTabOutcome::AtLimit:
      v.toasts.push(ToastLevel::Info, std::nullopt, std::string(browser::kTabLimitToast),
                    cx.app().now());
      break;
    case browser::NewTabOutcome::Added:
      v.pages.get<browser::BrowserWindow>().address.update(
          [](text_input::TextInput& field, korvo_ui::Context& fcx) { field.set_text("", fcx); });
      browser_focus_address(v, cx);
      break;
  }
  cx.notify();
}

void toggle_browser_sidebar(KorvoView& v, korvo_ui::Context& cx) {
  if (browser_on_show(v)) {
    toggle_right_sidebar(v, cx);
    return;
  }
  if (!v.layout_motion.open) toggle_right_sidebar(v, cx);
  show_right_sidebar_tab(v, cx, RightSidebarTab::Browser);
  if (!v.pages.get<browser::BrowserTabs>().active_has_view()) browser_focus_address(v, cx);
}

}  // namespace korvo::gui::browser
