// korvo_client/internal/spawn_tied.h — starting a child that cannot outlive the thread that
// started it: the kernel sends it SIGKILL when that thread ends, however it ends, so a process
// killed with SIGKILL leaves no such child behind (a service's gateway still listening and taking
// the dead service's token). Kept apart from transport.h, which most of the client includes,
// because only the agent's gateway needs it.
//   auto pid = transport::internal::spawn_tied_to_caller(exec_image(command), {in, out, err});
#pragma once

#include <sys/types.h>

#include <array>
#include <expected>

#include "korvo_client/io_error.h"
#include "korvo_client/transport.h"

namespace korvo_client::transport::internal {

// As spawn_process, with the child tied to the calling thread: start it on the thread that
// owns it for its whole life. A failed exec is reported here, as by spawn_process.
std::expected<pid_t, IoError> spawn_tied_to_caller(ExecImage image, std::array<int, 3> stdio);

}  // namespace korvo_client::transport::internal
