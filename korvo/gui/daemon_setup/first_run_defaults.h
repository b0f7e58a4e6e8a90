// korvo/gui/daemon_setup/first_run_defaults.h — the daemon's first-run configuration (gap-less
// panes without titles, the "noir" theme) and the request that sends it; the launch's task sends
// it once per installation until the daemon accepts it (korvo/gui/window/shell/startup_tasks.h).
//   if (apply_first_run_defaults(api_socket)) ...  // on a worker
#pragma once

#include <filesystem>

#include "korvo_client/json_fwd.h"

namespace korvo::gui::daemon_setup {

// The parameters of the first-run "config.patch" request.
korvo_client::Json first_run_patch();

// Sends "config.patch" to the daemon's request socket; true when the reply carries a result.
// Blocking: a background job.
bool apply_first_run_defaults(const std::filesystem::path& api_socket);

}  // namespace korvo::gui::daemon_setup
