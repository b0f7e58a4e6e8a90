// korvo/gui/orchestration/board_view_test_support.h — the orchestration board in a window, for the
// tests that go through the window's own tree: a board of the tasks the test sets (no daemon), with
// the window's pointer events each followed by a frame. The board of the fake daemon's tasks is in
// board_daemon_test_support.h. Its members are compiled once, in board_view_test_support.cpp.
//   BoardViewPage b({board_queued("A"), board_queued("B", {"A"})});  b.click("korvo-board-card-A");
#pragma once

#include <QtCore/QPointF>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "korvo/gui/window/testing/root_test_support.h"
#include "korvo_client/json_fwd.h"
#include "korvo_client/tasks.h"

namespace korvo::gui::tasks {
struct TasksPageState;
}  // namespace korvo::gui::tasks

namespace korvo::gui::testing {

// A queued task titled "Work".
korvo_client::tasks::Task board_queued(std::string id, std::vector<std::string> deps = {});

// A window whose own task list the test sets; no daemon.
struct BoardViewPage {
  explicit BoardViewPage(std::vector<korvo_client::tasks::Task> tasks);
  ~BoardViewPage();
  // A card's place on the canvas.
  QPointF at(const std::string& id);
  // The window's events, each followed by a frame: the side pane's spring keeps the harness from
  // drawing one by itself while it moves.
  void click(std::string_view id);
  void click_at(QPointF p);
  void down(QPointF p);
  void move(QPointF p);
  void up(QPointF p);
  tasks::TasksPageState& page();
  std::optional<korvo_client::Json> saved();
  bool shows(const std::string& text);

  ShellFixture f;
  RootWindow w;
};

}  // namespace korvo::gui::testing
