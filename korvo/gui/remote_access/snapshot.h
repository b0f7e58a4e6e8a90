// korvo/gui/remote_access/snapshot.h — the copy of the remote-access control that a window keeps
// and compares from tick to tick: every field comes from one locked moment of the process-wide
// record (korvo/gui/remote_access/control.h), and the copy is the caller's own.
//   if (auto now = control.snapshot(); now != view.remote_access) view.remote_access = now;
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "korvo_client/agent_service.h"

namespace korvo::gui::remote_access {

enum class ConnectorPhase : std::uint8_t {
  Off,       // remote access is switched off
  Starting,  // the connector should come up but has not answered yet
  Running,   // it answered a status request
};

struct RemoteAccessSnapshot {
  std::vector<std::string> log_lines;  // the end of the connector's log, while show_log asks
  std::optional<korvo_client::agent_service::AgentStatus> status;  // its last answer
  std::optional<korvo_client::agent_service::NewCode> pairing_code;  // the code on show
  std::optional<std::string> error;  // the message the remote-access section shows
  bool minting = false;              // a pairing-code request is running
  bool show_log = false;
  ConnectorPhase phase = ConnectorPhase::Off;
  friend bool operator==(const RemoteAccessSnapshot&, const RemoteAccessSnapshot&) = default;
};

}  // namespace korvo::gui::remote_access
