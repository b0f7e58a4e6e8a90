// The board's element tree in a headless window: the canvas's size, where the cards and their
// menus sit, the lit arrows and cut buttons, the fold, and what presses, drags and releases ask
// of the window.
#include "korvo/gui/orchestration/board_render.h"

#include <fmt/format.h>

#include <gtest/gtest.h>

#include "korvo/gui/orchestration/board_render_test_support.h"
#include "korvo/gui/style/internal/test_nodes.h"
#include "korvo_ui/harness.h"

namespace korvo::gui::orchestration {
namespace {

using korvo_client::tasks::Task;
using korvo_client::tasks::TaskStatus;
using namespace std::chrono_literals;
using test_support::board_task;
using test_support::BoardFixture;

TEST(BoardRender, AnEmptyBoardIsOneCardAndMarginsAndStillFillsTheScrollArea) {
  BoardFixture f;
  f.t.draw();
  EXPECT_EQ(f.bounds("korvo-board-scroll").size(), QSizeF(1200, 800));
  EXPECT_EQ(f.bounds("korvo-canvas").size(), QSizeF(1200, 800)) << "at least the visible area";
  EXPECT_TRUE(f.ids_starting("korvo-board-card-").empty());

  // In the 1200 × 800 window the stretch to the visible area hides the size computed from the
  // cards, so a window smaller than one card with its margins is needed to see it.
  korvo_ui::TestWindow small(QSizeF(200, 100));
  small.set_root_render([&](korvo_ui::Window&) {
    return korvo_ui::div().flex().size_full().child(
        render_board(f.state, BoardInputs{.theme = f.theme}, f.listeners(), f.animating));
  });
  small.draw();
  EXPECT_EQ(small.bounds("korvo-canvas")->size(), QSizeF(312, 188)) << "f = 13: 248 + 64, 124 + 64";
  EXPECT_EQ(small.bounds("korvo-board-scroll")->size(), QSizeF(200, 100));
}

// A and C share the same rectangle because C has no place, so the drawing order decides which of
// them is seen.
TEST(BoardRender, CardsSitAtTheirPlacesWithTheSelectedOneDrawnLast) {
  BoardFixture f;
  f.tasks = {board_task("A"), board_task("B"), board_task("C")};
  f.place("A", 32, 32);
  f.place("B", 352, 32);
  f.selected = "A";
  f.t.draw();
  EXPECT_EQ(f.bounds("korvo-board-card-A"), QRectF(32, 32, 248, 124));
  EXPECT_EQ(f.bounds("korvo-board-card-B"), QRectF(352, 32, 248, 124));
  EXPECT_EQ(f.bounds("korvo-board-card-C"), QRectF(32, 32, 248, 124)) << "no place: (32, 32)";
  // The ids come back in the order of the frame's nodes, which makes this a check of what is drawn
  // over what.
  EXPECT_EQ(
      f.ids_starting("korvo-board-card-"),
      (std::vector<std::string>{"korvo-board-card-B", "korvo-board-card-C", "korvo-board-card-A"}));
  // The furthest card ends at 352 + 248 = 600, well inside the window, so the canvas keeps the
  // window's size until C is moved away.
  EXPECT_EQ(f.bounds("korvo-canvas").size(), QSizeF(1200, 800));
  // The ports straddle the card's edges at mid height.
  EXPECT_EQ(f.bounds("korvo-canvas-port-in-B"), QRectF(352 - 11, 32 + 62 - 11, 22, 22));
  EXPECT_EQ(f.bounds("korvo-canvas-port-out-B"), QRectF(352 + 248 - 11, 32 + 62 - 11, 22, 22));

  f.place("C", 2000, 1500);
  f.t.draw();
  EXPECT_EQ(f.bounds("korvo-canvas").size(), QSizeF(2000 + 248 + 32, 1500 + 124 + 32))
      << "32 px past the furthest card";
}

// Each task rules out one case: R is running and has a share, S is running without one, and D has
// a share but is done.
TEST(BoardRender, TheGaugeShowsOnlyOnARunningTaskWithAShare) {
  BoardFixture f;
  Task running = board_task("R", TaskStatus::Running);
  running.context = 85;
  Task bare = board_task("S", TaskStatus::Running);
  Task done = board_task("D", TaskStatus::Done);
  done.context = 40;
  f.tasks = {running, bare, done};
  f.t.draw();
  EXPECT_TRUE(f.has("korvo-board-gauge-R"));
  EXPECT_FALSE(f.has("korvo-board-gauge-S"));
  EXPECT_FALSE(f.has("korvo-board-gauge-D"));
  // The fixture's tasks were updated 120 seconds before its clock, which reads as "2m".
  EXPECT_NE(style::internal::text_node(f.t.window(), "2m"), nullptr) << "the age stands in";
}

TEST(BoardRender, TheSelectedCardsArrowsAreLitWithACutButtonOnEach) {
  BoardFixture f;
  Task b = board_task("B");
  b.deps = {"A"};
  f.tasks = {board_task("A"), b, board_task("C")};
  f.place("A", 32, 32);
  f.place("B", 352, 32);
  f.place("C", 32, 400);
  f.selected = "C";
  f.t.draw();
  EXPECT_TRUE(f.ids_starting("korvo-canvas-lit-").empty()) << "C has no arrows";

  f.selected = "A";
  f.t.draw();
  ASSERT_TRUE(f.has("korvo-canvas-lit-A"));
  const QRectF cut = f.bounds("korvo-canvas-cut-A-B");
  // The rectangles are written out by hand rather than taken from `f.state.rects`, so a card laid
  // out in the wrong place cannot shift the expected midpoint along with the button.
  CardRects cards;
  cards.add("A", {32, 32, 248, 124});
  cards.add("B", {352, 32, 248, 124});
  const BoardPoint mid = connector_midpoint(*connector_geometry(cards, BoardEdge{"A", "B"}));
  EXPECT_EQ(cut.size(), QSizeF(18, 18));
  EXPECT_NEAR(cut.center().x(), mid.x, 0.01);
  EXPECT_NEAR(cut.center().y(), mid.y, 0.01);

  // The window-wide release listener reports before the button's click does. That no "click" entry
  // follows shows that no card received the press.
  f.t.click("korvo-canvas-cut-A-B");
  EXPECT_EQ(f.log, (std::vector<std::string>{"release", "cut A B"}))
      << "the click stops at the button and keeps the selection";
}

TEST(BoardRender, FoldingEasesTheHeightAndMovesTheBadgeIntoTheTitleRow) {
  BoardFixture f;
  Task b = board_task("B");
  b.deps = {"A"};
  f.tasks = {board_task("A", TaskStatus::Running), b};
  f.place("B", 400, 400);
  f.collapsed.insert("B");
  f.toggled_at["B"] = f.t.clock().now();
  f.t.draw();
  // At the moment of the toggle the card still has its full height, but `animating` is already
  // set; without that no further frame would be asked for and the fold would never start.
  EXPECT_EQ(f.bounds("korvo-board-card-B").height(), 124);
  EXPECT_TRUE(f.animating);
  f.t.clock().advance(110ms);
  f.t.draw();
  // Halfway through the 220 ms the ease has covered 1 - 0.5³ = 0.875 of the way from 124 to 58, so
  // the card is 124 - 57.75 = 66.25 px tall.
  EXPECT_NEAR(f.bounds("korvo-board-card-B").height(), 124 - 66 * 0.875, 0.01);
  f.t.clock().advance(110ms);
  f.t.draw();
  EXPECT_EQ(f.bounds("korvo-board-card-B").height(), 58);
  EXPECT_FALSE(f.animating) << "no frames once it rests";
  // The first "A" text is the badge in the title row, inside the folded card.
  const auto* badge = style::internal::text_node(f.t.window(), "A");
  ASSERT_NE(badge, nullptr);
  // The folded card spans 400 to 458, so a badge left in the part that folds away would end below
  // this limit.
  EXPECT_LT(badge->bounds.bottom(), 400 + 58);

  f.reduced = true;
  f.collapsed.clear();
  // The toggle time is the current one, so with motion allowed the card would still be at its
  // folded height in this frame.
  f.toggled_at["B"] = f.t.clock().now();
  f.t.draw();
  EXPECT_EQ(f.bounds("korvo-board-card-B").height(), 124) << "reduced motion jumps";
}

TEST(BoardRender, RowsOfTheCardAskForTheirOwnActionsNotASelection) {
  BoardFixture f;
  f.tasks = {board_task("T")};
  f.shown = {CardShown{AgentRow{"Any agent", std::nullopt, true}, "api"}};
  f.place("T", 40, 40);
  f.t.draw();
  f.t.click("korvo-board-fold-T");
  f.t.click("korvo-canvas-agent-T");
  f.t.click("korvo-canvas-workspace-T");
  f.t.click("korvo-board-card-T");
  // Every click also lets the left button go and so logs a "release"; removing these leaves just
  // what each row asked for.
  std::erase(f.log, "release");
  EXPECT_EQ(f.log,
            (std::vector<std::string>{"fold T", "menu T agent", "menu T workspace", "click T"}));
  // `shown` still holds an agent and a workspace text for T, so the status alone takes the two
  // rows away.
  f.tasks = {board_task("T", TaskStatus::Running)};
  f.t.draw();
  EXPECT_FALSE(f.has("korvo-canvas-agent-T")) << "only a queued task has a pick";
  EXPECT_FALSE(f.has("korvo-canvas-workspace-T"));
}

TEST(BoardRender, TheMenuHangsUnderItsCardAndAPressOutsideClosesIt) {
  BoardFixture f;
  f.tasks = {board_task("T"), board_task("U")};
  f.place("T", 40, 40);
  f.place("U", 40, 600);
  // The fixture only logs what the menu asks for and never clears `open_menu`, so the menu stays
  // open through all the clicks below and each one is judged against the same layout.
  f.state.open_menu = CardMenu{"T", CardMenuKind::Agent};
  f.menu_options = {{"Any agent", std::nullopt, true}};
  f.t.draw();
  const QRectF menu = f.bounds("korvo-canvas-menu-T");
  EXPECT_EQ(menu.left(), 40 + 8);
  EXPECT_EQ(menu.top(), 40 + 124 - 2);
  EXPECT_EQ(f.ids_starting("korvo-canvas-option-T-"),
            (std::vector<std::string>{"korvo-canvas-option-T-0"}));
  EXPECT_EQ(f.bounds("korvo-canvas-option-T-0").height(), 30);

  f.menu_options.push_back({"Codex", "codex", false});
  f.t.draw();
  f.t.click("korvo-canvas-option-T-1");
  // The point is clear of both cards, which span 40 to 288 across and end at 164 and 724, so the
  // press reports nothing but being outside.
  f.t.click_at(QPointF(900, 700));
  // The opener reports twice: first as a press outside with `on_opener` set, then as a click on
  // the row. The window needs the flag to keep the second report from reopening the menu.
  f.t.click("korvo-canvas-agent-T");
  std::erase(f.log, "release");
  EXPECT_EQ(f.log, (std::vector<std::string>{"pick T codex", "out", "out opener", "menu T agent"}));

  f.state.open_menu = CardMenu{"T", CardMenuKind::Workspace};
  f.menu_options.clear();
  f.t.draw();
  EXPECT_NE(style::internal::text_node(f.t.window(), "No workspaces"), nullptr);
}

TEST(BoardRender, DragsReportTheirMovesAndDropsAndTheReleaseWherever) {
  BoardFixture f;
  f.tasks = {board_task("A"), board_task("B")};
  f.place("A", 32, 32);
  f.place("B", 500, 32);
  f.t.draw();

  const QPointF grip = f.bounds("korvo-board-card-A").center();
  f.t.mouse_down_at(grip);
  f.t.mouse_move_to(grip + QPointF(10, 0), korvo_ui::MouseButton::Left);
  f.t.mouse_move_to(grip + QPointF(30, 5), korvo_ui::MouseButton::Left);
  f.t.mouse_up_at(grip + QPointF(30, 5));
  // The log holds the pointer's own window positions, not the card's corner, and the very first
  // move already counts. The exact comparison also shows that a release after a drag is not taken
  // as a click on the card.
  EXPECT_EQ(f.log, (std::vector<std::string>{
                       fmt::format("move A {} {}", grip.x() + 10, grip.y()),
                       fmt::format("move A {} {}", grip.x() + 30, grip.y() + 5), "release"}));

  f.log.clear();
  const QPointF port = f.bounds("korvo-canvas-port-out-A").center();
  const QPointF target = f.bounds("korvo-board-card-B").center();
  f.t.mouse_down_at(port);
  f.t.mouse_move_to(port + QPointF(20, 0), korvo_ui::MouseButton::Left);
  // The fixture's `link_move` stores the drag in the board's state, and the next frame draws the
  // arrow from it.
  EXPECT_TRUE(f.has("korvo-canvas-pending")) << "the arrow follows the pointer";
  f.t.mouse_move_to(target, korvo_ui::MouseButton::Left);
  f.t.mouse_up_at(target);
  // The canvas starts at the window's corner and is not scrolled, so canvas and window coordinates
  // are equal here.
  EXPECT_TRUE(f.logged(fmt::format("link A {} {}", target.x(), target.y())));
  // "true" records that the drag began at the out port, which tells the window which end of the
  // new link A is.
  EXPECT_TRUE(f.logged("drop A true B"));
  EXPECT_TRUE(f.logged("release"));
}

}  // namespace
}  // namespace korvo::gui::orchestration
