// korvo/gui/window/view/right_sidebar_nav.cpp — the right sidebar's tab, history, saved choice and
// show/hide spring. What a place holds of a tab, and what a tab loads again, is the tab's own
// (WindowParts::side_tabs).
#include "korvo/gui/window/view/right_sidebar_nav.h"

#include <string>
#include <utility>

#include "korvo/gui/layout_springs.h"
#include "korvo/gui/style/icons.h"
#include "korvo/gui/style/theme.h"
#include "korvo/gui/tolka_social/social_agents.h"
#include "korvo/gui/window/panes/pane_state.h"
#include "korvo/gui/window/shell/app_shell.h"
#include "korvo/gui/window/tab_bar/tab_list.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/window_parts.h"
#include "korvo_client/surface.h"

namespace korvo::gui {
namespace {

using right_sidebar::Location;

// Narrower saved widths came from a layout that no longer exists.
constexpr float kMinimumSidebarWidth = 300;
constexpr float kDefaultSidebarWidth = 480;

// The tools that read keys themselves; the others leave them to the panes.
bool takes_keys(RightSidebarTab tab) {
  return tab == RightSidebarTab::Changes || tab == RightSidebarTab::Files ||
         tab == RightSidebarTab::Tolka;
}

// Indexes by the enum's value, so the parts must list their side tabs in the enum's order, with an
// entry for each value.
const SideTab& side_tab(const KorvoView& v, RightSidebarTab tab) {
  return v.shell.parts().side_tabs[static_cast<std::size_t>(tab)];
}

// Focus is worked out again on each change of tab: a closed sidebar never gets it, nor does a tab
// that leaves the keys to the panes.
void set_tab(KorvoView& v, RightSidebarTab tab) {
  v.right_sidebar.tab = tab;
  v.overlays.right_sidebar_focused = v.layout_motion.open && takes_keys(tab);
}

// The tab's content loads again the next time it is drawn.
void mark_stale(KorvoView& v) {
  if (auto stale = side_tab(v, v.right_sidebar.tab).mark_stale) stale(v);
}

}  // namespace

void restore_right_sidebar(KorvoView& v) {
  v.layout_motion.open = v.settings.right_sidebar_visible;
  // A saved width of 299 gives 480, while 300 is kept as it is.
  v.layout_motion.width = v.settings.right_sidebar_width >= kMinimumSidebarWidth
                              ? v.settings.right_sidebar_width
                              : kDefaultSidebarWidth;
  v.right_sidebar.tab = right_sidebar_tab_from_name(v.settings.right_sidebar_tab);
  // The history starts anew at the restored tab with an empty place; the tab's own locate hook is
  // not asked here.
  v.right_sidebar.history = right_sidebar::History(Location{v.right_sidebar.tab, {}, {}});
}

// The tab's hook, where it has one, fills in the rest of the place; without one the place names
// only the tab.
Location right_sidebar_tab_key(const KorvoView& v) {
  Location place{v.right_sidebar.tab, {}, {}};
  if (auto locate = side_tab(v, place.tab).locate) locate(v, place);
  return place;
}

void show_right_sidebar_tab(KorvoView& v, korvo_ui::Context& cx, RightSidebarTab tab) {
  if (tab == v.right_sidebar.tab) return;
  // Taken before the switch, because the place is read from the current tab; after set_tab it
  // would describe the new one.
  Location left = right_sidebar_tab_key(v);
  set_tab(v, tab);
  v.right_sidebar.history.push(std::move(left), right_sidebar_tab_key(v));
  save_right_sidebar_layout(v);
  cx.notify();
}

// Goes to a place without pushing it to the history, which lets the history steps use it without
// recording themselves.
void set_right_sidebar_tab(KorvoView& v, korvo_ui::Context& cx, Location place) {
  const RightSidebarTab before = v.right_sidebar.tab;
  set_tab(v, place.tab);
  if (auto restore = side_tab(v, place.tab).restore) restore(v, cx, place);
  // A restore within the same tab neither writes the settings nor marks the tab stale, since
  // saving does both.
  if (v.right_sidebar.tab != before) save_right_sidebar_layout(v);
  cx.notify();
}

void save_right_sidebar_layout(KorvoView& v) {
  v.settings.right_sidebar_tab = std::string(right_sidebar_tab_name(v.right_sidebar.tab));
  v.save_settings();
  mark_stale(v);
}

void toggle_right_sidebar(KorvoView& v, korvo_ui::Context& cx) {
  LayoutMotion& motion = v.layout_motion;
  const Instant now = cx.app().now();
  // Read before the flag flips and the spring is replaced, so that a toggle in mid-motion
  // continues from where the sidebar stands: closed at 0.4 of the way open, it runs from 0.4 to 0
  // without a jump.
  const float from = motion.open_progress(now);
  motion.open = !motion.open;
  if (motion.open) {
    v.overlays.right_sidebar_focused = takes_keys(v.right_sidebar.tab);
  } else {
    v.overlays.right_sidebar_focused = false;
    // Closing also ends the expanded state, with a spring of its own that runs from the current
    // expansion down to 0.
    if (motion.expanded) {
      motion.expand_spring = LayoutSpring{now, motion.expand_progress(now), 0};
      motion.expanded = false;
    }
  }
  motion.open_spring = LayoutSpring{now, from, motion.open ? 1.0f : 0.0f};
  // Comes after both springs are set, so that stopping covers them; the flags and the saved
  // setting are the same with or without motion.
  if (cx.app().reduced_motion()) motion.stop();
  v.settings.right_sidebar_visible = motion.open;
  v.save_settings();
  if (motion.open) mark_stale(v);
  cx.notify();
}

void reveal_in_right_sidebar(KorvoView& v, korvo_ui::Context& cx) {
  tolka_social::wake_all(tolka_social::social_state());
  if (auto open_panel = v.shell.parts().calls.open_tolka_panel) open_panel(v, cx);
  // Opened before the tab is chosen, because set_tab gives the focus only in an open sidebar. If
  // the tab is already the right one, the call below returns at once and the toggle has set the
  // focus.
  if (!v.layout_motion.open) toggle_right_sidebar(v, cx);
  show_right_sidebar_tab(v, cx, RightSidebarTab::Tolka);
}

// Closed, it opens on the tab; open on another tab, it switches; open on this very tab, it closes
// and returns before the tab is touched.
void toggle_right_sidebar_on(KorvoView& v, korvo_ui::Context& cx, RightSidebarTab tab) {
  if (!v.layout_motion.open) {
    toggle_right_sidebar(v, cx);
  } else if (v.right_sidebar.tab == tab) {
    toggle_right_sidebar(v, cx);
    return;
  }
  show_right_sidebar_tab(v, cx, tab);
}

void step_right_sidebar_history(KorvoView& v, korvo_ui::Context& cx, bool forward) {
  auto& history = v.right_sidebar.history;
  // With nowhere to go in that direction the history gives no place, and the sidebar stays as it
  // is.
  if (auto place = forward ? history.step_forward() : history.step()) {
    set_right_sidebar_tab(v, cx, *std::move(place));
  }
}

// Changes and History fall back to Files while no branch is known. The selected tab itself is not
// altered, so it shows again once a branch is known.
RightSidebarTab effective_right_sidebar_tab(RightSidebarTab selected, bool branch_known) {
  const bool needs_git =
      selected == RightSidebarTab::Changes || selected == RightSidebarTab::History;
  return needs_git && !branch_known ? RightSidebarTab::Files : selected;
}

RightSidebarTab effective_right_sidebar_tab(const KorvoView& v) {
  return effective_right_sidebar_tab(v.right_sidebar.tab, active_workspace_branch_known(v));
}

// Decides by the tab in effect, not the selected one: with History selected, a press takes the
// focus while no branch is known, as Files is shown, but not once one is. If the focus is already
// there, nothing is left to take.
bool press_takes_right_sidebar_focus(bool focused, RightSidebarTab tab, bool branch_known) {
  if (focused) return false;
  return takes_keys(effective_right_sidebar_tab(tab, branch_known));
}

// No active workspace counts the same as a workspace without a branch.
bool active_workspace_branch_known(const KorvoView& v) {
  const korvo_client::ShellWorkspace* active = active_workspace(v);
  return active != nullptr && active->branch.has_value();
}

void on_right_sidebar_press(KorvoView& v, korvo_ui::Context& cx) {
  if (!press_takes_right_sidebar_focus(v.overlays.right_sidebar_focused, v.right_sidebar.tab,
                                       active_workspace_branch_known(v))) {
    return;
  }
  v.overlays.right_sidebar_focused = true;
  cx.notify();
}

// The dot shows only while at least one port is forwarded. It is 6 px wide and hangs 2 px over the
// top right corner of the 14 px frame, so it spans 10 to 16 px across and -2 to 4 px down.
korvo_ui::Element ports_icon(const style::Theme& theme, bool selected, std::size_t forwarding) {
  using korvo_ui::px;
  auto frame = korvo_ui::div().relative().size(px(14)).flex_none().child(
      style::icon("ethernet-port")
          .size(px(14))
          .text_color(style::to_hsla(selected ? theme.panel_fg : theme.muted)));
  if (forwarding > 0) {
    frame.child(korvo_ui::div()
                    .id("korvo-ports-dot")
                    .absolute()
                    .top(px(-2))
                    .right(px(-2))
                    .size(px(6))
                    .rounded_full()
                    .bg(style::to_hsla(theme.ok)));
  }
  return frame;
}

}  // namespace korvo::gui
