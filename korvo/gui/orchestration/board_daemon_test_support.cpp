/*
 * Opens the board in a window attached to a fake daemon and plays pointer drags on it. The script
 * and the server have to be in place before the window exists, so both are set up while `w` is
 * being initialized, which relies on `f` being declared before it.
 */
#include "korvo/gui/orchestration/board_daemon_test_support.h"

#include <fmt/format.h>

#include <gtest/gtest.h>

#include <QtCore/QPointF>
#include <QtCore/QSizeF>

#include "korvo/gui/tasks/tasks_view.h"
#include "korvo/gui/window/session/feed_lists.h"
#include "korvo/gui/window/view/korvo_view.h"

namespace korvo::gui::testing {
namespace {

ShellFixture& started_board(AttachFixture& f) {
  f.script(fmt::format(R"({{"api": {{"replies": {{{}, "task.update": {{"result": {{}}}}}}}}}})",
                       kBoardTasks));
  f.start_server("default");
  return f.shell();
}

}  // namespace

DaemonBoard::DaemonBoard() : w(started_board(f), QSizeF(1400, 900)) {
  EXPECT_TRUE(f.tick_until(w.view, [](const KorvoView& v) {
    return v.session_attached && v.lists.tasks.size() == 3;
  }));
  w.view.update([](KorvoView& v, korvo_ui::Context& cx) { tasks::open_tasks_page(v, cx, true); });
  w.redraw();
}

DaemonBoard::~DaemonBoard() { f.settle_machine_lists(w.view); }

void DaemonBoard::drag(const std::string& from, const std::string& onto) {
  const QPointF start = w.window.center_of(from);
  const QPointF end = w.window.center_of(onto);
  w.window.mouse_down_at(start);
  // The 12 px step starts the drag, and the redraw after it lays out the pending arrow so that its
  // bounds can be looked up. pending_seen stays true once any drag has shown it.
  w.window.mouse_move_to(start + QPointF(12, 0), korvo_ui::MouseButton::Left);
  w.redraw();
  pending_seen = pending_seen || w.window.bounds("korvo-canvas-pending").has_value();
  w.window.mouse_move_to(end, korvo_ui::MouseButton::Left);
  w.window.mouse_up_at(end);
  w.redraw();
}

}  // namespace korvo::gui::testing
