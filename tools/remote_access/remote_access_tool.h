// tools/remote_access/remote_access_tool.h — `korvo-remote-access`: drives the desktop's
// remote-access control as the Settings page would (switch on or off, restart, ask for a pairing
// code) and prints the control's snapshot once the command's work is done, so that the connector
// can be tried by hand or from a test without a window.
//   korvo-remote-access on              → "phase: Running\nconnector: studio (e1), up\n"
//   korvo-remote-access code operate    → "phase: Off\ncode: AB12… (operate, expires at …)\n…"
//   korvo-remote-access snapshot        → what the connector answers to a status request now
#pragma once

#include <string>
#include <vector>

#include "korvo/gui/remote_access/snapshot.h"

namespace korvo::tools::remote_access {

struct ToolResult {
  int exit_code = 0;  // 0 done, 1 the snapshot shows an error, 2 a usage error
  std::string out;    // the snapshot, or the usage text
};

// `args` without the program name.
ToolResult run(const std::vector<std::string>& args);

// The snapshot as the tool prints it, one field a line; absent fields are left out.
std::string describe(const gui::remote_access::RemoteAccessSnapshot& snapshot);

}  // namespace korvo::tools::remote_access
