// tools/jobs/jobs_tool.h — `korvo-jobs`: runs one of the main window's background jobs against a
// daemon's request socket and prints the message the window would receive, so a job can be
// tried by hand without a window.
//   korvo-jobs close-pane %3 build --socket ~/.dasko/dasko.sock   → "closed build"
#pragma once

#include <string>
#include <vector>

namespace korvo::tools::jobs {

struct ToolResult {
  int exit_code = 0;
  std::string out;  // the message, or the usage text
};

// `args` without the program name. Without --socket the jobs have no daemon to reach.
ToolResult run(const std::vector<std::string>& args);

}  // namespace korvo::tools::jobs
