// korvo/gui/orchestration/board_daemon_test_support.h — the orchestration board of the fake
// daemon's three tasks (board_test_support.h) in a window, through the window's own tree, with a
// drag from one element to another. Apart from board_view_test_support.h, whose daemon-free board
// most tests use, so that those do not include the attach fixture. Compiled once, in
// board_daemon_test_support.cpp.
//   DaemonBoard b;  b.drag("korvo-canvas-port-out-A", "korvo-board-card-B");
#pragma once

#include <string>

#include "korvo/gui/orchestration/board_test_support.h"
#include "korvo/gui/window/testing/attach_test_support.h"
#include "korvo/gui/window/testing/root_test_support.h"
#include "korvo_client/json_fwd.h"

namespace korvo::gui::testing {

// The board of the fake daemon's three tasks.
struct DaemonBoard {
  DaemonBoard();
  ~DaemonBoard();
  // Presses on `from`, moves past the drag threshold and drops on `onto`.
  void drag(const std::string& from, const std::string& onto);
  // The canvas's arrows of this computer, as saved.
  korvo_client::Json links();

  AttachFixture f;
  RootWindow w;
  bool pending_seen = false;  // a drag showed the pending arrow
};

}  // namespace korvo::gui::testing
