// korvo/gui/window/view/view_core.h — the part of a window's view that only the window's core
// reads and writes: the daemon's themes, the session listings, starts, attaches and reconnects,
// the tab strip, the panes' frames, pointer, zoom, echo and painted rows, the worktree lookups,
// the settings' sync, the left sidebar's reveal and the tick's bookkeeping. The view names it by
// reference (`view.core`); no page includes this header, so a page cannot reach what the core
// keeps for itself. A member whose type comes with a header of its own is a reference into the
// view's record (view_records.h), as in korvo_view.h: a file that uses it includes its type's
// header.
//   if (view.core.settings_dirty && now - view.core.settings_changed_at > kSettingsWriteDelay) …
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "korvo/gui/jobs/worktree_key.h"

namespace korvo_client {
struct ShellSidebars;
namespace discovery {
struct SessionInfo;
}
namespace predict {
class Predictor;
}
}  // namespace korvo_client

namespace korvo::gui {
namespace terminal {
class PaneSurface;
struct BlinkState;
struct FadeState;
}  // namespace terminal

struct AttachAttempts;
struct DaemonTheme;
struct FrozenScreen;
struct LocalEchoFrame;
struct OptimisticWorkspace;
struct PaneFrameInputs;
struct PaneFrameSet;
struct PendingConnect;
struct PendingFocus;
struct ReconnectSchedules;
struct ResizeBatch;
struct RowSettle;
struct TabStrip;
struct UpdaterState;
struct WindowSize;

struct ViewCore {
  using Instant = std::chrono::steady_clock::time_point;

  // The members in the view's record, in its order.
  std::unique_ptr<DaemonTheme>& daemon_theme;  // the daemon's themes for the current endpoint
  std::vector<korvo_client::discovery::SessionInfo>& session_infos;
  ReconnectSchedules& reconnects;
  std::unique_ptr<AttachAttempts>& attaches;  // connect_session's, of which only the newest applies
  std::optional<PendingConnect>& pending_connect;
  std::optional<PendingFocus>& pending_focus;
  std::optional<OptimisticWorkspace>& optimistic_workspace;
  RowSettle& session_rows;  // the session list's reorder animation
  // The window's own sidebar layout, as it publishes it to its daemons: the first one a daemon
  // sent, without the agents dock the window draws itself.
  std::optional<korvo_client::ShellSidebars>& sidebar_layout;
  TabStrip& tab_strip;
  // The local echo of a machine's session.
  korvo_client::predict::Predictor& predictor;
  std::optional<LocalEchoFrame>& echo_frame;  // the echo as last drawn (see local_echo_frame)
  WindowSize& window_size;                    // until the first render measures the pane area
  ResizeBatch& resize_batch;
  // The shown screen's frames and dividers, laid out once by each render for its pointer
  // handlers and painters.
  PaneFrameSet& pane_frames;
  PaneFrameInputs& pane_frames_inputs;  // what `pane_frames` was laid out from
  // The rows painted last frame, repainted only where they changed.
  std::shared_ptr<terminal::PaneSurface>& pane_surface;
  std::optional<FrozenScreen>& frozen_screen;
  terminal::BlinkState& caret_blink;
  terminal::FadeState& motion_fade;
  UpdaterState& updater_state;  // what the event pump compares against from tick to tick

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
  int session_lists_running = 0;              // listings whose worker has not reported yet
  std::unordered_set<std::string> starting_sessions{};  // whose server start runs
  std::optional<Instant> github_probe_started{};        // while a GitHub probe runs
  std::pair<std::uint16_t, std::uint16_t> terminal_size{120, 40};
  // The endpoint the window showed when the application last quit (the first window only).
  std::optional<std::string> pending_handover{};
  std::uint64_t focus_generation = 0;
  std::set<std::string> picked_machines{};  // picked while not connected: shown once they are
  Instant session_scan_at{};                // the last listing of this computer's sessions
  std::optional<Instant> machine_refreshed_at{};

  // Tabs and panes.
  // Worktree lookups of the workspace menu: the worktree each workspace is in (none: not in one),
  // and the lookups still running, by (endpoint key, workspace id).
  std::map<WorktreeKey, std::optional<std::string>> worktree_status{};
  std::set<WorktreeKey> worktree_pending{};
  std::optional<float> cell_width_cache{};
  // The local echo owes an interrupt for a non-key send.
  bool interrupt_predictions = false;
  bool pane_zoomed = false;
  float pane_toolbar_level = 1;  // the pane toolbar's opacity
  // Where a single left press on the header strip landed, until the pointer drags it away (the
  // window then moves) or the button comes up.
  std::optional<std::pair<float, float>> header_press{};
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
  Instant tick_due{};   // when the view's tick task runs
  Instant drawn_at{};   // when a pass last drew the window
};

}  // namespace korvo::gui
