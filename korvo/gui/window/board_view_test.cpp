// korvo/gui/window/board_view_test.cpp — the orchestration board inside a window, through the
// window's own tree: where the cards stand, card drags and what reaches orchestration.json, the
// pick menus, the board's keys, and new arrows and cuts against the fake daemon over real sockets
// (read back from its log).
#include "korvo/gui/home/home_state.h"
#include "korvo/gui/window/board_view.h"

#include <fmt/format.h>

#include <fstream>
#include <thread>

#include <gtest/gtest.h>

#include "korvo/gui/style/internal/test_nodes.h"
#include "korvo/gui/tasks/page_state.h"
#include "korvo/gui/window/attach_test_support.h"
#include "korvo/gui/window/board_test_support.h"
#include "korvo/gui/window/feed_lists.h"
#include "korvo/gui/window/korvo_view.h"
#include "korvo/gui/window/root_test_support.h"
#include "korvo/gui/window/tasks_view.h"
#include "korvo/gui/window/window_test_support.h"
#include "korvo_client/json.h"

namespace korvo::gui {
namespace {

using namespace std::chrono_literals;
using korvo_client::Json;
using korvo_client::tasks::Task;
using korvo_client::tasks::TaskStatus;
using korvo_ui::MouseButton;
using testing::AttachFixture;
using testing::has_toast;
using testing::kBoardTasks;
using testing::task_update_params;

std::optional<Json> board_canvas_json(const std::filesystem::path& config_dir) {
  std::ifstream in(config_dir / "orchestration.json");
  if (!in) return std::nullopt;
  return Json::parse(in);
}

// A window whose own task list the test sets; no daemon.
struct BoardViewPage {
  explicit BoardViewPage(std::vector<Task> tasks) : w(f, QSizeF(1400, 900)) {
    w.view.update([&](KorvoView& v, korvo_ui::Context& cx) {
      v.lists.tasks = std::move(tasks);
      v.lists.tasks_received = true;
      open_tasks_page(v, cx, true);
    });
    w.redraw();
  }
  ~BoardViewPage() {
    for (int i = 0; i < 500 && w.view->machine_refresh_in_flight; ++i) {
      f.tick(w.view);
      std::this_thread::sleep_for(5ms);
    }
  }
  // A card's place on the canvas.
  QPointF at(const std::string& id) {
    return w.window.bounds("korvo-board-card-" + id)->topLeft() -
           w.window.bounds("korvo-canvas")->topLeft();
  }
  // The window's events, each followed by a frame: the side pane's spring keeps the harness from
  // drawing one by itself while it moves.
  void click(std::string_view id) {
    w.window.click(id);
    w.redraw();
  }
  void click_at(QPointF p) {
    w.window.click_at(p);
    w.redraw();
  }
  void down(QPointF p) {
    w.window.mouse_down_at(p);
    w.redraw();
  }
  void move(QPointF p) {
    w.window.mouse_move_to(p, MouseButton::Left);
    w.redraw();
  }
  void up(QPointF p) {
    w.window.mouse_up_at(p);
    w.redraw();
  }
  tasks::TasksPageState& page() { return w.view->pages.tasks; }
  std::optional<Json> saved() { return board_canvas_json(w.view->config_dir); }
  bool shows(const std::string& text) {
    return style::internal::text_node(w.window.window(), text) != nullptr;
  }

  testing::ShellFixture f;
  testing::RootWindow w;
};

Task board_queued(std::string id, std::vector<std::string> deps = {}) {
  return Task{
      .id = std::move(id), .title = "Work", .status = TaskStatus::Queued, .deps = std::move(deps)};
}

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

TEST(BoardView, PickMenusStoreTheChoiceAndCloseOnAPressOutside) {
  Task t = board_queued("T");
  t.root = "/work/api";  // its own workspace shows by the folder's name
  BoardViewPage b({t, board_queued("U")});
  EXPECT_TRUE(b.shows("api"));
  b.click("korvo-canvas-agent-T");
  const QRectF card = *b.w.window.bounds("korvo-board-card-T");
  const QRectF menu = *b.w.window.bounds("korvo-canvas-menu-T");
  EXPECT_EQ(menu.topLeft(), card.topLeft() + QPointF(8, card.height() - 2));
  EXPECT_TRUE(b.w.window.bounds("korvo-canvas-option-T-0"));
  EXPECT_FALSE(b.w.window.bounds("korvo-canvas-option-T-1")) << "\"Any agent\" until choices come";
  EXPECT_FALSE(b.page().selected) << "the row does not select the card";
  const auto& agents = b.w.view->pages.home.agent_choices;
  EXPECT_TRUE(agents.loading.contains("local") || agents.cache.contains("local"))
      << "the machine's agent choices are asked for";

  // The machine's choices arrive.
  b.w.view.update([](KorvoView& v, korvo_ui::Context& cx) {
    korvo_client::agents::AgentConfig codex;
    codex.kind = "codex";
    codex.label = "Codex";
    v.pages.home.agent_choices.cache["local"] = {codex};
    cx.notify();
  });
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
    v.lists.tasks[0].status = TaskStatus::Running;
    cx.notify();
  });
  b.w.redraw();
  EXPECT_FALSE(b.page().board.open_menu) << "a started task's menu closes";
}

TEST(BoardView, ArrowKeysWalkTheCardsAndSpaceFoldsTheSelectedOne) {
  BoardViewPage b({board_queued("A"), board_queued("B", {"A"}),
                   board_queued("C")});  // A (32,32), C (32,180), B (352,32)
  const auto press = [&](const std::string& key) {
    b.w.view.update([&](KorvoView& v, korvo_ui::Context& cx) {
      korvo_ui::KeyDownEvent e;
      e.keystroke.key = key;
      EXPECT_TRUE(board_key(v, e, cx)) << key;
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
    EXPECT_FALSE(board_key(v, e, cx)) << "the form has the keys";
  });
}

// The board of the fake daemon's three tasks.
struct DaemonBoard {
  DaemonBoard() : w(start(f), QSizeF(1400, 900)) {
    EXPECT_TRUE(f.tick_until(w.view, [](const KorvoView& v) {
      return v.session_attached && v.lists.tasks.size() == 3;
    }));
    w.view.update([](KorvoView& v, korvo_ui::Context& cx) { open_tasks_page(v, cx, true); });
    w.redraw();
  }
  ~DaemonBoard() { f.settle_machine_lists(w.view); }
  static testing::ShellFixture& start(AttachFixture& f) {
    f.script(fmt::format(R"({{"api": {{"replies": {{{}, "task.update": {{"result": {{}}}}}}}}}})",
                         kBoardTasks));
    f.start_server("default");
    return f.shell();
  }
  void drag(const std::string& from, const std::string& onto) {
    const QPointF start = w.window.center_of(from);
    const QPointF end = w.window.center_of(onto);
    w.window.mouse_down_at(start);
    w.window.mouse_move_to(start + QPointF(12, 0), MouseButton::Left);
    w.redraw();
    pending_seen = pending_seen || w.window.bounds("korvo-canvas-pending").has_value();
    w.window.mouse_move_to(end, MouseButton::Left);
    w.window.mouse_up_at(end);
    w.redraw();
  }
  Json links() {
    return board_canvas_json(w.view->config_dir)->at("machines").at("local").at("links");
  }

  AttachFixture f;
  testing::RootWindow w;
  bool pending_seen = false;
};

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
  EXPECT_EQ(b.w.view->pages.tasks.selected, "B") << "the cut keeps the selection";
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
