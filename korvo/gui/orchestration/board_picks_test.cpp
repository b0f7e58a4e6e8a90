// The orchestration board's pick menus inside a window: a card's agent and workspace menus, the
// machine's agent choices, the pick saved in orchestration.json, and the presses that close them.
#include "korvo/gui/orchestration/board_view.h"

#include <gtest/gtest.h>

#include "korvo/gui/home/home_state.h"
#include "korvo/gui/orchestration/board_view_test_support.h"
#include "korvo/gui/tasks/page_state.h"
#include "korvo/gui/window/session/feed_lists.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo_client/json.h"

namespace korvo::gui {
namespace {

using korvo_client::Json;
using korvo_client::tasks::Task;
using korvo_client::tasks::TaskStatus;
using testing::board_queued;
using testing::BoardViewPage;

// The steps build on one another: each starts from the menus, choices and saved picks the previous
// one left, so they cannot be reordered on their own. The menu opened by the first click, for
// instance, is still open when the machine's choices arrive.
TEST(BoardView, PickMenusStoreTheChoiceAndCloseOnAPressOutside) {
  Task t = board_queued("T");
  t.root = "/work/api";  // its own workspace shows by the folder's name
  BoardViewPage b({t, board_queued("U")});
  EXPECT_TRUE(b.shows("api"));
  b.click("korvo-canvas-agent-T");
  const QRectF card = *b.w.window.bounds("korvo-board-card-T");
  const QRectF menu = *b.w.window.bounds("korvo-canvas-menu-T");
  // The menu starts 8 px in from the card's left edge and overlaps its bottom by 2 px.
  EXPECT_EQ(menu.topLeft(), card.topLeft() + QPointF(8, card.height() - 2));
  EXPECT_TRUE(b.w.window.bounds("korvo-canvas-option-T-0"));
  EXPECT_FALSE(b.w.window.bounds("korvo-canvas-option-T-1")) << "\"Any agent\" until choices come";
  EXPECT_FALSE(b.page().selected) << "the row does not select the card";
  const auto& agents = b.w.view->pages.get<HomeState>().agent_choices;
  // Either state passes, because the request may still be under way or already answered by the
  // time this is checked.
  EXPECT_TRUE(agents.loading.contains("local") || agents.cache.contains("local"))
      << "the machine's agent choices are asked for";

  // The machine's choices arrive.
  b.w.view.update([](KorvoView& v, korvo_ui::Context& cx) {
    // Writing the answer straight into the cache under "local" makes the list independent of the
    // agents on the computer running the test. "Any agent" keeps option 0, so Codex becomes option
    // 1.
    korvo_client::agents::AgentConfig codex;
    codex.kind = "codex";
    codex.label = "Codex";
    v.pages.get<HomeState>().agent_choices.cache["local"] = {codex};
    cx.notify();
  });
  // Elements are found by id in the drawn frame, so option 1 can be clicked only after a frame
  // built from the new choices.
  b.w.redraw();
  b.click("korvo-canvas-option-T-1");
  EXPECT_FALSE(b.w.window.bounds("korvo-canvas-menu-T")) << "a pick closes the menu";
  EXPECT_EQ(b.saved()->at("machines").at("local").at("picks").at("T"),
            Json::parse(R"({"workspace":null,"agent":"codex"})"));
  EXPECT_TRUE(b.shows("Codex"));

  b.click("korvo-canvas-agent-T");
  b.click("korvo-canvas-option-T-0");
  EXPECT_FALSE(b.saved()->at("machines").at("local").at("picks").contains("T"))
      << "\"Any agent\" without a workspace leaves no pick";

  b.click("korvo-canvas-agent-T");
  ASSERT_TRUE(b.w.window.bounds("korvo-canvas-menu-T"));
  // A click on the opening row also counts as a press outside the menu. If the press closed the
  // menu and the click then simply toggled it, the menu would be open again at once.
  b.click("korvo-canvas-agent-T");
  EXPECT_FALSE(b.w.window.bounds("korvo-canvas-menu-T")) << "a second click closes it for good";

  b.click("korvo-canvas-agent-T");
  b.click_at(b.w.window.center_of("korvo-board-card-U"));
  EXPECT_FALSE(b.w.window.bounds("korvo-canvas-menu-T")) << "a press outside closes it";
  b.click("korvo-canvas-agent-T");
  EXPECT_TRUE(b.w.window.bounds("korvo-canvas-menu-T")) << "and the row opens it again";

  b.click("korvo-canvas-workspace-T");
  EXPECT_TRUE(b.shows("No workspaces")) << "the window has no workspace list";
  b.w.view.update([](KorvoView& v, korvo_ui::Context& cx) {
    // Nothing is pressed here: the new status alone has to close the menu. The check reads the
    // page's state rather than the drawn elements, so an `open_menu` left behind without being
    // drawn would still fail.
    v.lists.tasks[0].status = TaskStatus::Running;
    cx.notify();
  });
  b.w.redraw();
  EXPECT_FALSE(b.page().board.open_menu) << "a started task's menu closes";
}

}  // namespace
}  // namespace korvo::gui
