#include "korvo/gui/right_sidebar/right_sidebar_frame.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <string>
#include <utility>

#include "korvo/gui/layout_springs.h"
#include "korvo/gui/style/appearance.h"
#include "korvo/gui/style/buttons.h"
#include "korvo/gui/style/derived_size.h"
#include "korvo/gui/style/highlights.h"
#include "korvo/gui/style/icons.h"
#include "korvo/gui/style/tabs.h"
#include "korvo/gui/window/root/view_listener.h"
#include "korvo/gui/window/shell/app_shell.h"
#include "korvo/gui/window/tab_bar/tab_bar.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/page_calls.h"
#include "korvo/gui/window/view/right_sidebar_nav.h"
#include "korvo/gui/window/view/window_parts.h"
#include "korvo_ui/window.h"

namespace korvo::gui::right_sidebar {
namespace {

using korvo_ui::div;
using korvo_ui::Element;
using korvo_ui::px;
using style::to_hsla;

constexpr float kHeaderHeight = 41;
// With pane gaps the card's border stands in for the header's bottom line.
constexpr float kGapsHeaderHeight = 40;
constexpr float kHandleWidth = 6;
constexpr float kHeaderIconSize = 14;
constexpr float kFrameIconSize = 12;
constexpr float kGlideAlpha = 0.08f;
// Over a translucent dark window the sidebar keeps some of the desktop behind it, darkened so the
// tools stay legible, as the left sidebar's panel does.
constexpr float kTranslucentShade = 0.65f;

// The tabs of the strip, in their order; Browser and Ports have buttons of their own, and Tolka is
// opened from the chat's controls.
constexpr std::array kStripTabs{RightSidebarTab::Changes, RightSidebarTab::History,
                                RightSidebarTab::Files};

const SideTab& side_tab(const KorvoView& v, RightSidebarTab tab) {
  return v.shell.parts().side_tabs[static_cast<std::size_t>(tab)];
}

std::string tab_id(RightSidebarTab tab) {
  return "korvo-right-tab-" + std::string(right_sidebar_tab_name(tab));
}

Element frame_icon(const KorvoView& v, std::string_view name, float size) {
  return style::icon(name).size(px(size)).text_color(to_hsla(v.theme.muted));
}

// A 26 × 26 header button around `content`.
Element header_button(KorvoView& v, std::string id, bool selected, bool enabled,
                      Element content) {
  return style::icon_toggle_frame(std::move(id), selected, enabled, v.theme)
      .child(std::move(content));
}

Element with_tooltip(KorvoView& v, Element button, std::string text) {
  return std::move(button).tooltip(
      style::text_tooltip(v.theme, std::move(text), v.settings.ui_font_size));
}

void step_back(KorvoView& v, korvo_ui::Context& cx) { step_right_sidebar_history(v, cx, false); }
void step_forward(KorvoView& v, korvo_ui::Context& cx) { step_right_sidebar_history(v, cx, true); }

// Drawn disabled at either end of the history, yet still clicked: the step then finds nothing.
Element history_button(KorvoView& v, bool forward) {
  const auto& history = v.right_sidebar.history;
  const bool enabled = forward ? history.can_step_forward() : history.can_step();
  Element button = header_button(
      v, forward ? "korvo-right-forward" : "korvo-right-back", false, enabled,
      frame_icon(v, forward ? "chevron-right" : "chevron-left", kHeaderIconSize));
  if (enabled) button = with_tooltip(v, std::move(button), forward ? "Forward" : "Back");
  return std::move(button).on_click(view_click_action(v.self, forward ? &step_forward : &step_back));
}

// Changes and History need a workspace with a branch; without one they cannot be chosen and
// Files is drawn selected in their place.
Element tab_strip(KorvoView& v, RightSidebarTab shown, bool branch_known) {
  const style::GlideTarget glide = style::make_glide_target();
  const float font = style::sized(v.settings.ui_font_size, -2);
  Element strip = div()
                      .id("korvo-right-tabs-scroll")
                      .relative()
                      .flex()
                      .flex_row()
                      .items_center()
                      .gap(px(4))
                      .flex_1()
                      .min_w_0()
                      .overflow_x_scroll()
                      .child(style::glide_highlight("korvo-right-tab-glide",
                                                    v.theme.panel_fg.with_alpha(kGlideAlpha),
                                                    glide, 0, v.theme.border, 4, false));
  for (const RightSidebarTab tab : kStripTabs) {
    std::string label(right_sidebar_tab_label(tab));
    if (tab != RightSidebarTab::Files && !branch_known) {
      strip.child(style::tab_disabled(tab_id(tab), std::move(label), v.theme, font));
      continue;
    }
    strip.child(style::strip_tab(tab_id(tab), std::move(label), tab == shown, glide, v.theme, font)
                    .on_click(view_click(v.self, [tab](KorvoView& v, korvo_ui::Context& cx) {
                      show_right_sidebar_tab(v, cx, tab);
                    })));
  }
  return strip;
}

Element header(KorvoView& v, RightSidebarTab shown, bool branch_known) {
  const bool gaps = v.settings.pane_gaps;
  const RightSidebarTab selected = v.right_sidebar.tab;
  const bool on_browser = selected == RightSidebarTab::Browser;
  const bool on_ports = selected == RightSidebarTab::Ports;
  const std::size_t forwarding = calls::active_forwards(v);
  const bool expanded = v.layout_motion.expanded;

  // The window manager draws the window's buttons outside the window, so the header leaves no
  // room for them.
  Element row = div()
                    .id("korvo-right-header")
                    .flex()
                    .flex_row()
                    .items_center()
                    .flex_none()
                    .gap(px(4))
                    .h(px(gaps ? kGapsHeaderHeight : kHeaderHeight))
                    .pl(px(8))
                    .pr(px(8));
  if (!gaps) row.border_b(1).border_color(to_hsla(v.theme.border));
  row.child(history_button(v, false))
      .child(history_button(v, true))
      .child(tab_strip(v, shown, branch_known))
      .child(with_tooltip(v,
                          header_button(v, "korvo-right-sidebar-browser", on_browser, true,
                                        calls::render_browser_badge(
                                            v, on_browser && v.layout_motion.open)),
                          "Browser")
                 .on_click(view_click_action(v.self, &calls::toggle_browser_sidebar)))
      .child(with_tooltip(v,
                          header_button(v, "korvo-right-sidebar-ports", on_ports, true,
                                        ports_icon(v.theme, on_ports, forwarding)),
                          ports_title(forwarding))
                 .on_click(view_click_action(v.self, [](KorvoView& v, korvo_ui::Context& cx) {
                   toggle_right_sidebar_on(v, cx, RightSidebarTab::Ports);
                 })))
      .child(header_button(v, "korvo-right-sidebar-expand", false, true,
                           frame_icon(v, expanded ? "minimize" : "maximize", kFrameIconSize))
                 .on_click(view_click_action(v.self, &toggle_right_sidebar_expanded)))
      .child(header_button(v, "korvo-right-sidebar-close", false, true,
                           frame_icon(v, "x", kFrameIconSize))
                 .on_click(view_click_action(v.self, &toggle_right_sidebar)));
  return row;
}

Element content(KorvoView& v, korvo_ui::Window& w, RightSidebarTab shown, float width) {
  Element area = div().id("korvo-right-content").flex_1().min_h_0().min_w_0().relative();
  if (auto render = side_tab(v, shown).render) area.child(render(v, w, width));
  return area;
}

std::optional<Element> footer(KorvoView& v, RightSidebarTab shown) {
  auto holds = side_tab(v, shown).footer;
  if (holds == nullptr) return std::nullopt;
  std::optional<Element> held = holds(v);
  if (!held) return std::nullopt;
  return div()
      .id("korvo-right-footer")
      .flex()
      .flex_row()
      .items_center()
      .justify_end()
      .flex_none()
      .h(px(style::sized(v.settings.ui_font_size, 31)))
      .px(px(12))
      .border_t(1)
      .border_color(to_hsla(v.theme.border))
      .child(*std::move(held));
}

// A press starts a drag of the width; the root's splitter tracker follows it and saves the width
// on release.
Element resize_handle(KorvoView& v) {
  return div()
      .id("korvo-right-sidebar-handle")
      .absolute()
      .top(px(0))
      .bottom(px(0))
      .left(px(0))
      .w(px(kHandleWidth))
      .cursor(korvo_ui::CursorStyle::ResizeLeftRight)
      .on_mouse_down(korvo_ui::MouseButton::Left,
                     [self = v.self](const korvo_ui::MouseDownEvent& down,
                                     korvo_ui::EventContext& ecx) {
                       ecx.stop_propagation();
                       self.update_if_alive([&](KorvoView& view, korvo_ui::Context& cx) {
                         view.layout_motion.begin_resize(static_cast<float>(down.position.x()),
                                                         cx.app().now());
                       });
                     });
}

// As the window's other side panels: the bar's fill, or over a translucent dark window a shade
// of the window's colour at the window's opacity.
style::Rgba background(const KorvoView& v) {
  const settings::Settings& s = v.settings;
  if (auto fill = tab_bar_background(v.theme, s.opacity, s.energy_mode, s.pane_gaps)) return *fill;
  const style::Rgba& bg = v.theme.window_bg;
  const float alpha = std::isfinite(s.opacity) ? std::clamp(s.opacity, 0.0f, 1.0f) : 1.0f;
  return {bg.r * kTranslucentShade, bg.g * kTranslucentShade, bg.b * kTranslucentShade, alpha};
}

}  // namespace

Element render_right_sidebar(KorvoView& v, korvo_ui::Window& w) {
  const Instant now = w.frame_time();
  const LayoutMotion& motion = v.layout_motion;
  const float width = motion.right_sidebar_width(now);
  // The sidebar slides in from the right edge as far as the panes give way; while the opening
  // overshoots it stays at the edge.
  const float offset = std::min(motion.occupied_width(now) - width, 0.0f);
  const bool branch_known = active_workspace_branch_known(v);
  const RightSidebarTab shown = effective_right_sidebar_tab(v.right_sidebar.tab, branch_known);

  Element sidebar = div()
                        .id("korvo-right-sidebar")
                        .absolute()
                        .top(px(0))
                        .bottom(px(0))
                        .right(px(offset))
                        .w(px(width))
                        .flex()
                        .flex_col()
                        .overflow_hidden()
                        .bg(to_hsla(background(v)))
                        .border_color(to_hsla(v.theme.border));
  if (v.settings.pane_gaps) {
    sidebar.border(1).rounded(px(style::corner_radius()));
  } else {
    sidebar.border_l(1);
  }
  sidebar.child(header(v, shown, branch_known)).child(content(v, w, shown, width));
  if (auto bar = footer(v, shown)) sidebar.child(*std::move(bar));
  // Last, so that it takes the presses over the content's edge.
  sidebar.child(resize_handle(v));
  return std::move(sidebar).on_mouse_down(korvo_ui::MouseButton::Left,
                                          view_click(v.self, &on_right_sidebar_press));
}

void toggle_right_sidebar_expanded(KorvoView& v, korvo_ui::Context& cx) {
  LayoutMotion& motion = v.layout_motion;
  const Instant now = cx.app().now();
  const float from = motion.expand_progress(now);
  motion.expanded = !motion.expanded;
  motion.expand_spring = LayoutSpring{now, from, motion.expanded ? 1.0f : 0.0f};
  if (cx.app().reduced_motion()) motion.stop();
  cx.notify();
}

}  // namespace korvo::gui::right_sidebar
