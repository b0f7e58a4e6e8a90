// What the board's window tests read back as JSON: the requests the fake daemon logged and the
// canvas as saved in the shell's configuration folder, which is the windows' own. Apart from the
// board windows (board_test_support.cpp, board_view_test_support.cpp and
// board_daemon_test_support.cpp), so that no file compiles both the JSON reader and the window's
// headers.
#include "korvo/gui/orchestration/board_test_support.h"

#include <fstream>
#include <iterator>
#include <string>

#include "korvo/gui/orchestration/board_daemon_test_support.h"
#include "korvo/gui/orchestration/board_view_test_support.h"
#include "korvo/gui/window/testing/daemon_log_test_support.h"
#include "korvo_client/json.h"

namespace korvo::gui::testing {

std::vector<korvo_client::Json> task_update_params(const AttachFixture& f) {
  return params_of(f, "task.update");
}

std::optional<korvo_client::Json> board_canvas_json(const std::filesystem::path& config_dir) {
  std::ifstream in(config_dir / "orchestration.json");
  if (!in) return std::nullopt;
  // Parsed from a string, whose reader json.cpp compiles once, instead of from the stream.
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  return korvo_client::Json::parse(text);
}

korvo_client::Json board_canvas_links(const std::filesystem::path& config_dir) {
  return board_canvas_json(config_dir)->at("machines").at("local").at("links");
}

std::optional<korvo_client::Json> BoardViewPage::saved() {
  return board_canvas_json(f.config_dir());
}

korvo_client::Json DaemonBoard::links() { return board_canvas_links(f.shell().config_dir()); }

}  // namespace korvo::gui::testing
