// tools/machines/machines_tool.h — `korvo-machines`: runs one machine action against the daemon's
// profile catalog, as the Settings page and the add-machine window would, and prints what came
// of it, so that an action can be tried by hand without a window.
//   korvo-machines enable m1 --session work          → "Done: Enabled `m1`."
//   korvo-machines add m1 --host box --install       → "Done: Added `m1`."
//   korvo-machines update m1                         → "NeedsRestart m1: Installed on `m1`. …"
#pragma once

#include <string>
#include <vector>

namespace korvo::tools::machines {

struct ToolResult {
  int exit_code = 0;  // 0 done, 1 the action failed, 2 a usage error
  std::string out;    // the result's kind and text, or the usage text
};

// `args` without the program name. The daemon home is --home, else the daemon's own (DASKO_HOME,
// else ~/.dasko); the session is --session, else the default one.
ToolResult run(const std::vector<std::string>& args);

}  // namespace korvo::tools::machines
