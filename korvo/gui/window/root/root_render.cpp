#include "korvo/gui/window/root/root_render.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "korvo/gui/appearances/vibrancy.h"
#include "korvo/gui/browser/browser_chrome.h"
#include "korvo/gui/browser/browser_hosting.h"
#include "korvo/gui/left_sidebar/sidebar_frame.h"
#include "korvo/gui/md_notes_view/notes_window.h"
#include "korvo/gui/mission/mission_view.h"
#include "korvo/gui/perf.h"
#include "korvo/gui/right_sidebar/right_sidebar_frame.h"
#include "korvo/gui/right_sidebar/splitter_tracker.h"
#include "korvo/gui/settings/settings_window.h"
#include "korvo/gui/tasks/task_compose_view.h"
#include "korvo/gui/window/dialogs/confirm_prompt.h"
#include "korvo/gui/window/palette/overlay_render.h"
#include "korvo/gui/window/palette/workspace_picker.h"
#include "korvo/gui/window/panes/grid_sync.h"
#include "korvo/gui/window/panes/pane_area.h"
#include "korvo/gui/window/panes/pane_hit.h"
#include "korvo/gui/window/pump/window_tick.h"
#include "korvo/gui/window/root/header_strip.h"
#include "korvo/gui/window/root/key_routing.h"
#include "korvo/gui/window/root/toast_stack.h"
#include "korvo/gui/window/root/window_actions.h"
#include "korvo/gui/window/root/window_background.h"
#include "korvo/gui/window/root/window_text_style.h"
#include "korvo/gui/window/tab_bar/tab_bar.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/page_calls.h"
#include "korvo/gui/window/view/page_navigation.h"
#include "korvo/gui/window/view/page_router.h"
#include "korvo/gui/window/view/view_core.h"
#include "korvo_client/idle_counters.h"
#include "korvo_client/key_trace.h"
#include "korvo_client/surface.h"
#include "korvo_ui/window.h"

