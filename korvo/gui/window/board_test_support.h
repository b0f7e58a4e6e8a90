// korvo/gui/window/board_test_support.h — what the orchestration board's window tests share: the
// fake daemon's three tasks (A and B queued, B waiting on Z, which is done), the parameters of
// every `task.update` the daemon was sent, read back from its log, and the canvas as saved.
//   f.script(fmt::format(R"({{"api": {{"replies": {{{}}}}}}})", testing::kBoardTasks));
#pragma once

#include <filesystem>
#include <optional>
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

// The board's canvas as orchestration.json in `config_dir` holds it; nullopt before a first write.
std::optional<korvo_client::Json> board_canvas_json(const std::filesystem::path& config_dir);
// The arrows of this computer's canvas there.
korvo_client::Json board_canvas_links(const std::filesystem::path& config_dir);

}  // namespace korvo::gui::testing
