// korvo/gui/window/tab_bar/tab_bar.cpp — the window's title bar and tab strip.
#include "korvo/gui/window/tab_bar/tab_bar.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "korvo/gui/layout_springs.h"
#include "korvo/gui/style/appearance.h"
#include "korvo/gui/style/buttons.h"
#include "korvo/gui/style/icons.h"
#include "korvo/gui/style/skeleton.h"
#include "korvo/gui/style/tabs.h"
#include "korvo/gui/tab_renumber.h"
#include "korvo/gui/window/palette/session_switcher.h"
#include "korvo/gui/window/panes/pane_state.h"
#include "korvo/gui/window/root/root_services.h"
#include "korvo/gui/window/root/view_listener.h"
#include "korvo/gui/window/root/window_background.h"
#include "korvo/gui/window/session/feed_lists.h"
#include "korvo/gui/window/session/session_switch.h"
#include "korvo/gui/window/tab_bar/pinned_workspaces.h"
#include "korvo/gui/window/tab_bar/tab_list.h"
#include "korvo/gui/window/tab_bar/tab_strip.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/page_calls.h"
#include "korvo/gui/window/view/page_navigation.h"
#include "korvo/gui/window/view/right_sidebar_nav.h"
#include "korvo/gui/window/view/view_core.h"
#include "korvo_client/agent_feed.h"

