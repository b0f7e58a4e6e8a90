// korvo/gui/window/view/view_session_records.h — the first part of the view's record
// (view_records.h): the shared handles and settings, and the session and its endpoints. Made and
// dropped out of line, in view_session_records.cpp, so that only that file builds these members.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "korvo/gui/window/session/daemon_status.h"
#include "korvo/gui/window/session/reconnect.h"
#include "korvo/gui/window/session/session_switch.h"
#include "korvo/gui/window/session/window_workers.h"
#include "korvo/gui/window/shell/ports.h"
#include "korvo_client/connection.h"
#include "korvo_client/discovery.h"
#include "korvo_client/machines.h"
#include "korvo_client/messages.h"

namespace korvo_client::control {
class AgentFeed;
}  // namespace korvo_client::control

namespace korvo::gui {
namespace jobs {
struct TopicChannels;
}

struct AttachAttempts;
struct DaemonTheme;
class DesktopRequests;
class EndpointLinks;

struct ViewSessionRecords {
  // Makes the desktop requests, the worker result channels, the attach attempts and the
  // endpoint links.
  ViewSessionRecords();
  ~ViewSessionRecords();
  ViewSessionRecords(const ViewSessionRecords&) = delete;
  ViewSessionRecords& operator=(const ViewSessionRecords&) = delete;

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
};

}  // namespace korvo::gui
