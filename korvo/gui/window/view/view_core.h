// korvo/gui/window/view/view_core.h — the part of a window's view that only the window's core
// reads and writes: what held the keys, the settings' sync, the session listings and starts, the
// worktree lookups, the panes' pointer, zoom and echo bookkeeping, the left sidebar's reveal and
// the tick's due instant. The view names it by reference (`view.core`); no page includes this
// header, so a page cannot reach what the core keeps for itself.
//   if (view.core.settings_dirty && now - view.core.settings_changed_at > kSettingsWriteDelay) …
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <unordered_set>
#include <utility>

#include "korvo/gui/jobs/worktree_key.h"

namespace korvo::gui {

struct ViewCore {
  using Instant = std::chrono::steady_clock::time_point;

  // Shared handles and settings.
  // What held the keys at the last frame (a prompt's input, a page's field, or the root's
  // handle): when it changes, the focus moves to the new holder.
  std::uint64_t keys_holder = 0;
  bool settings_dirty = false;
  Instant settings_changed_at{};
  bool energy_applied = false;
  bool menu_energy = false;
  // The window's surface shows the desktop behind it (a compositor runs): only then can it be
  // translucent.
  bool composited = false;

  // Session and endpoints.
  std::uint64_t session_list_generation = 0;  // of the latest list started
  int session_lists_running = 0;               // listings whose worker has not reported yet
  std::unordered_set<std::string> starting_sessions;  // whose server start runs
  std::optional<Instant> github_probe_started;         // while a GitHub probe runs
  std::pair<std::uint16_t, std::uint16_t> terminal_size{120, 40};
  // The endpoint the window showed when the application last quit (the first window only).
  std::optional<std::string> pending_handover;
  std::uint64_t focus_generation = 0;
  std::set<std::string> picked_machines;  // picked while not connected: shown once they are
  Instant session_scan_at{};  // the last listing of this computer's sessions
  std::optional<Instant> machine_refreshed_at;

  // Tabs and panes.
  // Worktree lookups of the workspace menu: the worktree each workspace is in (none: not in one),
  // and the lookups still running, by (endpoint key, workspace id).
  std::map<WorktreeKey, std::optional<std::string>> worktree_status;
  std::set<WorktreeKey> worktree_pending;
  std::optional<float> cell_width_cache;
  // The local echo owes an interrupt for a non-key send.
  bool interrupt_predictions = false;
  bool pane_zoomed = false;
  float pane_toolbar_level = 1;  // the pane toolbar's opacity
  // Where a single left press on the header strip landed, until the pointer drags it away (the
  // window then moves) or the button comes up.
  std::optional<std::pair<float, float>> header_press;
  // While a work page shares the main area: the keys belong to the panes, not the page.
  bool split_panes_focused = false;

  // Notices.
  std::uint64_t menus_shown = 0;  // tells a late close of an older menu from the open one's

  // Tick and animation state.
  float sidebar_reveal_from = 1;  // the reveal spring's ends: 0 closed, 1 open
  float sidebar_reveal_to = 1;
  // What the event pump compares against from tick to tick.
  std::uint64_t diagram_generation = 0;
  bool machine_refresh_now = false;
  Instant tick_due{};  // when the view's tick task runs
};

}  // namespace korvo::gui
