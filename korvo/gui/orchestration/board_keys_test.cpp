// korvo/gui/orchestration/board_keys_test.cpp — the orchestration board's keys inside a window: the
// arrow keys walk the cards, space folds the selected one, the window's own key routing reaches
// the board, and an open compose form keeps the keys.
#include "korvo/gui/orchestration/board_view.h"

#include <gtest/gtest.h>

#include <string>

#include "korvo/gui/orchestration/board_view_test_support.h"
#include "korvo/gui/tasks/page_state.h"
#include "korvo/gui/window/view/korvo_view.h"

namespace korvo::gui {
namespace {

using namespace std::chrono_literals;
using testing::board_queued;
using testing::BoardViewPage;

TEST(BoardView, ArrowKeysWalkTheCardsAndSpaceFoldsTheSelectedOne) {
  BoardViewPage b({board_queued("A"), board_queued("B", {"A"}),
                   board_queued("C")});  // A (32,32), C (32,180), B (352,32)
  const auto press = [&](const std::string& key) {
    b.w.view.update([&](KorvoView& v, korvo_ui::Context& cx) {
      korvo_ui::KeyDownEvent e;
      e.keystroke.key = key;
      EXPECT_TRUE(orchestration::board_key(v, e, cx)) << key;
    });
    b.w.redraw();
  };
  press("down");
  EXPECT_EQ(b.page().selected, "A") << "nothing selected: the top-left card";
  b.page().pending_delete = "A";
  press("l");
  EXPECT_EQ(b.page().selected, "B");
  EXPECT_FALSE(b.page().pending_delete);
  press("h");
  press("j");
  EXPECT_EQ(b.page().selected, "C");
  press("space");
  EXPECT_TRUE(b.page().board_selection.contains("C"));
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
    EXPECT_FALSE(orchestration::board_key(v, e, cx)) << "the form has the keys";
  });
}

}  // namespace
}  // namespace korvo::gui
