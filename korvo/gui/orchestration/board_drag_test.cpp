// korvo/gui/orchestration/board_drag_test.cpp — a card dragged on the orchestration board inside a
// window: it moves with the pointer, stops at 24 px from the canvas's corner, and reaches
// orchestration.json only on release.
#include "korvo/gui/orchestration/board_view.h"

#include <gtest/gtest.h>

#include <QtCore/QPointF>

#include "korvo/gui/orchestration/board_view_test_support.h"
#include "korvo/gui/tasks/page_state.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo_client/json.h"

namespace korvo::gui {
namespace {

using korvo_client::Json;
using testing::board_queued;
using testing::BoardViewPage;

TEST(BoardView, ADraggedCardMovesWithThePointerStopsAt24AndIsSavedOnRelease) {
  BoardViewPage b({board_queued("A"), board_queued("B")});
  b.page().pending_delete = "B";
  const QPointF grip = b.w.window.center_of("korvo-board-card-A");
  b.down(grip);
  b.move(grip + QPointF(10, 0));
  EXPECT_EQ(b.at("A"), QPointF(32, 32)) << "the first move only records the pointer";
  EXPECT_EQ(b.page().selected, "A");
  EXPECT_FALSE(b.page().pending_delete);
  b.move(grip + QPointF(50, 30));
  EXPECT_EQ(b.at("A"), QPointF(72, 62));
  EXPECT_FALSE(b.saved()) << "no write while the card moves";
  const QPointF corner = b.w.window.bounds("korvo-canvas")->topLeft() + QPointF(2, 2);
  b.move(corner);
  EXPECT_EQ(b.at("A"), QPointF(24, 24));
  EXPECT_FALSE(b.saved());
  b.up(corner);
  const auto saved = b.saved();
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->at("machines").at("local").at("positions").at("A"), Json::parse("[24, 24]"));
  EXPECT_FALSE(b.page().board.dragged_card);
}

}  // namespace
}  // namespace korvo::gui
