// korvo/gui/right_sidebar/right_sidebar_frame.cpp — the right sidebar in the window: its frame's
// inputs filled from the window, with the tab on show drawn by the tab's own code, and the frame's
// commands run on the window.
#include "korvo/gui/right_sidebar/right_sidebar_frame.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <utility>
#include <variant>

#include "korvo/gui/layout_springs.h"
#include "korvo/gui/right_sidebar/right_sidebar_view.h"
#include "korvo/gui/style/appearance.h"
#include "korvo/gui/window/shell/app_shell.h"
#include "korvo/gui/window/tab_bar/tab_bar.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/page_calls.h"
#include "korvo/gui/window/view/right_sidebar_nav.h"
#include "korvo/gui/window/view/window_parts.h"
#include "korvo_client/overloaded.h"
#include "korvo_ui/window.h"

namespace korvo::gui::right_sidebar {
namespace {

using korvo_ui::Element;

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

// As the window's other side panels: the bar's fill, or over a translucent dark window a shade
// of the window's colour at the window's opacity.
style::Rgba background(const KorvoView& v) {
  const settings::Settings& s = v.settings;
  if (auto fill = tab_bar_background(v.theme, s.opacity, s.energy_mode, s.pane_gaps)) return *fill;
  const style::Rgba& bg = v.theme.window_bg;
  const float alpha = std::isfinite(s.opacity) ? std::clamp(s.opacity, 0.0f, 1.0f) : 1.0f;
  return {bg.r * kTranslucentShade, bg.g * kTranslucentShade, bg.b * kTranslucentShade, alpha};
}

void run_command(KorvoView& v, korvo_ui::Context& cx, const FrameCommand& command) {
  std::visit(
      korvo_client::Overloaded{
          [&](const HistoryStepped& c) { step_right_sidebar_history(v, cx, c.forward); },
          [&](const TabShown& c) { show_right_sidebar_tab(v, cx, c.tab); },
          [&](const BrowserToggled&) { calls::toggle_browser_sidebar(v, cx); },
          [&](const PortsToggled&) { toggle_right_sidebar_on(v, cx, RightSidebarTab::Ports); },
          [&](const ExpandToggled&) { toggle_right_sidebar_expanded(v, cx); },
          [&](const ClosePressed&) { toggle_right_sidebar(v, cx); },
          [&](const ResizePressed& c) { v.layout_motion.begin_resize(c.x, cx.app().now()); },
          [&](const SidebarPressed&) { on_right_sidebar_press(v, cx); },
      },
      command);
}

}  // namespace

Element render_right_sidebar(KorvoView& v, korvo_ui::Window& w) {
  const Instant now = w.frame_time();
  const LayoutMotion& motion = v.layout_motion;
  const float width = motion.right_sidebar_width(now);
  const bool branch_known = active_workspace_branch_known(v);
  const RightSidebarTab shown = effective_right_sidebar_tab(v.right_sidebar.tab, branch_known);
  const RightSidebarTab selected = v.right_sidebar.tab;
  const std::size_t forwarding = calls::active_forwards(v);
  std::vector<StripTab> strip;
  for (const RightSidebarTab tab : kStripTabs) {
    // Changes and History need a workspace with a branch; without one they cannot be chosen and
    // Files is drawn selected in their place.
    strip.push_back({tab, tab == RightSidebarTab::Files || branch_known, tab == shown});
  }
  const SideTab& on_show = side_tab(v, shown);
  std::optional<Element> footer;
  if (on_show.footer != nullptr) footer = on_show.footer(v);
  FrameInputs in{
      .theme = v.theme,
      .ui_size = v.settings.ui_font_size,
      .pane_gaps = v.settings.pane_gaps,
      .background = background(v),
      .width = width,
      // The sidebar slides in from the right edge as far as the panes give way; while the
      // opening overshoots it stays at the edge.
      .offset = std::min(motion.occupied_width(now) - width, 0.0f),
      .selected = selected,
      .strip = std::move(strip),
      .can_step_back = v.right_sidebar.history.can_step(),
      .can_step_forward = v.right_sidebar.history.can_step_forward(),
      .expanded = motion.expanded,
      .ports_title = ports_title(forwarding),
      .browser_badge =
          calls::render_browser_badge(v, selected == RightSidebarTab::Browser && motion.open),
      .ports_icon = ports_icon(v.theme, selected == RightSidebarTab::Ports, forwarding),
      .content =
          on_show.render != nullptr ? std::optional(on_show.render(v, w, width)) : std::nullopt,
      .footer = std::move(footer),
      .on =
          [self = v.self](FrameCommand command, korvo_ui::EventContext&) {
            self.update_if_alive(
                [&](KorvoView& v, korvo_ui::Context& cx) { run_command(v, cx, command); });
          },
  };
  return render_right_sidebar_frame(std::move(in));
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