namespace korvo::gui {
namespace {

using korvo_ui::div;
using korvo_ui::Element;
using korvo_ui::px;

float finite_or_zero(float v) { return std::isfinite(v) ? std::max(v, 0.0f) : 0.0f; }

// The left sidebar's spring, from where a toggle found it to where the flag now says.
float sidebar_progress_at(const KorvoView& v, Instant now) {
  const float rest = v.left_sidebar_open ? 1.0f : 0.0f;
  return LayoutSpring{v.sidebar_reveal_start, v.core.sidebar_reveal_from, v.core.sidebar_reveal_to}.value(
      rest, now);
}

// Where the keys go when no prompt is pending: the Markdown notes' composer field while it shows,
// the workspace picker while it is open (its path field while that is edited), the Browser's
// address field while it is edited,
// the answer field while Mission Control is in answer mode, the task form's focused input while
// the form shows, the Settings page's field being edited; else the root view.
korvo_ui::FocusHandle focus_area_target(KorvoView& v) {
  if (auto composer = md_notes_view::composer_focus_target(v)) return *composer;
  if (auto picker = palette::workspace_picker::focus_target(v)) return *picker;
  if (auto address = browser::browser_focus_target(v)) return *address;
  if (auto compose = tasks::task_compose_focus_target(v)) return *compose;
  if (auto edited = settings_page::focus_target(v)) return *edited;
  return mission::mission_focus_target(v).value_or(v.focus_handle);
}

// A pending prompt keeps the keys: its input for a name, the root for a confirmation's answer
// keys. Focus moves to a new holder of the keys, and back to the holder from outside it; a
// click inside the holder keeps its caret, and one in a field of the view (the root holding the
// keys) keeps that field's.
void keep_focus(KorvoView& v, korvo_ui::Window& window) {
  if (!v.window_active) return;
  korvo_ui::FocusHandle target =
      v.menu_prompt ? (v.menu_prompt->confirms() ? v.focus_handle : v.fields.dialog->focus)
                    : focus_area_target(v);
  const bool new_holder = std::exchange(v.core.keys_holder, target.id()) != target.id();
  if (new_holder || !target.contains_focused(window)) window.focus(target);
}

}  // namespace

Element render_root(KorvoView& v, korvo_ui::Window& w, korvo_ui::Context&) {
  const Instant now = w.frame_time();
  const bool missing = v.daemon_missing && !v.session_attached && !v.endpoint;

  v.window_active = w.is_active();
  // Whatever made the window draw (an input, a change of focus or size) may have left the tick
  // work: a resize batch, a toast, an animation, the application's activity.
  wake_tick(v);
  korvo_client::idle::add(korvo_client::idle::Counter::Renders);
  korvo_client::idle::set_active(v.window_active);
  if (perf::enabled()) {
    perf::count_render();
    korvo_client::key_trace::mark(korvo_client::key_trace::Stage::Rendered);
  }
  if (v.screen && v.screen->sidebars) v.last_shell_layout = v.screen->sidebars;
  v.sidebar_progress = sidebar_progress_at(v, now);
  if (v.split_axis != SplitAxis::None && !work_page_open(v)) v.split_axis = SplitAxis::None;
  const float content_width = static_cast<float>(w.size().width());
  const float left_width = missing ? 0.0f
                                   : finite_or_zero(v.core.cell_width_cache.value_or(0) *
                                                    shell_sidebar_columns(v) * v.sidebar_progress);
  v.layout_motion.expanded_width = finite_or_zero(content_width - left_width);
  v.layout_motion.window_width = finite_or_zero(content_width);

  refresh_pane_frames(v);
  sync_grid_size(v, w);
  calls::refresh_home_choices(v);
  browser::host_browser_tabs(v, w);
  keep_focus(v, w);
  md_notes_view::start_frame(v);
  const WindowBackground background = window_background(v.theme, v.settings, v.core.composited);
  appearances::apply_vibrancy(v.vibrancy, w, background.translucent ? background.blur : 0);
  Element pane_area = render_terminal_area(v, w);

  Element root = div()
                     .id("korvo-root")
                     .flex()
                     .flex_col()
                     .size_full()
                     .text_color(style::to_hsla(v.theme.fg))
                     .track_focus(v.focus_handle);
  attach_key_listener(v, root);
  add_background_layers(root, background);
  root.child(right_sidebar::splitter_tracker(v.self, w.size()));
  // The title-bar band before the strip: an element takes the presses over it that are drawn
  // after it, and the band must not take the strip's.
  root.child(div().id("korvo-title-spacer").h(px(kHeaderHeight)).flex_shrink_0());
  root.child(header_strip(v));

  const float right_width = missing ? 0.0f : finite_or_zero(v.layout_motion.occupied_width(now));
  const float main_width = finite_or_zero(content_width - left_width - right_width);
  const float main_height = finite_or_zero(static_cast<float>(w.size().height()) - kHeaderHeight);
  const PageLayout layout{main_width * kWorkPageShare, main_height * kWorkPageShare, main_width,
                          main_height};
  root.child(div()
                 .id("korvo-main")
                 .flex_1()
                 .min_h_0()
                 .child(div()
                            .id("korvo-main-area")
                            .absolute()
                            .top(px(0))
                            .bottom(px(0))
                            .left(px(left_width))
                            .right(px(right_width))
                            .overflow_hidden()
                            .bg(style::to_hsla(background.pane_bg))
                            .child(render_page(v, w, std::move(pane_area), layout, background))));

  if (!missing) {
    root.child(left_sidebar::render_sidebar(v, w));
    root.child(render_tab_bar(v, w, left_width, right_width));
    if (v.layout_motion.open_progress(now) > 0) {
      root.child(right_sidebar::render_right_sidebar(v, w));
    }
    add_overlays(root, v, w);
    attach_window_handlers(v, root);
  }
  if (v.menu_prompt) {
    apply_text_style(*v.fields.dialog, v.settings, v.theme);
    root.child(render_confirm_prompt(v, w));
  }
  if (auto stack = render_toast_stack(v, now)) root.child(std::move(*stack));
  return with_ui_font(std::move(root), v.settings);
}

}  // namespace korvo::gui
