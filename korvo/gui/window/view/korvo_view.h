// korvo/gui/window/view/korvo_view.h — the root view of a main window: everything the window shows
// and does, as one entity on the UI thread. Listeners, the tick and the event pump change it;
// workers only post into it. Owned by its window: closing the window drops the view, its
// connection, its feed and its fields. The fields that the pages, the attach and the panes fill
// come with them; here are the shared handles, the session target, the notices and the tick's
// state. A member whose type comes with a header of its own is a reference into one record
// (view_records.h), so this header names the type without including it: a file that uses the member
// includes its type's header.
//   auto view = KorvoView::open(app_shell, window, target);
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "korvo/gui/jobs/worktree_key.h"
#include "korvo/gui/style/theme.h"
#include "korvo/gui/toasts.h"
#include "korvo/gui/window/shell/start_context.h"
#include "korvo/gui/window/view/page_states.h"
#include "korvo/gui/window/view/split_axis.h"
#include "korvo/gui/window/view/text_fields.h"
#include "korvo/settings.h"
#include "korvo_client/connect_target.h"
#include "korvo_ui/entity.h"
#include "korvo_ui/handles.h"
#include "korvo_ui/subscription.h"

namespace korvo_ui {
class Element;
class Window;
}  // namespace korvo_ui

namespace korvo_client {
namespace connection {
class Connection;
}
using connection::Connection;
struct ShellSidebars;
namespace control {
class AgentFeed;
}
namespace discovery {
struct SessionInfo;
}
namespace machines {
struct MachineInfo;
}
namespace predict {
class Predictor;
}
namespace surface {
struct Surface;
}
}  // namespace korvo_client

namespace korvo::gui {
namespace jobs {
struct TopicChannels;
}
namespace menubar {
using WindowKey = std::uint64_t;
}
namespace remote_access {
struct RemoteAccessSnapshot;
}
namespace appearances {
struct VibrancyState;
}
namespace terminal {
class PaneSurface;
struct BlinkState;
struct FadeState;
}
namespace text_input {
struct FolderPicker;
}

class AppShell;
struct AttachAttempts;
struct MenuRequest;
class EndpointLinks;
struct DaemonTheme;
class DesktopRequests;
class Updater;
class AgentStatusTracker;
struct AgentStatusEvent;
struct ChatSocial;
struct UpdaterState;
struct DaemonSetup;
struct DaemonStatus;
struct ReconnectSchedules;
struct PendingConnect;
struct PendingFocus;
struct FocusRequest;
struct OptimisticWorkspace;
struct RowSettle;
struct FeedLists;
struct TabStrip;
struct SidebarState;
struct SplitterState;
struct FrozenScreen;    // korvo/gui/window/panes/screen_copies.h
struct LocalEchoFrame;  // korvo/gui/window/panes/screen_copies.h
struct WindowSize;
struct ResizeBatch;
struct PaneFrameSet;
struct PaneFrameInputs;
struct PanePointer;
struct OverlayFlags;
struct GithubState;
struct PaletteState;
struct InlineDialog;
struct LayoutMotion;
struct RightSidebarNav;
struct ViewRecords;
using remote_access::RemoteAccessSnapshot;

using Instant = std::chrono::steady_clock::time_point;

// An endpoint and pane to show: "local" or a machine name, and the daemon's pane id.
struct EndpointPick {
  std::string endpoint;
  std::string pane;
  friend bool operator==(const EndpointPick&, const EndpointPick&) = default;
};

class KorvoView {
 public:
  // Builds the view for `window` in the constructor's order (observers, target, agent feed,
  // settings, updater, fields and pages, theme, remote-access state, geometry, update check,
  // first workers) and starts its tick. Never fails: what cannot start stays empty.
  static korvo_ui::Entity<KorvoView> open(AppShell& shell, korvo_ui::Window& window,
                                          const LaunchTarget& target);

  KorvoView(AppShell& shell, korvo_ui::Window& window, const LaunchTarget& target,
            korvo_ui::App& app);
  KorvoView(const KorvoView&) = delete;
  KorvoView& operator=(const KorvoView&) = delete;
  ~KorvoView();

  korvo_ui::Element render(korvo_ui::Window& window, korvo_ui::Context& cx);

  // Settings writers. Each pushes only the fields this window changed since its last sync into
  // the shared copy (so a change another window made meanwhile survives), then takes the shared
  // copy as its own.
  // Writes the window's settings to the configuration directory and pushes them.
  void save_settings();
  // The window's bounds, state and screen as the `window` setting: when they differ, pushes them
  // and leaves the file to the tick (300 ms after the last change).
  void record_window_geometry(korvo_ui::Window& window, Instant now);
  // The per-window part of quitting: the session and endpoint on show become the last used ones,
  // and the settings are saved.
  void on_quit();

  // The members named by reference below, allocated before the others (view_records.h).
 private:
  // The constructor's body: the target's daemon home, the agent feed, the window's copy of the
  // settings and what starts from them (korvo_view_start.cpp, apart from the members'
  // construction, so that neither file includes what the other needs).
  void start(const LaunchTarget& target);

