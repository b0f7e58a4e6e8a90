// korvo/gui/orchestration/board_test_support.h — what the orchestration board's window tests share:
// the fake daemon's three tasks (A and B queued, B waiting on Z, which is done), the parameters of
// every `task.update` the daemon was sent, read back from its log, the canvas as saved, and a
// window on that daemon with the board open.
//   f.script(fmt::format(R"({{"api": {{"replies": {{{}}}}}}})", testing::kBoardTasks));
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "korvo/gui/window/testing/attach_test_support.h"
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

// A window on the fake daemon of kBoardTasks, whose `task.update` answers `update_reply`, with
// the tasks page open as the board once the list has arrived.
struct BoardWindow {
  explicit BoardWindow(std::string_view update_reply);
  ~BoardWindow();

  template <class F>
  void run(F step) {
    view.update([&](KorvoView& v, korvo_ui::Context& cx) { step(v, cx); });
  }
  // Draws an arrow from `from` to `to`, as the board's port drag does.
  void link(std::string from, std::string to);
  // The arrows of this computer's canvas as the board store reads them (orchestration::Link).
  std::vector<std::pair<std::string, std::string>> saved_links();

  AttachFixture f;
  korvo_ui::Entity<KorvoView> view;
};

}  // namespace korvo::gui::testing
