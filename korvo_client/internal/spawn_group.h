// korvo_client/internal/spawn_group.h — starting a child as the leader of a process group of its
// own, so that everything it starts can be killed together with it (kill(-pid)). Kept apart from
// transport.h, which most of the client includes, because only the gh runner needs it.
//   auto pid = transport::internal::spawn_group_leader(exec_image(command), {in, out, err});
#pragma once

#include <sys/types.h>

#include <array>
#include <expected>

#include "korvo_client/io_error.h"
#include "korvo_client/transport.h"

namespace korvo_client::transport::internal {

// As spawn_process, with the child's pid also its process group's id.
std::expected<pid_t, IoError> spawn_group_leader(ExecImage image, std::array<int, 3> stdio);

}  // namespace korvo_client::transport::internal