  std::unique_ptr<ViewRecords> records_;

 public:
  // 1. Shared handles and settings.
  AppShell& shell;
  korvo_ui::Window& window;
  korvo_ui::WeakEntity<KorvoView> self;  // for listeners, which outlive the frame they are in
  // This window's identity for owning the status item; no two windows of the process share one.
  const menubar::WindowKey window_key;
  korvo_ui::FocusHandle focus_handle;    // the root's: keys no input takes reach the view
  // What held the keys at the last frame (a prompt's input, a page's field, or the root's
  // handle): when it changes, the focus moves to the new holder.
  std::uint64_t keys_holder = 0;
  SharedSettings shared_settings;
  SharedTheme shared_theme;
  WindowSlot window_slot;
  settings::Settings settings;
  // The shared copy as of this window's last sync or push: what tells this window's own changes
  // from another window's.
  settings::Settings synced;
  std::filesystem::path config_dir;
  std::filesystem::path daemon_home;
  bool settings_dirty = false;
  Instant settings_changed_at;
  style::Theme theme = style::default_theme();
  std::unique_ptr<DaemonTheme>& daemon_theme;  // the daemon's themes for the current endpoint
  std::shared_ptr<Updater>& updater;
  bool energy_applied = false;
  bool menu_energy = false;
  bool window_active = false;
  // The window's surface shows the desktop behind it (a compositor runs): only then can it be
  // translucent.
  bool composited = false;
  // What the daemon may ask of the desktop; tests put a recorder here.
  std::shared_ptr<DesktopRequests>& desktop;

  // 2. Session and endpoints.
  std::optional<std::string> session_name;
  korvo_client::ConnectTarget connect_target;
  std::optional<korvo_client::Connection>& connection;
  std::unique_ptr<korvo_client::control::AgentFeed>& agent_feed;  // none while stopped
  std::optional<std::string> endpoint;  // none: this machine
  std::vector<korvo_client::discovery::SessionInfo>& session_infos;
  std::uint64_t session_list_generation = 0;  // of the latest list started
  int session_lists_running = 0;               // listings whose worker has not reported yet
  bool session_attached = false;
  bool daemon_missing = false;  // no daemon binary: the window offers its install
  DaemonSetup& daemon_setup;
  DaemonStatus& daemon_status;  // the settings page's daemon section
  // Endpoints whose connect attempt runs (kLocalEndpoint for this machine).
  std::set<std::string> connecting_endpoints;
  // When this machine's next reconnect is due; none: none is scheduled.
  std::optional<Instant> local_retry_at;
  ReconnectSchedules& reconnects;
  // The worker result channels: each worker posts its one message, the event pump drains them.
  std::unique_ptr<jobs::TopicChannels>& results;
  std::unique_ptr<AttachAttempts>& attaches;  // connect_session's, of which only the newest applies
  std::optional<korvo_client::machines::MachineInfo>& current_machine;  // none: this machine
  std::vector<korvo_client::machines::MachineInfo>& machines;          // in list order
  std::unordered_set<std::string> starting_sessions;  // whose server start runs
  std::optional<Instant> github_probe_started;         // while a GitHub probe runs
  // The live links to the endpoints not on show.
  std::unique_ptr<EndpointLinks>& links;
  std::string status_text = "connecting…";
  std::pair<std::uint16_t, std::uint16_t> terminal_size{120, 40};
  // The endpoint to switch to once the window is visible, with the instant it was asked for.
  std::optional<std::pair<EndpointPick, Instant>> pending_pick;
  // A pinned workspace picked in the status menu, opened once its machine is known (or at 20 s).
  std::optional<std::pair<settings::SavedWorkspace, Instant>> pending_workspace_open;
  // The endpoint the window showed when the application last quit (the first window only).
  std::optional<std::string> pending_handover;
  // The endpoint the person picked last (none inside: this computer), until a switch or an
  // attach settles it.
  std::optional<std::optional<std::string>> selected_endpoint;
  std::optional<PendingConnect>& pending_connect;
  std::optional<PendingFocus>& pending_focus;
  std::uint64_t focus_generation = 0;
  std::optional<FocusRequest>& focus_request;
  std::optional<OptimisticWorkspace>& optimistic_workspace;
  RowSettle& session_rows;  // the session list's reorder animation
  std::set<std::string> picked_machines;  // picked while not connected: shown once they are
  // The window's own sidebar layout, as it publishes it to its daemons: the first one a daemon
  // sent, without the agents dock the window draws itself.
  std::optional<korvo_client::ShellSidebars>& sidebar_layout;
  Instant session_scan_at{};  // the last listing of this computer's sessions
  std::optional<Instant> machine_refreshed_at;
  bool machine_refresh_in_flight = false;
  std::map<std::string, std::string> machine_homes;  // by machine name, as ssh found them
  bool home_lookup_in_flight = false;                 // a worker asks machines for their homes

