// korvo/gui/orchestration/board_view_test.cpp — the orchestration board inside a window, through
// the window's own tree: where the cards stand and which is drawn last, with nothing written. Card
// drags and the board's keys have files of their own.
#include "korvo/gui/orchestration/board_view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "korvo/gui/orchestration/board_view_test_support.h"
#include "korvo/gui/tasks/page_state.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo_client/json.h"
#include "korvo_ui/internal/frame.h"

namespace korvo::gui {
namespace {

using testing::board_queued;
using testing::BoardViewPage;

TEST(BoardView, CardsStandInTheirAutomaticColumnsAndTheSelectedOneIsDrawnLast) {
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
    if (id.starts_with("korvo-board-card-") && !id.ends_with("-outline")) order.push_back(id);
  }
  ASSERT_FALSE(order.empty());
  EXPECT_EQ(order.back(), "korvo-board-card-t2");
  EXPECT_FALSE(b.saved()) << "nothing changed, nothing written";
}

}  // namespace
}  // namespace korvo::gui
