// korvo/gui/jobs/session_jobs.h — attaching the window to a session or to a saved machine: the
// connection, or why there is none. Blocks (the connect waits for a starting daemon): worker
// threads only.
#pragma once

#include <cstdint>

#include "korvo/gui/jobs/connection_messages.h"
#include "korvo/gui/jobs/topic.h"
#include "korvo_client/connect_target.h"
#include "korvo_client/environment.h"

namespace korvo::gui::jobs {

// The connection; or the error's text, flagged when no daemon listens there and no daemon binary
// can be found to start one. The daemon home, the binary and a started daemon's environment come
// from `env`, the copy of the environment taken where the job was made.
ConnectionMessage attach_session(korvo_client::ConnectTarget target, std::uint16_t columns,
                                 std::uint16_t rows, const korvo_client::Environment& env);
ConnectionMessage attach_machine(korvo_client::machines::MachineInfo machine, std::uint16_t columns,
                                 std::uint16_t rows);

}  // namespace korvo::gui::jobs