  // 3. Tabs and panes.
  FeedLists& lists;  // the shown session's tabs, agents and bars, as its feed last sent them
  TabStrip& tab_strip;
  // Worktree lookups of the workspace menu: the worktree each workspace is in (none: not in one),
  // and the lookups still running, by (endpoint key, workspace id).
  std::map<WorktreeKey, std::optional<std::string>> worktree_status;
  std::set<WorktreeKey> worktree_pending;
  std::optional<korvo_client::surface::Surface>& screen;  // the session's screen
  std::optional<float> cell_width_cache;
  bool left_sidebar_open = true;
  // The daemon's last sidebar layout, kept while the screen has none.
  std::optional<korvo_client::ShellSidebars>& last_shell_layout;
  float sidebar_progress = 1;  // the left sidebar's open spring: 0 closed, 1 open
  SidebarState& sidebar;
  SplitAxis split_axis = SplitAxis::None;
  SplitterState& splitters;
  // The local echo of a machine's session, and whether it owes an interrupt for a non-key send.
  korvo_client::predict::Predictor& predictor;
  std::optional<LocalEchoFrame>& echo_frame;  // the echo as last drawn (see local_echo_frame)
  bool interrupt_predictions = false;
  WindowSize& window_size;  // until the first render measures the pane area
  ResizeBatch& resize_batch;
  // The shown screen's frames and dividers, laid out once by each render for its pointer
  // handlers and painters.
  PaneFrameSet& pane_frames;
  PaneFrameInputs& pane_frames_inputs;  // what `pane_frames` was laid out from
  PanePointer& pointer;
  OverlayFlags& overlays;
  bool pane_zoomed = false;
  float pane_toolbar_level = 1;  // the pane toolbar's opacity
  // Where a single left press on the header strip landed, until the pointer drags it away (the
  // window then moves) or the button comes up.
  std::optional<std::pair<float, float>> header_press;
  // While a work page shares the main area: the keys belong to the panes, not the page.
  bool split_panes_focused = false;
  // The rows painted last frame, repainted only where they changed.
  std::shared_ptr<terminal::PaneSurface>& pane_surface;

  // 6. Pages.
  GithubState& github;  // the account and its repositories, kept by the GitHub upkeep
  // Each page's records, its flag and its fields among them (window_parts.h): a file that
  // reaches into a page includes that page's record header.
  PageStates pages;
  PaletteState& palette;  // the command palette and quick open (its `recent`: the one list)

  // 7. The window's own text fields.
  TextFields fields;

  // 8. Notices.
  Toasts toasts;
  std::optional<InlineDialog>& menu_prompt;  // answered by keys, dropped by a backdrop press
  // The context menu on show (or about to pop up), as it was asked for; none while none is.
  std::unique_ptr<MenuRequest>& open_menu;
  std::uint64_t menus_shown = 0;  // tells a late close of an older menu from the open one's
  std::unique_ptr<text_input::FolderPicker>& folder_picker;  // the keyboard folder browser
  std::unique_ptr<AgentStatusTracker>& agent_notices;
  // What the tracker made due since the notice step last ran, in order.
  std::vector<AgentStatusEvent>& agent_events;

  // 9. Tick and animation state.
  std::optional<Instant> sidebar_reveal_start;
  float sidebar_reveal_from = 1;  // the reveal spring's ends: 0 closed, 1 open
  float sidebar_reveal_to = 1;
  LayoutMotion& layout_motion;  // the right sidebar's: `open` is whether it is shown
  RightSidebarNav& right_sidebar;
  std::optional<FrozenScreen>& frozen_screen;
  terminal::BlinkState& caret_blink;
  terminal::FadeState& motion_fade;
  appearances::VibrancyState& vibrancy;  // the blur behind the window while it is translucent

  // What the event pump compares against from tick to tick.
  UpdaterState& updater_state;
  std::uint64_t diagram_generation = 0;
  std::uint64_t machine_revision = 0;
  bool machine_refresh_now = false;
  RemoteAccessSnapshot& remote_access;
  std::shared_ptr<const ChatSocial>& chat_social;
  // A chat notification went out while unfocused: the badge is reset once nothing is unread.
  bool chat_badge_pending = false;
  std::int64_t seconds_clock = 0;

  // The window observers and the tick's timer: dropped with the view.
  std::vector<korvo_ui::Subscription> observers;
  korvo_ui::Task tick_task;
  Instant tick_due{};    // when tick_task runs
  Instant drawn_at{};    // when a pass last drew the window

  // Only the daemon's install page is on show, with no session to act on.
  bool reduced() const;
  // A connect attempt to this machine runs.
  bool local_connecting() const;
  // The request socket of the session on show.
  std::filesystem::path api_socket() const;

  // The push behind the settings writers: only the fields this window changed since its last
  // sync go into the shared copy, which then becomes the window's own.
  void push_settings();
};

// Sets `connector` in the shared copy and writes that copy (the remote-access switch); the
// windows take it over at their next tick.
void set_connector(const SharedSettings& shared, const std::filesystem::path& config_dir,
                   bool value);

}  // namespace korvo::gui
