// korvo/gui/window/board_test_support.h — what the orchestration board's window tests share: the
// fake daemon's three tasks (A and B queued, B waiting on Z, which is done) and the parameters
// of every `task.update` the daemon was sent, read back from its log.
//   f.script(fmt::format(R"({{"api": {{"replies": {{{}}}}}}})", testing::kBoardTasks));
#pragma once

#include <vector>

#include "korvo/gui/window/attach_test_support.h"
#include "korvo_client/json_fwd.h"

namespace korvo::gui::testing {

inline constexpr char kBoardTasks[] = R"("task.list": {"result": {"tasks": [
      {"id": "A", "title": "Build", "status": "queued"},
      {"id": "B", "title": "Test", "status": "queued", "deps": ["Z"]},
      {"id": "Z", "title": "Lint", "status": "done"}]}})";

// The parameters of each `task.update` the fake daemon logged, in order.
std::vector<korvo_client::Json> task_update_params(const AttachFixture& f);

}  // namespace korvo::gui::testing
