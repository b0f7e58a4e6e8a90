// korvo/gui/window/session/session_attach_attempts.h — the attaches connect_session runs on
// workers: each finished one as its worker posts it, and the topic they arrive on with the number
// of the newest attempt, the only one the pump applies. Apart from session_attach.h so that the
// many files that reach a daemon through control_target() do not compile the connection and its
// channel.
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>

#include "korvo/gui/jobs/topic.h"
#include "korvo_client/connect_target.h"
#include "korvo_client/connection.h"

namespace korvo::gui {

// One finished attach of connect_session.
struct AttachOutcome {
  std::uint64_t attempt = 0;
  std::string name;                    // as typed
  std::optional<std::string> session;  // none: the default session
  korvo_client::ConnectTarget target;
  std::expected<korvo_client::Connection, std::string> connection;
};

// A stop of the window's own session, held until the attach that moves the window away has
// ended: `moved` says whether that attempt applied and left the session.
struct StopAfterAttach {
  std::string name;
  std::uint64_t attempt = 0;
  std::optional<bool> moved;
};

struct AttachAttempts {
  jobs::Topic<AttachOutcome> results = jobs::Topic<AttachOutcome>::open();
  std::uint64_t latest = 0;  // the attempt that may still apply
  // Only the current session waits so, and it is busy meanwhile: one at a time.
  std::optional<StopAfterAttach> stop;
};

}  // namespace korvo::gui