namespace korvo::gui {
namespace {

using korvo_ui::div;
using korvo_ui::Element;
using korvo_ui::px;
using korvo_ui::rem;
using style::to_hsla;

// The row is centred in the bar, which leaves 2 pixels above it and 2 below.
constexpr float kBarHeight = 40;
constexpr float kRowHeight = 36;
// The right cluster goes as soon as the right sidebar starts to open over it.
constexpr float kRightClusterLimit = 0.05f;
// The placeholders' bar widths before the first tab list.
constexpr float kSkeletonWidths[] = {84, 60, 96};

// The session's key finds both its icon and its label in the settings. A window without a session
// name uses the key "default".
Element session_button(KorvoView& v) {
  const std::string key = v.session_name.value_or("default");
  std::string icon_name(v.settings.session_icon(key));
  // Covers both a session with no icon set and a saved name that the icon set doesn't have.
  if (icon_name.empty() || !style::has_icon(icon_name)) icon_name = "layers";
  const auto label = v.settings.session_labels.find(key);
  // A label given to the session replaces its key in the tooltip, but the key stays the one used
  // for lookups.
  const std::string shown = label != v.settings.session_labels.end() ? label->second : key;
  const korvo_ui::Hsla fill = to_hsla(v.theme.panel_fg.with_alpha(0.08f));
  Element button =
      bar_button("korvo-session-button", style::corner_radius())
          .hover([fill](korvo_ui::Style& s) { s.bg(fill); })
          .child(style::icon(icon_name).size(px(14)).text_color(to_hsla(v.theme.muted)))
          .tooltip(style::text_tooltip(v.theme, "Session · " + shown, v.settings.ui_font_size))
          .on_click(view_click_action(v.self, &palette::session_switcher::toggle));
  // Keeps the hover fill for as long as the session menu is open.
  if (v.overlays.session_menu_open) button.bg(fill);
  return button;
}

Element new_tab_button(KorvoView& v) {
  return bar_button("korvo-new-tab", style::corner_radius() > 0 ? 12 : 0)
      .text_size(px(v.settings.ui_font_size))
      .text_color(to_hsla(v.theme.muted))
      .hover(
          [fill = to_hsla(v.theme.panel_fg.with_alpha(0.08f))](korvo_ui::Style& s) { s.bg(fill); })
      .child(style::icon("plus").size(px(13)).text_color(to_hsla(v.theme.muted)))
      .on_click(view_click_action(v.self, [](KorvoView& v, korvo_ui::Context& cx) {
        // Open menus are closed and the view is notified before the feed is asked, so they go away
        // even when there is no feed to make a tab.
        close_transient_ui(v);
        cx.notify();
        // Nothing is added to the tab list here. The strip draws a new tab once the list holds it.
        if (v.agent_feed) v.agent_feed->new_tab();
      }));
}

// Three placeholders: a tile and a bar each.
Element tab_placeholders(const KorvoView& v) {
  Element row = div().flex().flex_row().items_center().gap(rem(0.25f)).pointer_through();
  // The index also picks the bar's width, so the count must not exceed the entries of
  // kSkeletonWidths.
  for (int i = 0; i < 3; ++i) {
    row.child(
        div()
            .pointer_through()
            .flex()
            .flex_row()
            .items_center()
            .w(px(220))
            .h(px(26))
            .pl(px(5))
            .gap(rem(0.5f))
            .child(style::skeleton(fmt::format("korvo-tab-skeleton-tile-{}", i), v.theme, 20, 20)
                       .pointer_through())
            .child(style::skeleton(fmt::format("korvo-tab-skeleton-label-{}", i), v.theme,
                                   kSkeletonWidths[i], 10)
                       .pointer_through()));
  }
  return row;
}

Element tab_list(KorvoView& v, korvo_ui::Window& w, Instant now) {
  // One target joins the highlight and the tabs: the highlighted tab writes its bounds into it and
  // the glide travels there. It is made anew for each render, so the highlight and the tabs must
  // get the same one.
  const style::GlideTarget glide = style::make_glide_target();
  // The highlight is added before the tabs, so it is painted behind them. The list may shrink and
  // scrolls sideways, which keeps the buttons after it in view when there are many tabs.
  Element list =
      div()
          .id("korvo-tabs-scroll")
          .relative()
          .flex()
          .flex_row()
          .items_center()
          .gap(rem(0.25f))
          .overflow_x_scroll()
          .flex_shrink()
          .min_w_0()
          .track_scroll(v.core.tab_strip.tab_scroll)
          .pointer_through()
          .child(style::glide_highlight("korvo-tab-glide", v.theme.panel_fg.with_alpha(0.08f),
                                        glide, 0, v.theme.border, 4, false));
  for (const auto& tab : v.lists.tabs) list.child(render_session_tab(v, w, tab, glide));
  // The start can lie ahead of this frame's time, and that case counts as still sliding. Once
  // kTabSlideTime has passed since the start, the canvas is left out and no more frames are asked
  // for.
  if (const auto& started = v.core.tab_strip.tab_slide_started;
      started && (now < *started || now - *started < kTabSlideTime)) {
    // Keeps frames coming while the displaced tabs slide.
    list.child(
        korvo_ui::canvas([](QRectF, korvo_ui::Window& win) { win.request_animation_frame(); },
                         [](QRectF, QPainter&, korvo_ui::Window&) {}));
  }
  return list;
}

Element right_cluster(KorvoView& v) {
  const bool open = v.layout_motion.open;
  const RightSidebarTab tab = v.right_sidebar.tab;
  // The chosen tab is remembered while the sidebar is closed, so a toggle is lit only if the
  // sidebar is open as well.
  const bool on_browser = open && tab == RightSidebarTab::Browser;
  const bool on_ports = open && tab == RightSidebarTab::Ports;
  // Counted once, so the icon and the tooltip's title agree on the number.
  const std::size_t forwarding = calls::active_forwards(v);
  const float tip = v.settings.ui_font_size;
  // The third toggle is never framed as on; the colour of its icon tells whether the sidebar is
  // open. It has no tooltip, unlike the other two.
  return div()
      .flex()
      .flex_row()
      .items_center()
      .gap(rem(0.25f))
      .rounded(px(style::corner_radius()))
      .flex_none()
      .pointer_through()
      .child(style::icon_toggle_frame("korvo-right-browser-toggle", on_browser, true, v.theme)
                 .child(calls::render_browser_badge(v, on_browser))
                 .tooltip(style::text_tooltip(v.theme, "Browser", tip))
                 .on_click(view_click_action(v.self, &calls::toggle_browser_sidebar)))
      .child(style::icon_toggle_frame("korvo-right-ports-toggle", on_ports, true, v.theme)
                 .child(ports_icon(v.theme, on_ports, forwarding))
                 .tooltip(style::text_tooltip(v.theme, right_sidebar::ports_title(forwarding), tip))
                 .on_click(view_click(v.self, [](KorvoView& v, korvo_ui::Context& cx) {
                   toggle_right_sidebar_on(v, cx, RightSidebarTab::Ports);
                 })))
      .child(style::icon_toggle_frame("korvo-right-sidebar-toggle", false, true, v.theme)
                 .child(style::icon("panel-right")
                            .size(px(14))
                            .text_color(to_hsla(open ? v.theme.panel_fg : v.theme.muted)))
                 .on_click(view_click_action(v.self, [](KorvoView& v, korvo_ui::Context& cx) {
                   toggle_right_sidebar(v, cx);
                 })));
}

}  // namespace

// The fixed frame shared by the bar's buttons, 28 by 26 and never squeezed. Callers add the icon,
// the hover fill and the click, and each needs an id of its own within the window.
Element bar_button(std::string id, float radius) {
  return div()
      .id(std::move(id))
      .w(px(28))
      .h(px(26))
      .flex()
      .items_center()
      .justify_center()
      .flex_none()
      .rounded(px(radius))
      .cursor_pointer();
}

// Picks the bar's fill, or none where a dark, translucent window should show through. Dark at
// opacity 0.8 gives none, but the same opacity in a light theme or in energy mode gives a solid
// colour.
std::optional<style::Rgba> tab_bar_background(const style::Theme& theme, float opacity,
                                              bool energy_mode, bool tinted) {
  const bool dark = !style::is_light_theme(theme);
  // An opacity that is not a finite number counts as opaque, and a negative one as 0.
  if (dark && !energy_mode && std::isfinite(opacity) && std::max(opacity, 0.0f) < 1) {
    return std::nullopt;
  }
  if (!tinted) return theme.window_bg;
  // A light theme takes more of the accent than a dark one, 12 percent against 5.
  return mix_toward(theme.window_bg, theme.accent, dark ? 0.05f : 0.12f);
}

// The id comes from the caller, so a toggle drawn elsewhere can be told apart from the one parked
// in the bar.
Element render_sidebar_toggle(KorvoView& v, std::string id) {
  return bar_button(std::move(id), style::corner_radius())
      .hover(
          [fill = to_hsla(v.theme.panel_fg.with_alpha(0.08f))](korvo_ui::Style& s) { s.bg(fill); })
      .child(style::icon("panel-left").size(px(14)).text_color(to_hsla(v.theme.muted)))
      .on_click(view_click_action(v.self, [](KorvoView& v, korvo_ui::Context& cx) {
        // The popover is closed first, since the pinned button it belongs to is shown in the bar
        // or in the sidebar depending on what is toggled here.
        v.overlays.pinned_open = false;
        toggle_left_sidebar(v, cx);
      }));
}

// Lays out the row from left to right: parked buttons, session, tabs or placeholders, new tab, and
// the right cluster while there is room. The sidebar's progress and the layout's motion decide
// which parts appear, all measured at one frame time so that they move in step.
Element render_tab_bar(KorvoView& v, korvo_ui::Window& w, float left_inset, float right_inset) {
  const Instant now = w.frame_time();
  // Comes before the early return, so the strip keeps up with the tab list even while the bar is
  // covered.
  reveal_tab(v.core.tab_strip, v.lists.tabs, now);
  // The right sidebar covers the whole window.
  if (v.layout_motion.expanded && v.layout_motion.expand_progress(now) >= 1) {
    // An empty element keeps the bar's id while none of its controls are built.
    return div().id("korvo-tab-bar").pointer_through();
  }

  // Values outside 0 to 1 would give the parked area a negative or too large width and opacity
  // below.
  const float reveal = std::clamp(v.sidebar_progress, 0.0f, 1.0f);
  // The window manager keeps its own buttons, so the row never leaves room for them. Presses
  // between the controls go through the bar to the header strip, which moves the window.
  Element row = div()
                    .pointer_through()
                    .flex()
                    .flex_row()
                    .items_center()
                    .h(px(kRowHeight))
                    .gap(rem(0.25f))
                    .pl(px(8))
                    .pr(px(8));
  // The parked buttons fade in as the left sidebar goes, and with the sidebar fully shown they are
  // not built at all.
  if (1 - reveal > 0) {
    auto pinned = render_pinned_button(v, "korvo-pinned-button-parked");
    // Two buttons of 28 and the gap of 4 take 60 of the 64 pixels, and one button takes 28 of the
    // 32. The 4 left over are taken back by the negative margin. With the sidebar half shown and
    // something pinned, the area is 32 wide at an opacity of 0.25.
    Element parked = div()
                         .id("korvo-parked-area")
                         .pointer_through()
                         .flex()
                         .flex_row()
                         .items_center()
                         .overflow_hidden()
                         .flex_none()
                         .w(px((1 - reveal) * (pinned ? 64 : 32)))
                         .mr(px(-4))
                         .gap(px(4))
                         .opacity((1 - reveal) * (1 - reveal));
    if (pinned) parked.child(*std::move(pinned));
    row.child(std::move(parked).child(render_sidebar_toggle(v, "korvo-sidebar-toggle-parked")));
  }
  row.child(session_button(v));
  // Placeholders stand only for a list that has not come yet. A list that came and is empty is
  // drawn as an empty strip.
  if (v.lists.tabs.empty() && !v.lists.tabs_received) {
    row.child(tab_placeholders(v));
  } else {
    row.child(tab_list(v, w, now));
  }
  row.child(new_tab_button(v));
  // The spacer pushes the cluster to the right edge. Without the cluster it isn't needed, and the
  // row ends at the new-tab button.
  if (v.layout_motion.open_progress(now) < kRightClusterLimit) {
    row.child(div().flex_1().pointer_through()).child(right_cluster(v));
  }

  // The tint goes with gaps between panes, so a work page that fills the window without a split
  // gets the plain window colour.
  const bool work_page_alone = work_page_open(v) && v.split_axis == SplitAxis::None;
  Element bar = div()
                    .id("korvo-tab-bar")
                    .pointer_through()
                    .absolute()
                    .top(px(0))
                    .left(px(left_inset))
                    .right(px(right_inset))
                    .h(px(kBarHeight))
                    .flex()
                    .flex_col()
                    .justify_center()
                    .child(std::move(row));
  // While the right sidebar expands, the row is clipped to the bar instead of spilling over its
  // edge.
  if (v.layout_motion.expand_progress(now) > 0) bar.overflow_hidden();
  // No colour means that no fill is set, and what lies behind the bar stays visible.
  if (auto bg = tab_bar_background(v.theme, v.settings.opacity, v.settings.energy_mode,
                                   v.settings.pane_gaps && !work_page_alone)) {
    bar.bg(to_hsla(*bg));
  }
  return bar;
}

}  // namespace korvo::gui
