// korvo/gui/window/testing/shell_workspace_test_support.h — a session's workspace as the daemon
// lists it, for tests that put workspaces on a window's screen without the compose page's fixture.
//   v.screen->workspaces = {workspace("w1", "/nonexistent-korvo-folder", true)};
#pragma once

#include <string>

#include "korvo_client/messages.h"

namespace korvo::gui::testing {

// Named "ws-{id}", on `cwd`.
korvo_client::ShellWorkspace workspace(std::string id, std::string cwd, bool active = false);

}  // namespace korvo::gui::testing
