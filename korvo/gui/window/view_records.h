// korvo/gui/window/view_records.h — the members of KorvoView whose types come with headers of
// their own, in one record the view allocates once. KorvoView names each of them by reference, so
// korvo_view.h does without those headers and a window file pays only for the ones it uses. Only
// the view's constructor includes this header; a file that uses a member includes its type's
// header.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "korvo/gui/agent_status_table.h"
#include "korvo/gui/github_repos.h"
#include "korvo/gui/layout_springs.h"
#include "korvo/gui/remote_access/snapshot.h"
#include "korvo/gui/right_sidebar/history.h"
#include "korvo/gui/terminal/blink.h"
#include "korvo/gui/window/daemon_status.h"
#include "korvo/gui/window/feed_lists.h"
#include "korvo/gui/window/inline_dialog.h"
#include "korvo/gui/window/pane_frame_set.h"
#include "korvo/gui/window/pane_state.h"
#include "korvo/gui/window/ports.h"
#include "korvo/gui/window/reconnect.h"
#include "korvo/gui/window/resize_batch.h"
#include "korvo/gui/window/screen_copies.h"
#include "korvo/gui/window/session_switch.h"
#include "korvo/gui/window/settings_actions.h"
#include "korvo/gui/window/sidebar_state.h"
#include "korvo/gui/window/splitter_state.h"
#include "korvo/gui/window/tab_strip.h"
#include "korvo/gui/window/window_workers.h"
#include "korvo_client/connection.h"
#include "korvo_client/discovery.h"
#include "korvo_client/machines.h"
#include "korvo_client/messages.h"
#include "korvo_client/predict.h"
#include "korvo_client/surface.h"

namespace korvo_client::control {
class AgentFeed;
}  // namespace korvo_client::control

namespace korvo::gui {
namespace jobs {
struct TopicChannels;
}
namespace terminal {
class PaneSurface;
}
namespace text_input {
struct FolderPicker;
}

struct AttachAttempts;
struct DaemonTheme;
struct DbBrowser;
class DesktopRequests;
class EndpointLinks;
struct MenuRequest;
struct ChatSocial;

// In the order of korvo_view.h, which says what each one is. The owned objects' types are only
// named here: the record's constructor and destructor, out of line, are where they are made and
// dropped.
struct ViewRecords {
  // Makes the objects the view owns from the start: the worker result channels, the attach
  // attempts, the endpoint links, the pane surface, the database page and the folder picker.
  ViewRecords();
  ~ViewRecords();
  ViewRecords(const ViewRecords&) = delete;
  ViewRecords& operator=(const ViewRecords&) = delete;

  // Shared handles and settings.
  std::unique_ptr<DaemonTheme> daemon_theme;
  std::shared_ptr<Updater> updater;
  std::shared_ptr<DesktopRequests> desktop;

  // Session and endpoints.
  std::optional<korvo_client::Connection> connection;
  std::unique_ptr<korvo_client::control::AgentFeed> agent_feed;
  std::vector<korvo_client::discovery::SessionInfo> session_infos;
  DaemonSetup daemon_setup;
  DaemonStatus daemon_status;
  ReconnectSchedules reconnects;
  std::unique_ptr<jobs::TopicChannels> results;
  std::unique_ptr<AttachAttempts> attaches;
  std::optional<korvo_client::machines::MachineInfo> current_machine;
  std::vector<korvo_client::machines::MachineInfo> machines;
  std::unique_ptr<EndpointLinks> links;
  std::optional<PendingConnect> pending_connect;
  std::optional<PendingFocus> pending_focus;
  std::optional<FocusRequest> focus_request;
  std::optional<OptimisticWorkspace> optimistic_workspace;
  RowSettle session_rows;
  std::optional<korvo_client::ShellSidebars> sidebar_layout;

  // Tabs and panes.
  FeedLists lists;
  TabStrip tab_strip;
  std::optional<korvo_client::surface::Surface> screen;
  std::optional<korvo_client::ShellSidebars> last_shell_layout;
  SidebarState sidebar;
  SplitterState splitters;
  korvo_client::predict::Predictor predictor;
  std::optional<LocalEchoFrame> echo_frame;
  WindowSize window_size{120, 40, 0, 0};
  ResizeBatch resize_batch;
  PaneFrameSet pane_frames;
  PaneFrameInputs pane_frames_inputs;
  PanePointer pointer;
  OverlayFlags overlays;
  std::shared_ptr<terminal::PaneSurface> pane_surface;

  // Pages.
  GithubState github;
  std::unique_ptr<DbBrowser> database;

  // Text fields.
  SettingsEditing editing;

  // Notices.
  std::optional<InlineDialog> menu_prompt;
  std::unique_ptr<MenuRequest> open_menu;
  std::unique_ptr<text_input::FolderPicker> folder_picker;
  std::unique_ptr<AgentStatusTracker> agent_notices;
  std::vector<AgentStatusEvent> agent_events;

  // Tick and animation state.
  LayoutMotion layout_motion;
  RightSidebarNav right_sidebar;
  std::optional<FrozenScreen> frozen_screen;
  terminal::BlinkState caret_blink;
  terminal::FadeState motion_fade;
  UpdaterState updater_state;
  RemoteAccessSnapshot remote_access;
  std::shared_ptr<const ChatSocial> chat_social;
};

}  // namespace korvo::gui
