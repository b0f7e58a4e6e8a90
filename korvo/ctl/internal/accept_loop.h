// korvo/ctl/internal/accept_loop.h — the control socket's thread "korvo-ctl": accepts the
// clients of this user and serves each one's request on a thread "korvo-ctl-client".
#pragma once

#include <variant>

#include "korvo/ctl/server.h"
#include "korvo_client/channel.h"
#include "korvo_client/unique_fd.h"

namespace korvo::ctl::internal {

// Runs until the window drops its end of `alive`, noticed at the next accepted connection or
// during the pause after a failed accept. Each request goes to the window through `handoff`,
// followed by `wake`.
void accept_loop(korvo_client::UniqueFd listener, korvo_client::channel::Sender<Pending> handoff,
                 korvo_client::channel::Receiver<std::monostate> alive, ServerTimes times,
                 RequestWake wake);

}  // namespace korvo::ctl::internal
