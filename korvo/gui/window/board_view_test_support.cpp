/*
 * Drives the board through a 1400 by 900 window with real mouse events, in two setups. One writes
 * a test's own tasks straight into the view; the other scripts and starts a daemon and waits for
 * its three tasks to arrive. Both then open the tasks page and redraw, since element bounds are
 * looked up in the drawn window. For the same reason each single-step mouse helper redraws after
 * its event.
 */
#include "korvo/gui/window/board_view_test_support.h"

#include <fmt/format.h>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <utility>

#include "korvo/gui/style/internal/test_nodes.h"
#include "korvo/gui/tasks/page_state.h"
#include "korvo/gui/window/feed_lists.h"
#include "korvo/gui/window/korvo_view.h"
#include "korvo/gui/window/tasks_view.h"
#include "korvo_client/json.h"

namespace korvo::gui::testing {
namespace {

// Returning the shell from here lets the window's initialiser do the setup: the server is scripted
// and running before the window is built.
ShellFixture& started_board(AttachFixture& f) {
  f.script(fmt::format(R"({{"api": {{"replies": {{{}, "task.update": {{"result": {{}}}}}}}}}})",
                       kBoardTasks));
  f.start_server("default");
  return f.shell();
}

}  // namespace

using korvo_ui::MouseButton;

korvo_client::tasks::Task board_queued(std::string id, std::vector<std::string> deps) {
  return korvo_client::tasks::Task{.id = std::move(id),
                                   .title = "Work",
                                   .status = korvo_client::tasks::TaskStatus::Queued,
                                   .deps = std::move(deps)};
}

BoardViewPage::BoardViewPage(std::vector<korvo_client::tasks::Task> tasks)
    : w(f, QSizeF(1400, 900)) {
  w.view.update([&](KorvoView& v, korvo_ui::Context& cx) {
    v.lists.tasks = std::move(tasks);
    // Set along with the tasks, so the view treats the list as received without any daemon reply.
    v.lists.tasks_received = true;
    open_tasks_page(v, cx, true);
  });
  w.redraw();
}

BoardViewPage::~BoardViewPage() {
  // Gives a refresh still in flight up to 500 ticks, 5 ms apart, to finish before the members are
  // destroyed.
  for (int i = 0; i < 500 && w.view->machine_refresh_in_flight; ++i) {
    f.tick(w.view);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

QPointF BoardViewPage::at(const std::string& id) {
  // Subtracting the canvas corner makes the result independent of where the canvas sits in the
  // window. Both elements must be on screen, as the bounds are dereferenced directly.
  return w.window.bounds("korvo-board-card-" + id)->topLeft() -
         w.window.bounds("korvo-canvas")->topLeft();
}

void BoardViewPage::click(std::string_view id) {
  w.window.click(id);
  w.redraw();
}

void BoardViewPage::click_at(QPointF p) {
  w.window.click_at(p);
  w.redraw();
}

void BoardViewPage::down(QPointF p) {
  w.window.mouse_down_at(p);
  w.redraw();
}

void BoardViewPage::move(QPointF p) {
  // The left button is passed with the move, which makes it a drag and not a hover.
  w.window.mouse_move_to(p, MouseButton::Left);
  w.redraw();
}

void BoardViewPage::up(QPointF p) {
  w.window.mouse_up_at(p);
  w.redraw();
}

tasks::TasksPageState& BoardViewPage::page() { return w.view->pages.tasks; }

std::optional<korvo_client::Json> BoardViewPage::saved() {
  return board_canvas_json(w.view->config_dir);
}

bool BoardViewPage::shows(const std::string& text) {
  return style::internal::text_node(w.window.window(), text) != nullptr;
}

DaemonBoard::DaemonBoard() : w(started_board(f), QSizeF(1400, 900)) {
  EXPECT_TRUE(f.tick_until(w.view, [](const KorvoView& v) {
    return v.session_attached && v.lists.tasks.size() == 3;
  }));
  w.view.update([](KorvoView& v, korvo_ui::Context& cx) { open_tasks_page(v, cx, true); });
  w.redraw();
}

DaemonBoard::~DaemonBoard() { f.settle_machine_lists(w.view); }

void DaemonBoard::drag(const std::string& from, const std::string& onto) {
  // Both centres are taken before the press, so nothing that the drag changes on screen can shift
  // the target.
  const QPointF start = w.window.center_of(from);
  const QPointF end = w.window.center_of(onto);
  w.window.mouse_down_at(start);
  w.window.mouse_move_to(start + QPointF(12, 0), MouseButton::Left);
  w.redraw();
  // Looked up between the first short move and the release, while a pending link can be on screen.
  // The flag is sticky: once one drag has shown it, later drags leave it set.
  pending_seen = pending_seen || w.window.bounds("korvo-canvas-pending").has_value();
  w.window.mouse_move_to(end, MouseButton::Left);
  w.window.mouse_up_at(end);
  w.redraw();
}

korvo_client::Json DaemonBoard::links() { return board_canvas_links(w.view->config_dir); }

}  // namespace korvo::gui::testing
