// korvo/gui/jobs/connection_messages.h — the messages of the session connection topic and of the session commands' topic
// (starts, stops and deletes of sessions).
#pragma once

#include <optional>
#include <string>

#include "korvo/gui/jobs/topic_names.h"
#include "korvo_client/connection.h"
#include "korvo_client/machines.h"

namespace korvo::gui::jobs {

struct Connected {
  korvo_client::Connection connection;
  std::optional<korvo_client::machines::MachineInfo> machine;  // none: this computer
};
struct ConnectFailed {
  std::string text;
  bool daemon_missing = false;  // "no Dasko server at …" and no daemon binary was found
};
struct MachineConnectFailed {
  std::string text;
  std::string machine;
};

// What a session command did: started a server, stopped or deleted a session.
enum class SessionOperation { Start, Stop, Delete };

struct SessionStopped {
  std::string session;
  bool deleted = false;
};
struct SessionCommandFailed {
  std::string text;
  std::string session;
  SessionOperation operation = SessionOperation::Start;
};
struct SessionServerStarted {
  std::string session;
};

}  // namespace korvo::gui::jobs
