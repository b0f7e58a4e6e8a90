// korvo/gui/jobs/ports_messages.h — the messages of the Ports tab's topic: a listing, a forward
// that started (the message carries the forward itself, so whoever applies it owns the ssh child
// and ends it by dropping it) or failed, an agent's forward that gave up before starting, and a
// killed process. A machine is named by its id; none is this computer.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "korvo/gui/jobs/topic_names.h"
#include "korvo_client/ports.h"

namespace korvo::ctl {
class ReplySlot;
}  // namespace korvo::ctl

namespace korvo::gui::jobs {

struct Listing {
  std::optional<std::string> machine;
  Outcome<std::vector<korvo_client::ports::ListeningPort>> ports;
};
struct RunningForward {
  korvo_client::ports::PortForward forward;
  std::uint16_t local_port = 0;
};
struct Forwarded {
  std::string machine;
  std::uint16_t port = 0;  // on the machine
  Outcome<RunningForward> result;
  // An agent's request for a forward that started: the UI thread answers it once it has
  // recorded the forward, or ended it because the request was stopped meanwhile.
  std::shared_ptr<korvo::ctl::ReplySlot> slot = nullptr;
};
// The agents' forward request stopped before a forward started: the tab drops its entry for
// (machine, port) if it still waits for it.
struct Abandoned {
  std::string machine;
  std::uint16_t port = 0;
};
struct Killed {
  std::string command;  // the process name the toast names
  std::optional<std::string> machine;
  std::uint16_t port = 0;
  Outcome<void> result;
};

}  // namespace korvo::gui::jobs
