// korvo/gui/jobs/job_target.h — what a job is given to reach its endpoint: the control client of
// the endpoint the page works on (none when the window has no control connection for it) and,
// for host operations, the saved machine's SSH target (none for this computer).
#pragma once

#include <optional>
#include <string_view>

#include "korvo_client/control.h"
#include "korvo_client/ssh_target.h"

namespace korvo::gui::jobs {

using ControlTarget = std::optional<korvo_client::ControlClient>;
using HostTarget = std::optional<korvo_client::transport::SshTarget>;

// What a job reports when it needs a control client and has none; it then calls nothing.
inline constexpr std::string_view kNoDaemon = "Could not reach the daemon";

// The host operations' form of a host target: null for this computer.
inline const korvo_client::transport::SshTarget* host_of(const HostTarget& host) {
  return host ? &*host : nullptr;
}

}  // namespace korvo::gui::jobs
