// The orchestration board's arrows inside a window on the fake daemon over real sockets: a port
// drag adds an arrow on the canvas and a dependency on the daemon (read back from its log), and a
// cut takes it away from both.
#include "korvo/gui/orchestration/board_view.h"

#include <gtest/gtest.h>

#include "korvo/gui/orchestration/board_daemon_test_support.h"
#include "korvo/gui/tasks/page_state.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo_client/json.h"

namespace korvo::gui {
namespace {

using korvo_client::Json;
using testing::DaemonBoard;
using testing::has_toast;
using testing::task_update_params;

TEST(BoardView, PortDragsAddArrowsAndCutsTakeThemAwayOnTheCanvasAndTheDaemon) {
  DaemonBoard b;
  b.drag("korvo-canvas-port-out-A", "korvo-board-card-B");
  EXPECT_TRUE(b.pending_seen) << "the pending arrow follows the pointer";
  EXPECT_EQ(b.links(), Json::parse(R"([["A","B"]])"));
  ASSERT_TRUE(
      b.f.tick_until(b.w.view, [&](const KorvoView&) { return !task_update_params(b.f).empty(); }));
  EXPECT_EQ(task_update_params(b.f)[0], Json::parse(R"({"id":"B","deps":["Z","A"]})"));

  b.drag("korvo-canvas-port-in-B", "korvo-board-card-Z");
  EXPECT_TRUE(has_toast(*b.w.view, "B already waits on Z")) << "from an in port: Z → B";
  b.drag("korvo-canvas-port-out-A", "korvo-board-card-A");
  EXPECT_EQ(b.links(), Json::parse(R"([["A","B"]])")) << "a drop on its own card does nothing";

  b.w.window.click("korvo-board-card-B");
  b.w.redraw();
  b.w.redraw();
  ASSERT_TRUE(b.w.window.bounds("korvo-canvas-lit-B"));
  EXPECT_EQ(b.w.window.bounds("korvo-canvas-cut-A-B")->size(), QSizeF(18, 18));
  b.w.window.click("korvo-canvas-cut-A-B");
  b.w.redraw();
  EXPECT_EQ(b.links(), Json::parse("[]"));
  EXPECT_EQ(b.w.view->pages.get<tasks::TasksPageState>().selected, "B")
      << "the cut keeps the selection";
  b.w.redraw();
  b.w.window.click("korvo-canvas-cut-Z-B");
  ASSERT_TRUE(b.f.tick_until(
      b.w.view, [&](const KorvoView&) { return task_update_params(b.f).size() >= 2; }));
  const auto sent = task_update_params(b.f);
  EXPECT_EQ(sent.size(), 2u) << "the canvas-only cut sent nothing";
  EXPECT_EQ(sent[1], Json::parse(R"({"id":"B","deps":[]})"));
}

}  // namespace
}  // namespace korvo::gui
