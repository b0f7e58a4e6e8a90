/*
 * Opens a window on a scripted fake daemon and brings it to the board, for other tests to drive.
 * The replies are scripted before the server starts, and the constructor waits for the task list
 * before it opens the page.
 */
#include "korvo/gui/orchestration/board_test_support.h"

#include <string>

#include <fmt/format.h>

#include <gtest/gtest.h>

#include "korvo/gui/orchestration/board_links.h"
#include "korvo/gui/orchestration/board_store.h"
#include "korvo/gui/tasks/tasks_view.h"
#include "korvo/gui/window/session/feed_lists.h"
#include "korvo/gui/window/view/korvo_view.h"

namespace korvo::gui::testing {
namespace {

korvo_ui::Entity<KorvoView> board_started(AttachFixture& f, std::string_view update_reply) {
  f.script(fmt::format(R"({{"api": {{"replies": {{{}, "task.update": {}}}}}}})", kBoardTasks,
                       update_reply));
  f.start_server("default");
  return f.open_window();
}

}  // namespace

// `f` is declared before `view`, so the fixture is already built when board_started uses it here.
// The wait ends when all three of kBoardTasks have arrived.
BoardWindow::BoardWindow(std::string_view update_reply) : view(board_started(f, update_reply)) {
  EXPECT_TRUE(f.tick_until(
      view, [](const KorvoView& v) { return v.session_attached && v.lists.tasks.size() == 3; }));
  run([](KorvoView& v, korvo_ui::Context& cx) { tasks::open_tasks_page(v, cx, true); });
}

BoardWindow::~BoardWindow() { f.settle_machine_lists(view); }

void BoardWindow::link(std::string from, std::string to) {
  run([&](KorvoView& v, korvo_ui::Context& cx) { orchestration::add_board_link(v, cx, from, to); });
}

// Reads through a fresh store, so it sees only arrows already saved to disk, not the window's
// unsaved ones.
std::vector<std::pair<std::string, std::string>> BoardWindow::saved_links() {
  orchestration::BoardStore store;
  store.load(view->config_dir);
  return store.canvas_for_machine("local").links;
}

}  // namespace korvo::gui::testing
