/*
 * Opens a window on a scripted daemon with the three shared board tasks, and reads back what the
 * board saved or sent. The daemon is scripted and started before the window opens; the window then
 * ticks until it is attached and has its tasks, and only then is the tasks page opened. Saved
 * state is read from the config directory, not from the view's memory.
 */
#include "korvo/gui/window/board_test_support.h"

#include <fstream>
#include <iterator>
#include <string>

#include <fmt/format.h>

#include <gtest/gtest.h>

#include "korvo/gui/orchestration/board_store.h"
#include "korvo/gui/orchestration/canvas_file.h"
#include "korvo/gui/window/board_links.h"
#include "korvo/gui/window/daemon_log_test_support.h"
#include "korvo/gui/window/feed_lists.h"
#include "korvo/gui/window/korvo_view.h"
#include "korvo/gui/window/tasks_view.h"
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
  // Needs a board that was saved at least once: the optional is dereferenced without a check.
  return board_canvas_json(config_dir)->at("machines").at("local").at("links");
}

namespace {

korvo_ui::Entity<KorvoView> board_started(AttachFixture& f, std::string_view update_reply) {
  // Doubled braces come out of fmt as single ones. The reply text goes in verbatim, so it must be
  // a complete JSON value such as {"result": {}}.
  f.script(fmt::format(R"({{"api": {{"replies": {{{}, "task.update": {}}}}}}})", kBoardTasks,
                       update_reply));
  f.start_server("default");
  return f.open_window();
}

}  // namespace

BoardWindow::BoardWindow(std::string_view update_reply) : view(board_started(f, update_reply)) {
  EXPECT_TRUE(f.tick_until(
      view, [](const KorvoView& v) { return v.session_attached && v.lists.tasks.size() == 3; }));
  run([](KorvoView& v, korvo_ui::Context& cx) { open_tasks_page(v, cx, true); });
}

BoardWindow::~BoardWindow() { f.settle_machine_lists(view); }

void BoardWindow::link(std::string from, std::string to) {
  run([&](KorvoView& v, korvo_ui::Context& cx) { add_board_link(v, cx, from, to); });
}

std::vector<std::pair<std::string, std::string>> BoardWindow::saved_links() {
  // A new store loaded from disk holds only what was written, so a link that exists just in the
  // running view does not show up here.
  orchestration::BoardStore store;
  store.load(view->config_dir);
  return store.canvas_for_machine("local").links;
}

}  // namespace korvo::gui::testing
