// korvo/gui/window/board_view_test.cpp — the orchestration board inside a window, through the
// window's own tree: where the cards stand and which is drawn last, card drags and what reaches
// orchestration.json, and the board's keys.
#include "korvo/gui/window/board_view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "korvo/gui/tasks/page_state.h"
#include "korvo/gui/window/board_view_test_support.h"
#include "korvo/gui/window/korvo_view.h"
#include "korvo_client/json.h"
#include "korvo_ui/internal/frame.h"

namespace korvo::gui {
namespace {

using namespace std::chrono_literals;
using korvo_client::Json;
using testing::board_queued;
using testing::BoardViewPage;

TEST(BoardView, CardsStandInTheirAutomaticColumnsAndTheSelectedOneIsDrawnLast) {
  // The dependencies give B depth 1 and C depth 2. Places start at 32: C stands at 32 + 2 * 320 =
  // 672 across, and x, fourth in its column, at 32 + 3 * 148 = 476 down.
  BoardViewPage b({board_queued("A"), board_queued("B", {"A"}), board_queued("C", {"B"}),
                   board_queued("t10"), board_queued("t2"), board_queued("x")});
  // f = 13: columns 320 px apart, rows 148; depth 0 in the order t2, t10, A, x.
  const struct {
    const char* id;
    QPointF at;
  } kPlaces[] = {{"t2", {32, 32}}, {"t10", {32, 180}}, {"A", {32, 328}},
                 {"x", {32, 476}}, {"B", {352, 32}},   {"C", {672, 32}}};
  for (const auto& c : kPlaces) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(b.at(c.id), c.at);
  }
  b.click("korvo-board-card-t2");
  EXPECT_EQ(b.page().selected, "t2");
  std::vector<std::string> order;
  for (const auto& n : b.w.window.window().frame().nodes) {
    const std::string& id = n.element->element_id();
    // The frame's node order stands for the drawing order. Outline nodes share the card prefix, so
    // they are filtered out to leave only the cards themselves to compare.
    if (id.starts_with("korvo-board-card-") && !id.ends_with("-outline")) order.push_back(id);
  }
  ASSERT_FALSE(order.empty());
  EXPECT_EQ(order.back(), "korvo-board-card-t2");
  EXPECT_FALSE(b.saved()) << "nothing changed, nothing written";
}

TEST(BoardView, ADraggedCardMovesWithThePointerStopsAt24AndIsSavedOnRelease) {
  BoardViewPage b({board_queued("A"), board_queued("B")});
  // Set beforehand to show that starting a drag on another card drops a pending delete.
  b.page().pending_delete = "B";
  const QPointF grip = b.w.window.center_of("korvo-board-card-A");
  b.down(grip);
  b.move(grip + QPointF(10, 0));
  EXPECT_EQ(b.at("A"), QPointF(32, 32)) << "the first move only records the pointer";
  EXPECT_EQ(b.page().selected, "A");
  EXPECT_FALSE(b.page().pending_delete);
  b.move(grip + QPointF(50, 30));
  // Movement counts from the pointer recorded by the first move, at +10, 0. The second move, to
  // +50, +30, therefore shifts the card by 40, 30: from 32, 32 to 72, 62.
  EXPECT_EQ(b.at("A"), QPointF(72, 62));
  EXPECT_FALSE(b.saved()) << "no write while the card moves";
  // The card is held near its middle, so a pointer 2 px inside the canvas corner would pull it
  // past the edge; the limit holds it at 24 on both axes.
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

TEST(BoardView, ArrowKeysWalkTheCardsAndSpaceFoldsTheSelectedOne) {
  BoardViewPage b({board_queued("A"), board_queued("B", {"A"}),
                   board_queued("C")});  // A (32,32), C (32,180), B (352,32)
  const auto press = [&](const std::string& key) {
    b.w.view.update([&](KorvoView& v, korvo_ui::Context& cx) {
      korvo_ui::KeyDownEvent e;
      e.keystroke.key = key;
      // A true result means the board used the key, so every press here also checks that.
      EXPECT_TRUE(board_key(v, e, cx)) << key;
    });
    b.w.redraw();
  };
  press("down");
  EXPECT_EQ(b.page().selected, "A") << "nothing selected: the top-left card";
  b.page().pending_delete = "A";
  // From A the letter l goes one column right to B; h then returns to A, and j goes down to C in
  // the same column. Moving the selection also clears the pending delete.
  press("l");
  EXPECT_EQ(b.page().selected, "B");
  EXPECT_FALSE(b.page().pending_delete);
  press("h");
  press("j");
  EXPECT_EQ(b.page().selected, "C");
  press("space");
  EXPECT_TRUE(b.page().board_selection.contains("C"));
  // The folded height is measured only after the fixture's clock has moved 220 ms and the window
  // is redrawn, so no real waiting is involved.
  b.f.clock.advance(220ms);
  b.w.redraw();
  EXPECT_EQ(b.w.window.bounds("korvo-board-card-C")->height(), 58);
  // Through the window's own key routing.
  b.page().selected.reset();
  b.w.window.key("right");
  EXPECT_EQ(b.page().selected, "A");
  b.page().compose_open = true;
  b.w.view.update([&](KorvoView& v, korvo_ui::Context& cx) {
    korvo_ui::KeyDownEvent e;
    e.keystroke.key = "up";
    EXPECT_FALSE(board_key(v, e, cx)) << "the form has the keys";
  });
}

}  // namespace
}  // namespace korvo::gui
