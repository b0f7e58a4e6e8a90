#include "korvo/gui/window/pump/window_tick.h"

#include <algorithm>

#include "korvo/gui/layout_springs.h"
#include "korvo/gui/perf.h"
#include "korvo/gui/style/process_appearance.h"
#include "korvo/gui/terminal/blink.h"
#include "korvo/gui/window/panes/screen_copies.h"
#include "korvo/gui/window/pump/settings_sync.h"
#include "korvo/gui/window/pump/tick_schedule.h"
#include "korvo/gui/window/shell/app_shell.h"
#include "korvo/gui/window/shell/process_values.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/view_core.h"
#include "korvo/gui/window/view/window_parts.h"
#include "korvo_client/idle_counters.h"
#include "korvo_client/surface.h"

namespace korvo::gui {
namespace {

using std::chrono::milliseconds;

// Step 6's test: the sidebar layout the daemon last sent agrees with the window's left sidebar.
// With no layout, or a collapsed left side, only a closed sidebar agrees.
bool sidebar_layout_agrees(const korvo_client::surface::Surface* screen, bool left_open) {
  if (screen == nullptr || !screen->sidebars || screen->sidebars->layout.left.width == 0) {
    return !left_open;
  }
  return screen->sidebars->layout.left.visible == left_open;
}

std::optional<terminal::CursorKey> visible_cursor(const korvo_client::surface::Surface* screen) {
  if (screen == nullptr || !screen->frame || !screen->frame->cursor_visible) return std::nullopt;
  return screen->frame->cursor;
}

// Step 4: publishes energy mode to the process and stops running animations at once.
void apply_energy_mode(KorvoView& v, korvo_ui::Context& cx) {
  const bool energy = v.settings.energy_mode;
  v.core.energy_applied = energy;
  if (cx.app().reduced_motion() != energy) {
    cx.app().set_reduced_motion(energy);
    cx.app().refresh_windows();
  }
  style::publish_energy_mode(v.settings);
  v.sidebar_reveal_start.reset();
  v.layout_motion.stop();
  cx.notify();
}

// Step 11 for a pass that is not fast: wait until the next due instant (a frame when it is due
// already), at most kRestingPassLimit.
milliseconds resting_delay(std::optional<Instant> due, Instant now) {
  if (!due) return kRestingPassLimit;
  if (*due <= now + kFastTick) return kFastTick;
  return std::min(std::chrono::ceil<milliseconds>(*due - now), kRestingPassLimit);
}

}  // namespace

milliseconds window_tick(KorvoView& v, korvo_ui::Context& cx) {
  const Instant now = cx.app().now();

  // 1. The shared copy already holds the change; only the file waits.
  if (v.core.settings_dirty && now - v.core.settings_changed_at >= kSettingsSaveDelay) {
    v.core.settings_dirty = false;
    settings::Settings::save(v.shared_settings.get(), v.config_dir);
  }

  // 2. Compared without copying; copied only when another window changed something.
  bool settings_changed = false;
  std::optional<settings::Settings> newer;
  {
    auto shared = v.shared_settings.borrow();
    if (*shared != v.settings) newer = *shared;
  }
  if (newer) settings_changed = adopt_settings(v, std::move(*newer));

  // 3.
  if (v.core.menu_energy != v.settings.energy_mode) {
    v.core.menu_energy = v.settings.energy_mode;
    v.shell.install_menus(v.core.menu_energy);
  }

  // 4.
  if (v.core.energy_applied != v.settings.energy_mode) apply_energy_mode(v, cx);

  // 5.
  bool keep_fast = false;
  bool reveal_done = true;
  if (!v.sidebar_reveal_start) {
    keep_fast = v.layout_motion.moving() || v.layout_motion.keep_fast;
  } else {
    keep_fast = true;
    if (now - *v.sidebar_reveal_start >= kSidebarRevealTime) {
      v.sidebar_reveal_start.reset();
    } else {
      reveal_done = false;
    }
  }
  const bool settled = v.layout_motion.settle(now);

  // 6.
  bool frozen_dropped = false;
  if (v.core.frozen_screen && !v.sidebar_reveal_start) {
    const auto* shown = v.screen ? &*v.screen : nullptr;
    if (sidebar_layout_agrees(shown, v.left_sidebar_open) ||
        now - v.core.frozen_screen->taken_at >= kFrozenScreenLimit) {
      v.core.frozen_screen.reset();
      frozen_dropped = true;
    }
  }

  // 7.
  const korvo_client::surface::Surface* on_show =
      v.core.frozen_screen ? &v.core.frozen_screen->screen : (v.screen ? &*v.screen : nullptr);
  const bool blink_allowed =
      v.settings.cursor_blink && v.window_active && !cx.app().reduced_motion();
  const bool caret_changed =
      terminal::cursor_blink_step(v.core.caret_blink, now, visible_cursor(on_show), blink_allowed);

  // 8.
  const bool moving = v.sidebar_reveal_start.has_value() || v.layout_motion.moving();
  const bool fade_changed =
      terminal::fade_step(v.core.motion_fade, now, moving, !style::ui_energy_mode());

  // 9.
  namespace idle = korvo_client::idle;
  idle::add(idle::Counter::Ticks);
  bool fast = false;
  bool redraw = false;
  if (caret_changed || keep_fast || frozen_dropped || fade_changed || !(reveal_done && settled) ||
      !v.toasts.entries().empty()) {
    v.shell.parts().pump(v, cx);
    fast = true;
    redraw = true;
    idle::add(idle::Counter::RepaintMotion);
  } else {
    const bool pumped = v.shell.parts().pump(v, cx);
    fast = v.core.frozen_screen.has_value();
    if (pumped || settings_changed || v.core.frozen_screen) {
      redraw = true;
      idle::add(idle::Counter::RepaintState);
    }
  }
  // Drawn before the pass ends: the echo of a typed key reaches the screen in the pass that took
  // it, not after the events queued behind it.
  if (redraw) {
    v.core.drawn_at = now;
    cx.draw_now();
    if (perf::enabled()) perf::note_painted();
  }

  // 10.
  const int activity = v.shell.app_is_active();
  const bool active = activity == 2 ? v.window_active : activity == 1;
  set_app_active(active);

  // 11.
  if (fast) return kFastTick;
  return resting_delay(next_due(v, now, blink_allowed), now);
}

namespace {

void arm_pass(KorvoView& v, korvo_ui::Duration delay) {
  korvo_ui::App& app = v.shell.ui();
  v.core.tick_due = app.now() + delay;
  v.tick_task = app.run_after(delay, [weak = v.self] {
    if (auto strong = weak.upgrade()) {
      strong->update([](KorvoView& v, korvo_ui::Context& cx) { arm_pass(v, window_tick(v, cx)); });
    }
  });
}

}  // namespace

void start_tick_task(const korvo_ui::Entity<KorvoView>& view) {
  arm_pass(view.get(), korvo_ui::Duration::zero());
}

void wake_tick(KorvoView& v) {
  const Instant now = v.shell.ui().now();
  // At once, but a frame after the last pass that drew at the soonest: a burst of output wakes
  // the window more often than the display shows frames.
  const Instant at = std::max(now, v.core.drawn_at + kFastTick);
  // A pass in progress has its due time behind it: it schedules the next itself.
  if (v.core.tick_due <= at) return;
  arm_pass(v, at - now);
}

}  // namespace korvo::gui
