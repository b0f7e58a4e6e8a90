/*
 * Puts a given list of tasks into a window's own tree and drives it with pointer events, so that
 * tests can read back places, text and page state. The constructor fills the view's lists before
 * it opens the page and draws a frame; each event helper then draws another, so lookups see the
 * result of the event.
 */
#include "korvo/gui/orchestration/board_view_test_support.h"

#include <chrono>
#include <thread>
#include <utility>

#include "korvo/gui/style/internal/test_nodes.h"
#include "korvo/gui/tasks/page_state.h"
#include "korvo/gui/tasks/tasks_view.h"
#include "korvo/gui/window/session/feed_lists.h"
#include "korvo/gui/window/view/korvo_view.h"

namespace korvo::gui::testing {

using korvo_ui::MouseButton;

korvo_client::tasks::Task board_queued(std::string id, std::vector<std::string> deps) {
  return korvo_client::tasks::Task{.id = std::move(id),
                                   .title = "Work",
                                   .status = korvo_client::tasks::TaskStatus::Queued,
                                   .deps = std::move(deps)};
}

BoardViewPage::BoardViewPage(std::vector<korvo_client::tasks::Task> tasks)
    : w(f, QSizeF(1400, 900)) {
  w.view.update([&](KorvoView& v, korvo_ui::Context& cx) {
    v.lists.tasks = std::move(tasks);
    v.lists.tasks_received = true;
    tasks::open_tasks_page(v, cx, true);
  });
  w.redraw();
}

BoardViewPage::~BoardViewPage() {
  // Waits for a machine refresh still in flight before the members are destroyed, ticking the view
  // so it can finish. Gives up after 500 rounds of 5 ms sleep, 2.5 s plus the ticks.
  for (int i = 0; i < 500 && w.view->machine_refresh_in_flight; ++i) {
    f.tick(w.view);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

QPointF BoardViewPage::at(const std::string& id) {
  // Both elements must be in the drawn frame, since both bounds are dereferenced.
  return w.window.bounds("korvo-board-card-" + id)->topLeft() -
         w.window.bounds("korvo-canvas")->topLeft();
}

void BoardViewPage::click(std::string_view id) {
  w.window.click(id);
  w.redraw();
}

void BoardViewPage::click_at(QPointF p) {
  w.window.click_at(p);
  w.redraw();
}

void BoardViewPage::down(QPointF p) {
  w.window.mouse_down_at(p);
  w.redraw();
}

void BoardViewPage::move(QPointF p) {
  // The left button counts as held, so this continues a press made by down().
  w.window.mouse_move_to(p, MouseButton::Left);
  w.redraw();
}

void BoardViewPage::up(QPointF p) {
  w.window.mouse_up_at(p);
  w.redraw();
}

tasks::TasksPageState& BoardViewPage::page() { return w.view->pages.get<tasks::TasksPageState>(); }

bool BoardViewPage::shows(const std::string& text) {
  return style::internal::text_node(w.window.window(), text) != nullptr;
}

}  // namespace korvo::gui::testing
